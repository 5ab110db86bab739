#pragma once
// Starts a named animator state when its object is enabled; with `randomTime` the start time is
// drawn once, so every object of a crowd moves out of step and re-enabling replays from the same time.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/util/Fields.h"

class AnimationPlay : public engine::Behaviour {
 public:
  std::string animationName;
  float startTime = 0.0f;  // normalised
  int32_t layer = -1;      // the default layer
  bool randomTime = false;
  engine::Ref<engine::Animator> anim;
  bool init = false;

  void OnEnable() override;
};

FIELDS(AnimationPlay, F(animationName), F(startTime), F(layer), F(randomTime));
