#include "framework/core/WorldMgr.h"

#include "engine/device/Application.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/localization/LocalizationUtility.h"
#include "framework/log/CDebug.h"
#include "framework/startup/LocalNotifications.h"
#include "framework/startup/StartupLoading.h"
#include "framework/stubs/StubManagers.h"
#include "framework/stubs/StubSystems.h"
#include "framework/utils/GlobalUtilites.h"

using namespace Velk::Utilites;

namespace {
// Outlives the WorldMgr object: see WorldMgr.h.
std::unique_ptr<engine::ecs::World>& WorldHolder() {
  static std::unique_ptr<engine::ecs::World> world;
  return world;
}
}  // namespace

void WorldMgr::Init() {
  WorldMgr* self = Instance();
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

void WorldMgr::CreateWorld() {
  CDebug::Log("create world singleton");
  WorldHolder() = std::make_unique<engine::ecs::World>();
  _world = WorldHolder().get();

  WorldModelLocator::InitModelInstance<LoadMgr>(_world);
  WorldModelLocator::InitModelInstance<EventMgr>(_world);
  wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
  WorldModelLocator::InitModelInstance<TweenMgr>(_world);
  WorldModelLocator::InitModelInstance<LocationMgr>(_world);
  WorldModelLocator::InitModelInstance<SoundMgr>(_world);
  WorldModelLocator::InitModelInstance<LocalizationMgr>(_world);
  dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
  WorldModelLocator::InitModelInstance<MatchMgr>(_world);

  auto game = std::make_unique<GameProcessing>();
  game->Add(std::make_unique<ViewChildProcessing>());
  game->Add(std::make_unique<MoveChildProcessing>());
  game->Add(std::make_unique<TouchChildProcessing>());
  game->Add(std::make_unique<BlurLevelChildProcessing>());
  auto showField = std::make_unique<ShowFieldProcessing>();
  showField->Add(std::make_unique<ShowFieldChildProcessing>());
  auto hideField = std::make_unique<HideFieldProcessing>();
  hideField->Add(std::make_unique<HideFieldChildProcessing>());

  // The map opens once the main scene's start-up steps are done.
  LocationStart::isStartupDone = [] { return StartupLoading::ReadyTime() >= 0.0f; };
  _systems = std::make_unique<engine::ecs::Systems>(*_world);
  _systems->Add<LocationProcessing>();
  _systems->Add<CameraScrollProcessing>();
  _systems->Add(std::move(showField));
  _systems->Add(std::move(game));
  _systems->Add(std::move(hideField));
  _systems->Add<LocalizationProcessing>();
  _systems->Add<WndProcessing>();
  _systems->Add<SoundProcessing>();
  _systems->Add<TweenProcessing>();
  _systems->Add<LoadProcessing>();
  _systems->Add<DataProcessing>();
  _systems->Add<EventProcessing>();
  _systems->Init();
}

void WorldMgr::Update() {
  if (_systems) _systems->Run();
}

void WorldMgr::OnApplicationPause(bool paused) { OnApplicationPauseNotifications(dataMgr, paused); }

void WorldMgr::OnDestroy() {
  if (_systems) {
    _systems->Destroy();
    _systems.reset();
  }
  Singleton<WorldMgr>::OnDestroy();
}

void WorldMgr::Shutdown() {
  WorldModelLocator::Cleanup();
  LocalizationUtility::Reset();  // a new start reads its table again
  if (WorldMgr* self = IsApplicationQuitting() ? nullptr : engine::FindObjectOfType<WorldMgr>()) {
    self->_systems.reset();
    self->_world = nullptr;
    self->init = false;
  }
  WorldHolder().reset();
  ResetSingletonState();
}
