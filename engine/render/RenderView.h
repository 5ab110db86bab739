#pragma once
// RenderView: one pass of the frame (a camera, or the screen-space overlay where world units are
// pixels) with the mapping from world points to draw-list pixels (top-left origin).
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;

struct RenderView {
  const Camera* camera = nullptr;  // null: the overlay pass
  Matrix4x4 worldToScreen = Matrix4x4::identity;  // lower-left pixels
  bool perspective = false;
  Rect viewport;  // pixels, top-left origin
  float screenHeight = 0.0f;
  Vector3 cameraPosition;
  Vector3 cameraForward{0.0f, 0.0f, 1.0f};

  static RenderView ForCamera(const Camera& cam);
  static RenderView Overlay();

  Vector2 ToPixels(Vector3 world) const {
    Vector3 s = perspective ? worldToScreen.MultiplyPoint(world) : worldToScreen.MultiplyPoint3x4(world);
    return {s.x, screenHeight - s.y};
  }
  // Pixels per world unit at the view's centre (line widths).
  float PixelsPerUnit() const;
  // Distance of a world point in front of the camera (sorting: farther draws first).
  float Distance(Vector3 world) const { return Vector3::Dot(world - cameraPosition, cameraForward); }
  // True when the four pixel corners lie entirely outside the viewport (or the clip) on one side.
  bool Outside(const Vector2* corners, int count, const Rect* clip = nullptr) const;
};

}  // namespace engine
