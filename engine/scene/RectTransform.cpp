/*
 * Derives a rectangle's size and place from its parent's rectangle and the stored anchors, pivot,
 * anchored position and size delta. Sizes resolve up the hierarchy: rect() needs parentRect(),
 * which calls rect() on the parent. The setters work backwards from a wanted position, edge or
 * size to the stored values, calling Changed() first. The screen functions build on one another: a
 * ray meets the rectangle's plane, the hit moves to local space, and that point is tested against
 * rect().
 */
#include "engine/scene/RectTransform.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

Rect RectTransform::parentRect() const {
  const RectTransform* p = AsRect(parent());
  return p ? p->rect() : Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// The point in the parent from which anchoredPosition is measured. For a parent spanning x -100 to
// 100, anchors 0 and 1 and pivot 0.25, it is -100 + 200 * 0.25 = -50. When both anchors are equal
// the pivot has no effect.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  Vector2 amin = parent.position() + Vector2::Scale(parent.size(), anchorMin);
  Vector2 amax = parent.position() + Vector2::Scale(parent.size(), anchorMax);
  return amin + Vector2::Scale(amax - amin, pivot);
}

// The cached rectangle is used only inside a scope and only while the epoch matches; outside a
// scope each call recomputes it, parents included.
Rect RectTransform::rect() const {
  if (!InScope()) return ComputeRect();
  if (rectEpoch_ != ScopeEpoch()) {
    rect_ = ComputeRect();
    rectEpoch_ = ScopeEpoch();
  }
  return rect_;
}

Rect RectTransform::ComputeRect() const {
  Rect p = parentRect();
  // With a parent width of 200, anchors 0 and 1 and sizeDelta -20, the width is 180; pivot 0.5
  // then puts the left edge at -90.
  Vector2 size = Vector2::Scale(p.size(), anchorMax - anchorMin) + sizeDelta;
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Vector3 RectTransform::localPosition() const {
  Vector2 ref = AnchorReference(parentRect());
  return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  Changed();
  Vector2 ref = AnchorReference(parentRect());
  anchoredPosition = {p.x - ref.x, p.y - ref.y};
  localPosition_.z = p.z;
}

// Moves the lower-left corner and keeps the upper-right one. With width 100, pivot 0.5 and
// position 0, changing the offset from -50 to -30 gives width 80 and position 10, so the right
// side stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Changed();
  Vector2 offset = v - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vector2::Scale(offset, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Changed();
  Vector2 offset = v - offsetMax();
  sizeDelta += offset;
  // Weighted by the pivot, not its complement, because here the lower-left corner must stay put.
  anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.0f};
  corners[1] = {r.xMin(), r.yMax(), 0.0f};
  corners[2] = {r.xMax(), r.yMax(), 0.0f};
  corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Changed();
  int i = static_cast<int>(axis);
  Rect p = parentRect();
  // Subtracts the part the anchors already supply: for size 150, parent 200 and anchors 0 to 0.5,
  // sizeDelta becomes 50.
  sizeDelta[i] = size - p.size()[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  Changed();
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float anchor = end ? 1.0f : 0.0f;
  anchorMin[axis] = anchor;
  anchorMax[axis] = anchor;
  sizeDelta[axis] = size;
  // The position refers to the pivot, so the inset is shifted by the pivot's share of the size.
  // Right edge, inset 10, size 50, pivot 0.5: -10 - 25 = -35, which leaves the right side 10
  // inside the parent.
  anchoredPosition[axis] = end ? -inset - size * (1.0f - pivot[axis]) : inset + size * pivot[axis];
}

void RectTransform::Stretch() {
  Changed();
  anchorMin = Vector2::zero;
  anchorMax = Vector2::one;
  anchoredPosition = Vector2::zero;
  sizeDelta = Vector2::zero;
}

namespace RectTransformUtility {

namespace {
// The screen ray: through the camera, or straight into the screen for an overlay (world = pixels).
Ray ScreenRay(const Camera* cam, Vector2 screen) {
  if (cam != nullptr) return cam->ScreenPointToRay(screen);
  return Ray{Vector3(screen.x, screen.y, -100.0f), Vector3::forward};
}
}  // namespace

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint) {
  worldPoint = Vector3::zero;
  Ray ray = ScreenRay(cam, screenPoint);
  Vector3 normal = rect.rotation() * Vector3::back;
  float denom = Vector3::Dot(ray.direction, normal);
  // A ray parallel to the plane has no single hit, and the division below would blow up;
  // worldPoint stays zero.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vector3::Dot(rect.position() - ray.origin, normal) / denom;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint) {
  localPoint = Vector2::zero;
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
  // The hit lies in the rectangle's plane, so dropping the local z loses nothing.
  localPoint = rect.InverseTransformPoint(world);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  Rect r = rect.rect();
  // Edges inclusive on both sides: a tap on the border counts as inside.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
  if (cam == nullptr) return worldPoint;
  return cam->WorldToScreenPoint(worldPoint);
}

}  // namespace RectTransformUtility

}  // namespace engine
