/*
 * Copies object trees in two passes, then brings a single copy to life in a scene. CloneNode
 * recursively builds template objects while filling a map from originals to copies and a list of
 * copied components. CloneTrees then runs the registered remap on the listed components, which has
 * to wait for the full map because a field may refer to a node cloned later. InstantiateImpl makes
 * the copy live, links it, sets its pose and activates it last, so callbacks see a finished object
 * in its place.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/scene/ClassRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

struct SceneInternals;

namespace {

using Pair = std::pair<Component*, const Component*>;

// Between two rect transforms the layout inputs are copied, not the local position. That position
// is derived from the parent's rectangle, and the copy has no parent yet, so setting it here would
// work out the anchored position against a zero-sized rectangle.
void CopyTransform(const Transform& src, Transform& dst) {
  auto* sr = dynamic_cast<const RectTransform*>(&src);
  auto* dr = dynamic_cast<RectTransform*>(&dst);
  if (sr != nullptr && dr != nullptr) {
    dr->anchorMin = sr->anchorMin;
    dr->anchorMax = sr->anchorMax;
    dr->pivot = sr->pivot;
    dr->anchoredPosition = sr->anchoredPosition;
    dr->sizeDelta = sr->sizeDelta;
    // Carries over z as well, and calls Changed(), which the plain field writes above do not.
    dr->SetAnchoredPosition3D(sr->anchoredPosition3D());
  } else {
    dst.SetLocalPosition(src.localPosition());
  }
  dst.SetLocalRotation(src.localRotation());
  dst.SetLocalScale(src.localScale());
}

}  // namespace

struct CloneAccess {
  static GameObject* CloneNode(const GameObject& src, RefRemap& remap, std::vector<Pair>& pairs) {
    bool rect = dynamic_cast<const RectTransform*>(&src.transform()) != nullptr;
    GameObject* g = SceneSystem::NewTemplateObject(src.name, rect);
    g->SetActive(src.activeSelf());
    g->layer = src.layer;
    CopyTransform(src.transform(), g->transform());
    remap[&src] = g;
    remap[&src.transform()] = &g->transform();
    // Slot 0 is skipped: the transform comes with the object and was copied and mapped above.
    for (size_t i = 1; i < src.components().size(); ++i) {
      const Component* c = src.components()[i].get();
      const auto* entry = ClassRegistry<Component>::Find(std::type_index(typeid(*c)));
      if (entry == nullptr || !entry->create) {
        Log::Error("can't copy the component " + c->TypeName() + " of \"" + src.name + "\": its type is not registered");
        // A skipped component gets no map entry, and the components after it move down one index
        // in the copy.
        continue;
      }
      std::unique_ptr<Component> copy = entry->create();
      entry->copy(*copy, *c);
      auto* sb = dynamic_cast<const Behaviour*>(c);
      auto* db = dynamic_cast<Behaviour*>(copy.get());
      if (sb != nullptr && db != nullptr) db->SetEnabled(sb->enabled());
      copy->name = c->name;
      remap[c] = copy.get();
      // The raw pointer must be recorded before the move below empties `copy`; the component
      // itself stays at the same address.
      pairs.emplace_back(copy.get(), c);
      SceneSystem::AttachComponent(*g, std::move(copy));  // a template object: no callbacks
    }
    for (Transform* child : src.transform().children()) {
      GameObject* cc = CloneNode(child->gameObject(), remap, pairs);
      SceneSystem::Relink(cc->transform(), &g->transform());
    }
    return g;
  }
};

namespace detail {

// One map and one list serve all the roots, so a reference from the first tree into the second is
// also redirected. The result has one copy per original, in the same order.
std::vector<GameObject*> CloneTrees(const std::vector<const GameObject*>& originals, RefRemap& remap) {
  std::vector<Pair> pairs;
  std::vector<GameObject*> out;
  for (const GameObject* o : originals) out.push_back(CloneAccess::CloneNode(*o, remap, pairs));
  for (auto& [copy, src] : pairs) {
    if (const auto* entry = ClassRegistry<Component>::Find(std::type_index(typeid(*copy)))) entry->remap(*copy, remap);
  }
  return out;
}

}  // namespace detail

namespace {

// `rotation` must be set whenever `position` is, and an explicit pose takes precedence over
// keepWorld.
GameObject* InstantiateImpl(const GameObject& original, Transform* parent, bool keepWorld, const Vector3* position,
                            const Quaternion* rotation) {
  if (parent != nullptr && parent->gameObject().isTemplate()) {
    Log::Error("can't instantiate \"" + original.name + "\" under the template object \"" + parent->gameObject().name + "\"");
    return nullptr;
  }
  Matrix4x4 world = original.transform().localToWorldMatrix();
  Quaternion worldRotation = original.transform().rotation();
  RefRemap remap;
  GameObject* copy = detail::CloneTrees({&original}, remap).front();
  copy->name = original.name + "(Clone)";
  Scene* scene = parent != nullptr ? parent->gameObject().scene() : SceneSystem::ActiveSceneOrDefault();
  SceneSystem::MakeLive(*copy, scene);
  if (parent != nullptr) SceneSystem::Relink(copy->transform(), parent);
  else SceneSystem::AddRoot(*copy);
  // World poses are applied only after linking, because the local values they turn into depend on
  // the parent.
  if (position != nullptr) {
    copy->transform().SetPositionAndRotation(*position, *rotation);
  } else if (keepWorld) {
    copy->transform().SetWorldPose(world, worldRotation);
  }
  // Callbacks run during activation may destroy the copy; the weak handle then yields null instead
  // of a dangling pointer.
  Ref<GameObject> handle(copy);
  SceneSystem::ActivateNew(*copy);
  return handle.get();
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return InstantiateImpl(original, parent, false, &position, &rotation);
}

}  // namespace engine
