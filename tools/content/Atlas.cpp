/*
 * Turns drawing callbacks into sprite surfaces, then packs those surfaces into PNG pages and a
 * JSON description. Drawing happens at once in Add, so Write only reads the finished surfaces and
 * the pivots and borders that callers set in between. Write first settles a position for every
 * sprite, then paints the pages, and writes the description last from the same positions. Sprites
 * are matched to their positions by index, so the order of the list must not change during a
 * write.
 */
#include "Atlas.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace content {

namespace {
// Each sprite sits one pixel inside its cell, its edge pixels repeated into that ring: linear filtering
// at a sprite's edge (a sliced frame's rim, a stretched bar's end) then reads the sprite's own edge,
// never the neighbour's pixels or the gap's transparency, which showed as thin lines where pieces meet.
constexpr int kExtrude = 1;
constexpr int kPad = 2 * kExtrude;
constexpr int kMaxPage = 2048;
}  // namespace

// SpriteImage has no destructor of its own, so copies made as the vector grows share one surface
// and it is released only here.
AtlasBuilder::~AtlasBuilder() {
  for (auto& s : sprites_) cairo_surface_destroy(s.surface);
}

// The reference points into the vector, so set pivot and border before the next Add, which may
// move the elements.
SpriteImage& AtlasBuilder::Add(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw) {
  SpriteImage s;
  s.name = name;
  s.w = w;
  s.h = h;
  s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s.surface);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s.surface);
  sprites_.push_back(s);
  return sprites_.back();
}

bool AtlasBuilder::Write(const std::string& resourcesDir) const {
  // Names become keys of one JSON object, so each may occur only once.
  std::set<std::string> names;
  for (const auto& s : sprites_) {
    if (!names.insert(s.name).second) {
      std::fprintf(stderr, "%s: sprite %s twice\n", path_.c_str(), s.name.c_str());
      return false;
    }
  }
  // Smallest square page (power of two) that holds everything, else several 2048 pages.
  struct Placed { int page, x, y; };
  std::vector<Placed> placed(sprites_.size(), {-1, 0, 0});
  int pageSize = 256;
  std::vector<int> pageHeights;
  // Every page size starts over with all sprites and no pages, so positions from an abandoned size
  // are overwritten. With no sprites the loop ends at 256 with an empty page list.
  for (;; pageSize *= 2) {
    std::vector<size_t> left;
    for (size_t i = 0; i < sprites_.size(); ++i) left.push_back(i);
    pageHeights.clear();
    bool fitsOne = true;
    while (!left.empty()) {
      // With as many nodes as the page is wide, stb_rect_pack need not round widths up to save
      // nodes.
      std::vector<stbrp_node> nodes(static_cast<size_t>(pageSize));
      stbrp_context ctx;
      stbrp_init_target(&ctx, pageSize, pageSize, nodes.data(), pageSize);
      std::vector<stbrp_rect> rects;
      for (size_t k = 0; k < left.size(); ++k) {
        const auto& s = sprites_[left[k]];
        // The id indexes `left`, not `sprites_`; the result loop maps it back. A 10 x 10 sprite
        // asks for a 12 x 12 cell.
        rects.push_back({static_cast<int>(k), s.w + kPad, s.h + kPad, 0, 0, 0});
      }
      stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
      std::vector<size_t> next;
      int used = 0;
      const int page = static_cast<int>(pageHeights.size());
      for (const auto& r : rects) {
        const size_t i = left[static_cast<size_t>(r.id)];
        if (r.was_packed) {
          // Stores the sprite's own corner inside the ring: a cell at (0, 0) gives (1, 1).
          placed[i] = {page, r.x + kExtrude, r.y + kExtrude};
          used = std::max(used, r.y + r.h);
        } else {
          next.push_back(i);
        }
      }
      // Nothing was placed, so another round at this size would repeat forever. At 2048 the
      // largest side that fits is 2046, as the ring takes two pixels.
      if (next.size() == left.size()) {
        if (pageSize < kMaxPage) {  // a sprite wider or taller than this page size: try a larger one
          fitsOne = false;
          break;
        }
        std::fprintf(stderr, "%s: a sprite is larger than a page\n", path_.c_str());
        return false;
      }
      // Trims the page to its used height, rounded up to a multiple of 4: 250 becomes 252.
      pageHeights.push_back((used + 3) / 4 * 4);
      if (!next.empty()) fitsOne = false;
      left.swap(next);
      // Below the maximum, leftovers mean a retry at double the size; at the maximum they go on to
      // a further page.
      if (!fitsOne && pageSize < kMaxPage) break;
    }
    if (fitsOne || pageSize >= kMaxPage) break;
  }

  const std::filesystem::path file = std::filesystem::path(resourcesDir) / (path_ + ".atlas.json");
  std::filesystem::create_directories(file.parent_path());
  // 11 is the length of ".atlas.json", so "AtlasField.atlas.json" yields pages named
  // "AtlasField_0.png" and so on.
  const std::string stem = file.filename().string().substr(0, file.filename().string().size() - 11);
  std::ostringstream json;
  json << "{ \"format\": \"atlas/1\", \"pages\": [";
  for (size_t p = 0; p < pageHeights.size(); ++p) {
    const std::string pageName = stem + "_" + std::to_string(p) + ".png";
    json << (p ? ", " : "") << "\"" << pageName << "\"";
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageSize, pageHeights[p]);
    cairo_t* cr = cairo_create(page);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < sprites_.size(); ++i) {
      if (placed[i].page != static_cast<int>(p)) continue;
      cairo_set_source_surface(cr, sprites_[i].surface, placed[i].x, placed[i].y);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // the ring repeats the edge
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      // The rectangle reaches one pixel past the sprite on each side, where the source has no
      // pixels and the extend mode supplies them.
      cairo_rectangle(cr, placed[i].x - kExtrude, placed[i].y - kExtrude, sprites_[i].w + 2 * kExtrude,
                      sprites_[i].h + 2 * kExtrude);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    const auto pagePath = (file.parent_path() / pageName).string();
    const bool ok = cairo_surface_write_to_png(page, pagePath.c_str()) == CAIRO_STATUS_SUCCESS;
    // Released before the result is checked, so the failure return leaks nothing.
    cairo_surface_destroy(page);
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", pagePath.c_str());
      return false;
    }
  }
  json << "], \"pixelsPerUnit\": " << ppu_ << ", \"filter\": \"linear\",\n  \"sprites\": {\n";
  for (size_t i = 0; i < sprites_.size(); ++i) {
    const auto& s = sprites_[i];
    // The rect leaves out the ring and counts pixels from the page's top left corner.
    json << "    \"" << s.name << "\": { \"page\": " << placed[i].page << ", \"rect\": [" << placed[i].x << ", "
         << placed[i].y << ", " << s.w << ", " << s.h << "], \"pivot\": [" << s.pivot[0] << ", " << s.pivot[1] << "]";
    if (s.border[0] || s.border[1] || s.border[2] || s.border[3])
      json << ", \"border\": [" << s.border[0] << ", " << s.border[1] << ", " << s.border[2] << ", " << s.border[3] << "]";
    json << " }" << (i + 1 < sprites_.size() ? "," : "") << "\n";
  }
  json << "  } }\n";
  std::ofstream out(file, std::ios::binary);
  out << json.str();
  return static_cast<bool>(out);
}

}  // namespace content
