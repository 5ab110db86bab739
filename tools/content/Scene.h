/*
 * Callers grow a tree of SceneNode values from a root with Add and SetSprite, then hand that root
 * to two independent readers. PrefabJson turns it into text by letting WriteNode recurse, inactive
 * nodes included, while RenderPreview has CollectSprites flatten the active part into a draw list,
 * sorts it and paints it with cairo. Nodes own their children by value, but atlases are only
 * pointed to and must still exist when the preview is drawn.
 */
#pragma once
// A small scene model for the bundle writer: objects with a transform, an optional sprite and
// components written as JSON, saved as "prefab/1" (resources/README.md), and a preview renderer that
// draws the same tree as the map camera would (orthographic, sorting order first, then tree order).
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Atlas.h"

namespace content {

// Numbers as the JSON files carry them: integers plain, others with up to three decimals.
inline std::string Num(double v) {
  char buf[32];
  // A value equal to its own truncation has no fraction, so 3.0 prints as "3".
  if (v == static_cast<double>(static_cast<long long>(v))) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%.3f", v);
    // Trailing zeros go one at a time: 0.25 is printed as "0.250" and returned as "0.25".
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
  }
  return buf;
}

// Only quotes and backslashes are escaped; other bytes, UTF-8 sequences included, are copied
// unchanged.
inline std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct SceneSprite {
  const AtlasBuilder* atlas = nullptr;  // for the preview
  std::string atlasName;                // the bundle's manifest name of the atlas
  std::string sprite;
  int order = 0;
  double alpha = 1.0;
};

struct SceneNode {
  std::string name;
  bool active = true;
  double pos[3] = {0, 0, 0};
  double scale[3] = {1, 1, 1};
  bool hasSprite = false;
  SceneSprite sprite;
  std::vector<std::string> components;  // further components, each a JSON object text
  std::vector<SceneNode> children;

  // The returned reference points into `children`. Another Add on the same parent may reallocate
  // that vector and leave it dangling, so finish one child before adding its sibling, or look it
  // up again with Find.
  SceneNode& Add(const std::string& childName, double x = 0, double y = 0, double z = 0) {
    children.push_back({});
    SceneNode& c = children.back();
    c.name = childName;
    c.pos[0] = x;
    c.pos[1] = y;
    c.pos[2] = z;
    return c;
  }
  // Searches direct children only; the first of several equal names wins, and null means no match.
  SceneNode* Find(const std::string& childName) {
    for (auto& c : children)
      if (c.name == childName) return &c;
    return nullptr;
  }
  void SetSprite(const AtlasBuilder* atlas, const std::string& atlasName, const std::string& spriteName, int order,
                 double alpha = 1.0) {
    hasSprite = true;
    sprite = {atlas, atlasName, spriteName, order, alpha};
  }
};

// Appends one node without a trailing newline, so the caller places commas and line breaks.
// Default values (active, unit scale, full alpha) are left out.
inline void WriteNode(std::string& out, const SceneNode& n, int depth) {
  const std::string ind(static_cast<size_t>(depth) * 2, ' ');
  out += ind + "{ \"name\": " + Quote(n.name);
  if (!n.active) out += ", \"active\": false";
  const bool scaled = n.scale[0] != 1 || n.scale[1] != 1 || n.scale[2] != 1;
  out += ", \"transform\": { \"position\": [" + Num(n.pos[0]) + ", " + Num(n.pos[1]) + ", " + Num(n.pos[2]) + "]";
  if (scaled) out += ", \"scale\": [" + Num(n.scale[0]) + ", " + Num(n.scale[1]) + ", " + Num(n.scale[2]) + "]";
  out += " }";
  std::vector<std::string> comps;
  if (n.hasSprite) {
    std::string c = "{ \"type\": \"SpriteRenderer\", \"sprite\": " + Quote(n.sprite.atlasName + "#" + n.sprite.sprite) +
                    ", \"sortingOrder\": " + std::to_string(n.sprite.order);
    if (n.sprite.alpha < 1.0) {
      char col[16];
      // The added 0.5 rounds to the nearest byte: alpha 0.5 gives 128, written as "#FFFFFF80".
      std::snprintf(col, sizeof col, "#FFFFFF%02X", static_cast<int>(n.sprite.alpha * 255 + 0.5));
      c += std::string(", \"color\": \"") + col + "\"";
    }
    comps.push_back(c + " }");
  }
  for (const auto& c : n.components) comps.push_back(c);
  if (!comps.empty()) {
    out += ",\n" + ind + "  \"components\": [";
    for (size_t i = 0; i < comps.size(); ++i) out += (i ? ", " : "") + comps[i];
    out += "]";
  }
  if (!n.children.empty()) {
    out += ",\n" + ind + "  \"children\": [\n";
    for (size_t i = 0; i < n.children.size(); ++i) {
      // Two levels deeper, because the "children" key already sits one level in.
      WriteNode(out, n.children[i], depth + 2);
      out += i + 1 < n.children.size() ? ",\n" : "\n";
    }
    out += ind + "  ]";
  }
  out += " }";
}

inline std::string PrefabJson(const SceneNode& root) {
  std::string out = "{ \"format\": \"prefab/1\",\n  \"root\": ";
  std::string body;
  WriteNode(body, root, 1);
  // At depth 1 the body starts with two spaces of indent; substr(2) drops them so the brace
  // follows "root": directly.
  out += body.substr(2) + " }\n";
  return out;
}

// ------------------------------------------------------------------------------------------- preview

struct PreviewView {
  double cx = 0, cy = 0;  // camera centre, world units
  double halfHeight = 917;  // orthographic size
  int width = 720, height = 1280;
};

struct DrawItem {
  const SceneSprite* s;
  double x, y, sx, sy;
  size_t seq;
};

// Position and scale accumulate on the way down: a parent at x 10 with scale 2 puts a child at x 3
// on 16. An inactive node hides its whole subtree.
inline void CollectSprites(const SceneNode& n, double x, double y, double sx, double sy,
                           const std::map<std::string, double>& ppu, std::vector<DrawItem>& out) {
  if (!n.active) return;
  const double wx = x + n.pos[0] * sx, wy = y + n.pos[1] * sy;
  const double nsx = sx * n.scale[0], nsy = sy * n.scale[1];
  // The list size before the push serves as the tree-order number that breaks ties in sorting
  // order.
  if (n.hasSprite && n.sprite.atlas) out.push_back({&n.sprite, wx, wy, nsx, nsy, out.size()});
  for (const auto& c : n.children) CollectSprites(c, wx, wy, nsx, nsy, ppu, out);
}

// Draws `root` placed at the world origin as the camera `v` sees it over `background`.
inline void RenderPreview(cairo_t* cr, const SceneNode& root, const std::map<std::string, double>& ppu,
                          const PreviewView& v) {
  std::vector<DrawItem> items;
  CollectSprites(root, 0, 0, 1, 1, ppu, items);
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.s->order != b.s->order ? a.s->order < b.s->order : a.seq < b.seq;
  });
  // With the defaults this is 1280 / 1834, about 0.698.
  const double k = v.height / (2 * v.halfHeight);  // screen pixels per world unit
  for (const DrawItem& it : items) {
    const SpriteImage* img = it.s->atlas->Find(it.s->sprite);
    if (!img) continue;
    const auto p = ppu.find(it.s->atlasName);
    const double unit = p == ppu.end() ? 1.0 : 1.0 / p->second;  // world units per sprite pixel
    // World y points up and cairo's y points down, hence the subtraction; the pivot's y is
    // likewise measured from the image's bottom edge.
    const double px = (it.x - v.cx) * k + v.width / 2.0, py = v.height / 2.0 - (it.y - v.cy) * k;
    const double w = img->w * unit * it.sx * k, h = img->h * unit * it.sy * k;
    const double left = px - w * img->pivot[0], top = py - h * (1 - img->pivot[1]);
    if (left > v.width || top > v.height || left + w < 0 || top + h < 0) continue;
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, w / img->w, h / img->h);
    cairo_set_source_surface(cr, img->surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, it.s->alpha);
    cairo_restore(cr);
  }
}

}  // namespace content
