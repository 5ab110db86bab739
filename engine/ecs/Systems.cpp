/*
 * Files each added system into a list per interface it implements, then walks one list per phase,
 * locking the world around one system at a time. Two flags hold the order Init, Run, Destroy.
 */
#include "engine/ecs/Systems.h"

#include "engine/core/Log.h"

namespace engine::ecs {

Systems& Systems::Add(std::unique_ptr<ISystemBase> system) {
  if (!system) return *this;
  if (initialized_) {
    Log::Error("ecs: Systems::Add after Init; the system is dropped");
    return *this;
  }
  // Virtual inheritance rules out static_cast here. The raw pointers stay valid because systems_
  // owns the objects.
  if (auto* s = dynamic_cast<IInitSystem*>(system.get())) init_.push_back(s);
  if (auto* s = dynamic_cast<IRunSystem*>(system.get())) run_.push_back(s);
  if (auto* s = dynamic_cast<IDestroySystem*>(system.get())) destroy_.push_back(s);
  systems_.push_back(std::move(system));
  return *this;
}

void Systems::Init() {
  if (initialized_) {
    Log::Error("ecs: Systems::Init called twice");
    return;
  }
  // Set before the loop, so a system calling Add from its Init cannot grow init_ during the walk.
  initialized_ = true;
  for (IInitSystem* s : init_) {
    World::LockScope lock(world_);
    s->Init(world_);
  }
}

void Systems::Run() {
  if (!initialized_ || destroyed_) {
    Log::Error("ecs: Systems::Run before Init or after Destroy");
    return;
  }
  for (IRunSystem* s : run_) {
    World::LockScope lock(world_);
    s->Run();
  }
}

void Systems::Destroy() {
  if (!initialized_ || destroyed_) return;
  destroyed_ = true;
  for (IDestroySystem* s : destroy_) {
    World::LockScope lock(world_);
    s->Destroy();
  }
}

}  // namespace engine::ecs
