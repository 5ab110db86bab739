/*
 * Restarts a pair of particle systems on a common seed and, on each IK pass, sets the right-hand
 * and look-at weights of the animator that Start looked up.
 */
#include "framework/fx/SmallBehaviours.h"

#include <cstdint>

#include "engine/device/Random.h"

void ParticleRandomSeed::Awake() {
  const auto seed = static_cast<uint32_t>(engine::Random::Range(0, 11111111));
  for (engine::ParticleSystem* ps : {p1.get(), p2.get()}) {
    if (!ps) continue;
    // The order matters: the seed goes in between Stop and Play, with automatic seeding off, so
    // the new run starts from the shared value.
    ps->Stop(true);
    ps->useAutoRandomSeed = false;
    ps->randomSeed = seed;
    ps->Play(true);
  }
}

void IK_CC::Start() { animator = GetComponent<engine::Animator>(); }

void IK_CC::OnAnimatorIK(int) {
  engine::Animator* a = animator.get();
  if (!a) return;
  using engine::AvatarIKGoal;
  if (!ikActive) {
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
    a->SetLookAtWeight(0.0f);
    return;
  }
  if (engine::GameObject* look = lookObj.get()) {
    a->SetLookAtWeight(1.0f);
    a->SetLookAtPosition(look->transform().position());
  }
  if (engine::GameObject* hand = rightHandObj.get()) {
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKPosition(AvatarIKGoal::RightHand, hand->transform().position());
    a->SetIKRotation(AvatarIKGoal::RightHand, hand->transform().rotation());
  }
}
