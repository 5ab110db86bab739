/*
 * Fills in the view for one pass, taken from a camera or set up for the overlay, and measures the
 * pixel scale that line widths need.
 */
#include "engine/render/RenderView.h"

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

RenderView RenderView::ForCamera(const Camera& cam) {
  RenderView v;
  v.camera = &cam;
  v.worldToScreen = cam.WorldToScreenMatrix();
  v.perspective = !cam.orthographic;
  v.screenHeight = static_cast<float>(Screen::height());
  Rect r = cam.pixelRect();
  // The camera's rect counts y from the bottom, the viewport from the top: on a 600 pixel high
  // screen, y 100 with height 200 gives 600 - 100 - 200 = 300.
  v.viewport = Rect(r.x, v.screenHeight - r.y - r.height, r.width, r.height);
  v.cameraPosition = cam.transform().position();
  v.cameraForward = cam.transform().forward();
  return v;
}

RenderView RenderView::Overlay() {
  RenderView v;
  v.screenHeight = static_cast<float>(Screen::height());
  v.viewport = Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), v.screenHeight);
  v.cameraPosition = Vector3(0.0f, 0.0f, -1000.0f);
  return v;
}

float RenderView::PixelsPerUnit() const {
  if (camera == nullptr) return 1.0f;
  Vector3 centre = cameraPosition + cameraForward * 10.0f;
  Vector2 a = ToPixels(centre);
  Vector2 b = ToPixels(centre + camera->transform().up());
  return (b - a).magnitude();
}

}  // namespace engine
