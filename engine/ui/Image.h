#pragma once
// Image: a sprite in a rectangle.
//   Simple  the sprite stretched over the rectangle (kept in proportion with preserveAspect);
//   Sliced  9-slice: corners keep their size (the sprite's border in pixels = canvas units, divided by
//           pixelsPerUnitMultiplier; shrunk in proportion when the rectangle is too small), edges
//           stretch along, the centre fills (unless fillCenter is off);
//   Filled  a part of the sprite: horizontal or vertical from an edge, or radial around the centre
//           (Radial360: from the origin edge, clockwise or not, over fillAmount x 360 degrees).
// Without a sprite the rectangle is filled with the colour.
// CircleFill: the radial fill with an integer percent, for gauges.
#include <cstdint>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Enum.h"

namespace engine {

#define ENGINE_IMAGE_TYPE(X) X(Simple, 0) X(Sliced, 1) X(Filled, 3)
#define ENGINE_FILL_METHOD(X) X(Horizontal, 0) X(Vertical, 1) X(Radial360, 4)
// Origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1; Radial360 Bottom 0, Right 1, Top 2, Left 3.
#define ENGINE_ORIGIN_360(X) X(Bottom, 0) X(Right, 1) X(Top, 2) X(Left, 3)

ENGINE_ENUM(Origin360, int32_t, ENGINE_ORIGIN_360);

class Image : public Graphic {
 public:
  ENGINE_ENUM_MEMBER(Type, int32_t, ENGINE_IMAGE_TYPE);
  ENGINE_ENUM_MEMBER(FillMethod, int32_t, ENGINE_FILL_METHOD);

  Ref<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  int32_t fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1.0f;

  void PopulateMesh(UiMesh& mesh) const override;
  // Both kinds draw inside their rectangle.
  bool MeshBounds(Rect& local) const override {
    local = LocalRect();
    return true;
  }
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize() override;
  Vector2 preferredSize() const override;
};

FIELDS(Image, FBASE(Graphic), F(sprite), F(type).Name("imageType"), F(preserveAspect), F(fillCenter), F(fillMethod), F(fillAmount),
       F(fillClockwise), F(fillOrigin), F(pixelsPerUnitMultiplier));

class CircleFill : public Graphic {
 public:
  Ref<Sprite> sprite;
  int32_t fillPercent = 100;
  bool clockwise = true;
  Origin360 origin = Origin360::Top;

  void PopulateMesh(UiMesh& mesh) const override;
  // Both kinds draw inside their rectangle.
  bool MeshBounds(Rect& local) const override {
    local = LocalRect();
    return true;
  }
};

FIELDS(CircleFill, FBASE(Graphic), F(sprite), F(fillPercent), F(clockwise), F(origin));

namespace UiGeometry {
// A radial fill of `amount` (0..1) of the rectangle `r` with texture rectangle `uv`, starting from
// the edge `origin` and turning clockwise or not, as a triangle fan around the centre.
void RadialFill(UiMesh& mesh, Rect r, Rect uv, float amount, Origin360 origin, bool clockwise, Color color);
}  // namespace UiGeometry

}  // namespace engine
