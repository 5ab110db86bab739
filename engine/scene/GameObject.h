#pragma once
// GameObject: a named scene object with a transform and components, living in a scene (or, for the
// objects of a loaded template, in no scene: those are never awake and never found by searches).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new active root object with a Transform, in the active scene.
  static GameObject* Create(std::string name);
  // First object active in the hierarchy with this name, or at this slash path ("Canvas/LoadingImage";
  // a leading "/" asks for a root), searched through the loaded scenes in order.
  static GameObject* Find(std::string_view nameOrPath);

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  // Part of a loaded template (an asset), not of a scene.
  bool isTemplate() const { return scene_ == nullptr; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  int layer = 0;

  // Adds a component of type T. A RectTransform replaces the plain Transform (keeping hierarchy and pose).
  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
      return static_cast<T*>(AddTransformComponent(std::is_same_v<T, Transform> ? false : true));
    } else {
      return static_cast<T*>(AddComponentPtr(std::make_unique<T>()));
    }
  }
  // Adds a component by its registered class name; nullptr (logged) when the name is unknown.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants in pre-order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    Walk(includeInactive, [&](const GameObject& g) {
      for (auto& c : g.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls `op` on every behaviour of this object that has it (see Messages.h). True when one had it.
  bool SendMessage(std::string_view op, const MsgArg& arg = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

 private:
  friend class SceneSystem;
  friend struct SceneInternals;
  friend class Transform;
  GameObject(std::string objectName, Scene* scene);

  Component* AddComponentPtr(std::unique_ptr<Component> c);
  Transform* AddTransformComponent(bool rect);
  // Pre-order walk; `visit` returns false to stop. Inactive subtrees are skipped unless includeInactive.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const;

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool destroying_ = false;
  double destroyAt_ = -1.0;
  std::vector<std::unique_ptr<Component>> components_;
};

// Every live component of type T on objects active in the hierarchy (or all, with includeInactive),
// through the loaded scenes in order, each scene in hierarchy order.
std::vector<Component*> FindComponentsIf(bool includeInactive, bool (*match)(Component*));
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : FindComponentsIf(includeInactive, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }))
    out.push_back(dynamic_cast<T*>(c));
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

// ---- inline definitions that need the full GameObject ----

template <class F>
bool GameObject::Walk(bool includeInactive, F&& visit) const {
  if (!includeInactive && !activeInHierarchy()) return true;
  if (!visit(*this)) return false;
  for (Transform* child : transform_->children()) {
    if (!child->gameObject().Walk(includeInactive, visit)) return false;
  }
  return true;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  gameObject_->GetComponentsInChildren<T>(out, includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
