#pragma once
// The event system: the last system of every frame. Delivers the queued messages (see EventMgr.h)
// and deletes them, then drops the editor's finished position requests.
#include "engine/ecs/Ecs.h"

namespace Velk::Utilites {

class EventMgr;

class EventProcessing : public engine::ecs::IInitSystem,
                        public engine::ecs::IRunSystem,
                        public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}

 private:
  void Deliver(engine::ecs::Entity message);

  engine::ecs::World* _world = nullptr;
  engine::ecs::Filter* _receivers = nullptr;
  engine::ecs::Filter* _senders = nullptr;
  engine::ecs::Filter* _editorPosFilter = nullptr;
  EventMgr* eventMgr = nullptr;
};

}  // namespace Velk::Utilites
