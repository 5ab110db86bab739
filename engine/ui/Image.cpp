/*
 * Builds the triangles for two sprite components in their local rectangle. Image::PopulateMesh
 * sets the texture, then branches on type: one stretched quad, a nine-cell grid, a cut-down quad,
 * or a radial fan. CircleFill::PopulateMesh takes the fan route directly, with its percent turned
 * into a fraction. Texture coordinates are cut by the same proportions as positions in the partial
 * fills, so a fill reveals the sprite instead of squeezing it. The size methods use the sprite's
 * pixel size over the same multiplier that scales the sliced border.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {

Rect SpriteUV(const Sprite* s) { return s ? s->textureRectUV() : Rect(0.0f, 0.0f, 1.0f, 1.0f); }

Vector2 Lerp2(Rect r, Vector2 t) { return {r.x + r.width * t.x, r.y + r.height * t.y}; }

void Sliced(UiMesh& mesh, Rect r, const Sprite& s, float ppuMul, bool fillCenter, Color c) {
  Rect uv = s.textureRectUV();
  // A multiplier of zero or below counts as 1, which keeps the divisions below defined.
  float mul = ppuMul > 0.0f ? ppuMul : 1.0f;
  // Border in canvas units (l, b, r, t), and as a fraction of the sprite for texture coordinates.
  float bl = s.border.x / mul, bb = s.border.y / mul, br = s.border.z / mul, bt = s.border.w / mul;
  // Borders wider than the rectangle shrink together: 30 + 30 in a width of 40 gives a factor of
  // 2/3, so each becomes 20 and the middle column closes up.
  float sx = (bl + br > r.width && bl + br > 0.0f) ? r.width / (bl + br) : 1.0f;
  float sy = (bb + bt > r.height && bb + bt > 0.0f) ? r.height / (bb + bt) : 1.0f;
  bl *= sx;
  br *= sx;
  bb *= sy;
  bt *= sy;
  float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  float w = s.rect.width > 0.0f ? s.rect.width : 1.0f;
  float h = s.rect.height > 0.0f ? s.rect.height : 1.0f;
  // Texture coordinates use the unshrunk border, so a squeezed corner still shows its whole
  // artwork. A border of 16 on a sprite 64 wide takes a quarter of the texture width.
  float us[4] = {uv.xMin(), uv.xMin() + uv.width * s.border.x / w, uv.xMax() - uv.width * s.border.z / w, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + uv.height * s.border.y / h, uv.yMax() - uv.height * s.border.w / h, uv.yMax()};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // A side without a border gives cells of no size, which add no quad.
      if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) continue;
      mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
    }
  }
}

// Fits the sprite's proportions inside r and centres the result. A 100x50 sprite in 300x100
// becomes 200 wide, moved 50 to the right. A missing sprite or an empty size returns r unchanged,
// before any division.
Rect PreserveAspect(Rect r, const Sprite* s) {
  if (s == nullptr || s->rect.width <= 0.0f || s->rect.height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
  float aspect = s->rect.width / s->rect.height;
  Rect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  }
  return out;
}

}  // namespace

namespace UiGeometry {

void RadialFill(UiMesh& mesh, Rect r, Rect uv, float amount, Origin360 origin, bool clockwise, Color color) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
  Vector2 centre = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Start direction (degrees, counter-clockwise from +x) of each origin edge.
  float start = 0.0f;
  switch (origin) {
    case Origin360::Bottom: start = 270.0f; break;
    case Origin360::Right: start = 0.0f; break;
    case Origin360::Top: start = 90.0f; break;
    case Origin360::Left: start = 180.0f; break;
  }
  float dir = clockwise ? -1.0f : 1.0f;
  float sweep = amount * 360.0f;
  // The point where a ray from the centre at `deg` leaves the rectangle.
  auto edgePoint = [&](float deg) {
    float a = deg * Mathf::Deg2Rad;
    Vector2 d(Mathf::Cos(a), Mathf::Sin(a));
    // k is the larger of the two side ratios, so dividing by it stops at the side hit first. With
    // half sizes 50 and 25 at 45 degrees, the point is (25, 25) from the centre.
    float k = Mathf::Max(Mathf::Abs(d.x) / hw, Mathf::Abs(d.y) / hh);
    return centre + d / k;
  };
  struct Stop {
    float along;
    Vector2 p;
  };
  // The start, the corners passed and the end: six at most, kept on the stack (a filled gauge or
  // portrait ring is rebuilt every frame it changes).
  Stop stops[6];
  size_t n = 0;
  stops[n++] = {0.0f, edgePoint(start)};
  Vector2 corners[4] = {{r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}, {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}};
  for (const Vector2& c : corners) {
    float deg = Mathf::Atan2(c.y - centre.y, c.x - centre.x) * Mathf::Rad2Deg;
    // Angle travelled from the start in the fill direction, wrapped to 0..360. Clockwise from the
    // top of a square, the corner at 45 degrees is 45 along and the one at 135 degrees is 315
    // along.
    float along = Mathf::Repeat((deg - start) * dir, 360.0f);
    if (along > 0.0f && along < sweep) stops[n++] = {along, c};
  }
  // The corners are listed from the upper right, not from the start, so they need sorting for
  // neighbouring triangles to share an edge. The start stays first and the end is appended
  // afterwards.
  std::sort(stops + 1, stops + n, [](const Stop& a, const Stop& b) { return a.along < b.along; });
  stops[n++] = {sweep, edgePoint(start + dir * sweep)};
  auto uvOf = [&](Vector2 p) { return Lerp2(uv, Rect::PointToNormalized(r, p)); };
  int32_t c0 = mesh.AddVertex(centre, color, uvOf(centre));
  int32_t prev = mesh.AddVertex(stops[0].p, color, uvOf(stops[0].p));
  for (size_t i = 1; i < n; ++i) {
    int32_t cur = mesh.AddVertex(stops[i].p, color, uvOf(stops[i].p));
    mesh.AddTriangle(c0, prev, cur);
    prev = cur;
  }
}

}  // namespace UiGeometry

void Image::PopulateMesh(UiMesh& mesh) const {
  Rect r = LocalRect();
  const Sprite* s = sprite.get();
  mesh.SetTexture(s ? s->texture.get() : nullptr);
  Rect uv = SpriteUV(s);
  switch (type) {
    case Type::Sliced:
      // A sprite with no border falls through to the plain quad, where preserveAspect applies; the
      // sliced grid ignores it.
      if (s != nullptr && s->border.sqrMagnitude() > 0.0f) {
        Sliced(mesh, r, *s, pixelsPerUnitMultiplier, fillCenter, color);
        return;
      }
      break;
    case Type::Filled: {
      float a = Mathf::Clamp01(fillAmount);
      if (a <= 0.0f) return;
      if (preserveAspect) r = PreserveAspect(r, s);
      if (fillMethod == FillMethod::Radial360) {
        // fillOrigin is a plain integer shared by all fill methods, so it is clamped before it
        // becomes an Origin360.
        Origin360 o = static_cast<Origin360>(std::clamp(fillOrigin, 0, 3));
        UiGeometry::RadialFill(mesh, r, uv, a, o, fillClockwise, color);
        return;
      }
      int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
      bool fromEnd = fillOrigin == 1;  // Right / Top
      Rect part = r, partUV = uv;
      if (axis == 0) {
        // With a width of 200 and an amount of 0.25 from the right, the quad is the last 50 units
        // and shows the last quarter of the texture.
        part.width = r.width * a;
        partUV.width = uv.width * a;
        if (fromEnd) {
          part.x = r.xMax() - part.width;
          partUV.x = uv.xMax() - partUV.width;
        }
      } else {
        part.height = r.height * a;
        partUV.height = uv.height * a;
        if (fromEnd) {
          part.y = r.yMax() - part.height;
          partUV.y = uv.yMax() - partUV.height;
        }
      }
      mesh.AddQuad(part.min(), part.max(), partUV.min(), partUV.max(), color);
      return;
    }
    case Type::Simple:
      break;
  }
  if (preserveAspect) r = PreserveAspect(r, s);
  mesh.AddQuad(r.min(), r.max(), uv.min(), uv.max(), color);
}

void Image::SetNativeSize() {
  const Sprite* s = sprite.get();
  RectTransform* rt = rectTransform();
  if (s == nullptr || rt == nullptr) return;
  float mul = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
  // With both anchors at one point the parent's size no longer contributes, so sizeDelta is the
  // size itself.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = s->rect.size() / mul;
}

Vector2 Image::preferredSize() const {
  const Sprite* s = sprite.get();
  if (s == nullptr) return Vector2::zero;
  float mul = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
  return s->rect.size() / mul;
}

void CircleFill::PopulateMesh(UiMesh& mesh) const {
  const Sprite* s = sprite.get();
  mesh.SetTexture(s ? s->texture.get() : nullptr);
  // Out-of-range percentages are clamped: 150 fills the whole ring and -5 draws nothing.
  float amount = static_cast<float>(std::clamp(fillPercent, 0, 100)) / 100.0f;
  UiGeometry::RadialFill(mesh, LocalRect(), SpriteUV(s), amount, origin, clockwise, color);
}

}  // namespace engine
