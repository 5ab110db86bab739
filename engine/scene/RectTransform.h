#pragma once
// RectTransform: a transform that lays its object out as a rectangle relative to the parent's rectangle.
//
// With the parent rect P (zero-sized at the parent's origin when the parent is no RectTransform):
//   anchor corners   Amin = P.min + P.size * anchorMin,  Amax = P.min + P.size * anchorMax
//   size             (Amax - Amin) + sizeDelta
//   local x, y       Amin + (Amax - Amin) * pivot + anchoredPosition   (the pivot's place in the parent)
//   rect()           (-pivot * size, size) in the object's own space
//   offsetMin/Max    the lower-left / upper-right corner relative to the anchor corners
// The anchored position is the stored value: changing anchors, pivot or the parent's size moves the local
// position, as on the original platform.
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Transform.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
 public:
  RectTransform() { isRect_ = true; }

  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100.0f, 100.0f};

  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot); }
  void SetOffsetMax(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, localPosition_.z}; }
  void SetAnchoredPosition3D(Vector3 v) {
    Changed();
    anchoredPosition = {v.x, v.y};
    localPosition_.z = v.z;
  }

  // The rectangle in the object's own space.
  Rect rect() const;
  // The parent's rectangle in the parent's space (zero at the origin when the parent has no rect).
  Rect parentRect() const;
  // Corners in local / world space: lower-left, upper-left, upper-right, lower-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;

  // Sets the size along an axis keeping the anchors (sizeDelta follows).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, `inset` from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Anchors (0,0)-(1,1), offsets zero: fills the parent.
  void Stretch();

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

 private:
  Vector2 AnchorReference(const Rect& parent) const;
  Rect ComputeRect() const;
  mutable uint64_t rectEpoch_ = 0;
  mutable Rect rect_;
};

// `t` as a RectTransform, or null when it is a plain transform.
inline RectTransform* AsRect(Transform* t) { return t != nullptr && t->isRect() ? static_cast<RectTransform*>(t) : nullptr; }
inline const RectTransform* AsRect(const Transform* t) {
  return t != nullptr && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
}

// Conversions between screen points and rectangles. A null camera means a screen-space overlay canvas:
// world space equals screen pixels.
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                        Vector3& worldPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam);
Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
}  // namespace RectTransformUtility

}  // namespace engine
