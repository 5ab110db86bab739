#pragma once
// LineRenderer: a polyline of world-space (or local-space) points drawn as one quad per segment, its
// width and colour going linearly from the start to the end of the line. Joins are not mitred.
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  std::vector<Vector3> positions;
  bool loop = false;
  bool useWorldSpace = true;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white;
  Color endColor = Color::white;

  int32_t positionCount() const { return static_cast<int32_t>(positions.size()); }
  void SetPositionCount(int32_t n) { positions.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void SetPosition(int32_t index, Vector3 p);
  Vector3 GetPosition(int32_t index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }

  Rect bounds() const override;
  void Draw(DrawList& list, const RenderView& view) const override;

 private:
  // The line's world points, in a buffer kept between frames: a steady frame allocates nothing.
  const std::vector<Vector3>& WorldPoints() const;
  mutable std::vector<Vector3> worldPts_;
  mutable std::vector<float> along_;
};

FIELDS(LineRenderer, FBASE(Renderer), F(positions), F(loop), F(useWorldSpace), F(startWidth), F(endWidth),
       F(widthMultiplier), F(startColor), F(endColor));

}  // namespace engine
