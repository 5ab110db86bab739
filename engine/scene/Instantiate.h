#pragma once
// Instantiate: copies of a template or of a live object. The copy gets the same hierarchy, names
// (the root's name followed by "(Clone)"), active flags, layers and local poses, and new components of
// the same registered types with the fields of their field tables copied; references that point into the
// copied subtree are remapped to the copy, references to anything else are kept. Components of
// unregistered types are skipped with a logged error. The copy is woken (Awake, OnEnable) once it is
// complete and parented.
//
// parent == nullptr: a root of the active scene. worldPositionStays == false keeps the original's local
// pose under the new parent; true keeps its world pose.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/ContentFields.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Scene;

GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// A copy of the component's object; returns the copy's matching component.
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false) {
  const GameObject& src = original.gameObject();
  size_t index = 0;
  for (; index < src.components().size(); ++index)
    if (src.components()[index].get() == &original) break;
  GameObject* copy = Instantiate(src, parent, worldPositionStays);
  if (copy == nullptr) return nullptr;
  // Skipped (unregistered) components shift indices: match by type among the same-typed ones.
  size_t nth = 0;
  for (size_t i = 0; i < index; ++i) {
    const auto& other = *src.components()[i];
    if (typeid(other) == typeid(original)) ++nth;
  }
  for (auto& c : copy->components()) {
    const auto& candidate = *c;
    if (typeid(candidate) != typeid(original)) continue;
    if (nth-- == 0) return static_cast<T*>(c.get());
  }
  return nullptr;
}

namespace detail {
// Copies trees into template state (no scene, not awake). `remap` gets original -> copy for every object
// and component; references inside the copies are remapped across all the given roots.
std::vector<GameObject*> CloneTrees(const std::vector<const GameObject*>& originals, RefRemap& remap);
}  // namespace detail

}  // namespace engine
