#pragma once
// Sprites drawn into their own cairo surfaces, packed into atlas pages with stb_rect_pack and written
// as PNG pages plus an "atlas/1" description (resources/README.md).
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace content {

struct SpriteImage {
  std::string name;
  cairo_surface_t* surface = nullptr;  // owned
  int w = 0, h = 0;
  double pivot[2] = {0.5, 0.5};
  int border[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

class AtlasBuilder {
 public:
  // `logicalPath` like "Field/AtlasField"; written below `resourcesDir`.
  AtlasBuilder(std::string logicalPath, double pixelsPerUnit) : path_(std::move(logicalPath)), ppu_(pixelsPerUnit) {}
  ~AtlasBuilder();
  AtlasBuilder(const AtlasBuilder&) = delete;
  AtlasBuilder& operator=(const AtlasBuilder&) = delete;

  // Draws a w x h sprite with `draw`; returns it so callers can set pivot or border.
  SpriteImage& Add(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw);
  // Writes the pages and the description; false (reported on stderr) on failure.
  bool Write(const std::string& resourcesDir) const;
  size_t size() const { return sprites_.size(); }
  // The sprite of that name, nullptr when there is none (previews compose from these).
  const SpriteImage* Find(const std::string& name) const {
    for (const auto& s : sprites_)
      if (s.name == name) return &s;
    return nullptr;
  }

 private:
  std::string path_;
  double ppu_;
  std::vector<SpriteImage> sprites_;
};

}  // namespace content
