#pragma once
// RenderView: one pass of the frame (a camera, or the screen-space overlay where world units are
// pixels) with the mapping from world points to draw-list pixels (top-left origin).
#include "engine/math/Mathf.h"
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
  // ToPixels(local.MultiplyPoint3x4({p.x, p.y, 0})) for the flat meshes of sprites and graphics: the
  // same sums without the zero z's terms (equal up to the sign of a zero). The coefficients are held
  // by value, so a loop writing pixels through a pointer need not reload them for every vertex.
  struct FlatMap {
    float l00, l01, l03, l10, l11, l13, l20, l21, l23;
    float v00, v01, v02, v03, v10, v11, v12, v13;
    float height;
    const RenderView* perspectiveView;  // set: the general path
    const Matrix4x4* local;
    Vector2 operator()(Vector2 p) const {
      if (perspectiveView != nullptr) return perspectiveView->ToPixels(local->MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f)));
      const float wx = l00 * p.x + l01 * p.y + l03;
      const float wy = l10 * p.x + l11 * p.y + l13;
      const float wz = l20 * p.x + l21 * p.y + l23;
      return {v00 * wx + v01 * wy + v02 * wz + v03, height - (v10 * wx + v11 * wy + v12 * wz + v13)};
    }
    // The corners of `r` (lower-left, upper-left, upper-right, lower-right), each exactly as
    // operator() maps it: the products the corners share are made once.
    void Corners(const Rect& r, Vector2 out[4]) const {
      const Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
      if (perspectiveView != nullptr) {
        for (int i = 0; i < 4; ++i) out[i] = (*this)(c[i]);
        return;
      }
      const float x0[3] = {l00 * c[0].x, l10 * c[0].x, l20 * c[0].x}, x1[3] = {l00 * c[2].x, l10 * c[2].x, l20 * c[2].x};
      const float y0[3] = {l01 * c[0].y, l11 * c[0].y, l21 * c[0].y}, y1[3] = {l01 * c[2].y, l11 * c[2].y, l21 * c[2].y};
      const float t[3] = {l03, l13, l23};
      const float* xs[4] = {x0, x0, x1, x1};
      const float* ys[4] = {y0, y1, y1, y0};
      for (int i = 0; i < 4; ++i) {
        const float wx = xs[i][0] + ys[i][0] + t[0];
        const float wy = xs[i][1] + ys[i][1] + t[1];
        const float wz = xs[i][2] + ys[i][2] + t[2];
        out[i] = {v00 * wx + v01 * wy + v02 * wz + v03, height - (v10 * wx + v11 * wy + v12 * wz + v13)};
      }
    }
  };
  // `local` must outlive the map.
  FlatMap Flat(const Matrix4x4& local) const {
    const Matrix4x4& v = worldToScreen;
    return {local.m00, local.m01, local.m03, local.m10, local.m11, local.m13, local.m20, local.m21, local.m23,
            v.m00, v.m01, v.m02, v.m03, v.m10, v.m11, v.m12, v.m13, screenHeight,
            perspective ? this : nullptr, &local};
  }
  // Pixels per world unit at the view's centre (line widths).
  float PixelsPerUnit() const;
  // Distance of a world point in front of the camera (sorting: farther draws first).
  float Distance(Vector3 world) const { return Vector3::Dot(world - cameraPosition, cameraForward); }
  // True when the pixel corners lie entirely outside the viewport (or the clip) on one side.
  // Inline: every sprite and graphic of a frame asks.
  bool Outside(const Vector2* corners, int count, const Rect* clip = nullptr) const {
    Rect r = viewport;
    if (clip != nullptr)
      r = Rect::MinMaxRect(Mathf::Max(r.xMin(), clip->xMin()), Mathf::Max(r.yMin(), clip->yMin()),
                           Mathf::Min(r.xMax(), clip->xMax()), Mathf::Min(r.yMax(), clip->yMax()));
    const float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
      left = left && corners[i].x < x0;
      right = right && corners[i].x > x1;
      above = above && corners[i].y < y0;
      below = below && corners[i].y > y1;
    }
    return left || right || above || below;
  }
};

}  // namespace engine
