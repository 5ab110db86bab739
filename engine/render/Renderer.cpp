#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() { std::erase(Registry(), this); }

const std::vector<Renderer*>& Renderer::all() { return Registry(); }

Material* Renderer::sharedMaterial() const {
  Material* m = material_.get();
  return m != nullptr ? m : Material::defaultSprite();
}

void Renderer::SetSharedMaterial(Material* m) {
  material_ = m;
  if (instance_ && m != instance_.get()) instance_.reset();
}

Material* Renderer::material() {
  if (!instance_ || material_.get() != instance_.get()) {
    instance_ = sharedMaterial()->Clone();
    material_ = instance_.get();
  }
  return instance_.get();
}

Color32 Renderer::Tint(Color c) const { return Color32(c * sharedMaterial()->color); }

}  // namespace engine
