#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

static_assert(sizeof(SDL_Vertex) == sizeof(DrawVertex), "draw-list vertices are handed to SDL as they are");
static_assert(sizeof(int) == sizeof(int32_t), "draw-list indices are handed to SDL as they are");
static_assert(sizeof(Color32) == 4, "texel buffers are handed to SDL as RGBA32");

namespace {

SDL_Rect ToSdl(const Rect& r) {
  int x0 = static_cast<int>(std::floor(r.x + 0.5f)), y0 = static_cast<int>(std::floor(r.y + 0.5f));
  int x1 = static_cast<int>(std::floor(r.x + r.width + 0.5f)), y1 = static_cast<int>(std::floor(r.y + r.height + 0.5f));
  return SDL_Rect{x0, y0, Mathf::Max(x1 - x0, 0), Mathf::Max(y1 - y0, 0)};
}

SDL_BlendMode ToSdl(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
  for (auto& [k, c] : textures_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& s : scratch_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  if (frame_) SDL_DestroyTexture(frame_);
}

bool SdlRenderer::EnsureFrame(int32_t w, int32_t h) {
  if (frame_ && frameW_ == w && frameH_ == h) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (frame_ == nullptr) {
    Log::Error(std::string("SDL: can't make the frame texture: ") + SDL_GetError());
    return false;
  }
  frameW_ = w;
  frameH_ = h;
  return true;
}

namespace {

// The pixels of `rows` (`pitch` bytes apart, top row first unless `bottomUp`) as a top-first RGBA32
// buffer, each texel repeated kx times across and ky times down.
std::vector<Color32> Repeated(const uint8_t* rows, int32_t pitch, int32_t w, int32_t h, int32_t kx, int32_t ky,
                              bool bottomUp) {
  const int32_t sw = w * kx, sh = h * ky;
  std::vector<Color32> out(static_cast<size_t>(sw) * sh);
  for (int32_t row = 0; row < sh; ++row) {
    const int32_t srcRow = bottomUp ? h - 1 - row / ky : row / ky;
    const auto* src = reinterpret_cast<const Color32*>(rows + static_cast<size_t>(srcRow) * pitch);
    Color32* dst = &out[static_cast<size_t>(row) * sw];
    for (int32_t col = 0; col < sw; ++col) dst[col] = src[col / kx];
  }
  return out;
}

// Geometry this far outside the target (in target sizes) is cut to it before SDL sees it: SDL 2.26's
// software triangle filler crashes on textured triangles reaching far off screen.
constexpr float kGuard = 1.0f;

// SDL 2.26's software triangle filler sizes a triangle's pixel box from its span alone: a triangle
// from x = 40.3 to 225.25 gets 184 columns, from 40 to 223, and column 224 stays undrawn where the next
// piece starts. On whole-pixel corners the box is exact and pieces sharing an edge meet, so that
// renderer gets every corner on a whole pixel (nearest; half a pixel at most, where its pixels go).
inline float SnapToPixel(float v) { return std::floor(v + 0.5f); }

void SnapToPixels(SDL_Vertex* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    v[i].position.x = SnapToPixel(v[i].position.x);
    v[i].position.y = SnapToPixel(v[i].position.y);
  }
}

SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  auto mixByte = [t](Uint8 x, Uint8 y) {
    return static_cast<Uint8>(Mathf::Clamp(std::round(x + (static_cast<float>(y) - x) * t), 0.0f, 255.0f));
  };
  SDL_Vertex v;
  v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
  v.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
             mixByte(a.color.a, b.color.a)};
  v.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
  return v;
}

// Cuts the convex polygon `in` (n vertices) by one edge of the rectangle: keeps the side where
// `inside` holds. `out` has room for n + 1 vertices; returns their count.
template <typename Inside, typename Cross>
int CutPolygon(const SDL_Vertex* in, int n, SDL_Vertex* out, Inside inside, Cross cross) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_Vertex& a = in[i];
    const SDL_Vertex& b = in[(i + 1) % n];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out[m++] = a;
    if (ia != ib) out[m++] = Lerp(a, b, cross(a, b));
  }
  return m;
}


// SDL 2.26's software triangle filler also misreads its texture on large textured triangles (a
// screen-sized quad of a big atlas page reads outside the page and can crash): those go to SDL in
// pieces no larger than this many pixels across. Splitting is exact, the mapping being linear.
constexpr float kSoftwarePiece = 256.0f;

float Dist2(const SDL_Vertex& a, const SDL_Vertex& b) {
  const float x = a.position.x - b.position.x, y = a.position.y - b.position.y;
  return x * x + y * y;
}

// Appends triangle abc to `out`, halved along its longest edge until it fits kSoftwarePiece.
void SplitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth,
                   std::vector<SDL_Vertex>& out) {
  const float x0 = std::min({a.position.x, b.position.x, c.position.x});
  const float x1 = std::max({a.position.x, b.position.x, c.position.x});
  const float y0 = std::min({a.position.y, b.position.y, c.position.y});
  const float y1 = std::max({a.position.y, b.position.y, c.position.y});
  if ((x1 - x0 <= kSoftwarePiece && y1 - y0 <= kSoftwarePiece) || depth >= 24) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    return;
  }
  const float ab = Dist2(a, b), bc = Dist2(b, c), ca = Dist2(c, a);
  if (ab >= bc && ab >= ca) {
    const SDL_Vertex m = Lerp(a, b, 0.5f);
    SplitTriangle(a, m, c, depth + 1, out);
    SplitTriangle(m, b, c, depth + 1, out);
  } else if (bc >= ca) {
    const SDL_Vertex m = Lerp(b, c, 0.5f);
    SplitTriangle(a, b, m, depth + 1, out);
    SplitTriangle(a, m, c, depth + 1, out);
  } else {
    const SDL_Vertex m = Lerp(c, a, 0.5f);
    SplitTriangle(a, b, m, depth + 1, out);
    SplitTriangle(m, b, c, depth + 1, out);
  }
}

// True when a textured triangle's texture axes run along the screen's turned by a right angle: its
// u follows only y and its v only x (a sprite at 90 or 270 degrees).
bool TurnedTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
  const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
  const float det = x1 * y2 - x2 * y1;
  if (std::fabs(det) < 1e-6f) return false;
  const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
  const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
  // The texture's gradient over the screen.
  const float dudx = (u1 * y2 - u2 * y1) / det, dudy = (x1 * u2 - x2 * u1) / det;
  const float dvdx = (v1 * y2 - v2 * y1) / det, dvdy = (x1 * v2 - x2 * v1) / det;
  const float along = std::fabs(dudx) + std::fabs(dvdy), across = std::fabs(dudy) + std::fabs(dvdx);
  return across > 0.0f && along <= 1e-4f * across;
}

bool HasTurnedTriangle(const SDL_Vertex* verts, int vertexCount, const int* indices, int indexCount) {
  for (int k = 0; k + 2 < indexCount; k += 3) {
    const int i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    if (TurnedTriangle(verts[i0], verts[i1], verts[i2])) return true;
  }
  return false;
}

}  // namespace

bool SdlRenderer::ClipGeometry(const SDL_Vertex* verts, int32_t vertexCount, const int32_t* indices,
                               int32_t indexCount, const SDL_Rect& visible) {
  float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
  for (int32_t i = 1; i < vertexCount; ++i) {
    x0 = Mathf::Min(x0, verts[i].position.x);
    x1 = Mathf::Max(x1, verts[i].position.x);
    y0 = Mathf::Min(y0, verts[i].position.y);
    y1 = Mathf::Max(y1, verts[i].position.y);
  }
  clipVerts_.clear();
  clipIndices_.clear();
  // NaN positions fail every comparison: such geometry is dropped, never handed on.
  const float vx0 = static_cast<float>(visible.x), vy0 = static_cast<float>(visible.y);
  const float vx1 = vx0 + static_cast<float>(visible.w), vy1 = vy0 + static_cast<float>(visible.h);
  if (!(x1 > vx0 && x0 < vx1 && y1 > vy0 && y0 < vy1)) return true;  // nothing of it shows
  // The guard and the cut go by the whole frame (the clip rectangle is SDL's to apply), so geometry
  // that SDL drew well before is handed on untouched.
  const float tx0 = 0.0f, ty0 = 0.0f, tx1 = static_cast<float>(frameW_), ty1 = static_cast<float>(frameH_);
  const float gx = kGuard * tx1, gy = kGuard * ty1;
  if (x0 >= tx0 - gx && x1 <= tx1 + gx && y0 >= ty0 - gy && y1 <= ty1 + gy) return false;  // as it is
  // Cut each triangle to the frame with a pixel to spare, so edge pixels fill as before.
  const float cx0 = tx0 - 1.0f, cy0 = ty0 - 1.0f, cx1 = tx1 + 1.0f, cy1 = ty1 + 1.0f;
  SDL_Vertex a[9], b[9];
  for (int32_t k = 0; k + 2 < indexCount; k += 3) {
    int n = 3;
    bool valid = true;
    for (int j = 0; j < 3; ++j) {
      const int32_t vi = indices[k + j];
      if (vi < 0 || vi >= vertexCount) valid = false;
      else a[j] = verts[vi];
    }
    if (!valid) continue;
    n = CutPolygon(a, n, b, [&](const SDL_Vertex& v) { return v.position.x >= cx0; },
                   [&](const SDL_Vertex& p, const SDL_Vertex& q) { return (cx0 - p.position.x) / (q.position.x - p.position.x); });
    n = CutPolygon(b, n, a, [&](const SDL_Vertex& v) { return v.position.x <= cx1; },
                   [&](const SDL_Vertex& p, const SDL_Vertex& q) { return (cx1 - p.position.x) / (q.position.x - p.position.x); });
    n = CutPolygon(a, n, b, [&](const SDL_Vertex& v) { return v.position.y >= cy0; },
                   [&](const SDL_Vertex& p, const SDL_Vertex& q) { return (cy0 - p.position.y) / (q.position.y - p.position.y); });
    n = CutPolygon(b, n, a, [&](const SDL_Vertex& v) { return v.position.y <= cy1; },
                   [&](const SDL_Vertex& p, const SDL_Vertex& q) { return (cy1 - p.position.y) / (q.position.y - p.position.y); });
    if (n < 3) continue;
    const int base = static_cast<int>(clipVerts_.size());
    clipVerts_.insert(clipVerts_.end(), a, a + n);
    for (int i = 1; i + 1 < n; ++i) {
      clipIndices_.push_back(base);
      clipIndices_.push_back(base + i);
      clipIndices_.push_back(base + i + 1);
    }
  }
  return true;
}

void SdlRenderer::Widening(int32_t w, int32_t h, int32_t& kx, int32_t& ky) const {
  // SDL 2.26's software triangle filler draws a texture two texels wide or high as its first texel
  // only; on that renderer narrow textures go up with each texel repeated 4 times along the narrow side.
  kx = software_ && w < 4 ? 4 : 1;
  ky = software_ && h < 4 ? 4 : 1;
}

void SdlRenderer::Upload(Cached& c, const Texture2D& t) {
  const int32_t w = t.width(), h = t.height();
  int32_t kx = 1, ky = 1;
  Widening(w, h, kx, ky);
  if (c.texture == nullptr) {
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w * kx, h * ky);
    if (c.texture == nullptr) {
      Log::Error("SDL: can't make a texture for \"" + t.name + "\": " + SDL_GetError());
      c.failed = true;
      return;
    }
  }
  // Pixel buffers keep row 0 at the bottom; SDL's first row is the top.
  const std::vector<Color32> px = Repeated(reinterpret_cast<const uint8_t*>(t.pixels32().data()), w * 4, w, h, kx, ky,
                                           true);
  SDL_UpdateTexture(c.texture, nullptr, px.data(), w * kx * 4);
  c.version = t.version();
}

SDL_Texture* SdlRenderer::LoadImage(const std::string& path) {
  // Sized from its header first: the decoder would allocate whatever the header declares.
  if (const std::string why = CheckImageFile(path); !why.empty()) {
    SDL_SetError("%s", why.c_str());
    return nullptr;
  }
  int32_t w = 0, h = 0;
  ReadImageSize(path, w, h);
  NoteImageDecode(w, h);
  // Decoded as the kind its header was sized as (a PNG or a JPEG), so no other decoder is tried.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) return nullptr;
  unsigned char first = 0;
  const bool png = SDL_RWread(rw, &first, 1, 1) == 1 && first == 0x89;
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  // (The typed loader still sniffs for the other kinds, so the kind's own loader is called.)
  SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (loaded == nullptr) return nullptr;
  if (loaded->w != w || loaded->h != h) {
    SDL_FreeSurface(loaded);
    SDL_SetError("the image's size does not match its header");
    return nullptr;
  }
  int32_t kx = 1, ky = 1;
  Widening(loaded->w, loaded->h, kx, ky);
  if (kx == 1 && ky == 1) {
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, loaded);
    SDL_FreeSurface(loaded);
    return tex;
  }
  SDL_Surface* src = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (src == nullptr) return nullptr;
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->w * kx, src->h * ky);
  if (tex != nullptr) {
    SDL_LockSurface(src);
    const std::vector<Color32> px =
        Repeated(static_cast<const uint8_t*>(src->pixels), src->pitch, src->w, src->h, kx, ky, false);
    SDL_UnlockSurface(src);
    SDL_UpdateTexture(tex, nullptr, px.data(), src->w * kx * 4);
  }
  SDL_FreeSurface(src);
  return tex;
}

SDL_Texture* SdlRenderer::Lookup(const Texture2D* t) {
  if (t == nullptr) return nullptr;
  Cached& c = textures_[t];
  if (c.ref.get() != t) {
    // New, or a freed texture's address reused.
    if (c.texture) SDL_DestroyTexture(c.texture);
    c = Cached{};
    c.ref = const_cast<Texture2D*>(t);
  }
  if (c.failed) return nullptr;
  if (!t->isReadable()) {
    if (c.texture == nullptr) {
      c.texture = LoadImage(t->filePath());
      if (c.texture == nullptr) {
        Log::Error("SDL: can't load the image " + t->filePath() + ": " + IMG_GetError());
        c.failed = true;
        return nullptr;
      }
    }
  } else if (c.texture == nullptr || c.version != t->version()) {
    Upload(c, *t);
    if (c.failed) return nullptr;
  }
  SDL_SetTextureScaleMode(c.texture, t->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return c.texture;
}

void SdlRenderer::DropStale() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.ref.get() == nullptr) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SdlRenderer::Scratch(int index, int32_t w, int32_t h) {
  ScratchTex& s = scratch_[index];
  if (s.texture && s.w == w && s.h == h) return s.texture;
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  s.w = w;
  s.h = h;
  if (s.texture) SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
  return s.texture;
}

void SdlRenderer::Blur(const DrawCommand& cmd) {
  SDL_Rect v = ToSdl(cmd.viewport);
  SDL_Rect frame{0, 0, frameW_, frameH_};
  if (!SDL_IntersectRect(&v, &frame, &v) || cmd.amount <= 0.0f) return;
  int32_t ds = Mathf::Max(cmd.downsample, 1);
  int32_t w = Mathf::Max(v.w / ds, 1), h = Mathf::Max(v.h / ds, 1);
  SDL_Texture* small = Scratch(0, w, h);
  SDL_Texture* smaller = Scratch(1, Mathf::Max(w / 2, 1), Mathf::Max(h / 2, 1));
  if (small == nullptr || smaller == nullptr) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Reduce, then go down and up again per pass: linear filtering at each step spreads the picture.
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(small, SDL_BLENDMODE_NONE);
  SDL_SetTextureBlendMode(smaller, SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(small, 255);
  SDL_SetRenderTarget(renderer_, small);
  SDL_RenderCopy(renderer_, frame_, &v, nullptr);
  for (int32_t p = 0; p < Mathf::Max(cmd.passes, 0); ++p) {
    SDL_SetRenderTarget(renderer_, smaller);
    SDL_RenderCopy(renderer_, small, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, small);
    SDL_RenderCopy(renderer_, smaller, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, frame_);
  SDL_SetTextureBlendMode(small, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(small, static_cast<Uint8>(Mathf::Round(Mathf::Clamp01(cmd.amount) * 255.0f)));
  SDL_RenderCopy(renderer_, small, nullptr, &v);
}

bool SdlRenderer::CopyRect(SDL_Texture* tex, const SDL_Vertex* v, int vertexCount, const int* indices,
                           int indexCount) {
  // Two triangles over four corners of one rectangle, texture axes along the screen's, one colour.
  if (vertexCount != 4 || indexCount != 6) return false;
  for (int k = 0; k < 6; ++k)
    if (indices[k] < 0 || indices[k] >= 4) return false;
  const float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
  const float x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
  const float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
  const float y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
  // Small quads keep the triangle filler's pixels; far-off ones are left to the cut.
  const float fw = static_cast<float>(frameW_), fh = static_cast<float>(frameH_);
  if (x1 - x0 <= kSoftwarePiece && y1 - y0 <= kSoftwarePiece) return false;
  if (x0 < -4.0f * fw || x1 > 5.0f * fw || y0 < -4.0f * fh || y1 > 5.0f * fh) return false;
  float u0 = 0, u1 = 0, t0 = 0, t1 = 0;  // texture coordinates at the left and right, top and bottom
  bool haveL = false, haveR = false, haveT = false, haveB = false;
  for (int i = 0; i < 4; ++i) {
    const SDL_Vertex& p = v[i];
    if (std::memcmp(&p.color, &v[0].color, sizeof p.color) != 0) return false;
    constexpr float kEps = 0.01f;  // transformed corners of an unturned quad differ in their last bits
    const bool left = p.position.x - x0 < kEps, right = x1 - p.position.x < kEps;
    const bool top = p.position.y - y0 < kEps, bottom = y1 - p.position.y < kEps;
    if (left == right || top == bottom) return false;  // not a corner (or a degenerate rectangle)
    auto same = [](bool& have, float& at, float value) {
      if (have) return std::fabs(at - value) < 1e-5f;
      have = true;
      at = value;
      return true;
    };
    if (!same(left ? haveL : haveR, left ? u0 : u1, p.tex_coord.x)) return false;
    if (!same(top ? haveT : haveB, top ? t0 : t1, p.tex_coord.y)) return false;
  }
  // The six indices must cover all four corners.
  bool used[4] = {};
  for (int k = 0; k < 6; ++k) used[indices[k]] = true;
  if (!(used[0] && used[1] && used[2] && used[3])) return false;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  int flip = SDL_FLIP_NONE;
  if (u0 > u1) {
    std::swap(u0, u1);
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (t0 > t1) {
    std::swap(t0, t1);
    flip |= SDL_FLIP_VERTICAL;
  }
  const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(t0 * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((t1 - t0) * static_cast<float>(th)))};
  if (src.w <= 0 || src.h <= 0) return false;
  const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  const SDL_Color c = v[0].color;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
}

void SdlRenderer::Submit(SDL_Texture* tex, const SDL_Vertex* verts, int vertexCount, const int* indices,
                         int indexCount) {
  if (software_ && tex != nullptr && HasTurnedTriangle(verts, vertexCount, indices, indexCount)) {
    // SDL 2.26's software renderer takes two triangles of one call that make a rectangle for a copy
    // of the texture's rectangle, drawn mirrored where the texture is turned by a right angle in it
    // (an arrow at 90 or 270 degrees). One triangle per call goes to the triangle filler, which maps
    // the texture as given; whole-pixel corners make the triangles meet.
    pieceVerts_.clear();
    for (int k = 0; k + 2 < indexCount; k += 3) {
      const int i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
      if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
      SplitTriangle(verts[i0], verts[i1], verts[i2], 0, pieceVerts_);
    }
    SnapToPixels(pieceVerts_.data(), pieceVerts_.size());
    for (size_t k = 0; k + 2 < pieceVerts_.size(); k += 3)
      SDL_RenderGeometry(renderer_, tex, pieceVerts_.data() + k, 3, nullptr, 0);
    return;
  }
  if (software_ && tex != nullptr) {
    bool large = false;
    float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
    for (int i = 1; i < vertexCount && !large; ++i) {
      x0 = std::min(x0, verts[i].position.x);
      x1 = std::max(x1, verts[i].position.x);
      y0 = std::min(y0, verts[i].position.y);
      y1 = std::max(y1, verts[i].position.y);
      large = x1 - x0 > kSoftwarePiece || y1 - y0 > kSoftwarePiece;
    }
    // A large axis-aligned quad goes as a scaled copy: pieces of it would show seams on this renderer.
    if (large && CopyRect(tex, verts, vertexCount, indices, indexCount)) return;
    if (large) {
      pieceVerts_.clear();
      for (int k = 0; k + 2 < indexCount; k += 3) {
        const int i0 = indices[k], i1 = indices[k + 1], i2 = indices[k + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        SplitTriangle(verts[i0], verts[i1], verts[i2], 0, pieceVerts_);
      }
      SnapToPixels(pieceVerts_.data(), pieceVerts_.size());  // the cuts fall between pixels
      if (!pieceVerts_.empty())
        SDL_RenderGeometry(renderer_, tex, pieceVerts_.data(), static_cast<int>(pieceVerts_.size()), nullptr, 0);
      return;
    }
  }
  SDL_RenderGeometry(renderer_, tex, verts, vertexCount, indices, indexCount);
}

void SdlRenderer::DrawFrame(const DrawList& list, int32_t width, int32_t height) {
  DropStale();
  if (!EnsureFrame(Mathf::Max(width, 1), Mathf::Max(height, 1))) return;
  SDL_SetRenderTarget(renderer_, frame_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const auto* listVerts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
  const SDL_Vertex* verts = listVerts;
  if (software_ && !list.vertices.empty()) {
    snapVerts_.assign(listVerts, listVerts + list.vertices.size());
    SnapToPixels(snapVerts_.data(), snapVerts_.size());
    verts = snapVerts_.data();
  }
  for (const DrawCommand& cmd : list.commands) {
    switch (cmd.type) {
      case DrawCommandType::Clear: {
        SDL_Rect r = ToSdl(cmd.viewport);
        Color32 c = cmd.color;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // The frame stays opaque: a clear colour's alpha only matters to blending, not to the picture.
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer_, &r);
        break;
      }
      case DrawCommandType::Blur: Blur(cmd); break;
      case DrawCommandType::Geometry: {
        if (cmd.vertexCount <= 0 || cmd.indexCount <= 0) break;
        if (cmd.firstVertex + cmd.vertexCount > static_cast<int32_t>(list.vertices.size()) ||
            cmd.firstIndex + cmd.indexCount > static_cast<int32_t>(list.indices.size()))
          break;
        SDL_Texture* tex = Lookup(cmd.texture);
        if (cmd.texture != nullptr && tex == nullptr) break;  // its image failed to load (logged once)
        if (cmd.clipped) {
          SDL_Rect clip = ToSdl(cmd.clip);
          if (clip.w <= 0 || clip.h <= 0) break;
          SDL_RenderSetClipRect(renderer_, &clip);
        } else {
          SDL_RenderSetClipRect(renderer_, nullptr);
        }
        if (tex) {
          SDL_SetTextureBlendMode(tex, ToSdl(cmd.blend));
        } else {
          SDL_SetRenderDrawBlendMode(renderer_, ToSdl(cmd.blend));
        }
        SDL_Rect visible{0, 0, frameW_, frameH_};
        if (cmd.clipped) {
          SDL_Rect clip = ToSdl(cmd.clip);
          if (!SDL_IntersectRect(&clip, &visible, &visible)) break;
        }
        const int32_t* idx = list.indices.data() + cmd.firstIndex;
        // A large quad on the software renderer is copied whole (SDL clips a copy itself), before the
        // cut to the frame could break it into pieces.
        if (software_ && tex && CopyRect(tex, verts + cmd.firstVertex, cmd.vertexCount, idx, cmd.indexCount)) break;
        if (ClipGeometry(verts + cmd.firstVertex, cmd.vertexCount, idx, cmd.indexCount, visible)) {
          if (software_) SnapToPixels(clipVerts_.data(), clipVerts_.size());
          if (!clipIndices_.empty())
            Submit(tex, clipVerts_.data(), static_cast<int>(clipVerts_.size()), clipIndices_.data(),
                   static_cast<int>(clipIndices_.size()));
          break;
        }
        Submit(tex, verts + cmd.firstVertex, cmd.vertexCount, idx, cmd.indexCount);
        break;
      }
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderer::Present() {
  if (frame_ == nullptr) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlRenderer::ReadFrame(std::vector<Color32>& out, int32_t& width, int32_t& height) {
  if (frame_ == nullptr) return false;
  out.assign(static_cast<size_t>(frameW_) * frameH_, Color32{});
  SDL_SetRenderTarget(renderer_, frame_);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), frameW_ * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) {
    Log::Error(std::string("SDL: can't read the frame: ") + SDL_GetError());
    return false;
  }
  width = frameW_;
  height = frameH_;
  return true;
}

bool SdlRenderer::SaveFrame(const std::string& pngPath) {
  std::vector<Color32> px;
  int32_t w = 0, h = 0;
  if (!ReadFrame(px, w, h)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) {
    Log::Error(std::string("SDL: can't wrap the frame: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, pngPath.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("can't write the screenshot " + pngPath + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
