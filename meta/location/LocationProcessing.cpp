/*
 * Runs the map's part of the frame: it opens the first location, carries each location record from
 * loading to shown to unloaded, and hands over to the next one. LocationStart covers start-up,
 * including a requested trial level or editor. LocationProcessing then works on ECS records, where
 * an unloading location arms a switch record, and that record's timed states create the
 * replacement. Both halves share LocationMgr and the player's data, and the player's location must
 * be written before a MainLocation is created, because the map reads it while being set up.
 */
#include "meta/location/LocationProcessing.h"

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Time.h"
#include "engine/res/RefusedResources.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"

namespace Velk::Utilites {

// ---- start-up's entry ---------------------------------------------------------------------------

void LocationStart::Init(engine::ecs::World& world) {
  world_ = &world;
  locMgr_ = WorldModelLocator::GetModelInstance<LocationMgr>();
  dataMgr_ = WorldModelLocator::GetModelInstance<DataMgr>();
  eventMgr_ = WorldModelLocator::GetModelInstance<EventMgr>();
  // One start takes the request: a later world (a test's, a restart) opens on the player's level.
  trialLevel = requestedLevel_;
  requestedLevel_ = 0;
  openEditor = requestedEditor_;
  requestedEditor_ = false;
  // Held in a static so that MainLocation::StartCoreLevelOnStart, which has no LocationStart to
  // ask, can see that a trial is waiting and not start its own level first.
  trialPending_ = trialLevel > 0 || openEditor;
  if (eventMgr_)
    readyR_ = eventMgr_->AddReceiver(nullptr, EventMsgType::LocationReady,
                                     [this](engine::GameObject*, const std::any&) { OnLocationReady(); })
                  ->id;
}

// The receiver's lambda holds this object, so it is removed before the object goes. An id of 0
// means nothing was registered, which also makes a second call harmless to the event manager.
void LocationStart::Destroy() {
  if (eventMgr_ && readyR_ != 0) eventMgr_->RemoveReceiver(readyR_);
  readyR_ = 0;
  trialPending_ = false;
}

void LocationStart::Step() {
  // Runs ahead of the early returns below, because the trial only starts playing after the map is
  // shown, when the rest of the step has nothing left to do.
  OpenEditorWhenPlaying();
  // The path of a world with the loading window: MarkShown has made the time non-negative and no
  // location was created here. Setting shown first lets AfterShown run once only.
  if (!created && !shown && shownTime_ >= 0.0f) {
    shown = true;
    AfterShown();
  }
  if (created || shown || !locMgr_ || !dataMgr_) return;
  // With isStartupDone unset the step ends here on every frame, so the map is left to the loading
  // window. Otherwise both the callback and the player's data must be ready before a location is
  // made.
  if (!isStartupDone || !isStartupDone() || !dataMgr_->IsDataReady()) return;
  created = true;
  // A location left complete with the next stage ready moves the player on before the map is made.
  if (dataMgr_->IsPlayerLocComplete() && locMgr_->IsNextStageReady()) {
    const LocType next = LocationMgr::GetNextLoc(dataMgr_->GetPlayerLoc());
    // The old location's data is cleared and the new location stored before CreateLocation below,
    // since MainLocation::SetParam asks for the player's location to choose its tables and
    // resources. The save keeps the move even if the program ends while the map loads.
    dataMgr_->ClearPlayerDataOnNextLoc();
    dataMgr_->SetPlayerPlayLoc(next);
    dataMgr_->SetPlayerLocComplete(false);
    dataMgr_->SaveData();
  }
  locMgr_->CreateLocation<MainLocation>();
}

// Answers the LocationReady event that MainLocation sends once its countdown ends. Only the first
// one counts, and only when Step created the location; later locations leave through the shown
// test.
void LocationStart::OnLocationReady() {
  if (shown || !created) return;
  shown = true;
  // A first level already opening over the map keeps the field clear: the exit shows the panel.
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  // A level counts as opening from the moment its ShowGameComponent request exists, before the
  // match itself reports that it has started.
  const bool levelOpening = match && (match->IsGameStarted() || !world_->GetFilter<ShowGameComponent>().IsEmpty());
  if (BaseLocation* loc = locMgr_ ? locMgr_->GetCurrentLocObj() : nullptr)
    if (!levelOpening) loc->ShowPanel();
  if (eventMgr_) eventMgr_->AddSender(nullptr, EventMsgType::StartCameraScroll);
  shownTime_ = engine::Time::realtimeSinceStartup();
  CDebug::LogFormat(LogColor::cyan, "[Loading] map shown: time={0}", shownTime_);
  AfterShown();
}

// Reached once per start from either path, Step or OnLocationReady. With the editor requested but
// no level chosen, the match's current level number becomes the trial level; with neither, the
// pending mark is lifted so normal level starts are no longer held back.
void LocationStart::AfterShown() {
  if (quitWhenShown) engine::Application::Quit();
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (openEditor && trialLevel == 0 && match) trialLevel = match->GetLevelNum();
  if (trialLevel > 0) StartTrial();
  else trialPending_ = false;
}

// The editor opens once its trial plays: the match runs and its start has been taken.
void LocationStart::OpenEditorWhenPlaying() {
  if (!openEditor || !trialStarted_ || !world_) return;
  // The match must exist and its ShowGameComponent must be gone. While that request is still
  // present the start is in progress, and the editor waits for a later frame.
  if (world_->GetFilter<GameComponent>().IsEmpty() || !world_->GetFilter<ShowGameComponent>().IsEmpty()) return;
  // Cleared before the match is looked up, so this is a single attempt and not one per frame.
  openEditor = false;
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!match) return;
  CDebug::Log("map: the trial opens in the editor");
  match->EnableEditor(true);
}

// The chosen level as a trial dealt from the map: played through the editor's play-only start, so
// nothing is paid and a win books nothing.
void LocationStart::StartTrial() {
  const int32_t level = trialLevel;
  // The request is used up before any check can fail. A missing level file therefore gives one
  // error and an open map, not a start that stays pending and blocks the map's own levels.
  trialLevel = 0;
  trialPending_ = false;
  auto* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!match) return;
  const std::string path = MatchMgr::GetLevelPath(level);
  if (!engine::Resources::Exists(path)) {
    // A file that is there but was refused is named with its fault.
    if (const std::string why = engine::RefusedResourceReason(path); !why.empty())
      engine::Log::Error(engine::Format("map: the level file [{0}] {1}; the chosen level {2} is not dealt", path, why, level));
    else
      engine::Log::Error(engine::Format("map: no level file [{0}] for the chosen level {1}", path, level));
    return;
  }
  ShowGameComponent* s = match->ShowGame();
  if (!s) return;
  // These fields are filled in right after ShowGame returns the request, before the match acts on
  // it: play-only start, the chosen level, no life check and no level start window.
  s->starteditonly = true;
  s->fast_play_level_num = level;
  s->checklife = false;
  s->nolevelstart = true;
  // Set only after a request was really made; OpenEditorWhenPlaying depends on it, so a refused
  // trial never opens the editor over some other level.
  trialStarted_ = true;
  CDebug::Log(engine::Format("map: start level {0} (chosen: free, a win books nothing)", level));
}

// ---- the system ---------------------------------------------------------------------------------

void LocationProcessing::Initialize(engine::ecs::World& world) {
  _world = &world;
  // LocationMgr is set up here for this world, which is why start.Init comes last in this method:
  // it looks up the same instance.
  locMgr = WorldModelLocator::InitModelInstance<LocationMgr>(&world);
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  _locations = &world.GetFilter<LocationComponent>();
  _nextLoc = &world.GetFilter<NextLocComponent>();
  _chalLoc = &world.GetFilter<ChallengeLocComponent>();
  _afterPlay = &world.GetFilter<AfterPlayMoveComponent>();
  _cameras = &world.GetFilter<CameraComponent>();
  _games = &world.GetFilter<GameComponent>();
  if (eventMgr) {
    startR = eventMgr->AddReceiver(nullptr, EventMsgType::StartLocationInteractive,
                                   [this](engine::GameObject*, const std::any&) { SetInteractiveAll(InteractiveState::start); })
                 ->id;
    endR = eventMgr->AddReceiver(nullptr, EventMsgType::EndLocationInteractive,
                                 [this](engine::GameObject*, const std::any&) { SetInteractiveAll(InteractiveState::end); })
               ->id;
  }
  // The match gets callbacks and not a pointer to the location, because a switch destroys the
  // location object and creates another. Each call asks LocationMgr for the current one and may
  // return null.
  if (matchMgr)
    matchMgr->mapLocation = [lm = locMgr]() -> IMatchLocation* { return lm ? lm->GetCurrentLocObj<MainLocation>() : nullptr; };
  if (matchMgr)
    matchMgr->challengeLocation = [lm = locMgr]() -> IChallengeLocation* {
      return lm ? lm->GetCurrentLocObj<ChallengeLocation>() : nullptr;
    };
  start.Init(world);
}

// Undoes what Initialize registered. The event receivers hold this system and the match's
// callbacks hold LocationMgr, so neither may remain callable after the system is gone.
void LocationProcessing::Destroy() {
  if (eventMgr) {
    if (startR) eventMgr->RemoveReceiver(startR);
    if (endR) eventMgr->RemoveReceiver(endR);
  }
  startR = endR = 0;
  if (matchMgr) {
    matchMgr->mapLocation = nullptr;
    matchMgr->challengeLocation = nullptr;
  }
  start.Destroy();
}

// Stores the state in the record as well as passing it to the script, since
// MainLocation::IsReadyToDefaultWnd reads it from the record. A record whose script is gone still
// gets the state.
void LocationProcessing::SetInteractiveAll(InteractiveState state) {
  for (auto c = _locations->Backward(); c.Next();) {
    auto& r = _locations->Get<LocationComponent>(c.Index());
    r.interactiveState = state;
    if (BaseLocation* obj = r.obj.get()) obj->SetInteractive(state);
  }
}

// Brings the map back to its interactive state after a level. A location already in start gets
// only a re-check, as there is no change of state to report; one in another state is moved to
// start and told so.
void LocationProcessing::CheckInteractiveAfterPlay() {
  for (auto c = _locations->Backward(); c.Next();) {
    auto& r = _locations->Get<LocationComponent>(c.Index());
    BaseLocation* obj = r.obj.get();
    if (!obj) continue;
    if (r.interactiveState == InteractiveState::start) {
      obj->CheckInteractive();
    } else {
      r.interactiveState = InteractiveState::start;
      obj->SetInteractive(InteractiveState::start);
    }
  }
}

// Empties the record before deleting its entity, so whoever still reaches it finds no class and no
// script. Callers must copy what they need from the record first.
void LocationProcessing::RemoveLocComponent(engine::ecs::Entity e, LocationComponent& rec) {
  rec.stype = LocationClass::none;
  rec.obj = nullptr;
  _world->DelEntity(e);
}

void LocationProcessing::RemoveNextLocComponent(engine::ecs::Entity e) { _world->DelEntity(e); }

// Takes the same steps as the start-up move in LocationStart::Step: clear, set the location, mark
// it incomplete, save. It has to run before the new MainLocation is created.
void LocationProcessing::RunNextLoc(LocType loctype) {
  if (!dataMgr) return;
  dataMgr->ClearPlayerDataOnNextLoc();
  dataMgr->SetPlayerPlayLoc(loctype);
  dataMgr->SetPlayerLocComplete(false);
  dataMgr->SaveData();
}

// The order matters: a location created by Step can be picked up in the same frame, tables are
// taken before the loading test reads their flags, and a location unloaded in RunLocations arms
// its switch before the switch timers advance.
void LocationProcessing::Run() {
  if (!locMgr) return;
  start.Step();
  locMgr->TakeTables();
  RunLocations();
  const float dt = engine::Time::deltaTime();
  RunNextLocSwitch(dt);
  RunChallengeSwitch(dt);
  RunAfterPlay(dt);
}

// A state machine over the location records: none requests the resources, loading polls until
// everything is in, show repeats each frame, and the two unload states tear the location down and
// start the matching switch.
void LocationProcessing::RunLocations() {
  for (auto c = _locations->Backward(); c.Next();) {
    const engine::ecs::Entity e = c.GetEntity();
    auto& r = _locations->Get<LocationComponent>(c.Index());
    BaseLocation* obj = r.obj.get();
    switch (r.locActType) {
      case LocActType::none:
        r.locActType = LocActType::loading;
        locMgr->StartLoadResources(r.locId);
        break;
      case LocActType::loading: {
        locMgr->GetLoadResources(r.locId);
        // Loaded resources are enough for other classes. A main location also needs its structure
        // and level tables, which SetParam requested, and its entities, because Init builds points
        // and levels out of them.
        bool ready = locMgr->IsResourceReady(r.locId);
        if (r.stype == LocationClass::MainLocation)
          ready = ready && locMgr->isStructLoaded && locMgr->isLevelLoaded && locMgr->IsEntityReady();
        // Without a camera or a script the record stays in loading and is tested again next frame.
        if (ready && !_cameras->IsEmpty() && obj) {
          CDebug::Log("PlayerProgress: Location Set Interactive START INTERACTIVE FROM LOAD");
          r.locActType = LocActType::show;
          obj->SetStatus(LocActType::show);
        }
        break;
      }
      case LocActType::show:
        // Sent on every frame while shown, not just on entry, so the script's handling of this
        // status has to bear repetition.
        if (obj) obj->SetStatus(LocActType::show);
        break;
      case LocActType::unload_to_next:
      case LocActType::unload_to_challenge: {
        // Both values are copied because RemoveLocComponent clears the record, while the choice of
        // switch is still needed after it.
        const bool toNext = r.locActType == LocActType::unload_to_next;
        CDebug::Log(toNext ? "AIMGUI: anload location" : "AIMGUI: anload location to slot");
        const uint32_t id = r.locId;
        if (obj) {
          obj->SetStatus(r.locActType);
          engine::Object::Destroy(&obj->gameObject());
          locMgr->UnloadResources(id);
          RemoveLocComponent(e, r);
        } else {
          // A record whose script is gone: nothing to run, but its resources and the record go, so the
          // switch is not left waiting on it.
          locMgr->UnloadResources(id);
          RemoveLocComponent(e, r);
        }
        // Applies the deletion before the next step is armed, so the old record does not linger
        // into the switch.
        _world->ProcessDelayedUpdates();
        if (toNext)
          locMgr->SetNextLocState(StartNextLocState::unloadunusedassets, 0.05f);
        else
          locMgr->SetChallengeLocState(StartNextLocState::unloadunusedassets, 0.05f);
        break;
      }
      default:
        break;
    }
  }
}

// Advances the one switch record through its states, each held back until tmCurAct reaches tmAct.
// With tmAct 0.05 and a counter at 0, frames of 0.02 s give 0.02, 0.04 and 0.06, so the third
// frame acts.
void LocationProcessing::RunNextLocSwitch(float dt) {
  if (_nextLoc->IsEmpty()) return;
  const engine::ecs::Entity e = _nextLoc->GetEntity(0);
  auto& r = _nextLoc->Get<NextLocComponent>(0);
  r.tmCurAct += dt;
  if (r.tmAct > r.tmCurAct) return;
  switch (r.state) {
    case StartNextLocState::unloadunusedassets:
      engine::Resources::UnloadUnusedAssetsNow();
      locMgr->SetNextLocState(StartNextLocState::loadnextloc, 0.1f);
      break;
    case StartNextLocState::loadnextloc:
      // Must come before CreateLocation, as the new map reads the player's location. Without
      // cleardata the player's progress is kept and the stored location is opened as it is.
      if (r.cleardata && dataMgr) RunNextLoc(r.loctype);
      locMgr->CreateLocation<MainLocation>();
      // No case handles waitnextloc, so the record idles here until code elsewhere moves it to
      // closechangescreen.
      locMgr->SetNextLocState(StartNextLocState::waitnextloc, 0.0f);
      break;
    case StartNextLocState::closechangescreen:
      if (wndMgr) wndMgr->ShowWindow<MainPanel>();
      _world->DelEntity(e);
      _world->ProcessDelayedUpdates();
      break;
    default:
      break;
  }
}

// The challenge's counterpart of RunNextLocSwitch, with the same timing and states but its own
// record and closing window. It does not touch the player's data.
void LocationProcessing::RunChallengeSwitch(float dt) {
  if (_chalLoc->IsEmpty()) return;
  const engine::ecs::Entity e = _chalLoc->GetEntity(0);
  auto& r = _chalLoc->Get<ChallengeLocComponent>(0);
  r.tmCurAct += dt;
  if (r.tmAct > r.tmCurAct) return;
  switch (r.state) {
    case StartNextLocState::unloadunusedassets:
      engine::Resources::UnloadUnusedAssetsNow();
      locMgr->SetChallengeLocState(StartNextLocState::loadnextloc, 0.1f);
      break;
    case StartNextLocState::loadnextloc:
      // On failure the state and its elapsed time are unchanged, so the creation is tried again on
      // the next frame.
      if (!locMgr->CreateLocation(LocationClass::ChallengeLocation)) break;
      locMgr->SetChallengeLocState(StartNextLocState::waitnextloc, 0.0f);
      break;
    case StartNextLocState::closechangescreen:
      if (wndMgr) ShowWindowByName(*wndMgr, "ChalLobby");
      _world->DelEntity(e);
      _world->ProcessDelayedUpdates();
      break;
    default:
      break;
  }
}

// Handles the record left after a level in two stages. While start_interactive is set, it waits
// for its delay to pass, the game to be gone and no window to be in the way. After that, results
// other than a win only wait for the window show time before being cleared.
void LocationProcessing::RunAfterPlay(float dt) {
  if (_afterPlay->IsEmpty()) return;
  auto& r = _afterPlay->Get<AfterPlayMoveComponent>(0);
  if (r.start_interactive) {
    r.curtmstart_interactive += dt;
    if (r.curtmstart_interactive > r.tmstart_interactive && _games->IsEmpty() && wndMgr &&
        !wndMgr->IsAnyActWndExists() && wndMgr->GetActiveWndType() == WndType::none) {
      CheckInteractiveAfterPlay();
      // The record is fetched again, not used through r, because the interactive call can end in
      // MainLocation::OnStartInteractive, which clears it.
      if (!_afterPlay->IsEmpty()) _afterPlay->Get<AfterPlayMoveComponent>(0).start_interactive = false;
    }
    return;
  }
  // A win is not timed out here; the record stays until the map's interactive start takes it and
  // clears it.
  if (r.result == ExitGameResult::win) return;
  r.curtmmove += dt;
  if (r.curtmmove > WindowMgr::GetWndShowTime()) locMgr->ClearCheckAfterPlay();
}

}  // namespace Velk::Utilites
