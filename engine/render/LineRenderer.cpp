/*
 * Turns a list of points into screen-space quads whose width and colour vary with the distance
 * travelled along the line. Both bounds and Draw start from WorldPoints, which refills one buffer
 * per renderer, so the reference it returns holds its contents only until the next call.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void LineRenderer::SetPosition(int32_t index, Vector3 p) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range");
    return;
  }
  positions[index] = p;
}

Vector3 LineRenderer::GetPosition(int32_t index) const {
  return index >= 0 && index < positionCount() ? positions[index] : Vector3::zero;
}

const std::vector<Vector3>& LineRenderer::WorldPoints() const {
  std::vector<Vector3>& pts = worldPts_;
  pts.assign(positions.begin(), positions.end());
  if (!useWorldSpace) {
    Matrix4x4 m = transform().localToWorldMatrix();
    for (Vector3& p : pts) p = m.MultiplyPoint3x4(p);
  }
  // Repeating the first point adds the closing segment: 3 points become 4 entries and 3 segments.
  // With 2 points it would only retrace the same segment.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  return pts;
}

Rect LineRenderer::bounds() const {
  const std::vector<Vector3>& pts = WorldPoints();
  if (pts.empty()) return Renderer::bounds();
  return PointBounds(pts, nullptr, Mathf::Max(startWidth, endWidth) * widthMultiplier * 0.5f);
}

void LineRenderer::Draw(DrawList& list, const RenderView& view) const {
  const std::vector<Vector3>& pts = WorldPoints();
  if (pts.size() < 2) return;
  std::vector<float>& along = along_;
  along.assign(pts.size(), 0.0f);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
  // When the points all coincide the length is 0; dividing by 1 instead keeps the fractions at 0
  // rather than NaN.
  float total = along.back() > 0.0f ? along.back() : 1.0f;
  float ppu = view.PixelsPerUnit();
  list.BeginGeometry(nullptr, sharedMaterial()->blendMode(), nullptr, this, sortingOrder);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vector2 a = view.ToPixels(pts[i]);
    Vector2 b = view.ToPixels(pts[i + 1]);
    Vector2 dir = b - a;
    // A segment under 0.0001 pixels long on screen has no usable direction for the perpendicular.
    // Its world length still counts in the fractions of the later ones.
    if (dir.sqrMagnitude() < 1e-8f) continue;
    Vector2 n = Vector2::Perpendicular(dir.normalized());
    float ta = along[i] / total, tb = along[i + 1] / total;
    // Half the width, in pixels, since the quad extends to both sides of the line. Widths 1 to 3
    // at ta = 0.5 give 2 units; with multiplier 1 and 100 pixels per unit, wa is 100.
    float wa = Mathf::LerpUnclamped(startWidth, endWidth, ta) * widthMultiplier * ppu * 0.5f;
    float wb = Mathf::LerpUnclamped(startWidth, endWidth, tb) * widthMultiplier * ppu * 0.5f;
    Color32 ca = Tint(Color::LerpUnclamped(startColor, endColor, ta));
    Color32 cb = Tint(Color::LerpUnclamped(startColor, endColor, tb));
    Vector2 p[4] = {a - n * wa, a + n * wa, b + n * wb, b - n * wb};
    Color32 c[4] = {ca, ca, cb, cb};
    Vector2 uv[4] = {{ta, 1}, {ta, 0}, {tb, 0}, {tb, 1}};
    list.AddQuad(p, c, uv);
  }
  list.EndGeometry();
}

}  // namespace engine
