#pragma once
// The localisation system: loads the table for each request, builds it, selects the language and
// sends NewLocalizationReady once per finished load (also after a failed one, so start-up goes on).
// A request for the language already shown is dropped without a message.
#include "engine/ecs/Ecs.h"

namespace Velk::Utilites {

class EventMgr;
class LoadMgr;
class LocalizationMgr;

class LocalizationProcessing : public engine::ecs::IInitSystem,
                               public engine::ecs::IRunSystem,
                               public engine::ecs::IDestroySystem {
 public:
  void Init(engine::ecs::World& world) override;
  void Run() override;
  void Destroy() override {}

 private:
  engine::ecs::World* _world = nullptr;
  LoadMgr* loadMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  LocalizationMgr* localizationMgr = nullptr;
  engine::ecs::Filter* _acts = nullptr;
};

}  // namespace Velk::Utilites
