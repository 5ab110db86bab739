/*
 * Drives the map camera once a frame from event callbacks, ECS filters and touch input.
 * LoadingSceneComplete or the first StartCameraScroll fetches the scene cameras into one shared
 * CameraComponent record, and Run does little beyond resizing until scrolling is enabled. Run then
 * settles on one mover per frame in a fixed order: queued jumps, scripted moves, a return after
 * overscroll, then finger drag and inertia. Drag state, pending returns and scripted moves live as
 * components, so each stage hands over to the next by adding or deleting entities, followed by
 * ProcessDelayedUpdates.
 */
#include "meta/camera/CameraScrollProcessing.h"

#include <algorithm>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/device/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/sound/SoundComponents.h"
#include "framework/tween/Easing.h"
#include "framework/windows/WindowMgr.h"
#include "match/MatchMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"

namespace Velk::Utilites {

using engine::Vector3;

namespace {
// A true distance, with the root taken, over x and y. Depth is ignored, so Run compares z
// separately.
float Dist2(Vector3 a, Vector3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }
}  // namespace

void CameraScrollProcessing::Initialize(engine::ecs::World& world) {
  _world = &world;
  init = inputEnabled = false;
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  matchMgr = WorldModelLocator::GetModelInstance<MatchMgr>();
  locMgr = WorldModelLocator::GetModelInstance<LocationMgr>();
  dataMgr = WorldModelLocator::GetModelInstance<DataMgr>();
  _cameras = &world.GetFilter<CameraComponent>();
  _shows = &world.GetFilter<ShowGameComponent>();
  _exits = &world.GetFilter<ExitGameComponent>();
  _games = &world.GetFilter<GameComponent>();
  _touch = &world.GetFilter<CameraScrollComponent>();
  _toPoint = &world.GetFilter<ToPointScrollComponent>();
  _immediate = &world.GetFilter<ToPointImmidiantlyComponent>();
  _locations = &world.GetFilter<LocationComponent>();
  _groundSize = &world.GetFilter<LocationComponent, LocationGetGroundSizeComponent>();
  _areaCheck = &world.GetFilter<AreaSoundCheckComponent>();
  _afterPlay = &world.GetFilter<AfterPlayMoveComponent>();
  _editor = &world.GetFilter<GameEditorComponent>();
  _backWait = &world.GetFilter<ScrollBackComponent, ScrollBackWaitComponent>();
  // A return record carrying the wait component shows up in _backWait and one without it in
  // _backRun. Removing that component in OnTapEnd is what sets the return going.
  _backRun = &world.GetFilter<ScrollBackComponent>(engine::ecs::Exc<ScrollBackWaitComponent>{});
  _allBacks = &world.GetFilter<ScrollBackComponent>();
  _limit = &world.GetFilter<ScrollLimitComponent>();
  _stop = &world.GetFilter<StopScrollComponent>();
  if (eventMgr) {
    // The ids are kept because the callbacks capture this and have to be removed in Destroy.
    getCameraScrollR = eventMgr->AddReceiver(nullptr, EventMsgType::LoadingSceneComplete,
                                             [this](engine::GameObject*, const std::any&) { OnGetCamera(); })->id;
    startScrollR = eventMgr->AddReceiver(nullptr, EventMsgType::StartCameraScroll,
                                         [this](engine::GameObject*, const std::any&) { OnStartScroll(); })->id;
    endScrollR = eventMgr->AddReceiver(nullptr, EventMsgType::EndCameraScroll,
                                       [this](engine::GameObject*, const std::any&) { OnEndScroll(); })->id;
  }
  // A height of 0 means no size has been applied yet. Run's resize check and the orientation event
  // in SetCamera2dSize both depend on it.
  scrHeigth = scrWidth = 0;
  editor_lock_orient = false;
}

void CameraScrollProcessing::Destroy() {
  if (!eventMgr) return;
  for (uint32_t* r : {&getCameraScrollR, &startScrollR, &endScrollR}) {
    // An id of 0 marks a receiver that is already gone, as OnGetCamera leaves its own after the
    // first scene load.
    if (*r) eventMgr->RemoveReceiver(*r);
    *r = 0;
  }
}

void CameraScrollProcessing::OnGetCamera() {
  GetCamera();
  if (eventMgr && getCameraScrollR) eventMgr->RemoveReceiver(getCameraScrollR);
  getCameraScrollR = 0;
}

// Looks the scene objects up by name and stores them in the record at index 0, which is reused on
// a second call. An object that is not found leaves its old fields in place.
void CameraScrollProcessing::GetCamera() {
  engine::GameObject* cam3d = engine::GameObject::Find("Camera3d");
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  engine::GameObject* events = engine::GameObject::Find("EventSystem");
  engine::GameObject* cam2d = engine::GameObject::Find("Camera2d");
  CameraComponent* rec = _cameras->IsEmpty() ? nullptr : &_cameras->Get<CameraComponent>(0);
  if (!rec) {
    rec = _world->Add<CameraComponent>(_world->NewEntity());
    rec->ismainlist = true;
    // The new record has to be in the _cameras filter before SetCamera2dSize below, which returns
    // early on an empty filter.
    _world->ProcessDelayedUpdates();
  }
  if (cam3d) {
    rec->camera3dTr = &cam3d->transform();
    rec->camera3d = cam3d->GetComponent<engine::Camera>();
  } else {
    engine::Log::Error("map camera Camera3d is missing");
  }
  if (cam2d) rec->camera2d = cam2d->GetComponent<engine::Camera>();
  if (canvas) {
    rec->canvas = canvas->GetComponent<engine::Canvas>();
    rec->raycaster = canvas->GetComponent<engine::GraphicRaycaster>();
  }
  if (events) rec->eventsys = events->GetComponent<engine::EventSystem>();
  cameraTr = rec->camera3dTr;
  cam = rec->camera3d;
  // Starting from the present position keeps the first frame from looking like a camera jump to
  // the sound check in Run.
  if (cam) oldcampos = cam->transform().position();
  SetCamera2dSize();
  init = true;
}

void CameraScrollProcessing::OnStartScroll() {
  if (!init) GetCamera();
  ClearTouches();
  inputEnabled = true;
}

void CameraScrollProcessing::OnEndScroll() {
  ClearTouches();
  inputEnabled = false;
}

// Walks backwards, so entities leaving the filter do not shift the ones still to be visited.
void CameraScrollProcessing::ClearTouches() {
  for (int i = _touch->Count() - 1; i >= 0; --i) _world->DelEntity(_touch->GetEntity(i));
  _world->ProcessDelayedUpdates();
}

void CameraScrollProcessing::ClearScrollBacks() {
  for (int i = _allBacks->Count() - 1; i >= 0; --i) _world->DelEntity(_allBacks->GetEntity(i));
}

// Width must not be 0; SetCamera2dSize checks that first. A 1000x2000 screen has a ratio of 2,
// 1.125 times 16:9, which gives 810 * 1.125 + 24 = 935.25 for the card field and 917 * 1.125,
// about 1031.6, for the map. A 1920x1080 screen gets 834 and 1024.
void CameraScrollProcessing::CameraSizes(int32_t width, int32_t height, float& camera2d, float& camera3d) {
  const float a = static_cast<float>(height) / static_cast<float>(width);
  camera2d = a > 1.7777778f ? a / 1.7777778f * 810.0f + 24.0f : 834.0f;
  if (a > 1.0001f && a < 1.4f)
    camera3d = 1011.0f;  // kept so: the step to the formula below (722.1 at 1.4) is the map art's own
  else if (a <= 1.0001f)
    camera3d = 1024.0f;
  else
    camera3d = a / 1.7777778f * 917.0f;
}

void CameraScrollProcessing::SetCamera2dSize() {
  if (_cameras->IsEmpty()) return;
  auto& rec = _cameras->Get<CameraComponent>(0);
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  if (w <= 0 || h <= 0) return;
  float s2 = 0.0f, s3 = 0.0f;
  CameraSizes(w, h, s2, s3);
  if (engine::Camera* c = rec.camera2d.get()) c->orthographicSize = s2;
  if (engine::Camera* c = rec.camera3d.get()) c->orthographicSize = s3;
  // The first sizing sends no event because scrHeigth is still 0. Later ones send it even when the
  // orientation itself has not changed.
  if (scrHeigth > 0 && eventMgr)
    eventMgr->AddSender(nullptr, EventMsgType::ChangeScreenOrientation,
                        h < w ? engine::ScreenOrientation::LandscapeLeft : engine::ScreenOrientation::Portrait);
  scrWidth = w;
  scrHeigth = h;
}

// The orthographic size is half the view height, so the camera centre must stay that far from both
// map ends. With mapY 5000 and size 917 the range is 917 to 4083: y 4200 gives v.y 4083 and false.
// x is always set to 0.
bool CameraScrollProcessing::GetCameraBounds(float, float y, float z, Vector3& v) {
  const float h = cam ? cam->orthographicSize : 0.0f;
  // On a map shorter than the view, mapY - h falls below h, and std::clamp is undefined for
  // reversed bounds. The max pins the camera at h instead.
  const float top = std::max(h, mapY - h);
  v = {0.0f, std::clamp(y, h, top), z};
  return h <= y && y <= mapY - h;
}

// With checkpos the camera is centred in x and clamped in y; without it the position is taken as
// given.
void CameraScrollProcessing::SetPos(float x, float y, float z, bool checkpos) {
  Vector3 p{x, y, z};
  if (checkpos) GetCameraBounds(x, y, z, p);
  if (engine::Camera* c = cam.get()) c->transform().SetPosition(p);
}

// True while y lies outside the map by less than kOverscroll. With size 917 and mapY 5000 that is
// between 617 and 917, or between 4083 and 4383, ends excluded.
bool CameraScrollProcessing::IsScrollBackBounds(float, float y, float) {
  const float h = cam ? cam->orthographicSize : 0.0f;
  return (y < h && h - y < kOverscroll) || (y > mapY - h && y - (mapY - h) < kOverscroll);
}

// Callers must test the result: on failure y is 0, and nearly every camera position would count as
// above the lock.
bool CameraScrollProcessing::TryGetScrollLockY(float& y) {
  if (_limit->IsEmpty()) {
    // A map without a fog line is not locked anywhere; said once rather than on every step.
    if (!lockMissingLogged_) engine::Log::Error("scroll can't get scroll lock cmp");
    lockMissingLogged_ = true;
    y = 0.0f;
    return false;
  }
  y = _limit->Get<ScrollLimitComponent>(0).world_pos_y;
  return true;
}

// Sound is at full strength up to a size of 450 + 370 * 0.4 = 598 and falls evenly to 0.5 at 820.
// A size of 709 is halfway and gives 0.75; larger sizes stay at 0.5.
float CameraScrollProcessing::GetSoundZoomLerp() {
  const float m = minzoom + (dzoom - minzoom) * 0.4f;
  const float s = cam ? cam->orthographicSize : 0.0f;
  if (s <= m) return 1.0f;
  const float t = std::clamp((s - m) / (dzoom - m), 0.0f, 1.0f);
  return 1.0f + (0.5f - 1.0f) * t;
}

// One key press does one thing: an open tip swallows it, otherwise the active window closes,
// otherwise a running match is paused, otherwise the quit window opens.
void CameraScrollProcessing::OnEscape() {
  if (!wndMgr) return;
  if (wndMgr->IsWndActiveExists(WndType::tips)) return;
  const WndType active = wndMgr->GetActiveWndType();
  if (active != WndType::none) {
    wndMgr->CloseShowWnd(active);
    return;
  }
  if (matchMgr && matchMgr->IsGame()) {
    if (matchMgr->IsBisyGame() || (dataMgr && dataMgr->IsCoreGameplay()) || !_editor->IsEmpty()) return;
    if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::GamePause);
    return;
  }
  if (matchMgr && !matchMgr->IsGameStarted()) wndMgr->CreateWindow<ConfirmQuit>(WndType::window);
}

// Every drag step past an edge rewrites the same waiting record, so a long overscroll leaves one
// return and not a queue of them.
ScrollBackComponent* CameraScrollProcessing::PendingScrollBack() {
  if (!_backWait->IsEmpty()) return &_backWait->Get<ScrollBackComponent>(0);
  const engine::ecs::Entity e = _world->NewEntity();
  auto* r = _world->Add<ScrollBackComponent>(e);
  *r = ScrollBackComponent{};
  _world->Add<ScrollBackWaitComponent>(e);
  _world->ProcessDelayedUpdates();
  return r;
}

// A touch over the UI creates no touch record, which makes OnTapHover ignore the rest of that
// gesture. Waiting returns are dropped in either case.
void CameraScrollProcessing::OnTapStart(Vector3 p) {
  if (!wndMgr || !wndMgr->IsPointerOverUI()) {
    CameraScrollComponent* r = _touch->IsEmpty() ? nullptr : &_touch->Get<CameraScrollComponent>(0);
    if (!r) {
      r = _world->Add<CameraScrollComponent>(_world->NewEntity());
      *r = CameraScrollComponent{};
      _world->ProcessDelayedUpdates();
    }
    r->tapdownpos = r->taplastpos = p;
    velocity = 0.0f;
    startInertia = false;
  }
  ClearScrollBacks();
  _world->ProcessDelayedUpdates();
}

// Moves the camera against the finger's step in world space, so the map stays under the finger.
// The step ends in one of three cases: past the scroll lock, on the map, or past a map end. The
// first and last also prepare a return for OnTapEnd to release.
void CameraScrollProcessing::OnTapHover(Vector3 p, float dt) {
  if (_touch->IsEmpty() || !cam) return;
  auto& r = _touch->Get<CameraScrollComponent>(0);
  const Vector3 last = r.taplastpos;
  r.taplastpos = p;
  // OnTapEnd reads this last step to tell a flick from a finger that had stopped before lifting.
  r.lastscrdist = Dist2(last, p);
  const Vector3 wp = cam->ScreenToWorldPoint(p), wl = cam->ScreenToWorldPoint(last);
  const Vector3 delta{wp.x - wl.x, wp.y - wl.y, 0.0f};
  const Vector3 c = cam->transform().position();
  const Vector3 target{c.x - delta.x, c.y - delta.y, c.z};
  Vector3 v;
  const bool inside = GetCameraBounds(target.x, target.y, target.z, v);
  float lock = 0.0f;
  const bool hasLock = TryGetScrollLockY(lock);
  const float h = cam->orthographicSize;
  Vector3 next = c;
  if (inside && hasLock && v.y > lock) {
    // With a lock at 2000, a target of 2200 is followed and will slide back to 2000, while 2300 or
    // more leaves the camera where it is.
    next = v.y - lock < kOverscroll ? Vector3{0.0f, v.y, c.z} : c;
    velocity = 0.0f;
    ScrollBackComponent* b = PendingScrollBack();
    b->cam_pos = next;
    b->to_pos = {next.x, lock, next.z};
    b->tmscroll = kReturnTime;
    b->curtmscroll = 0.0f;
    b->init = false;
  } else if (inside) {
    // Speed is in world units per fiftieth of a second: 10 units in 0.02 s gives 10, the same
    // distance in 0.01 s gives 20.
    float s = dt > 0.0f ? Dist2(wl, wp) / (dt * 50.0f) : 0.0f;
    // Blends towards the new speed so one uneven frame does not decide the coasting. At dt 0.02
    // the share is 0.2, so 10 followed by 20 gives 12.
    if (velocity > 0.0f) s = velocity + (s - velocity) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
    velocity = s;
    const Vector3 d{p.x - last.x, p.y - last.y, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    dir = len > 0.0f ? Vector3{d.x / len, d.y / len, 0.0f} : Vector3{};
    startinbounds = true;
    // Back on the map, the return prepared by an earlier overscroll step no longer applies.
    ClearScrollBacks();
    _world->ProcessDelayedUpdates();
    next = v;
  } else {
    next = IsScrollBackBounds(target.x, target.y, target.z) ? Vector3{0.0f, target.y, c.z} : c;
    velocity = 0.0f;
    ScrollBackComponent* b = PendingScrollBack();
    b->cam_pos = next;
    b->tmscroll = kReturnTime;
    b->init = false;
    // The return always ends on the map: back to the nearer bound, also when the camera stayed inside.
    b->to_pos = {next.x, std::clamp(next.y, h, std::max(h, mapY - h)), next.z};
  }
  cam->transform().SetPosition(next);
}

// Lifting and cancelling the touch end up here alike. A tap or a nearly still finger stops the
// camera; otherwise the speed left by OnTapHover carries on in RunInertia.
void CameraScrollProcessing::OnTapEnd() {
  startInertia = true;
  bool tap = false;
  Vector3 tapAt;
  if (!_touch->IsEmpty()) {
    auto& r = _touch->Get<CameraScrollComponent>(0);
    // Compares the first and last points, not the path, so a drag that comes back to its start
    // also counts as a tap.
    tap = Dist2(r.tapdownpos, r.taplastpos) < kTapDist;
    tapAt = r.tapdownpos;
    if (tap || r.lastscrdist < kLastStepDist) {
      startInertia = false;
      velocity = 0.0f;
    }
  }
  // A tap on the map (not a drag) may be on the next level's point: that level starts.
  if (tap && cam && locMgr)
    if (MainLocation* map = locMgr->GetCurrentLocObj<MainLocation>()) map->OnMapTap(cam->ScreenToWorldPoint(tapAt));
  // Dropping the wait component moves the return into _backRun, and the next Run starts it.
  for (int i = _backWait->Count() - 1; i >= 0; --i) _world->Del<ScrollBackWaitComponent>(_backWait->GetEntity(i));
  for (int i = _touch->Count() - 1; i >= 0; --i) _world->DelEntity(_touch->GetEntity(i));
  _world->ProcessDelayedUpdates();
}

void CameraScrollProcessing::RunScrollBack(float dt) {
  auto& b = _backRun->Get<ScrollBackComponent>(0);
  b.curtmscroll += dt;
  const float t = b.tmscroll > 0.0f ? std::min(1.0f, b.curtmscroll / b.tmscroll) : 1.0f;
  if (cam) cam->transform().SetPosition(Lerp(b.cam_pos, b.to_pos, Easing::EaseTween(Easing::Ease::EaseOutQuad, t)));
  if (b.curtmscroll >= b.tmscroll) {
    // Deletes the record b refers to, so b must not be used after this.
    ClearScrollBacks();
    _world->ProcessDelayedUpdates();
  }
}

// Coasts along the last drag direction until the speed drops below 0.01, the scroll lock is passed
// or a map bound is hit.
void CameraScrollProcessing::RunInertia(float dt) {
  if (!startInertia || velocity < 0.01f || !cam) return;
  const Vector3 c = cam->transform().position();
  const Vector3 target{c.x - dir.x * velocity, c.y - dir.y * velocity, c.z};
  Vector3 v;
  const bool inside = GetCameraBounds(target.x, target.y, target.z, v);
  cam->transform().SetPosition(v);
  float lock = 0.0f;
  const bool hasLock = TryGetScrollLockY(lock);
  if ((hasLock && v.y > lock) || (startinbounds && !inside))
    velocity = 0.0f;
  else
    velocity = velocity * std::pow(0.12f, dt);
}

// Plays scripted moves one at a time, lowest id first, each through a wait, a move and a closing
// step. Must be called with at least one request queued.
void CameraScrollProcessing::RunToPoint(float dt) {
  int best = 0;
  for (int i = 1; i < _toPoint->Count(); ++i)
    if (_toPoint->Get<ToPointScrollComponent>(i).id < _toPoint->Get<ToPointScrollComponent>(best).id) best = i;
  auto& r = _toPoint->Get<ToPointScrollComponent>(best);
  velocity = 0.0f;
  if (r.tmCurWait < r.tmWait) {
    r.tmCurWait += dt;
    return;
  }
  // A move time of 0 skips this block, so the division below never sees 0.
  if (r.tmCurMove < r.tmMove) {
    r.tmCurMove += dt;
    const float t = std::min(1.0f, r.tmCurMove / r.tmMove);
    const Vector3 p = Lerp(r.startpoint, r.endpoint, Easing::EaseTween(r.ease, t));
    SetPos(p.x, p.y, p.z, true);
    return;
  }
  // Runs on the call after the move time is used up: it sets the exact end point, within the map
  // bounds, and reports the position for sound before the request is deleted.
  SetPos(r.endpoint.x, r.endpoint.y, r.endpoint.z, true);
  if (cam) {
    auto* s = _world->Add<DeltaSoundComponent>(_world->NewEntity());
    s->pos = cam->transform().position();
    s->zoomk = GetSoundZoomLerp();
  }
  _world->DelEntity(_toPoint->GetEntity(best));
  _world->ProcessDelayedUpdates();
}

void CameraScrollProcessing::Run() {
  // Checked before inputEnabled, so a resized screen is handled while scrolling is off too.
  if (scrHeigth > 0 && (engine::Screen::width() != scrWidth || engine::Screen::height() != scrHeigth)) SetCamera2dSize();
  if (!inputEnabled) return;
  const float dt = engine::Time::deltaTime();
  if (!_groundSize->IsEmpty()) {
    const auto& loc = _groundSize->Get<LocationComponent>(0);
    mapX = loc.groundSize.x;
    mapY = loc.groundSize.y;
    // The marker makes the size a one-time read; until the next one mapX and mapY keep their
    // values.
    _world->Del<LocationGetGroundSizeComponent>(_groundSize->GetEntity(0));
    _world->ProcessDelayedUpdates();
  }
  for (int i = _immediate->Count() - 1; i >= 0; --i) {
    // Copied because the entity is deleted below. With several jumps queued, the one at index 0 is
    // applied last and wins.
    const auto r = _immediate->Get<ToPointImmidiantlyComponent>(i);
    SetPos(r.pos.x, r.pos.y, r.pos.z, r.check_pos);
    _world->DelEntity(_immediate->GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape) && _toPoint->IsEmpty()) {
    OnEscape();
    velocity = 0.0f;
  }
  const bool matchRuns = !_games->IsEmpty();
  const bool matchShown = !_shows->IsEmpty();
  // During a match a scripted move waits in its filter unless a ShowGameComponent is present.
  if (!_toPoint->IsEmpty() && (!matchRuns || matchShown)) {
    RunToPoint(dt);
    // A return left from an earlier drag would pull the camera away from where the script put it.
    ClearScrollBacks();
    _world->ProcessDelayedUpdates();
    return;
  }
  if (matchShown || matchRuns || !_exits->IsEmpty()) {
    velocity = 0.0f;
    ClearTouches();
    return;
  }
  if (!_toPoint->IsEmpty() || !_afterPlay->IsEmpty() || !_stop->IsEmpty()) return;
  // A running return comes before touch, so a finger landing meanwhile is not read until the
  // camera is back.
  if (!_backRun->IsEmpty()) {
    RunScrollBack(dt);
    return;
  }
  if (engine::Input::touchCount() == 1) {
    const engine::Touch t = engine::Input::GetTouch(0);
    const Vector3 p{t.position.x, t.position.y, 0.0f};
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
      OnTapEnd();
    else if (t.phase == engine::TouchPhase::Moved)
      OnTapHover(p, dt);
    else if (t.phase == engine::TouchPhase::Began && _touch->IsEmpty())
      OnTapStart(p);
  }
  // Runs after the touch handling, so a flick starts coasting in the frame the finger lifts.
  RunInertia(dt);
  if (cam) {
    const Vector3 c = cam->transform().position();
    // The comparison is with the last frame that got this far, so a scripted move is reported as
    // one step afterwards. An area check forces a report from a still camera.
    if (Dist2(c, oldcampos) > 1.0f || std::fabs(c.z - oldcampos.z) > 1.0f || !_areaCheck->IsEmpty()) {
      auto* s = _world->Add<DeltaSoundComponent>(_world->NewEntity());
      s->pos = c;
      s->zoomk = GetSoundZoomLerp();
    }
    for (int i = _areaCheck->Count() - 1; i >= 0; --i) _world->DelEntity(_areaCheck->GetEntity(i));
    _world->ProcessDelayedUpdates();
    oldcampos = c;
  }
}

}  // namespace Velk::Utilites
