#pragma once
// Texture2D: an image the renderer draws from. Either a file the window backend decodes (atlas pages,
// plain sprites; only its size is read here) or a pixel buffer made at run time (glyph atlases, copies).
// Pixel coordinates start at the lower-left corner (row 0 is the bottom row), as everywhere in the
// engine; the draw list converts to the backend's top-left convention.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_FILTER_MODE(X) X(Point, 0) X(Bilinear, 1)
ENGINE_ENUM(FilterMode, int32_t, ENGINE_FILTER_MODE);

class Texture2D : public Object {
 public:
  // A readable texture of the given size, transparent black.
  Texture2D(int32_t width, int32_t height);
  // A texture backed by an image file of the given size (not readable).
  static std::unique_ptr<Texture2D> FromFile(std::string filePath, int32_t width, int32_t height);
  // A readable texture decoded from a PNG or JPEG file's bytes; nullptr with `error` set when the bytes
  // are not such an image.
  static std::unique_ptr<Texture2D> Decode(const std::string& bytes, std::string& error);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;

  // The image file the backend decodes; empty for a pixel-buffer texture.
  const std::string& filePath() const { return filePath_; }
  bool isReadable() const { return filePath_.empty(); }

  // Pixel access (readable textures only; others log an error and give transparent black).
  Color GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, Color c);
  // The block (x, y, w, h), row by row from the bottom; out-of-range blocks are a logged error.
  std::vector<Color> GetPixels(int32_t x, int32_t y, int32_t w, int32_t h) const;
  std::vector<Color> GetPixels() const { return GetPixels(0, 0, width_, height_); }
  void SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, const std::vector<Color>& colors);
  void SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }
  const std::vector<Color32>& pixels32() const { return pixels_; }
  // Copies the block `source` of the last drawn frame (screen pixels, origin at the bottom-left) into
  // this texture at (destX, destY); the part outside the frame or the texture is left as it was. Without
  // a frame (headless, nothing drawn yet) it logs an error, changes nothing and returns false. Call
  // Apply() after.
  bool ReadPixels(Rect source, int32_t destX, int32_t destY);
  // The pixels as a JPEG file's bytes (quality 1..100); empty (logged) for an unreadable texture.
  std::vector<uint8_t> EncodeToJPG(int32_t quality = 75) const;

  // Where ReadPixels reads the frame: the window backend sets it while it is open. The reader gives
  // the frame's pixels row by row from the top.
  using FrameReader = std::function<bool(std::vector<Color32>& pixels, int32_t& width, int32_t& height)>;
  static void SetFrameReader(FrameReader reader);

  // Publishes pixel changes to the backend (which re-uploads when the version moved).
  void Apply() { ++version_; }
  uint32_t version() const { return version_; }

 private:
  Texture2D() = default;
  bool CheckReadable(const char* op) const;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::string filePath_;
  std::vector<Color32> pixels_;
  uint32_t version_ = 1;
};

// Width and height of a PNG or JPEG file from its header; false when the file is not one of those.
bool ReadImageSize(const std::string& filePath, int32_t& width, int32_t& height);
// The same from a file's bytes already in memory.
bool ReadImageSizeOf(std::string_view bytes, int32_t& width, int32_t& height);

// Every image is sized from its header before it is decoded: a header can declare any size, and a
// 74-byte file that claims 60000 x 60000 would cost 14 GB once decoded.
inline constexpr int32_t kMaxImageSide = 8192;
inline constexpr uint64_t kMaxImageDecodedBytes = 64ull << 20;  // 4 bytes a pixel
// "" when an image of this size may be decoded, else the reason.
std::string CheckImageSize(int32_t width, int32_t height);
// The bytes of a PNG or JPEG file whose size is read and checked ("" when it may be decoded, else the
// reason, also for bytes of no such image).
std::string CheckImageHeader(std::string_view bytes);
std::string CheckImageFile(const std::string& filePath);

// Test hook: called with the size just before an image is decoded (in memory or by the window backend).
void SetImageDecodeHookForTests(std::function<void(int32_t width, int32_t height)> hook);
void NoteImageDecode(int32_t width, int32_t height);

}  // namespace engine
