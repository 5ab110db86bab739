#pragma once
// Animator: runs a controller's state machines on its object, once per frame in the animation phase.
//
// Each layer steps as follows: a state just entered is sampled at its entry time (events exactly at
// that time fire); otherwise its time advances by the frame time x the state's speed (a looping clip
// wraps, another holds its last frame) and the events the step passed over fire. Then the layer's
// transitions are tried, those from any state ("*") first, then the current state's, in file order: the
// first whose trigger is set (when it has one) and whose exit time is reached (normalised time >=
// exitTime, when it has one) switches at once to its target, which is sampled at its entry in the
// same frame. The trigger it used is consumed. A trigger stays set until a transition consumes it or
// ResetTrigger clears it. After every layer, layers with an IK pass call OnAnimatorIK on the object's
// behaviours. A disabled animator holds its state and writes nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/RuntimeAnimatorController.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  Ref<RuntimeAnimatorController> controller;

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool IsTriggerSet(std::string_view trigger) const;
  // Jumps to `state` on `layer` (-1: the first layer that has it) at a normalised time; the state is
  // sampled in the next animation step.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Length in seconds of a clip of the controller by name; 0 (logged) when it has none by that name.
  float ClipLength(std::string_view clip) const;

  int layerCount() const;
  // The current state's name on a layer ("" without a controller).
  std::string_view currentStateName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;

  // Inverse kinematics is not simulated: the goals are accepted and ignored.
  void SetIKPositionWeight(AvatarIKGoal, float) {}
  void SetIKRotationWeight(AvatarIKGoal, float) {}
  void SetIKPosition(AvatarIKGoal, Vector3) {}
  void SetIKRotation(AvatarIKGoal, Quaternion) {}
  void SetLookAtWeight(float) {}
  void SetLookAtPosition(Vector3) {}

  // One animation step of `dt` seconds (the animation phase calls it for every live animator).
  void Step(float dt);

  static const std::vector<Animator*>& all();

 private:
  struct LayerState {
    int state = -1;
    float time = 0.0f;  // unwrapped seconds in the state
    bool entered = true;
    ClipPlayer player;
  };
  void SyncController();
  void Enter(int layer, int state, float normalizedTime);
  void ProcessEntry(int layer);
  bool TryTransitions(int layer);
  bool TransitionHolds(const RuntimeAnimatorController::Transition& t, const LayerState& l) const;

  Ref<RuntimeAnimatorController> bound_;
  int generation_ = 0;
  std::vector<LayerState> layers_;
  std::vector<bool> triggers_;
  FIELDS_FRIEND(Animator, F(controller));
};

}  // namespace engine
