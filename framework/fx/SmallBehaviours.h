#pragma once
// The smallest effect behaviours: a shared random seed for an object's two particle systems, a
// character's hand and head aiming, and two that do nothing in the application.
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Fields.h"

// Both systems get one seed and start, so they vary together and differently from other objects.
class ParticleRandomSeed : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> p1;
  engine::Ref<engine::ParticleSystem> p2;

  void Awake() override;
};

// Reaches for `rightHandObj` and looks at `lookObj` while `ikActive` is set.
class IK_CC : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;
  bool ikActive = false;
  engine::Ref<engine::GameObject> rightHandObj;
  engine::Ref<engine::GameObject> lookObj;

  void Start() override;
  void OnAnimatorIK(int layerIndex) override;
};

// Objects may carry it; it does nothing.
class SpriteSwiming : public engine::Behaviour {};

// The editor's game-view sizes; nothing in the application.
struct GameViewUtils {
  static inline void* gameViewSizesInstance = nullptr;
  static inline void* getGroup = nullptr;
  static void SetSize(int /*index*/) {}
  static void SizeDimensionsQueryTest() {}
};

FIELDS(ParticleRandomSeed, F(p1), F(p2));
FIELDS(IK_CC, F(ikActive), F(rightHandObj), F(lookObj));
