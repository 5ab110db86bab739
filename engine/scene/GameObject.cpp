/*
 * Implements scene objects: creation, search by name or path, activation, adding components and
 * message delivery. An object owns its components through components_, and transform_ points at
 * the one in slot 0. Changes are made to the object's own state first and then reported to
 * SceneSystem, whose callbacks may destroy what was just added, so code that runs after a callback
 * holds components through Ref.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

void LogWrongMessageArgument(std::string_view className, std::string_view op) {
  Log::Error("message " + std::string(op) + " of " + std::string(className) + " called with an argument of the wrong kind");
}

Transform& Component::transform() const { return gameObject_->transform(); }

GameObject::GameObject(std::string objectName, Scene* scene) : Object(std::move(objectName)), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
  return SceneSystem::NewObject(std::move(name), SceneSystem::ActiveSceneOrDefault(), false);
}

namespace {

// Pre-order search that stops at the first match. For a path, every object named first is tried as
// its start: if one Canvas has no LoadingImage, the walk goes on to deeper and later ones.
// Inactive objects are not pruned then, but the target's own check covers all its ancestors.
bool FindIn(GameObject& g, std::string_view first, std::string_view rest, bool isPath, GameObject*& found) {
  if (!isPath && !g.activeInHierarchy()) return false;  // a plain name search skips inactive subtrees
  if (g.name == first) {
    if (!isPath) {
      found = &g;
      return true;
    }
    Transform* t = g.transform().Find(rest);
    if (t != nullptr && t->gameObject().activeInHierarchy()) {
      found = &t->gameObject();
      return true;
    }
  }
  for (Transform* child : g.transform().children())
    if (FindIn(child->gameObject(), first, rest, isPath, found)) return true;
  return false;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  // "/Canvas/Image" becomes rootOnly with first "Canvas" and rest "Image"; "/Canvas" has no second
  // slash, so the root itself is the answer.
  bool rootOnly = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (rootOnly) nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  bool isPath = slash != std::string_view::npos;
  std::string_view first = isPath ? nameOrPath.substr(0, slash) : nameOrPath;
  std::string_view rest = isPath ? nameOrPath.substr(slash + 1) : std::string_view{};
  for (Scene* scene : SceneSystem::ScenesForSearch()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->destroying_) continue;
      if (rootOnly) {
        if (root->name != first) continue;
        GameObject* g = root;
        if (isPath) {
          Transform* t = root->transform().Find(rest);
          g = t ? &t->gameObject() : nullptr;
        }
        if (g != nullptr && g->activeInHierarchy()) return g;
        continue;
      }
      GameObject* found = nullptr;
      if (FindIn(*root, first, rest, isPath, found)) return found;
    }
  }
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t != nullptr; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Must be read before the flag changes, as the old effective state can't be recovered
  // afterwards. Under an inactive parent it is false whatever the flag says.
  bool was = activeInHierarchy();
  activeSelf_ = on;
  if (!destroying_) SceneSystem::OnActiveChanged(*this, was);
}

Component* GameObject::AddComponentPtr(std::unique_ptr<Component> c) {
  if (destroying_) {
    Log::Error("can't add a component to \"" + name + "\": it is being destroyed");
    return nullptr;
  }
  c->gameObject_ = this;
  // Taken before the move empties c. The callback below may free the component, and a raw pointer
  // would then dangle where the Ref reads null.
  Ref<Component> added(c.get());
  components_.push_back(std::move(c));
  SceneSystem::OnComponentAdded(*added.get());
  return added.get();  // null when Awake destroyed it at once
}

Transform* GameObject::AddTransformComponent(bool rect) {
  if (!rect || transform_->isRect()) return transform_;
  // A rect transform takes the plain transform's place in the hierarchy, keeping its local pose.
  auto rt = std::make_unique<RectTransform>();
  Transform* old = transform_;
  rt->gameObject_ = this;
  rt->parent_ = old->parent_;
  rt->children_ = std::move(old->children_);
  rt->localRotation_ = old->localRotation_;
  rt->localScale_ = old->localScale_;
  // Children and the parent's list hold raw pointers to the old transform, so both are redirected
  // before it is freed. Overwriting the parent's entry in place keeps the sibling order.
  for (Transform* child : rt->children_) child->parent_ = rt.get();
  if (rt->parent_ != nullptr) {
    for (Transform*& sibling : rt->parent_->children_)
      if (sibling == old) sibling = rt.get();
  }
  // Saved because old dies when slot 0 is overwritten. It is applied through SetLocalPosition only
  // once the new transform is fully linked in.
  Vector3 local = old->localPosition_;
  RectTransform* raw = rt.get();
  transform_ = raw;
  components_[0] = std::move(rt);  // frees the old transform (its handles go null)
  raw->SetLocalPosition(local);
  return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  // Both transform names are also in the registry, so they are caught here first; going on to
  // Create would add a second transform to the object.
  if (typeName == "RectTransform") return AddTransformComponent(true);
  if (typeName == "Transform") return transform_;
  std::unique_ptr<Component> c = ClassRegistry<Component>::Create(typeName);
  if (!c) {
    Log::Error("unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  return AddComponentPtr(std::move(c));
}

bool GameObject::SendMessage(std::string_view op, const MsgArg& arg, SendMessageOptions options) {
  bool handled = false;
  if (activeInHierarchy() && !isTemplate()) {
    // A handler may add or destroy components, which would break a loop over components_.
    // Destroyed behaviours read null from their Ref and are skipped; ones added meanwhile miss
    // this message.
    std::vector<Ref<Behaviour>> list;
    for (auto& c : components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    // Invoke stands left of the || so that it still runs after an earlier behaviour has handled
    // the message.
    for (auto& r : list)
      if (Behaviour* b = r.get()) handled = b->Invoke(op, arg) || handled;
  }
  // An inactive or template object delivers nothing, so RequireReceiver logs an error for it too.
  if (!handled && options == SendMessageOptions::RequireReceiver)
    Log::Error("SendMessage " + std::string(op) + " has no receiver on \"" + name + "\"");
  return handled;
}

}  // namespace engine
