#include "engine/render/Texture2D.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {

Texture2D::Texture2D(int32_t width, int32_t height)
    : width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

std::unique_ptr<Texture2D> Texture2D::FromFile(std::string filePath, int32_t width, int32_t height) {
  std::unique_ptr<Texture2D> t(new Texture2D());
  t->width_ = width;
  t->height_ = height;
  t->filePath_ = std::move(filePath);
  return t;
}

bool Texture2D::CheckReadable(const char* op) const {
  if (isReadable()) return true;
  Log::Error(std::string("Texture2D.") + op + ": the texture \"" + name + "\" is not readable");
  return false;
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
  if (!CheckReadable("GetPixel")) return Color::clear;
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
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_ ||
      colors.size() != static_cast<size_t>(w) * h) {
    Log::Error("Texture2D.SetPixels: the block does not fit the texture \"" + name + "\"");
    return;
  }
  size_t i = 0;
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col) pixels_[static_cast<size_t>(row) * width_ + col] = Color32(colors[i++]);
}

namespace {

uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

bool ReadImageSize(const std::string& filePath, int32_t& width, int32_t& height) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return false;
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() >= 24 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    // The first chunk of a PNG is IHDR: width and height right after its type.
    width = static_cast<int32_t>(BigEndian(head + 16, 4));
    height = static_cast<int32_t>(BigEndian(head + 20, 4));
    return width > 0 && height > 0;
  }
  if (in.gcount() >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
    // JPEG: walk the segments up to a start-of-frame marker.
    in.clear();
    in.seekg(2);
    unsigned char seg[9];
    while (in.read(reinterpret_cast<char*>(seg), 4)) {
      if (seg[0] != 0xFF) return false;
      unsigned char marker = seg[1];
      uint32_t length = BigEndian(seg + 2, 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        if (!in.read(reinterpret_cast<char*>(seg), 5)) return false;
        height = static_cast<int32_t>(BigEndian(seg + 1, 2));
        width = static_cast<int32_t>(BigEndian(seg + 3, 2));
        return width > 0 && height > 0;
      }
      if (length < 2) return false;
      in.seekg(length - 2, std::ios::cur);
    }
  }
  return false;
}

}  // namespace engine
