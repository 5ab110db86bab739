/*
 * Chooses the font that draws a code point, holds the program-wide default font and the file
 * factory, and supplies a fixed-advance font that needs no glyph data.
 */
#include "engine/ui/Font.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/util/Unicode.h"

namespace engine {

namespace {
Font*& DefaultSlot() {
  static Font* font = nullptr;
  return font;
}
Font::FileFactory& Factory() {
  static Font::FileFactory f;
  return f;
}
}  // namespace

// Looks one level deep: the fallbacks' own fallbacks are not searched.
Font* Font::FontFor(char32_t cp) {
  if (HasCharacter(cp)) return this;
  for (auto& f : fallbacks)
    if (Font* fb = f.get(); fb && fb->HasCharacter(cp)) return fb;
  return this;
}

Font* Font::GetDefault() {
  // SetDefault(nullptr) brings the built-in font back.
  if (DefaultSlot() != nullptr) return DefaultSlot();
  static FixedAdvanceFont* fallback = [] {
    auto* f = new FixedAdvanceFont();  // lives for the program: texts may point to it at exit
    f->name = "FixedAdvance";
    return f;
  }();
  return fallback;
}

void Font::SetDefault(Font* font) { DefaultSlot() = font; }

void Font::SetFileFactory(FileFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<Font> Font::LoadFile(const std::string& file, const std::string& source) {
  if (!std::filesystem::is_regular_file(file)) {
    Log::Error("can't read the font \"" + source + "\" (" + file + ")");
    return nullptr;
  }
  // A factory may return null, which is logged and passed on to the caller.
  std::unique_ptr<Font> f = Factory() ? Factory()(file) : std::make_unique<FixedAdvanceFont>();
  if (!f) Log::Error("can't load the font \"" + source + "\"");
  return f;
}

bool FixedAdvanceFont::GetGlyph(char32_t cp, int32_t size, GlyphInfo& out) {
  float s = static_cast<float>(size);
  out = GlyphInfo{};
  out.advance = advanceEm * s;
  // At size 20 with the default ems the advance is 10 and the box runs from y -4 to 16, so its top
  // meets the ascent.
  if (!unicode::IsWhiteSpace(cp)) out.rect = Rect(0.0f, (ascentEm - 1.0f) * s, out.advance, s);
  out.uv = Rect(0.0f, 0.0f, 1.0f, 1.0f);
  return true;
}

}  // namespace engine
