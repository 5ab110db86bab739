/*
 * Runs the application's life cycle: Init builds the world once, Update steps its systems,
 * OnDestroy tears the systems down but leaves the world alive, and Shutdown drops everything for a
 * new start. Until the systems exist, Update does nothing.
 */
#include "framework/core/WorldMgr.h"

#include "engine/device/Application.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/utils/GlobalUtilites.h"

using namespace Velk::Utilites;

// Outlives the WorldMgr object: see WorldMgr.h.
std::unique_ptr<engine::ecs::World>& WorldMgr::WorldHolder() {
  static std::unique_ptr<engine::ecs::World> world;
  return world;
}

void WorldMgr::Init() {
  WorldMgr* self = Instance();
  // Instance gives null once the object has been destroyed, so a late Init is ignored.
  if (!self || self->init) return;
  CDebug::loglevel = LogLevel::nolog;
  engine::Application::SetTargetFrameRate(60);
  GlobalUtilites::ClearNotifications();
  self->CreateWorld();
  self->init = true;
}

bool WorldMgr::IsInit() {
  WorldMgr* self = Instance();
  return self && self->init;
}

engine::ecs::World* WorldMgr::GetWorld() {
  WorldMgr* self = Instance();
  return self ? self->_world : nullptr;
}

void WorldMgr::SetEnergySave(bool) { engine::Application::SetTargetFrameRate(60); }

void WorldMgr::ClearNotifications() { GlobalUtilites::ClearNotifications(); }

void WorldMgr::Update() {
  if (_systems) _systems->Run();
}

void WorldMgr::OnDestroy() {
  if (_systems) {
    _systems->Destroy();
    _systems.reset();
  }
  Singleton<WorldMgr>::OnDestroy();
}

void WorldMgr::Shutdown() {
  // Managers go first, while the world they point to still exists; the world is released near the
  // end.
  WorldModelLocator::Cleanup();
  LocalizationUtility::Reset();  // a new start reads its table again
  if (WorldMgr* self = IsApplicationQuitting() ? nullptr : engine::FindObjectOfType<WorldMgr>()) {
    self->_systems.reset();
    self->_world = nullptr;
    self->init = false;
  }
  WorldHolder().reset();
  // Last, because it clears the quitting flag tested above.
  ResetSingletonState();
}
