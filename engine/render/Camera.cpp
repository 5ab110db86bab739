/*
 * Converts points between world, viewport and screen space, and lists the active cameras by depth.
 * Viewport coordinates run from 0 to 1 across the camera's pixel rectangle, and z carries the
 * distance along the view axis through each point conversion. Each camera enters itself in a
 * shared list when constructed and leaves it when destroyed; allCameras filters and sorts that
 * list.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/device/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

// rect holds fractions of the screen: a width of 0.5 on a 1920 pixel screen gives 960.
Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

int32_t Camera::pixelWidth() const { return static_cast<int32_t>(pixelRect().width); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(pixelRect().height); }

// Falls back to 1 for a rectangle without height, avoiding a division by zero.
float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  // Camera space ignores the transform's scale.
  Vector3 v = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
  // Half the visible height at the point's depth: constant for orthographic, growing with z for
  // perspective. With orthographicSize 5 and aspect 2, halfW is 10, so v.x = 5 maps to 0.75.
  float halfH = orthographic ? orthographicSize : v.z * Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect();
  // A perspective point level with the camera has no projection; it is reported at the centre.
  if (halfH == 0.0f) return {0.5f, 0.5f, v.z};
  return {(v.x / halfW + 1.0f) * 0.5f, (v.y / halfH + 1.0f) * 0.5f, v.z};
}

// Inverse of WorldToViewportPoint, so viewport.z must be the wanted distance from the camera. In
// perspective, z = 0 gives the camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float halfH = orthographic ? orthographicSize : viewport.z * Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect();
  Vector3 v((viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, viewport.z);
  return transform().position() + transform().rotation() * v;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Orthographic rays run parallel from the near plane; perspective rays start at the camera and
// pass through the pixel's point on that plane, which needs nearClipPlane above 0 to have a
// direction.
Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
  if (orthographic) return Ray{nearPoint, transform().forward()};
  return Ray{transform().position(), (nearPoint - transform().position()).normalized()};
}

Matrix4x4 Camera::WorldToScreenMatrix() const {
  Rect r = pixelRect();
  // Moves the camera to the origin first, then undoes its rotation; the scale is left out as in
  // WorldToViewportPoint.
  Matrix4x4 view = Matrix4x4::Rotate(Quaternion::Inverse(transform().rotation())) *
                   Matrix4x4::Translate(-transform().position());
  float cx = r.x + r.width * 0.5f;
  float cy = r.y + r.height * 0.5f;
  Matrix4x4 p = Matrix4x4::identity;
  if (orthographic) {
    float halfH = orthographicSize;
    float halfW = halfH * aspect();
    p.m00 = halfW != 0.0f ? r.width * 0.5f / halfW : 0.0f;
    // Pixels per world unit: 1080 pixels high with orthographicSize 5 gives 540 / 5 = 108.
    p.m11 = halfH != 0.0f ? r.height * 0.5f / halfH : 0.0f;
    p.m03 = cx;
    p.m13 = cy;
  } else {
    float t = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    p.m00 = r.width * 0.5f / (t * aspect());
    p.m11 = r.height * 0.5f / t;
    // The centre sits in the z column because the result is divided by w, which the last row sets
    // to the view depth: (m00 * x + cx * z) / z = m00 * x / z + cx.
    p.m02 = cx;
    p.m12 = cy;
    p.m32 = 1.0f;
    p.m33 = 0.0f;
  }
  return p * view;
}

// Cameras keep a list of their own: the frame asks for them twice, and a search of the scene would
// look at every component.
Camera::Camera() { LiveInstances<Camera>().push_back(this); }
// Without this the list would keep a dangling pointer for allCameras to follow.
Camera::~Camera() { std::erase(LiveInstances<Camera>(), this); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  allCameras(out);
  return out;
}

// Refills the caller's vector, so its storage can be reused from call to call.
void Camera::allCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : LiveInstances<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable by depth; insertion keeps creation order among equals without a temporary buffer.
  for (size_t i = 1; i < out.size(); ++i) {
    Camera* x = out[i];
    size_t j = i;
    // The strict comparison keeps equal depths in order: depths 1, 0, 1 become 0, 1, 1 with the
    // two 1s unswapped.
    for (; j > 0 && x->depth < out[j - 1]->depth; --j) out[j] = out[j - 1];
    out[j] = x;
  }
}

}  // namespace engine
