#pragma once
// Component: a part of a scene object (transform, renderer, behaviour). Owned by its GameObject.
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  // Shortcuts to the owning object's lookups (defined in GameObject.h, which users of them include).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class SceneSystem;
  friend struct SceneInternals;
  GameObject* gameObject_ = nullptr;
  bool destroying_ = false;
};

}  // namespace engine

// Components reach their transform everywhere; the lookups above need GameObject.h.
#include "engine/scene/Transform.h"
