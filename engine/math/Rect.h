#pragma once
// Rect: an axis-aligned rectangle (x, y = minimum corner; width, height), the original's Rect.
// The original's properties are getters plus Set* setters: xMin() / SetXMin(v) keeps xMax fixed, etc.
// Contains: min edges inclusive, max edges exclusive. A negative width/height is allowed ("inverted").
#include <ostream>

#include "engine/math/Vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static const Rect zero;
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }

  Vector2 position() const { return {x, y}; }
  void SetPosition(Vector2 p) { x = p.x; y = p.y; }
  Vector2 size() const { return {width, height}; }
  void SetSize(Vector2 s) { width = s.x; height = s.y; }
  Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  void SetCenter(Vector2 c) { x = c.x - width / 2.0f; y = c.y - height / 2.0f; }
  Vector2 min() const { return {xMin(), yMin()}; }
  void SetMin(Vector2 v) { SetXMin(v.x); SetYMin(v.y); }
  Vector2 max() const { return {xMax(), yMax()}; }
  void SetMax(Vector2 v) { SetXMax(v.x); SetYMax(v.y); }

  // As in the original, xMin is x and xMax is x + width (also when width < 0).
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  void SetXMin(float v) { float oldxmax = xMax(); x = v; width = oldxmax - x; }
  void SetYMin(float v) { float oldymax = yMax(); y = v; height = oldymax - y; }
  void SetXMax(float v) { width = v - x; }
  void SetYMax(float v) { height = v - y; }

  void Set(float nx, float ny, float w, float h) { x = nx; y = ny; width = w; height = h; }

  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Contains(Vector3 p) const { return Contains(Vector2(p)); }
  bool Contains(Vector3 p, bool allowInverse) const {
    if (!allowInverse) return Contains(p);
    bool xAxis = (width < 0.0f && p.x <= xMin() && p.x > xMax()) || (width >= 0.0f && p.x >= xMin() && p.x < xMax());
    bool yAxis = (height < 0.0f && p.y <= yMin() && p.y > yMax()) || (height >= 0.0f && p.y >= yMin() && p.y < yMax());
    return xAxis && yAxis;
  }
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // Point of normalised coordinates (0..1 across the rect) and back.
  static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
    return {Mathf::Lerp(r.x, r.xMax(), n.x), Mathf::Lerp(r.y, r.yMax(), n.y)};
  }
  static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
    return {Mathf::InverseLerp(r.x, r.xMax(), p.x), Mathf::InverseLerp(r.y, r.yMax(), p.y)};
  }

  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& os, const Rect& r);

}  // namespace engine
