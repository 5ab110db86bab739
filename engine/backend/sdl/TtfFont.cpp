/*
 * Rasterises characters of one font file on demand and packs the results into atlas textures. A
 * glyph request checks the glyph cache, then opens the font at the wanted size, renders the
 * character, reserves a spot through the shelf packer, and copies the pixels in with rows flipped.
 * Opened sizes, finished glyphs and atlas pages stay until the font is destroyed. SDL2_ttf must be
 * running before a font is opened, which the factory installer sees to.
 */
#include "engine/backend/sdl/TtfFont.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/util/Unicode.h"

namespace engine {

namespace {
// Side of a square page in pixels, and so the limit for one glyph including its padding.
constexpr int32_t kPageSize = 512;
constexpr int32_t kPadding = 1;  // keeps linear filtering from bleeding between glyphs
// Size used to test that the file opens and to ask which characters it holds.
constexpr int32_t kProbeSize = 16;
}  // namespace

bool TtfFont::InstallFactory() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error(std::string("SDL2_ttf: ") + TTF_GetError());
    return false;
  }
  Font::SetFileFactory([](const std::string& file) -> std::unique_ptr<Font> { return Open(file); });
  return true;
}

std::unique_ptr<TtfFont> TtfFont::Open(const std::string& file) {
  std::unique_ptr<TtfFont> f(new TtfFont(file));
  if (f->Sized(kProbeSize) == nullptr) return nullptr;
  f->name = std::filesystem::path(file).stem().string();
  return f;
}

TtfFont::~TtfFont() {
  // Fonts may outlive SDL2_ttf at exit; closing them then would touch freed library state.
  if (TTF_WasInit() == 0) return;
  // A failed open leaves a null entry in the map, hence the check.
  for (auto& [size, font] : sizes_)
    if (font) TTF_CloseFont(font);
}

// Opens each size once. Failures are cached as null too, so a bad file is logged once per size
// instead of on every call.
TTF_Font* TtfFont::Sized(int32_t size) const {
  size = Mathf::Max(size, 1);
  auto it = sizes_.find(size);
  if (it != sizes_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file_.c_str(), size);
  if (font == nullptr) Log::Error("can't open the font " + file_ + ": " + TTF_GetError());
  sizes_[size] = font;
  return font;
}

bool TtfFont::HasCharacter(char32_t cp) const {
  TTF_Font* f = Sized(kProbeSize);
  return f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

float TtfFont::LineHeight(int32_t size) const {
  TTF_Font* f = Sized(size);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(size);
}

float TtfFont::Ascent(int32_t size) const {
  TTF_Font* f = Sized(size);
  return f ? static_cast<float>(TTF_FontAscent(f)) : 0.8f * static_cast<float>(size);
}

// Fills a page in shelves, left to right, each as tall as its tallest glyph. A 20x30 glyph takes
// 21x31, so 24 of them reach x = 504; the next would end at 525, past 512, and starts a new shelf
// at y = 31.
bool TtfFont::Pack(int32_t w, int32_t h, int32_t& page, int32_t& x, int32_t& y) {
  w += kPadding;
  h += kPadding;
  if (w > kPageSize || h > kPageSize) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Only the newest page is tried. The second attempt opens a fresh one, where whatever passed
    // the size check fits.
    if (pages_.empty() || attempt == 1) {
      Page p;
      p.texture = std::make_unique<Texture2D>(kPageSize, kPageSize);
      p.texture->name = name + " glyphs " + std::to_string(pages_.size());
      pages_.push_back(std::move(p));
    }
    Page& p = pages_.back();
    if (p.shelfX + w > kPageSize) {
      p.shelfY += p.shelfH;
      p.shelfX = 0;
      p.shelfH = 0;
    }
    if (p.shelfY + h <= kPageSize) {
      page = static_cast<int32_t>(pages_.size()) - 1;
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += w;
      p.shelfH = Mathf::Max(p.shelfH, h);
      return true;
    }
  }
  return false;
}

// Returns false without caching when the font lacks the character. Whitespace succeeds with an
// advance but no texture.
bool TtfFont::GetGlyph(char32_t cp, int32_t size, GlyphInfo& out) {
  auto key = std::make_pair(cp, size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) {
    out = it->second;
    return true;
  }
  TTF_Font* f = Sized(size);
  if (f == nullptr || TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) == 0) return false;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  GlyphInfo g;
  g.advance = static_cast<float>(advance);
  if (!unicode::IsWhiteSpace(cp) && maxx > minx) {
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order in memory, so alpha is byte 3 of each pixel on any platform.
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    int32_t page = 0, px = 0, py = 0;
    if (s != nullptr && Pack(s->w, s->h, page, px, py)) {
      // The surface's rows run from the top; texture rows from the bottom.
      std::vector<Color> pixels(static_cast<size_t>(s->w) * s->h);
      SDL_LockSurface(s);
      for (int row = 0; row < s->h; ++row) {
        // Step by pitch, since a surface row may be padded beyond w * 4 bytes.
        const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(row) * s->pitch;
        Color* dst = &pixels[static_cast<size_t>(s->h - 1 - row) * s->w];
        for (int col = 0; col < s->w; ++col) dst[col] = Color32(255, 255, 255, src[col * 4 + 3]);
      }
      SDL_UnlockSurface(s);
      // The texture is held by pointer, so this address survives pages_ growing.
      Texture2D* tex = pages_[page].texture.get();
      tex->SetPixels(px, py, s->w, s->h, pixels);
      tex->Apply();
      // The rendered surface spans the font's height with the baseline at the ascent; it starts at the
      // pen, or left of it for glyphs that reach back.
      float left = static_cast<float>(Mathf::Min(minx, 0));
      // The bottom edge relative to the baseline: ascent 15 and height 19 give -4.
      g.rect = Rect(left, static_cast<float>(TTF_FontAscent(f) - s->h), static_cast<float>(s->w),
                    static_cast<float>(s->h));
      g.texture = tex;
      g.uv = Rect(static_cast<float>(px) / kPageSize, static_cast<float>(py) / kPageSize,
                  static_cast<float>(s->w) / kPageSize, static_cast<float>(s->h) / kPageSize);
    } else if (s != nullptr) {
      Log::Warning("font " + name + ": glyph too large for its atlas at size " + std::to_string(size));
    }
    if (s) SDL_FreeSurface(s);
  }
  glyphs_[key] = g;
  out = g;
  return true;
}

}  // namespace engine
