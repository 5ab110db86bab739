#pragma once
// CanvasGroup: alpha, interactability and ray-cast blocking for a whole subtree. Values multiply (alpha)
// or combine (the flags) with the groups above, up to a group that ignores its parents. A group that
// does not block ray casts takes its subtree out of ray casts; a non-interactable one makes the
// selectables in it (buttons, sliders, input fields) ignore the pointer.
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

FIELDS(CanvasGroup, F(alpha), F(interactable), F(blocksRaycasts), F(ignoreParentGroups));

// The combined effect of the enabled groups on `g` and above it.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState CanvasGroupsAbove(const GameObject& g);

}  // namespace engine
