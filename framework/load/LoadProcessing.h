#pragma once
// The asset loader's system (tenth in the frame): drops used requests, executes unloads, polls running
// loads and hands finished assets to every request that waits for them, and steps the local text-file
// queue.
#include "engine/ecs/Ecs.h"
#include "framework/load/LoadTypes.h"

namespace Velk::Utilites {

class LoadMgr;

class LoadProcessing : public engine::ecs::IInitSystem,
                       public engine::ecs::IRunSystem,
                       public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}

 private:
  void RunRequests();
  void PollEntries();
  void RunTextQueue();
  void Decode(LoadComponent& entry);
  // Releases a loaded entry's asset and removes the entry.
  void Release(engine::ecs::Entity e, LoadComponent& entry);
  void DropRequest(engine::ecs::Entity e, LoadActComponent& act);

  engine::ecs::World* _world = nullptr;
  engine::ecs::Filter* _actloads = nullptr;
  engine::ecs::Filter* _readyloads = nullptr;
  engine::ecs::Filter* _isloadings = nullptr;
  engine::ecs::Filter* _job = nullptr;
  LoadMgr* loadMgr = nullptr;
  bool inwork = false;
};

}  // namespace Velk::Utilites
