/*
 * Holds a texture either as pixels in memory, with rows from the bottom up, or as a file path with
 * a stated size. Images and frames store their top row first, so Decode, ReadPixels and
 * EncodeToJPG each flip rows on the way. Decode checks the size in the header before it starts an
 * SDL decoder, and the methods that touch pixels first ask CheckReadable, which logs a refusal.
 * One header walk serves both files and memory and gives the size that the limits are checked
 * against.
 */
#include "engine/render/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

// A zero or negative side becomes 1, so there is at least one pixel. pixels_ is sized from the
// members, which must therefore be declared before it in the class.
Texture2D::Texture2D(int32_t width, int32_t height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

// Does not open the file and stores the size as given, without the constructor's clamping.
std::unique_ptr<Texture2D> Texture2D::FromFile(std::string filePath, int32_t width, int32_t height) {
  std::unique_ptr<Texture2D> t(new Texture2D());
  t->width_ = width;
  t->height_ = height;
  t->filePath_ = std::move(filePath);
  return t;
}

std::unique_ptr<Texture2D> Texture2D::Decode(const std::string& bytes, std::string& error) {
  // Passing this check also means that `bytes` is not empty, which the look at bytes[0] below
  // needs.
  if (std::string why = CheckImageHeader(bytes); !why.empty()) {
    error = why;
    return nullptr;
  }
  int32_t w = 0, h = 0;
  // The result can be ignored, since the check above has just read a size from the same bytes.
  ReadImageSizeOf(bytes, w, h);
  // Comes before the decoder runs, so the hook also hears of images that then fail to decode.
  NoteImageDecode(w, h);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Decoded as the kind its header was sized as, so no other decoder is tried on the bytes.
  // (The typed loader still sniffs for the other kinds, so the kind's own loader is called.)
  SDL_Surface* raw = nullptr;
  if (rw) {
    raw = static_cast<unsigned char>(bytes[0]) == 0x89 ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // The two loaders leave the stream open, so it is closed here whether or not they succeeded.
    SDL_RWclose(rw);
  }
  // RGBA32 means the byte order R, G, B, A on any endianness, which the cast to Color32 below
  // relies on.
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (s == nullptr) {
    error = std::string("not a PNG or JPEG image: ") + IMG_GetError();
    return nullptr;
  }
  if (s->w != w || s->h != h) {  // the decoder read another size than the header gave
    SDL_FreeSurface(s);
    error = "the image's size does not match its header";
    return nullptr;
  }
  auto t = std::make_unique<Texture2D>(s->w, s->h);
  SDL_LockSurface(s);
  for (int32_t row = 0; row < s->h; ++row) {  // the image's first row is the top
    // pitch is the row length in bytes and may include padding, so rows are stepped in bytes and
    // not in pixels.
    const auto* src = reinterpret_cast<const Color32*>(static_cast<const uint8_t*>(s->pixels) +
                                                       static_cast<size_t>(row) * s->pitch);
    std::copy_n(src, s->w, &t->pixels_[static_cast<size_t>(s->h - 1 - row) * s->w]);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return t;
}

bool Texture2D::CheckReadable(const char* op) const {
  if (isReadable()) return true;
  Log::Error(std::string("Texture2D.") + op + ": the texture \"" + name + "\" is not readable");
  return false;
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
  if (!CheckReadable("GetPixel")) return Color::clear;
  // A position outside the texture gives clear without a log, whereas GetPixels logs a block that
  // does not fit.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int32_t x, int32_t y, Color c) {
  if (!CheckReadable("SetPixel")) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = Color32(c);
}

std::vector<Color> Texture2D::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (!CheckReadable("GetPixels")) return {};
  // The block must fit as a whole; nothing is clipped. A zero width or height passes and gives an
  // empty list, the same value a refusal gives.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
    Log::Error("Texture2D.GetPixels: the block is outside the texture \"" + name + "\"");
    return {};
  }
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(w) * h);
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col) out.push_back(pixels_[static_cast<size_t>(row) * width_ + col]);
  return out;
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const std::vector<Color>& colors) {
  if (!CheckReadable("SetPixels")) return;
  // The checks all come before the first write, so a refused call leaves the texture unchanged.
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
      colors.size() != static_cast<size_t>(w) * h) {
    Log::Error("Texture2D.SetPixels: the block does not fit the texture \"" + name + "\"");
    return;
  }
  // Colours run left to right, then from the bottom row up, as GetPixels returns them: for a block
  // 4 wide, entry 5 is column x + 1 of row y + 1.
  size_t i = 0;
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col) pixels_[static_cast<size_t>(row) * width_ + col] = Color32(colors[i++]);
}

namespace {

Texture2D::FrameReader& Reader() {
  static Texture2D::FrameReader reader;
  return reader;
}

}  // namespace

// An empty function removes the reader, after which ReadPixels logs an error and returns false.
void Texture2D::SetFrameReader(FrameReader reader) { Reader() = std::move(reader); }

// Copies the part of `source` that overlaps both the frame and this texture. Pixels outside either
// are passed over silently and the result is still true.
bool Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY) {
  if (!CheckReadable("ReadPixels")) return false;
  std::vector<Color32> frame;
  int32_t fw = 0, fh = 0;
  // The order matters: the reader is called only if one is set, and the size test needs the fw and
  // fh it fills in.
  if (!Reader() || !Reader()(frame, fw, fh) || frame.size() < static_cast<size_t>(fw) * fh) {
    Log::Error("Texture2D.ReadPixels: there is no drawn frame to read");
    return false;
  }
  // The origin is floored, so -0.5 becomes -1, while the size is truncated, so 10.9 gives 10.
  const int32_t sx = static_cast<int32_t>(std::floor(source.x)), sy = static_cast<int32_t>(std::floor(source.y));
  const int32_t w = static_cast<int32_t>(source.width), h = static_cast<int32_t>(source.height);
  for (int32_t row = 0; row < h; ++row) {
    const int32_t fy = sy + row, ty = destY + row;  // both counted from the bottom
    if (fy < 0 || fy >= fh || ty < 0 || ty >= height_) continue;
    // Frame rows run from the top: with fh 600, fy 0 is read from row 599.
    const Color32* src = &frame[static_cast<size_t>(fh - 1 - fy) * fw];
    for (int32_t col = 0; col < w; ++col) {
      const int32_t fx = sx + col, tx = destX + col;
      if (fx < 0 || fx >= fw || tx < 0 || tx >= width_) continue;
      pixels_[static_cast<size_t>(ty) * width_ + tx] = src[fx];
    }
  }
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int32_t quality) const {
  std::vector<uint8_t> out;
  if (!CheckReadable("EncodeToJPG")) return out;
  // JPEG rows run from the top.
  std::vector<Color32> rows(pixels_.size());
  for (int32_t y = 0; y < height_; ++y)
    std::copy_n(&pixels_[static_cast<size_t>(y) * width_], width_, &rows[static_cast<size_t>(height_ - 1 - y) * width_]);
  // The surface uses the memory of `rows` without copying it, so `rows` must outlive the surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* rw = SDL_AllocRW();
  if (s == nullptr || rw == nullptr) {
    Log::Error(std::string("Texture2D.EncodeToJPG: ") + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    if (rw) SDL_FreeRW(rw);
    return out;
  }
  // A write-only stream that appends to `out`.
  rw->hidden.unknown.data1 = &out;
  // SDL expects the number of objects written, not bytes, so returning num reports full success.
  rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* b = static_cast<const uint8_t*>(ptr);
    v->insert(v->end(), b, b + size * num);
    return num;
  };
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  // Moves nothing and reports the end of the data whatever is asked, since this stream can only
  // append.
  rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  // The 1 has the call close the stream, which frees rw through the close function above, so rw
  // must not be used or freed afterwards.
  const int rc = IMG_SaveJPG_RW(s, rw, 1, quality < 1 ? 1 : quality > 100 ? 100 : quality);
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("Texture2D.EncodeToJPG: can't encode \"" + name + "\": " + IMG_GetError());
    // Drops a partly written image, so an empty result marks failure.
    out.clear();
  }
  return out;
}

namespace {

// The first byte is the highest: 0x01, 0x02 gives 258. More than four bytes would push the leading
// ones out.
uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

namespace {

// The header walk over any source of bytes: `at(offset, n, out)` reads n bytes at offset, false past the end.
template <class At>
bool SizeFromHeader(At at, int32_t& width, int32_t& height) {
  // 24 bytes reach the end of a PNG's height: 8 of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each for width and height.
  unsigned char head[24] = {};
  if (at(0, 24, head) && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    // The first chunk of a PNG is IHDR: width and height right after its type.
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    const uint32_t w = BigEndian(head + 16, 4), h = BigEndian(head + 20, 4);
    // Values above the int32_t maximum are refused, as the casts below would turn them negative.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
  }
  // Asks for two bytes afresh, because the 24 byte read above fails on shorter input.
  if (at(0, 2, head) && head[0] == 0xFF && head[1] == 0xD8) {
    // JPEG: walk the segments up to a start-of-frame marker.
    uint64_t pos = 2;
    unsigned char seg[9];
    // The walk is bounded: a length under 2 is refused, so each step moves at least 4 bytes, and
    // the segment count is capped as well.
    for (int segments = 0; segments < 4096 && at(pos, 4, seg); ++segments) {
      if (seg[0] != 0xFF) return false;
      const unsigned char marker = seg[1];
      const uint32_t length = BigEndian(seg + 2, 2);
      // 0xC4, 0xC8 and 0xCC lie within the range but are not frame headers, so no size may be read
      // from them.
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        // These five bytes are the sample precision, the height and the width, hence the start at
        // seg + 1 with the height first.
        if (!at(pos + 4, 5, seg)) return false;
        height = static_cast<int32_t>(BigEndian(seg + 1, 2));
        width = static_cast<int32_t>(BigEndian(seg + 3, 2));
        return width > 0 && height > 0;
      }
      if (length < 2) return false;
      // The length counts its own two bytes but not the marker's two: a segment at 2 with length
      // 16 is followed by one at 20.
      pos += 2 + length;
    }
  }
  return false;
}

std::mutex& DecodeHookMutex() {
  static std::mutex m;
  return m;
}
std::function<void(int32_t, int32_t)>& DecodeHook() {
  static std::function<void(int32_t, int32_t)> hook;
  return hook;
}

}  // namespace

bool ReadImageSize(const std::string& filePath, int32_t& width, int32_t& height) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return false;
  return SizeFromHeader(
      [&](uint64_t offset, size_t n, unsigned char* out) {
        // A short read leaves the stream failed and later seeks would fail too; clearing it lets
        // the JPEG test follow a failed PNG read.
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount()) == n;
      },
      width, height);
}

bool ReadImageSizeOf(std::string_view bytes, int32_t& width, int32_t& height) {
  return SizeFromHeader(
      [&](uint64_t offset, size_t n, unsigned char* out) {
        // Subtracting after the offset test cannot wrap around, while offset + n could.
        if (offset > bytes.size() || bytes.size() - offset < n) return false;
        std::memcpy(out, bytes.data() + offset, n);
        return true;
      },
      width, height);
}

// An empty string means the size is accepted; otherwise the text is the reason for the refusal.
std::string CheckImageSize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return "the image has no size";
  // Computed in 64 bits, because 40000 x 40000 x 4 is 6.4 billion and would not fit in 32.
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
  if (width > kMaxImageSide || height > kMaxImageSide || bytes > kMaxImageDecodedBytes)
    return "the image declares " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, over the limit of " + std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) +
           " and " + std::to_string(kMaxImageDecodedBytes >> 20) + " MB decoded; refused";
  return {};
}

std::string CheckImageHeader(std::string_view bytes) {
  int32_t w = 0, h = 0;
  if (!ReadImageSizeOf(bytes, w, h)) return "not a PNG or JPEG image (no size in its header)";
  return CheckImageSize(w, h);
}

std::string CheckImageFile(const std::string& filePath) {
  int32_t w = 0, h = 0;
  if (!ReadImageSize(filePath, w, h)) return "not a PNG or JPEG image (no size in its header)";
  return CheckImageSize(w, h);
}

void SetImageDecodeHookForTests(std::function<void(int32_t width, int32_t height)> hook) {
  std::lock_guard<std::mutex> lock(DecodeHookMutex());
  DecodeHook() = std::move(hook);
}

void NoteImageDecode(int32_t width, int32_t height) {
  // The hook is copied under the lock and called after its release, so a hook may itself call
  // SetImageDecodeHookForTests without deadlock.
  std::function<void(int32_t, int32_t)> hook;
  {
    std::lock_guard<std::mutex> lock(DecodeHookMutex());
    hook = DecodeHook();
  }
  if (hook) hook(width, height);
}

}  // namespace engine
