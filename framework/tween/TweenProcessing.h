#pragma once
// The tween system: steps every tween and sequence once per frame (after the sound system, before the
// loader). Kinds are visited in a fixed order, each kind's records from the last to the first, then
// the sequences; finished and killed records are removed in the run after they were flagged. A tween
// of a sequence runs only when every tween of the level before its own has finished.
#include "engine/ecs/Ecs.h"

class TweenBaseComponent;

namespace Velk::Utilites {

class TweenMgr;

class TweenProcessing : public engine::ecs::IInitSystem,
                        public engine::ecs::IRunSystem,
                        public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}

  // One run with an explicit frame time (Run uses the engine's frame time).
  void Step(float deltaTime);

 private:
  template <class T>
  void RunKind(engine::ecs::Filter& filter, float deltaTime);
  void RunSequences();
  void RemoveTween(engine::ecs::Entity e, TweenBaseComponent& rec);

  engine::ecs::World* _world = nullptr;
  TweenMgr* tweenMgr = nullptr;
};

}  // namespace Velk::Utilites
