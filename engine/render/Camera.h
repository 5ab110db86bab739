#pragma once
// Camera: the view that maps world points to screen pixels and back. Screen pixels have their origin at
// the lower-left corner of the screen. The camera looks along its transform's forward (+z); an
// orthographic camera shows orthographicSize world units from the centre to the top edge.
// Drawing is the renderer's business; this holds what the conversions need and the fields content sets.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

#define ENGINE_CAMERA_CLEAR_FLAGS(X) X(Skybox, 1) X(SolidColor, 2) X(Depth, 3) X(Nothing, 4)
ENGINE_ENUM(CameraClearFlags, int32_t, ENGINE_CAMERA_CLEAR_FLAGS);

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  bool orthographic = true;
  float orthographicSize = 5.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // higher draws later (on top)
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  int32_t cullingMask = -1;
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport, normalised

  Rect pixelRect() const;
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  float aspect() const;

  // z of a screen / viewport point is the distance in front of the camera along its forward.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  // World point -> screen pixels (origin lower-left, z = distance along the forward), the same mapping as
  // WorldToScreenPoint. Affine for an orthographic camera (MultiplyPoint3x4); for a perspective one
  // apply it with MultiplyPoint, which divides by the distance (z then reads 1).
  Matrix4x4 WorldToScreenMatrix() const;

  // Enabled cameras on active objects, by depth (then creation order).
  static std::vector<Camera*> allCameras();
  // The same into a caller's list, so a frame can keep one buffer.
  static void allCameras(std::vector<Camera*>& out);
};

FIELDS(Camera, F(orthographic), F(orthographicSize), F(fieldOfView), F(nearClipPlane), F(farClipPlane), F(depth),
       F(clearFlags), F(backgroundColor), F(cullingMask), F(rect));

}  // namespace engine
