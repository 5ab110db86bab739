// The world's list of managers and systems names every layer, so it lives above them all; the rest of
// WorldMgr is the framework's.
#include "framework/core/WorldMgr.h"

#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/events/EventProcessing.h"
#include "framework/log/CDebug.h"
#include "game/GameWindows.h"
#include "game/startup/LocalNotifications.h"
#include "game/stubs/StubManagers.h"
#include "game/stubs/StubSystems.h"

using namespace Velk::Utilites;

// Builds everything in dependency order: the window classes, the ecs world, the managers in it,
// and the systems last. A manager or system added here has to keep to that order.
void WorldMgr::CreateWorld() {
  CDebug::Log("create world singleton");
  RegisterGameWindows();  // a world made without the start-up (tests, tools) opens them by name too
  // The holder owns the world, and _world is only a plain pointer to it, valid as long as the
  // holder keeps this world.
  WorldMgr::WorldHolder() = std::make_unique<engine::ecs::World>();
  _world = WorldMgr::WorldHolder().get();

  WorldModelLocator::InitModelInstance<LoadMgr>(_world);
  WorldModelLocator::InitModelInstance<EventMgr>(_world);
  wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
  WorldModelLocator::InitModelInstance<TweenMgr>(_world);
  WorldModelLocator::InitModelInstance<LocationMgr>(_world);
  WorldModelLocator::InitModelInstance<SoundMgr>(_world);
  WorldModelLocator::InitModelInstance<LocalizationMgr>(_world);
  // Kept as a member as well as in the locator, because the pause handler below passes it on.
  dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
  WorldModelLocator::InitModelInstance<MatchMgr>(_world);

  auto game = std::make_unique<GameProcessing>();
  game->Add(std::make_unique<ViewChildProcessing>());
  game->Add(std::make_unique<MoveChildProcessing>());
  game->Add(std::make_unique<TouchChildProcessing>());
  game->Add(std::make_unique<BlurLevelChildProcessing>());
  // The child steps are added while the local pointers still own their parents. Once a parent is
  // moved into _systems its pointer is empty, so a new child has to be added before that.
  auto showField = std::make_unique<ShowFieldProcessing>();
  showField->Add(std::make_unique<ShowFieldChildProcessing>());
  auto hideField = std::make_unique<HideFieldProcessing>();
  hideField->Add(std::make_unique<HideFieldChildProcessing>());

  _systems = std::make_unique<engine::ecs::Systems>(*_world);
  _systems->Add<LocationProcessing>();
  _systems->Add<CameraScrollProcessing>();
  // Showing the field goes in before the game's own processing and hiding it after, although the
  // game group is built first.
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
  // Comes last, when every system has been added and the managers they may look up exist.
  _systems->Init();
}

// Called for pause and resume alike. With a null data manager the pending notifications are still
// cancelled and none are scheduled.
void WorldMgr::OnApplicationPause(bool paused) { OnApplicationPauseNotifications(dataMgr, paused); }

