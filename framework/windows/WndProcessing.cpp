/*
 * Run first turns pending requests into live records and starts their loads; later runs build each
 * window once its load is ready and pass its state to the window object. The same pass decides
 * whether a window session is open, and only then are the planes stepped, since their fade
 * direction depends on that session state. Requests, windows, fades and blurs are all records on
 * world entities, so the steps pass work to one another by adding and deleting records.
 * OnStartLoading must have bound the root canvas through GetRoot before a window can be placed
 * under it.
 */
#include "framework/windows/WndProcessing.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/math/Mathf.h"
#include "engine/res/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/GameEditorPosComponent.h"
#include "framework/windows/BaseWindow.h"
#include "framework/core/IPlayerData.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/IWndMatch.h"
#include "framework/windows/WindowMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;

// Any manager may come back null here, so the handlers and Run test those they need before use. A
// receiver id of 0 stands for "not registered".
void WndProcessing::Init(engine::ecs::World& world) {
  _world = &world;
  loadMgr = WorldModelLocator::GetModelInstance<LoadMgr>();
  eventMgr = WorldModelLocator::GetModelInstance<EventMgr>();
  wndMgr = WorldModelLocator::GetModelInstance<WindowMgr>();
  matchMgr = WorldModelLocator::GetModelInterface<IWndMatch>();
  tweenMgr = WorldModelLocator::GetModelInstance<TweenMgr>();
  _acts = &world.GetFilter<WndActComponent>();
  _wnds = &world.GetFilter<WndComponent>();
  _backPlanes = &world.GetFilter<BackPlaneComponent>();
  _frontPlanes = &world.GetFilter<FrontPlaneComponent>();
  _waits = &world.GetFilter<WndWaitComponent>();
  _waitConsoles = &world.GetFilter<WaitConsoleComponent>();
  _refresh = &world.GetFilter<::UIDataRefreshComponent>();
  _blurs = &world.GetFilter<BlurCamera3dComponent>();
  if (eventMgr) {
    if (auto* r = eventMgr->AddReceiver(nullptr, EventMsgType::LoadingSceneInit,
                                        [this](engine::GameObject* from, const std::any&) { OnStartLoading(from); }))
      sceneInitR = r->id;
    if (auto* r = eventMgr->AddReceiver(nullptr, EventMsgType::NewLocalizationReady,
                                        [this](engine::GameObject*, const std::any&) { OnLocalization(); }))
      localizationR = r->id;
  }
  if (wndMgr) wndSession = &wndMgr->GetSessionComponent();
  tmMoveBack = 0.6f;
  // The blur camera's template is loaded on the first blur request: most runs never blur, and
  // worlds made without the engine's render types would only log its load failing.
}

// OnStartLoading drops the scene-init receiver itself, so it is removed here only when that event
// never came.
void WndProcessing::Destroy() {
  if (eventMgr && sceneInitR != 0 && !startLoadingDone_) eventMgr->RemoveReceiver(sceneInitR);
  sceneInitR = 0;
}

// The record is fetched again on each call, so callers do not depend on the pointer stored in
// Init. There is no null check on wndMgr: the callers are reached from Run, which returns early
// without it.
WndSessionComponent& WndProcessing::Session() {
  wndSession = &wndMgr->GetSessionComponent();
  return *wndSession;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void WndProcessing::OnStartLoading(engine::GameObject* sender) {
  if (startLoadingDone_) return;
  // The flag goes up before any loading, so a repeated event, even one raised by the work below,
  // returns at once.
  startLoadingDone_ = true;
  if (loadMgr && wndMgr) {
    // dynamic_cast passes null through, so a resource that is absent or of another type leaves the
    // atlas pointer null instead of failing here.
    wndMgr->uiAtlas = dynamic_cast<engine::SpriteAtlas*>(loadMgr->GetResourse("Windows/Atlas/AtlasUI"));
    wndMgr->uiAtlasCompress = dynamic_cast<engine::SpriteAtlas*>(loadMgr->GetResourse("Windows/Atlas/AtlasUICompress"));
    wndMgr->coinsAnimAtlas = dynamic_cast<engine::SpriteAtlas*>(loadMgr->GetResourse("Windows/Atlas/AtlasCoinsAnim"));
    wndMgr->PrepareSpritesCompress();
    wndMgr->locAtlas = dynamic_cast<engine::SpriteAtlas*>(loadMgr->GetResourse("Windows/Atlas/AtlasLocIcons"));
    if (auto* match = WorldModelLocator::GetModelInterface<IWndMatch>()) {
      match->SetGameAtlas(dynamic_cast<engine::SpriteAtlas*>(loadMgr->GetResourse("Field/AtlasField")));
      match->PrepareCardSprite();
    }
  }
  // The root is bound before the Loading window is requested, because BuildWindow parents windows
  // to rootCanvasTr.
  GetRoot(sender);
  if (wndMgr) {
    if (const WindowClassInfo* loading = WindowClasses::Find("Loading"))
      wndMgr->GetOrCreateWindow(*loading, WndType::window, 0, "");
    else
      engine::Log::Error("wnd problem: the window class Loading is not registered");
  }
  if (eventMgr && sceneInitR != 0) eventMgr->RemoveReceiver(sceneInitR);
  sceneInitR = 0;
}

// Without a canvas object or a window manager nothing is bound. When a plane child is absent its
// image reference is left as it was, and the fade code then works on the stored colour alone.
void WndProcessing::GetRoot(engine::GameObject* go) {
  if (!go || !wndMgr) return;
  CameraComponent* cam = wndMgr->GetCameraCmp();
  if (!cam) {
    cam = _world->Add<CameraComponent>(_world->NewEntity());
    cam->ismainlist = true;
    _world->ProcessDelayedUpdates();
  }
  rootCanvasTr = &go->transform();
  cam->canvas = go->GetComponent<engine::Canvas>();

  if (engine::Transform* back = go->transform().Find("BackPlane")) {
    backPlaneImg = back->gameObject().GetComponent<engine::Image>();
    backPlaneColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    if (engine::Image* img = backPlaneImg.get()) img->color = backPlaneColor;
    engine::EventTrigger* trigger = back->gameObject().GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = back->gameObject().AddComponent<engine::EventTrigger>();
    // Clearing first leaves a single click entry, so binding the same canvas again cannot make one
    // click close two windows.
    trigger->triggers.clear();
    trigger->AddEntry(engine::EventTriggerType::PointerClick, [this](engine::PointerEventData&) { OnBackPlaneClick(); });
    // The plane stays inactive until EnableBackPlane opens a session, so it is not in the way
    // while no window is up.
    back->gameObject().SetActive(false);
  } else {
    engine::Log::Error("wnd problem: the root canvas has no BackPlane");
  }
  if (engine::Transform* front = go->transform().Find("FrontPlane")) {
    frontPlaneImg = front->gameObject().GetComponent<engine::Image>();
    frontPlaneColor = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    if (engine::Image* img = frontPlaneImg.get()) img->color = frontPlaneColor;
    front->gameObject().SetActive(false);
  } else {
    engine::Log::Error("wnd problem: the root canvas has no FrontPlane");
  }
}

void WndProcessing::OnLocalization() {
  for (auto c = _wnds->Backward(); c.Next();)
    if (BaseWindow* w = _wnds->Get<WndComponent>(c.Index()).obj.get()) w->OnLocalization();
}

// A dialog is tried only when the call for a window returns false, so one click does not ask for
// both.
void WndProcessing::OnBackPlaneClick() {
  CDebug::Log("OnBackPlaneClick");
  if (!wndMgr) return;
  if (!wndMgr->CloseShowWnd(WndType::window)) wndMgr->CloseShowWnd(WndType::dialog);
}

// ---------------------------------------------------------------------------------------------
// Activation and building

void WndProcessing::TakeSnapshot(LiveSnapshot& snap) {
  // Cleared in place: the class list keeps its room from frame to frame.
  std::fill(std::begin(snap.activeKind), std::end(snap.activeKind), false);
  snap.classes.clear();
  snap.loading = false;
  const WindowClassInfo* loading = WindowClasses::Find("Loading");
  for (int i = 0; i < _wnds->Count(); ++i) {
    const WndComponent& w = _wnds->Get<WndComponent>(i);
    const auto kind = static_cast<size_t>(w.wndtype);
    // The bound check protects the eight slots; the defined kinds run from 0 to 7 and all fit.
    if (kind < std::size(snap.activeKind) && WindowMgr::IsWndActive(w.acttype)) snap.activeKind[kind] = true;
    // Classes are listed whatever state their window is in, unlike activeKind, so a hidden console
    // still blocks a second one of its class.
    snap.classes.push_back(w.stype);
    if (loading && w.stype == loading->type) snap.loading = true;
  }
}

// The answer rests on the snapshot alone, so records made earlier in the same pass do not count. A
// window and a dialog block only their own kind: with one window active, a dialog request passes
// and a second window request waits. Refused requests stay in the filter and are asked again next
// run.
bool WndProcessing::ActivateWindow(const WndActComponent& act, const LiveSnapshot& snap) const {
  // The modulo leaves the defined kinds unchanged and keeps a stray value inside the array.
  const bool kindActive = snap.activeKind[static_cast<size_t>(act.wndtype) % std::size(snap.activeKind)];
  switch (act.wndtype) {
    case WndType::window:
    case WndType::dialog: return !kindActive;
    case WndType::console:
      return std::find(snap.classes.begin(), snap.classes.end(), act.stype) == snap.classes.end();
    case WndType::tips:
    // Tips and lock screens also wait while a Loading window has a live record, even one that is
    // not shown.
    case WndType::lockscreen: return !kindActive && !snap.loading;
    // The remaining kinds have no activation rule, so their requests stay pending.
    default: return false;
  }
}

// Moves a request into a live record on a new entity and starts the load of its template. The
// request is deleted at the end, so the caller must not read `act` afterwards.
void WndProcessing::Activate(Entity reqEntity, WndActComponent& act) {
  Entity e = _world->NewEntity();
  activated_.push_back(e);
  WndComponent& w = *_world->Add<WndComponent>(e);
  w.stype = act.stype;
  w.wndtype = act.wndtype;
  w.obj = act.obj;
  w.id = act.id;
  w.prevId = act.prevId;
  w.interactiveState = act.interactiveState;
  w.startstate = act.startstate;
  w.acttype = WndActType::loading;
  if (BaseWindow* obj = w.obj.get()) obj->SetParam(w.id, _world);
  w.wndname = act.assetname;
  // The load is tied to the window's own entity, which is how Run and BuildWindow later find its
  // LoadActComponent. The name has to be set first because the path is made from it.
  loadMgr->CreateResourceLoadActComponent(WindowMgr::GetWndResPath(w.wndname), e);

  act.obj.reset();
  act.assetname.clear();
  _world->Del<WndActComponent>(reqEntity);
}

// Run calls this once the load is ready. A missing template or window object does not stop it: the
// record is still marked ready and gets its start state, so it does not hang in loading.
void WndProcessing::BuildWindow(Entity e, WndComponent& w) {
  LoadActComponent* load = _world->TryGet<LoadActComponent>(e);
  BaseWindow* obj = w.obj.get();
  if (obj) {
    engine::GameObject& go = obj->gameObject();
    // Added before the cast further down, which needs a RectTransform to stretch the window over
    // the canvas.
    go.AddComponent<engine::RectTransform>();
    if (!go.GetComponent<engine::CanvasRenderer>()) go.AddComponent<engine::CanvasRenderer>();
    if (auto* tpl = load ? dynamic_cast<engine::GameObject*>(load->obj.get()) : nullptr) {
      if (engine::GameObject* body = engine::Instantiate(*tpl, &go.transform(), false)) {
        engine::Transform& bt = body->transform();
        if (auto* rt = dynamic_cast<engine::RectTransform*>(&bt)) rt->anchoredPosition = engine::Vector2::zero;
        else bt.SetLocalPosition(engine::Vector3::zero);
      }
    }
    go.transform().SetParent(rootCanvasTr.get(), false);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&go.transform())) {
      // Anchors at opposite corners with zero offsets make the window exactly as large as its
      // parent and let it follow a resize.
      rt->anchorMin = engine::Vector2(0.0f, 0.0f);
      rt->anchorMax = engine::Vector2(1.0f, 1.0f);
      rt->pivot = engine::Vector2(0.5f, 0.5f);
      rt->SetOffsetMin(engine::Vector2::zero);
      rt->SetOffsetMax(engine::Vector2::zero);
    }
    // The object stays inactive until SetStatus gets the start state, which happens later in the
    // same pass of Run.
    go.SetActive(false);
  }
  // Leaving the `load` state is what keeps Run from building this window again in the next run.
  if (load) load->acttype = LoadActType::removeloadentity;
  w.acttype = w.startstate == WndStartState::show ? WndActType::show : WndActType::hide;
  w.ready = true;
}

// ---------------------------------------------------------------------------------------------
// Back plane

float WndProcessing::BackAlpha() const {
  const engine::Image* img = backPlaneImg.get();
  return img ? img->color.a : backPlaneColor.a;
}

// Both copies are written, and the image keeps its own red, green and blue.
void WndProcessing::SetBackAlpha(float a) {
  backPlaneColor.a = a;
  if (engine::Image* img = backPlaneImg.get()) {
    engine::Color c = img->color;
    c.a = a;
    img->color = c;
  }
}

// Opens the session or switches the plane's look: `colored` dims it to kBackAlpha for a window,
// otherwise it fades to clear for a dialog. If the session is open with the same look, no fade is
// restarted and just the last window id changes.
void WndProcessing::EnableBackPlane(uint32_t id, bool colored) {
  // StepBackPlane stands still while a wait record exists, so these go before a new fade is set
  // up.
  for (int i = _waits->Count() - 1; i >= 0; --i) _world->DelEntity(_waits->GetEntity(i));
  WndSessionComponent& session = Session();
  const bool starting = session.state == WndSessionState::start;
  if (starting || colored != last_colored) {
    const float alpha = BackAlpha();
    BackPlaneComponent* plane = nullptr;
    // A fade already running is redirected rather than joined by a second one. The Has test skips
    // entries whose record is already gone.
    for (int i = _backPlanes->Count() - 1; i >= 0 && !plane; --i)
      if (_world->Has<BackPlaneComponent>(_backPlanes->GetEntity(i))) plane = &_backPlanes->Get<BackPlaneComponent>(i);
    if (plane) {
      // Turns the current alpha back into a time on the upward fade: at alpha 0.25 of 0.5 this
      // gives 0.3 of 0.6 seconds, so the dimming goes on from where it stands.
      plane->curMoveTime = tmMoveBack * InverseLerp(0.0f, kBackAlpha, alpha);
    } else {
      plane = _world->Add<BackPlaneComponent>(_world->NewEntity());
      plane->curMoveTime = 0.0f;
    }
    plane->downonly = !colored;
    // The same on the downward fade: alpha 0.1 gives 0.8 of the way, or 0.48 seconds. A dialog
    // that opens a session at alpha 0 gets the full 0.6 and is finished by the next step that adds
    // time.
    if (!colored) plane->curMoveTime = tmMoveBack * InverseLerp(kBackAlpha, 0.0f, alpha);
    // Only the start of a session stops the location; a recolouring within one sends nothing.
    if (starting && eventMgr) eventMgr->AddSender(nullptr, EventMsgType::EndLocationInteractive);
  }
  // Done even when no fade is set up. Under a dialog the plane is clear but stays active, so it
  // can still take the click that closes the dialog.
  if (engine::Image* img = backPlaneImg.get()) img->gameObject().SetActive(true);
  // The state reads the other way round from what one may expect: `end` holds while windows are
  // up, and `start` means that no session is open.
  session.state = WndSessionState::end;
  session.lastActivatedWndId = id;
  last_colored = colored;
}

// Run calls this in each run without an active or pending window. The state test lets the fade and
// the message happen once, on the run that closes the session; later calls just reset the fields.
void WndProcessing::EndSession() {
  WndSessionComponent& session = Session();
  if (session.state == WndSessionState::end) {
    const float alpha = BackAlpha();
    BackPlaneComponent* plane = nullptr;
    for (int i = _backPlanes->Count() - 1; i >= 0 && !plane; --i)
      if (_world->Has<BackPlaneComponent>(_backPlanes->GetEntity(i))) plane = &_backPlanes->Get<BackPlaneComponent>(i);
    if (plane) {
      plane->curMoveTime = tmMoveBack * InverseLerp(kBackAlpha, 0.0f, alpha);
    } else {
      plane = _world->Add<BackPlaneComponent>(_world->NewEntity());
      plane->curMoveTime = 0.0f;
    }
    // The `start` state set below already selects the downward fade, so the flag is not needed for
    // it.
    plane->downonly = false;
    // After a dialog the plane is already clear, and a fade from 0 would begin at kBackAlpha and
    // flash. Setting the full time makes the next step finish at once and hide the plane.
    if (alpha < 0.01f) plane->curMoveTime = tmMoveBack;
    if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::StartLocationInteractive);
    wndMgr->initwmd = 0;
  }
  session.state = WndSessionState::start;
  session.lastActivatedWndId = 0;
  last_colored = false;
}

void WndProcessing::StepBackPlane(float dt) {
  // Returning before time is added lets a held fade go on later from the same point.
  if (_waits->Count() > 0) return;
  const WndSessionState state = Session().state;
  for (int i = _backPlanes->Count() - 1; i >= 0; --i) {
    Entity e = _backPlanes->GetEntity(i);
    if (!_world->Has<BackPlaneComponent>(e)) continue;
    BackPlaneComponent& p = _backPlanes->Get<BackPlaneComponent>(i);
    p.curMoveTime += dt;
    const float t = p.curMoveTime / tmMoveBack;
    float alpha;
    if (p.downonly || state == WndSessionState::start) alpha = Lerp(kBackAlpha, 0.0f, t);
    else alpha = Lerp(0.0f, kBackAlpha, t);
    // At the end the exact target replaces the computed value, so a long frame leaves no
    // remainder. In an open session the plane stays active; otherwise it is switched off.
    if (p.curMoveTime > tmMoveBack) {
      if (state == WndSessionState::end) {
        alpha = kBackAlpha;
      } else {
        alpha = 0.0f;
        if (engine::Image* img = backPlaneImg.get()) img->gameObject().SetActive(false);
      }
      // Comes after the session branch because a dialog's plane must end clear although the
      // session is still open.
      if (p.downonly) alpha = 0.0f;
      _world->DelEntity(e);
    }
    SetBackAlpha(alpha);
    // One record is advanced per run, the last valid one in the filter.
    break;
  }
}

// Works on the first valid record and keeps its progress in frontPlaneColor, so timing runs on
// even without an image.
void WndProcessing::StepFrontPlane(float dt) {
  for (int i = 0; i < _frontPlanes->Count(); ++i) {
    if (!_world->Has<FrontPlaneComponent>(_frontPlanes->GetEntity(i))) continue;
    FrontPlaneComponent& p = _frontPlanes->Get<FrontPlaneComponent>(i);
    engine::Image* img = frontPlaneImg.get();
    const float from = p.enable ? 0.0f : kFrontAlpha;
    const float to = p.enable ? kFrontAlpha : 0.0f;
    // A time near zero marks a fresh record. Its start is taken from the present alpha: fading in
    // from 0.35 of 0.7 begins at 0.2 of 0.4 seconds, so half the fade is left.
    if (p.curMoveTime < 0.00001f) {
      if (img) {
        img->gameObject().SetActive(true);
        frontPlaneColor = img->color;
      }
      p.curMoveTime = Lerp(0.0f, kFrontTime, InverseLerp(from, to, frontPlaneColor.a));
    }
    p.curMoveTime += dt;
    frontPlaneColor.a = Lerp(from, to, p.curMoveTime / kFrontTime);
    if (img) img->color = frontPlaneColor;
    if (p.curMoveTime > kFrontTime) {
      // Copied because the loop below deletes the record that `p` refers to.
      const bool enable = p.enable;
      // All front plane records go, including those still waiting behind this one, so a finished
      // fade leaves no queue.
      for (int k = _frontPlanes->Count() - 1; k >= 0; --k) _world->DelEntity(_frontPlanes->GetEntity(k));
      if (!enable && img) img->gameObject().SetActive(false);
    }
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Requests of other subsystems

void WndProcessing::StepMainPanelBlock() {
  engine::ecs::Filter& f = _world->GetFilter<BlockMainPanelTweenComponent>();
  const WindowClassInfo* mp = WindowClasses::Find("MainPanel");
  for (int i = f.Count() - 1; i >= 0; --i) {
    Entity e = f.GetEntity(i);
    if (!_world->Has<BlockMainPanelTweenComponent>(e)) continue;
    const BlockMainPanelTweenComponent& b = f.Get<BlockMainPanelTweenComponent>(i);
    if (auto* panel = mp ? dynamic_cast<IMainPanelBlock*>(wndMgr->GetWindowObj(mp->type)) : nullptr) {
      switch (b.top_on_start) {
        case TopOnStart::top_on_end: panel->BlockAllPanelOnCameraMoveTop(); break;
        case TopOnStart::top_on_start: panel->BlockPanelOnCameraMoveTop(b.bank_on_start, b.chest_on_start); break;
        default: panel->UnBlockPanelOnCameraMove(); break;
      }
    }
    _world->Del<BlockMainPanelTweenComponent>(e);
  }
}

void WndProcessing::StepEditorMenu() {
  engine::ecs::Filter& f = _world->GetFilter<EditorMenuComponent>();
  for (int i = 0; i < f.Count(); ++i) {
    if (!_world->Has<EditorMenuComponent>(f.GetEntity(i))) continue;
    EditorMenuComponent& m = f.Get<EditorMenuComponent>(i);
    if (m.created) continue;
    // Set before the load, so a missing prefab or root canvas is not tried again in every run.
    m.created = true;
    auto* tpl = dynamic_cast<engine::GameObject*>(loadMgr->GetResourse("Windows/Prefabs/EditorMenu"));
    if (!tpl || !rootCanvasTr) continue;
    engine::GameObject* menu = engine::Instantiate(*tpl, rootCanvasTr.get(), false);
    if (!menu) continue;
    menu->transform().SetAsLastSibling();
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&menu->transform())) {
      rt->anchorMin = engine::Vector2(0.0f, 0.0f);
      rt->anchorMax = engine::Vector2(1.0f, 1.0f);
      rt->pivot = engine::Vector2(0.5f, 0.5f);
      rt->SetOffsetMin(engine::Vector2::zero);
      rt->SetOffsetMax(engine::Vector2::zero);
    }
    // The menu itself covers the whole canvas, so the requested position goes to its first child.
    if (menu->transform().childCount() > 0)
      if (auto* first = dynamic_cast<engine::RectTransform*>(menu->transform().GetChild(0))) first->anchoredPosition = m.pos;
    m.go = menu;
    for (engine::Behaviour* b : menu->GetComponentsInChildren<engine::Behaviour>(true))
      if (b->TypeName() == "EditorMenu") m.obj = b;
  }
}

// Shifts the console's first child once per record. The flag goes up only after the shift, so a
// record waits over several runs until the console exists and has a child.
void WndProcessing::StepConsoleShift() {
  engine::ecs::Filter& f = _world->GetFilter<GameEditorPosComponent>();
  const WindowClassInfo* consoleCls = WindowClasses::Find("GameConsole");
  for (int i = 0; i < f.Count(); ++i) {
    if (!_world->Has<GameEditorPosComponent>(f.GetEntity(i))) continue;
    GameEditorPosComponent& p = f.Get<GameEditorPosComponent>(i);
    if (p.is_game_console_pos) continue;
    // Without tip moves the console follows the editor: out while it is open, back when it closes.
    const bool editorOpen = matchMgr && matchMgr->IsEditor();
    // Showing tips wins if both flags are set. With a delta of 120, showing tips moves x by -120
    // and hiding them by +120, so a pair of records cancels out.
    const float sign = p.is_show_tips ? -1.0f : p.is_hide_tips ? 1.0f : (editorOpen ? 1.0f : -1.0f);
    BaseWindow* console = consoleCls ? wndMgr->GetWindowObj(consoleCls->type) : nullptr;
    if (!console || console->transform().childCount() == 0) continue;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(console->transform().GetChild(0))) {
      rt->anchoredPosition.x += sign * p.editor_delta_game_console_x;
      p.is_game_console_pos = true;
    }
  }
}

// Steps the active blur records. The setup is tried again in each run until it succeeds, and the
// reference to the template is kept for later blurs.
void WndProcessing::StepBlur(float dt) {
  bool removed = false;
  for (int i = _blurs->Count() - 1; i >= 0; --i) {
    Entity e = _blurs->GetEntity(i);
    if (!_world->Has<BlurCamera3dComponent>(e)) continue;
    BlurCamera3dComponent& b = _blurs->Get<BlurCamera3dComponent>(i);
    if (!b.active) continue;
    if (!b.init) {
      CameraComponent* cam = wndMgr->GetCameraCmp();
      engine::Camera* mapCam = cam ? cam->camera3d.get() : nullptr;
      if (mapCam && !cameraPrefab) cameraPrefab = engine::Resources::Load<engine::GameObject>("FX/Prefabs/Camera2dRT");
      if (mapCam && cameraPrefab) {
        engine::GameObject* go = engine::Instantiate(*cameraPrefab, &mapCam->transform(), false);
        if (go) {
          // The same orthographic size makes the added camera frame the same area as the map
          // camera.
          if (auto* c = go->GetComponentInChildren<engine::Camera>(true)) c->orthographicSize = mapCam->orthographicSize;
          b.blurgo = go;
          b.blurcmp = go->GetComponentInChildren<engine::BlurEffect>(true);
        }
        // Set even if the instance came back null, so the setup is not repeated; the blur value
        // then simply has nowhere to go.
        b.init = true;
        blurWarned_ = false;
      } else if (!blurWarned_) {
        // Without the map camera (or the template) there is nothing to blur yet: the timing runs on and
        // the effect joins once the camera exists.
        engine::Log::Error(mapCam ? "wnd problem: blur camera template FX/Prefabs/Camera2dRT is missing"
                                  : "wnd problem: blur requested before the map camera exists");
        blurWarned_ = true;
      }
    }
    b.curtmshow += dt;
    // A zero duration jumps straight to `to`, which avoids a division by zero. From 0 to 1 over
    // 0.5 seconds, the value after 0.25 seconds is 0.5.
    b.curblurval = Lerp(b.from, b.to, b.tmshow > 0.0f ? b.curtmshow / b.tmshow : 1.0f);
    if (engine::BlurEffect* fx = b.blurcmp.get()) fx->interpolation = b.curblurval;
    // Only a fade that ends near zero is finished here; one that ends at a visible blur keeps its
    // record active.
    if (b.curtmshow > b.tmshow && b.to < 0.001f) {
      if (!b.isshow) {
        if (engine::GameObject* go = b.blurgo.get()) engine::Object::Destroy(go);
        b.blurgo.reset();
        b.blurcmp.reset();
        _world->DelEntity(e);
        removed = true;
        continue;
      }
      // With isshow set the record and its camera are kept but paused, so no new instance is
      // needed if it is made active again.
      b.active = false;
    }
  }
  // Applied once after the loop, so the filter is not changed by this call while it is being
  // walked by index.
  if (removed) _world->ProcessDelayedUpdates();
}

// ---------------------------------------------------------------------------------------------
// One run

void WndProcessing::Run() {
  if (!wndMgr || !loadMgr) return;
  const float dt = engine::Time::deltaTime();
  isActiveWnd = false;
  isCreateWnd = false;

  LiveSnapshot& snap = snap_;
  // Taken before any request is activated, so the order of the requests does not change what the
  // rules see.
  TakeSnapshot(snap);
  activated_.clear();
  for (auto c = _acts->Backward(); c.Next();) {
    Entity e = c.GetEntity();
    if (!_world->Has<WndActComponent>(e)) continue;
    WndActComponent& act = _acts->Get<WndActComponent>(c.Index());
    if (!ActivateWindow(act, snap)) continue;
    // Read before Activate, which deletes the request record.
    const bool isWindow = WindowMgr::IsWindow(act.wndtype);
    Activate(e, act);
    if (isWindow) isCreateWnd = true;
  }
  if (isCreateWnd)
    for (int i = _waitConsoles->Count() - 1; i >= 0; --i) _world->DelEntity(_waitConsoles->GetEntity(i));

  // The plane follows the newest shown window or dialog only, so that a window and a dialog shown
  // together do not recolour it back and forth every run.
  bool planeChosen = false;
  for (auto c = _wnds->Backward(); c.Next();) {
    Entity e = c.GetEntity();
    // A record made in this run is built from the next run on.
    if (!_world->Has<WndComponent>(e) || std::find(activated_.begin(), activated_.end(), e) != activated_.end()) continue;
    WndComponent& w = _wnds->Get<WndComponent>(c.Index());
    // A window still loading skips this and goes on to the state switch, where `loading` does
    // nothing.
    if (LoadActComponent* load = _world->TryGet<LoadActComponent>(e);
        load && load->ready && load->acttype == LoadActType::load) {
      BuildWindow(e, w);
      // Called at build time even if the window starts hidden, so the session opens and the last
      // window id is set.
      if (w.wndtype == WndType::dialog) EnableBackPlane(w.id, false);
      else if (w.wndtype == WndType::window) EnableBackPlane(w.id, true);
    }
    switch (w.acttype) {
      case WndActType::show:
      case WndActType::hide:
      case WndActType::close:
        if (BaseWindow* obj = w.obj.get()) obj->SetStatus(w.acttype);
        break;
      case WndActType::unload:
        w.obj.reset();
        w.wndname.clear();
        _world->DelEntity(e);
        // Leaves the loop body at once because `w` belongs to the deleted entity.
        continue;
      default: break;
    }
    // SetStatus runs window code that may remove this record, so it is checked before `w` is read
    // again.
    if (!_world->Has<WndComponent>(e)) continue;
    if (w.acttype == WndActType::show && WindowMgr::IsWindow(w.wndtype) && !planeChosen) {
      planeChosen = true;
      // Called just when the look differs from the last one; otherwise the last activated id would
      // be overwritten in every run.
      if (w.wndtype == WndType::dialog && last_colored) EnableBackPlane(w.id, false);
      else if (w.wndtype == WndType::window && !last_colored) EnableBackPlane(w.id, true);
    }
    if (WindowMgr::IsWindow(w.wndtype) && WindowMgr::IsWndActive(w.acttype)) isActiveWnd = true;
  }

  // A window or dialog request taken in this run was pending when the run began.
  if (isCreateWnd) isActiveWnd = true;
  // A request still waiting keeps the session open. When one window closes and the next is queued,
  // the plane does not fade out and in, and the location is not released in between.
  if (!isActiveWnd)
    for (int i = _acts->Count() - 1; i >= 0 && !isActiveWnd; --i)
      if (WindowMgr::IsWindow(_acts->Get<WndActComponent>(i).wndtype)) isActiveWnd = true;
  if (!isActiveWnd) EndSession();

  // Stepped after the session is settled, so a session closed in this run starts its fade-out now.
  StepBackPlane(dt);
  // Removed after the window pass, so the refresh records were still there while the windows got
  // their status.
  for (int i = _refresh->Count() - 1; i >= 0; --i) _world->Del<::UIDataRefreshComponent>(_refresh->GetEntity(i));
  StepFrontPlane(dt);
  StepMainPanelBlock();
  StepEditorMenu();
  StepConsoleShift();
  StepBlur(dt);
}

}  // namespace Velk::Utilites
