/*
 * Keeps the list of existing renderers in step through constructor and destructor, and settles
 * which material a renderer draws with: the assigned one, the default, or a private clone made by
 * material().
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/LiveInstances.h"

namespace engine {

Renderer::Renderer() { LiveInstances<Renderer>().push_back(this); }

Renderer::~Renderer() { std::erase(LiveInstances<Renderer>(), this); }

const std::vector<Renderer*>& Renderer::all() { return LiveInstances<Renderer>(); }

Rect Renderer::PointBounds(std::span<const Vector3> points, const Matrix4x4* m, float pad) {
  auto at = [&](size_t i) { return m ? m->MultiplyPoint3x4(points[i]) : points[i]; };
  Vector3 p = at(0);
  float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
  for (size_t i = 1; i < points.size(); ++i) {
    p = at(i);
    x0 = Mathf::Min(x0, p.x);
    x1 = Mathf::Max(x1, p.x);
    y0 = Mathf::Min(y0, p.y);
    y1 = Mathf::Max(y1, p.y);
  }
  return Rect::MinMaxRect(x0 - pad, y0 - pad, x1 + pad, y1 + pad);
}

Material* Renderer::sharedMaterial() const {
  Material* m = material_.get();
  return m != nullptr ? m : Material::defaultSprite();
}

void Renderer::SetSharedMaterial(Material* m) {
  material_ = m;
  // Assigning the clone itself keeps it; another material, or null, destroys it, and pointers that
  // material() returned earlier then dangle.
  if (instance_ && m != instance_.get()) instance_.reset();
}

Material* Renderer::material() {
  // Clones again when material_ points elsewhere, so repeated calls return one copy while it stays
  // assigned.
  if (!instance_ || material_.get() != instance_.get()) {
    instance_ = sharedMaterial()->Clone();
    material_ = instance_.get();
  }
  return instance_.get();
}

Color32 Renderer::Tint(Color c) const { return Color32(c * sharedMaterial()->color); }

}  // namespace engine
