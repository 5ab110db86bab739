#pragma once
// RuntimeAnimatorController: the state machines an Animator runs.
//
//   *.controller.json: { "format": "animator/1",
//     "parameters": [ { "name": "Open", "type": "trigger" } ],
//     "clips": { "Open": <a clip object as in *.clip.json, without "format"> } (optional),
//     "layers": [ { "name": "Base Layer", "default": "Idle", "ikPass": false,
//       "states": [ { "name": "Idle", "clip": "Open" | "Samples/AnimOpen" (an embedded clip's name, else a
//                     resource path; optional: an empty state lasts 1 s), "speed": 1 } ],
//       "transitions": [ { "from": "Idle" | "*", "to": "Open", "trigger": "Open",
//                          "exitTime": 1.0 (normalised), "offset": 0 (normalised start in "to") } ] } ] }
// Only trigger parameters exist. A transition needs a trigger, an exit time or both; those from any
// state ("*") are tried first. Switches are immediate (no cross-fade).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Object.h"

namespace engine {

class RuntimeAnimatorController : public Object {
 public:
  static constexpr int kAnyState = -1;

  struct State {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1.0f;
    // Seconds of one cycle (1 for a state without a clip).
    float length() const;
    bool loop() const;
  };
  struct Transition {
    int from = kAnyState;
    int to = 0;
    int trigger = -1;  // index into triggers, -1 for none
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float offset = 0.0f;
  };
  struct Layer {
    std::string name;
    int defaultState = 0;
    bool ikPass = false;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int FindState(std::string_view stateName) const;
  };

  std::vector<std::string> triggers;
  std::vector<Layer> layers;

  int FindTrigger(std::string_view trigger) const;
  // Every clip its states use, embedded or not.
  std::vector<AnimationClip*> animationClips() const;
  Object* SubAsset(std::string_view partName) const override;
  long AssetHandleCount() const override;

  static std::unique_ptr<RuntimeAnimatorController> LoadFile(const std::string& file, const std::string& source);

 private:
  std::vector<std::unique_ptr<AnimationClip>> embedded_;
};

}  // namespace engine
