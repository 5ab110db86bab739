#pragma once
// A child system stepped by its parent system inside the parent's run.
namespace engine::ecs {
class World;
}

class IEcsChildRunSystem {
 public:
  virtual ~IEcsChildRunSystem() = default;
  virtual void Initialize(engine::ecs::World& world) = 0;
  // After each new field.
  virtual void InitField() = 0;
  virtual void Run(float dt) = 0;
};
