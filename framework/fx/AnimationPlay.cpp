/*
 * Looks up the animator on the first enable only, so one added later is not picked up.
 */
#include "framework/fx/AnimationPlay.h"

#include "engine/device/Random.h"
#include "engine/scene/GameObject.h"

void AnimationPlay::OnEnable() {
  if (!init) {
    init = true;
    anim = GetComponent<engine::Animator>();
    if (randomTime) startTime = engine::Random::Range(0.0f, 1.0f);
  }
  if (engine::Animator* a = anim.get()) a->Play(animationName, layer, startTime);
}
