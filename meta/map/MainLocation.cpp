/*
 * Builds a main map location from its loaded bundles and ties it to the level play that starts
 * from it. SetParam chooses the location from the player's data and requests its tables and
 * resources; Init later arranges them into the map, the gameplay backdrop and the level points.
 * FistStart prepares the graph for the player's level and starts a short countdown, after which
 * OnUpdate announces LocationReady and begins the regular work. From then on the class decides
 * when a level may start and which window may open, judging by shared match, window and location
 * state. The backdrop hangs under the 2D camera, not under this object, so it has its own show,
 * hide and unload handling.
 */
#include "meta/map/MainLocation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/manager/DataMgr.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundComponents.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "match/console/GameConsole.h"
#include "meta/location/LocationMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/RootPath.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"

using namespace Velk::Utilites;
using engine::Vector3;

namespace {
// Passes null through, so a lookup below a missing part of the map gives null and the caller needs
// a single test.
engine::Transform* Child(engine::Transform* t, std::string_view path) { return t ? t->Find(path) : nullptr; }
// The layer is held per object, so the whole subtree is walked; setting the root alone would leave
// its children on their old layer.
void SetLayer(engine::Transform& t, int32_t layer) {
  t.gameObject().layer = layer;
  for (engine::Transform* c : t.children()) SetLayer(*c, layer);
}
}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

void MainLocation::SetParam(uint32_t id, engine::ecs::World* world) {
  _world = world;
  locId = id;
  interactiveState = InteractiveState::none;
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  soundMgr = WorldModelLocator::GetModelInstance<SoundMgr>();
  _chestReward = &world->GetFilter<ContestChestRewardComponent>();
  _taskQueue = &world->GetFilter<TaskNodeQueueComponent>();
  _entityAnim = &world->GetFilter<LocEntityAnimationComponent>();
  pointarr.clear();
  engine::GameObject* points = engine::GameObject::Create("points");
  points->transform().SetParent(&transform(), false);
  points->transform().SetLocalPosition({0.0f, 0.0f, -40.0f});
  pointTr = &points->transform();
  startCamMove = waitunlock = false;
  persEntity = 1;
  // Has to be settled before the table requests and SetSettings below, since both derive what they
  // load from it.
  locType = dataMgr ? dataMgr->GetPlayerLoc() : LocType::none;
  if (locType == LocType::none && dataMgr) {
    // A player file that names no location (an early save) would leave the map loading for ever: the
    // player is on the first location.
    engine::Log::Error("map: the player's file names no location: the first location opens");
    locType = LocType::Loc01;
    dataMgr->SetPlayerPlayLoc(locType);
  }
  // LocationProcessing::RunLocations keeps the location in loading until the flags for both tables
  // are set, so without these requests the map would never be shown.
  if (locMgr && locType != LocType::none) {
    locMgr->StartLoadCSVStructure(locType);
    locMgr->StartLoadCSVLevels(locType);
  }
  PrepareConsole<MainPanel>(true);
  PrepareConsole<GameConsole>(true);
  SetSettings();
  // Stays false until the end of Init; OnStartInteractive refuses to open anything before that.
  init = false;
  isfist_start_wnd_show = false;
}

// Lists the resources to load, named after the location: Loc01 gives Loc01J, Loc01Back,
// Loc01_AtlasPers and LocTask/Loc01. Init looks them up by the same path and object type, so a
// change to either here must be repeated there.
void MainLocation::SetSettings() {
  if (locType == LocType::none) {
    engine::Log::Error(engine::Format("Location type not set for {0}", "MainLocation"));
    return;
  }
  const std::string name(engine::EnumToString(locType));
  AddResInfo(LoadType::StreamingAssets, name + "J", ObjectType::Bundle, "GameObject");
  AddResInfo(LoadType::StreamingAssets, name + "Back", ObjectType::Bundle, "GameObject");
  AddResInfo(LoadType::StreamingAssets, name + "_AtlasPers", ObjectType::Bundle, "SpriteAtlas");
  AddResInfo(LoadType::AsyncResorces, "LocTask/" + name, ObjectType::Default, "");
}

void MainLocation::PlaceOnMapLayer(engine::Transform& tr) { SetLayer(tr, kMapLayer); }

// Turns the loaded resources into the scene. Each part is optional: a resource that is absent or
// of another type gives null and its block is skipped, so later code has to test the references it
// uses.
void MainLocation::Init() {
  if (locType == LocType::none || !locMgr) return;
  const std::string name(engine::EnumToString(locType));
  auto* cams = &_world->GetFilter<CameraComponent>();
  CameraComponent* cam = cams->IsEmpty() ? nullptr : &cams->Get<CameraComponent>(0);
  if (cam) {
    if (cam->camera3d) cam->camera3d->gameObject().SetActive(true);
    if (cam->camera2d) cam->camera2d->gameObject().SetActive(true);
  }
  // Returns null both for a path with no record and for a record with no object; the dynamic_cast
  // around each call keeps that null.
  auto obj = [&](const std::string& path, ObjectType t) -> engine::Object* {
    LocationResInfoComponent* r = locMgr->GetResInfo(locId, path, t);
    return r ? r->obj.get() : nullptr;
  };
  if (auto* back = dynamic_cast<engine::GameObject*>(obj(name + "J", ObjectType::Bundle))) {
    back->name = "back";
    back->transform().SetParent(&transform(), false);
    PlaceOnMapLayer(back->transform());
    backTr = &back->transform();
  }
  // The gameplay backdrop. It gets the same object name as the map's back, so the two are told
  // apart by gamebacktr and backTr, not by name.
  if (auto* game = dynamic_cast<engine::GameObject*>(obj(name + "Back", ObjectType::Bundle))) {
    game->name = "back";
    gamebacktr = &game->transform();
  }
  baloon_atlas = dynamic_cast<engine::SpriteAtlas*>(obj(name + "_AtlasPers", ObjectType::Bundle));
  if (engine::Transform* gb = gamebacktr.get()) {
    for (engine::Transform* c : gb->children()) {
      if (c->gameObject().name == "W") {
        for (engine::Transform* w : c->children()) {
          // Raises what is under W by 201 on top of its own sorting order, keeping the order
          // within the group. This runs once per loaded instance; a second pass would add another
          // 201. It also comes before the loop that deactivates these children, as the particle
          // search leaves inactive objects out.
          for (auto* sr : w->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder += 201;
          for (auto* pr : w->gameObject().GetComponentsInChildren<engine::ParticleSystemRenderer>(false))
            pr->sortingOrder += 201;
        }
      } else if (c->gameObject().name == "ForUI") {
        // Kept as a store of parts that GetForUIChild hands out by path; it is switched off so
        // that it does not show in the backdrop itself.
        forUITr = c;
        c->gameObject().SetActive(false);
      }
    }
    engine::Transform* cam2dTr = cam && cam->camera2d ? &cam->camera2d->transform() : nullptr;
    // Without a camera record the camera is searched for by name. If that fails too, the backdrop
    // is left with a null parent.
    if (!cam2dTr)
      if (engine::GameObject* g = engine::GameObject::Find("Camera2d")) cam2dTr = &g->transform();
    gb->SetParent(cam2dTr, false);
    // The position is local to the camera, so it is set after the parent.
    gb->SetLocalPosition(MatchMgr::GetBackPos());
    // W stays active with its children off, so a single child can be switched on later without
    // touching W. The other groups are switched off themselves, and ShowBack brings Back01 back.
    for (engine::Transform* c : gb->children()) {
      if (c->gameObject().name == "W")
        for (engine::Transform* w : c->children()) w->gameObject().SetActive(false);
      else
        c->gameObject().SetActive(false);
    }
    gb->gameObject().SetActive(false);
  }
  taskGraph = dynamic_cast<LocNodeGraph*>(obj("LocTask/" + name, ObjectType::Default));
  if (engine::Transform* ground = Child(backTr.get(), "Ground")) {
    if (auto* sr = ground->gameObject().GetComponent<engine::SpriteRenderer>(); sr && sr->sprite) {
      // The ground's world size is the sprite's size times its accumulated scale: a sprite of 10
      // by 20 units under a scale of 2 gives 20 by 40. It is stored in the record before
      // PrepareLocationGroundSize is called for this location.
      const engine::Vector2 s = sr->sprite->size();
      const Vector3 scale = ground->lossyScale();
      if (LocationComponent* rec = locMgr->GetLocation(locId)) rec->groundSize = {s.x * scale.x, s.y * scale.y};
    }
  } else {
    engine::Log::Error(engine::Format("map: the back of {0} has no Ground", name));
  }
  locMgr->PrepareLocationGroundSize(locId);
  if (engine::Transform* entity = Child(backTr.get(), "Entity")) {
    rootPath = entity->gameObject().GetComponent<RootPath>();
    if (RootPath* rp = rootPath.get()) rp->PreparePath();
  }
  fog_tr = Child(backTr.get(), "Fog");
  PreparePoint();
  PrepareLevelsPoint();
  PrepareFreeSoundArea();
  // May replay finished levels over pointarr and change the player's level index, so it follows
  // the preparation of the points and precedes the camera's move to the point to play.
  CheckUnlockTask();
  MoveCameraToFistPlayPointImmideantly();
  // Set last, so interactive events that arrive during the build are ignored.
  init = true;
}

// Brings the map to the player's progress: the first active node, entity states and positions,
// then the completion graph of the player's current level index.
void MainLocation::FistStart() {
  ActivateFistActiveNode();
  CheckEntityState();
  CheckPersEntityPos();
  if (dataMgr) PrepareLevelGraph(dataMgr->GetPlayerLevelIndex(), LevelTriggerType::complete);
  PreparePersPointLevel();
  // Requested before the countdown starts, so when LocationReady arrives LocationStart already
  // sees a level opening and leaves the panel hidden.
  StartCoreLevelOnStart();
  is_wait_location_ready = true;
  // OnUpdate counts this down: with frames of 0.03 s it goes 0.05, 0.02, -0.01, and the third
  // update sends LocationReady.
  tmready = 0.08f;
}

void MainLocation::BeforeStart() {
  CheckLevelPoints();
  CheckFogPos();
}

// Until the countdown ends nothing else runs here, neither graphs nor animations nor default
// windows. Afterwards both window checks are made on each frame, so the functions they call must
// refuse to open the same window again.
void MainLocation::OnUpdate() {
  if (is_wait_location_ready) {
    tmready -= engine::Time::deltaTime();
    if (tmready <= 0.0f) {
      is_wait_location_ready = false;
      if (eventMgr) eventMgr->AddSender(&gameObject(), EventMsgType::LocationReady);
    }
    return;
  }
  OnRunLevelGraph();
  OnRunLocAnimation();
  if (!matchMgr) return;
  const bool showing = !_world->GetFilter<ShowGameComponent>().IsEmpty();
  // Map windows are offered only with no game started and none requested. During a game the
  // shorter list of ShowDefaultGameWindows applies.
  if (!matchMgr->IsGameStarted() && !showing && IsReadyToDefaultWnd()) ShowDefaultWindows();
  if (matchMgr->IsGame() && !showing && IsReadyToDefaultWnd()) ShowDefaultGameWindows();
}

void MainLocation::OnUnload() {
  if (soundMgr) soundMgr->ClearSoundArea();
  // The backdrop was moved under the 2D camera in Init, so destroying the location's own object
  // would leave it behind.
  if (engine::Transform* gb = gamebacktr.get()) engine::Object::Destroy(&gb->gameObject());
  if (wndMgr) wndMgr->CreateCoinsToMainPanelRemover();
}

void MainLocation::OnChangeOrientation(engine::GameObject*, const std::any&) { ScaleBack(); }

void MainLocation::ShowPanel() {
  if (wndMgr) wndMgr->ShowWindow<MainPanel>();
}

// Finds the front renderer of the backdrop, creating it on first use as a copy of Back01's first
// child. The copy is named Front_Back, so later calls find it and do not add another. Returns null
// when Back01 is missing, or when it has no child to copy.
engine::SpriteRenderer* MainLocation::GetGameFrontSR() {
  engine::Transform* back01 = Child(gamebacktr.get(), "Back01");
  if (!back01) {
    engine::Log::Error(engine::Format("Location: can't get child game back path[{0}]", "Back01"));
    return nullptr;
  }
  engine::Transform* front = back01->Find("Front_Back");
  if (!front && back01->childCount() > 0) {
    engine::GameObject* copy = engine::Instantiate(back01->GetChild(0)->gameObject(), back01, false);
    // The copy starts with its source's placement; position and scale are reset so that it follows
    // Back01 alone.
    copy->transform().SetLocalPosition(Vector3::zero);
    copy->transform().SetLocalScale(Vector3::one);
    copy->name = "Front_Back";
    front = &copy->transform();
  }
  return front ? front->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

// ---- gameplay background ------------------------------------------------------------------------

Vector3 MainLocation::BackScale(float width, float height) {
  // Landscape scales with the aspect ratio on all three axes: 1920 by 1080 gives 2.8977778 * 1920
  // / 1080, about 5.15. A square screen is not landscape here and takes the portrait branch.
  if (height < width) {
    const float s = 2.8977778f * width / height;
    return {s, s, s};
  }
  const float r = width / height;
  // Above a ratio of 0.5625 the scale is fixed; below it, it grows as the screen gets narrower.
  // The two meet without a jump, since 0.916875 / 0.5625 is 1.63; a 1080 by 2400 screen has ratio
  // 0.45 and gets 2.0375.
  const float s = r > 0.5625f ? 1.63f : 0.916875f / r;
  return {s, s, 1.0f};
}

// Sets the scale from the present screen size and does not multiply the old one, so it can be
// called on each show and each change of orientation.
void MainLocation::ScaleBack() {
  if (engine::Transform* back01 = Child(gamebacktr.get(), "Back01"))
    back01->SetLocalScale(BackScale(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())));
}

// Fades the gameplay backdrop in over the map. The points go at once, but the map's back stays
// active until the fade is over, or there would be nothing behind the half-transparent backdrop.
void MainLocation::ShowBack(float tmShow) {
  ScaleBack();
  engine::Transform* gb = gamebacktr.get();
  if (gb) gb->gameObject().SetActive(true);
  if (engine::Transform* p = pointTr.get()) p->gameObject().SetActive(false);
  if (engine::Transform* back01 = Child(gb, "Back01")) {
    // Activated before the search below, which takes active renderers only.
    back01->gameObject().SetActive(true);
    if (tweenMgr)
      for (auto* sr : back01->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(false))
        tweenMgr->SpriteAlpha(sr, 0.0f, 1.0f, tmShow);
  }
  // The delayed step captures a reference that it checks again when it runs, not this object or a
  // raw transform, as the map may be gone by then.
  engine::Ref<engine::Transform> back = backTr;
  auto hideMap = [back] {
    if (engine::Transform* b = back.get()) b->gameObject().SetActive(false);
  };
  // With no tween manager or no duration the map is hidden in the same call, so the end state is
  // the same either way.
  if (tweenMgr && tmShow > 0.0f)
    tweenMgr->Wait(tmShow, &gameObject(), hideMap);
  else
    hideMap();
}

// The reverse of ShowBack: the map is switched on first, the backdrop fades out over it, and only
// then is the backdrop switched off and the points shown again.
void MainLocation::HideBack(float tmShow) {
  if (engine::Transform* b = backTr.get()) b->gameObject().SetActive(true);
  engine::Transform* gb = gamebacktr.get();
  if (gb) gb->gameObject().SetActive(true);
  engine::Transform* back01 = Child(gb, "Back01");
  if (back01) {
    back01->gameObject().SetActive(true);
    if (tweenMgr)
      for (auto* sr : back01->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(false))
        tweenMgr->SpriteAlpha(sr, 1.0f, 0.0f, tmShow);
  }
  engine::Ref<engine::Transform> gbRef = gamebacktr, b01 = back01, points = pointTr;
  auto done = [gbRef, b01, points] {
    if (engine::Transform* t = b01.get()) t->gameObject().SetActive(false);
    if (engine::Transform* t = gbRef.get()) t->gameObject().SetActive(false);
    if (engine::Transform* t = points.get()) t->gameObject().SetActive(true);
  };
  if (tweenMgr && tmShow > 0.0f)
    tweenMgr->Wait(tmShow, &gameObject(), done);
  else
    done();
}

// ---- level start --------------------------------------------------------------------------------

void MainLocation::OnPlayNext() {
  // Moves the camera to the next point, then starts the level after the player's index: index 11
  // means level 12. If that level's start graph has tasks to run, the task queue goes first;
  // otherwise the level start is requested at once.
  const Vector3 p = GetPointWorldPos(GetNextPointInfo());
  if (locMgr) locMgr->MoveCameraToPoint(p.x, p.y, 0.0f, -1, 0.0f, 0.35f);
  const int32_t index = dataMgr ? dataMgr->GetPlayerLevelIndex() : 0;
  if (PrepareLevelGraph(index + 1, LevelTriggerType::start)) {
    if (locMgr) locMgr->ActivateTaskNodeQueue();
  } else {
    ShowLevelStart();
  }
}

// Returns true only when the tap was used to start the next level. The tap must fall within
// kPointTapRadius of the next point, with no game started or requested, no window in the way and
// no camera scroll to a point.
bool MainLocation::OnMapTap(Vector3 world) {
  PointInfo* next = GetNextPointInfo();
  if (!next || !next->maintr || !matchMgr || !wndMgr || !locMgr) return false;
  const Vector3 p = next->maintr->position();
  const float dx = world.x - p.x, dy = world.y - p.y;
  // Compares squared distances, which saves the square root, and ignores z, so only the position
  // on the map plane counts.
  if (dx * dx + dy * dy > kPointTapRadius * kPointTapRadius) return false;
  if (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty()) return false;
  if (wndMgr->IsAnyActWndExists() || wndMgr->GetActiveWndType() != WndType::none || locMgr->IsToPointScroll()) return false;
  // The point plays as the panel's Play button does, through the same gate: a start refused later
  // (no coins, no ticket) would have slid the panel out for the camera move and left it there, with
  // the free coins out of reach.
  if (auto* panel = wndMgr->GetWindowObj<MainPanel>(); panel && wndMgr->IsWndActive<MainPanel>()) {
    panel->OnPlayFist();
    return true;
  }
  OnPlayNext();
  return true;
}

// Requests the next level. In the first location the request also asks for a life check and skips
// the level start window for the early levels; elsewhere the request keeps its own defaults.
void MainLocation::ShowLevelStart() {
  CDebug::Log("JOURNAL: Show Level Start");
  if (!matchMgr) return;
  ShowGameComponent* s = matchMgr->ShowGame();
  if (s && locType == LocType::Loc01) {
    s->nolevelstart = IsNoLevelStart();
    s->checklife = true;
  }
}

// True while the next level is below 12: index 10 means level 11 and gives true, index 11 means
// level 12 and gives false. Without player data the next level counts as 1.
bool MainLocation::IsNoLevelStart() { return (dataMgr ? dataMgr->GetPlayerLevelIndex() : 0) + 1 < 12; }

// Starts a level directly with the map for players still in core gameplay, without the start
// window or a life check. Returns false when it made no request.
bool MainLocation::StartCoreLevelOnStart() {
  if (!dataMgr || !matchMgr || !dataMgr->IsCoreGameplay()) return false;
  // A level asked for on the command line is dealt instead, once the map is shown.
  if (LocationStart::IsTrialPending()) return false;
  ShowGameComponent* s = matchMgr->ShowGame();
  if (!s) return false;
  s->nolevelstart = true;
  s->checklife = false;
  s->fast_play_level_num = dataMgr->GetPlayerLevelIndex();
  // Applies pending changes now, so that checks for ShowGameComponent made after this call see the
  // request.
  _world->ProcessDelayedUpdates();
  return true;
}

// ---- default windows ----------------------------------------------------------------------------

bool MainLocation::IsReadyToDefaultWnd() {
  // Tells whether the map is idle enough to open a window by itself: fully shown and interactive,
  // with no queued tasks, after-play check, camera scroll, waiting tip, window or busy match. It
  // is asked each frame, so a refusal only postpones the window.
  if (!locMgr || !wndMgr || !matchMgr) return false;
  LocationComponent* rec = locMgr->GetLocation(locId);
  if (!rec || rec->locActType != LocActType::show || rec->interactiveState != InteractiveState::start) return false;
  if (!_taskQueue->IsEmpty() || locMgr->IsCheckAftrePlay() || locMgr->IsCameraScroll()) return false;
  if (wndMgr->GetCustomTipsId() >= 0 || wndMgr->IsAnyActWndExists()) return false;
  if (wndMgr->IsWndActiveExists(WndType::tips)) return false;
  // A window or dialog ends the map's interactive state only once its template is in and it is
  // built: while it loads the map would offer its default windows (a tip it just closed) again.
  if (wndMgr->IsWndActiveExists(WndType::window) || wndMgr->IsWndActiveExists(WndType::dialog)) return false;
  return !matchMgr->IsBisyGame();
}

template <class T>
static bool Requested(WindowMgr& w) {
  return w.IsWndExists<T>() || w.IsActWndExists<T>();
}

namespace {
template <class T>
bool OpenOnce(WindowMgr& w, std::vector<WndClass>& opened) {
  // The class is noted before the window is created, and the note outlives the window. If the
  // player closes the gift window while gift_count is still 1, the next frame's check finds the
  // note and does not open it again.
  const WndClass c = WndClassOf<T>();
  if (std::find(opened.begin(), opened.end(), c) != opened.end()) return false;
  opened.push_back(c);
  w.CreateWindow<T>(WndType::window);
  return true;
}
}  // namespace

// Opens at most one window per call, in the order written: progress comparison, gift, daily bonus,
// chest tips, challenge. True stops the caller; the later ones get their turn in following calls,
// once the map is free again.
bool MainLocation::ShowDefaultWindows() {
  if (!dataMgr || !wndMgr) return false;
  if (dataMgr->need_compare_data && !Requested<PlayerProgress>(*wndMgr) && OpenOnce<PlayerProgress>(*wndMgr, openedDefaults_))
    return true;
  if (dataMgr->gift_count >= 1 && !Requested<Gift>(*wndMgr) && OpenOnce<Gift>(*wndMgr, openedDefaults_)) return true;
  if (dataMgr->IsDailyBonus() && !Requested<DailyBonus>(*wndMgr) && OpenOnce<DailyBonus>(*wndMgr, openedDefaults_))
    return true;
  for (int32_t tip : {6, 8}) {
    const bool full = tip == 6 ? dataMgr->IsStarChestFull() : dataMgr->IsLevelChestFull();
    // The two chest tips are not kept in openedDefaults_; what stops a repeat is the player data's
    // own record of active tips, together with the panel's waiting state.
    if (!wndMgr->IsWaitPlayMainPanelBtn() && full && !dataMgr->IsCustomTipsActive(tip)) {
      if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips")))
        if (auto d = CustomTipsData::GetTipsData(tip)) w->SetTipsData(*d);
      return true;
    }
  }
  if (dataMgr->GetChallengeId() >= 1 && !dataMgr->IsChallengeStartWndShow() && !Requested<ChalBegin>(*wndMgr)) {
    wndMgr->CreateWindow<ChalBegin>(WndType::window);
    // Saved with the player's data, so the challenge's opening window is not offered again after a
    // restart, whereas openedDefaults_ lasts only as long as this location object.
    dataMgr->SetChallengeStartWndShow(true);
    dataMgr->SaveData();
    return true;
  }
  return false;
}

// During a game only the progress comparison may interrupt. It shares openedDefaults_ with the
// map's list, so having been opened on the map it does not come back in the level.
bool MainLocation::ShowDefaultGameWindows() {
  if (!dataMgr || !wndMgr) return false;
  return dataMgr->need_compare_data && !Requested<PlayerProgress>(*wndMgr) &&
         OpenOnce<PlayerProgress>(*wndMgr, openedDefaults_);
}

// Opens the daily bonus on request. It does not consult openedDefaults_, so the window can be
// opened again here after the automatic offer was used, as long as the bonus is available and the
// map is free.
bool MainLocation::ShowDailyBonus() {
  if (!locMgr || !wndMgr || !matchMgr || !dataMgr) return false;
  LocationComponent* rec = locMgr->GetLocation(locId);
  if (!rec || rec->locActType != LocActType::show) return false;
  if (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty()) return false;
  if (wndMgr->IsAnyActWndExists() || wndMgr->GetCustomTipsId() >= 0 || !dataMgr->IsDailyBonus()) return false;
  wndMgr->CreateWindow<DailyBonus>(WndType::window);
  return true;
}

// Opens the tip that the window manager has waiting, if its id is above 0. True means the caller
// should do nothing more on this free screen.
bool MainLocation::ActivateCustomTips() {
  if (!wndMgr) return false;
  const int32_t id = wndMgr->GetCustomTipsId();
  if (id <= 0) return false;
  if (auto* w = wndMgr->CreateWindow<CustomTips>(WndType::tips, std::string("Tips")))
    if (auto d = CustomTipsData::GetTipsData(id)) w->SetTipsData(*d);
  return true;
}

void MainLocation::OnStartInteractive() {
  // The window system reports a free screen also while the map still loads: nothing opens before the
  // map is built (its first levels start with it, and then no default window may come first).
  if (!matchMgr || !locMgr || !wndMgr || !init) return;
  if (matchMgr->IsGameStarted() || !_world->GetFilter<ShowGameComponent>().IsEmpty()) return;
  // The flag is set only when no default window was opened. While one opens, each new free screen
  // comes back here to look for the next, and tips and tasks wait until the list is exhausted.
  if (!isfist_start_wnd_show) {
    if (ShowDefaultWindows()) return;
    isfist_start_wnd_show = true;
  }
  if (ActivateCustomTips()) return;
  const bool a = locMgr->IsCheckAftrePlay();
  // Called whether or not an after-play check is pending, since queued tasks have to start in both
  // cases. The pending state is read before it, and cleared only after both results were used.
  const bool b = locMgr->ActivateTaskNodeQueue();
  // After a level, the main panel is either blocked while tasks run or released for play. Without
  // a pending check, a panel with no tasks needs no change.
  if (a) {
    if (b) {
      wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
    } else {
      wndMgr->StopWaitPlayMainPanelBtn();
      wndMgr->StartInteractiveMainPanel();
    }
    locMgr->ClearCheckAfterPlay();
  } else if (b) {
    wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
  }
}

// ---- migration ----------------------------------------------------------------------------------

void MainLocation::CheckUnlockTask() {
  if (!dataMgr) return;
  // Replays the player's finished levels when the stored scheme version differs from this one. The
  // new version is stored first, so this happens once per version, and a player at index 0 has
  // nothing to replay.
  if (dataMgr->GetPlayerLocSchemeVersion(locType) == scheme_version) return;
  dataMgr->SetPlayerLocSchemeVersion(locType, scheme_version);
  const int32_t index = dataMgr->GetPlayerLevelIndex();
  if (index == 0) return;
  // One past the index, because MoveToLevel stores its argument minus 1: index 50 gives 51 and
  // ends at index 50 again. In the first location an index of 450 is cut to 401 and ends at 400.
  int32_t t = index + 1;
  // The first location's older schemes held at most 400 levels: a migration never goes past them.
  if (locType == LocType::Loc01) t = std::min(t, 401);
  MoveToLevel(t);
}

// Rebuilds the map's progress from nothing: clears the unlock data, activates the first node, then
// completes both graphs of each point below to_level, start before complete as in play. Points
// with a negative level number are skipped. The index ends at to_level - 1 and is saved.
void MainLocation::MoveToLevel(int32_t to_level) {
  if (!dataMgr) return;
  dataMgr->ClearPlayerDataOnUnlockTask();
  ActivateFistActiveNode();
  for (const PointInfo& p : pointarr) {
    if (p.level_num < 0 || p.level_num >= to_level) continue;
    CompleteLevelGraph(p.level_num, LevelTriggerType::start);
    CompleteLevelGraph(p.level_num, LevelTriggerType::complete);
  }
  dataMgr->SetPlayerLevelIndex(to_level - 1);
  dataMgr->SaveData();
}

void MainLocation::EditorMoveToLevel(int32_t to_level) {
  MoveToLevel(to_level);
  // Names its own location as the next one, so the switch sequence makes the map anew from the
  // progress just saved.
  if (locMgr) locMgr->StartNextLocation(locType, false);
}

// During a game the level is loaded into the running match after 0.1 s; the lambda takes the match
// pointer and not this object. From the map a play-only request is made, with the same four
// settings as LocationStart::StartTrial.
void MainLocation::EditorStartLevel(int32_t level_num) {
  if (!matchMgr) return;
  if (matchMgr->IsGameStarted()) {
    if (tweenMgr) {
      MatchMgr* m = matchMgr;
      tweenMgr->Wait(0.1f, &gameObject(), [m, level_num] { m->LoadAndStartGame(level_num); });
    }
    return;
  }
  if (ShowGameComponent* s = matchMgr->ShowGame()) {
    s->nolevelstart = true;
    s->starteditonly = true;
    s->checklife = false;
    s->fast_play_level_num = level_num;
  }
}

engine::Transform* MainLocation::GetForUIChild(const std::string& path) { return Child(forUITr.get(), path); }

// Gives null until Init has found the atlas, and also when the atlas was not among the loaded
// resources.
engine::Sprite* MainLocation::GetBaloonSprite(const std::string& name) {
  engine::SpriteAtlas* a = baloon_atlas.get();
  return a ? a->GetSprite(name) : nullptr;
}

void MainLocation::ClearChestRewardCheck() {
  // Goes from the last index down, so a deletion cannot shift an entity that is still to be
  // visited. The updates are applied afterwards, so the filter is empty when the method returns.
  for (int i = _chestReward->Count() - 1; i >= 0; --i) _world->DelEntity(_chestReward->GetEntity(i));
  _world->ProcessDelayedUpdates();
}
