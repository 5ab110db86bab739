#pragma once
// Base of every manager registered with the world. Constructors take exactly the world;
// peers are fetched in GetBroadCastMgr (WorldModelLocator::InitModelInstance) and set-up that
// needs them finishes in AfterInit.
namespace engine::ecs {
class World;
}

class BaseMgr {
 public:
  explicit BaseMgr(engine::ecs::World* world) : _world(world) {}
  virtual ~BaseMgr() = default;
  BaseMgr(const BaseMgr&) = delete;
  BaseMgr& operator=(const BaseMgr&) = delete;

  virtual void GetBroadCastMgr() {}
  virtual void AfterInit() {}

  engine::ecs::World* GetWorld() const { return _world; }

 protected:
  engine::ecs::World* const _world;
};
