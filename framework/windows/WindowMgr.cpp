/*
 * Turns calls about windows into changes on ECS records: a new window starts as a WndActComponent
 * request with its object already made, while a live one is a WndComponent whose acttype is
 * rewritten to show, hide, close or unload. The private Find scans walk the filters from the last
 * entry down, and the methods that take an id or a class build on them. Ids come from the counter
 * wid, and prevId links a window to the one beneath it, which closing follows to bring that one
 * back. In both, zero means no window.
 */
#include "framework/windows/WindowMgr.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Format.h"
#include "framework/log/CDebug.h"
#include "framework/widgets/WidgetTypes.h"
#include "framework/windows/BaseWindow.h"

namespace Velk::Utilites {

using engine::ecs::Entity;
using engine::ecs::NoEntity;

WindowMgr::WindowMgr(engine::ecs::World* world) : BaseMgr(world) {
  RegisterWidgetTypes();  // window templates carry the widgets by class name
  _wndActs = &_world->GetFilter<WndActComponent>();
  _wnds = &_world->GetFilter<WndComponent>();
  _sessions = &_world->GetFilter<WndSessionComponent>();
  _wndWaits = &_world->GetFilter<WndWaitComponent>();
  _waitConsoles = &_world->GetFilter<WaitConsoleComponent>();
  _frontPlanes = &_world->GetFilter<FrontPlaneComponent>();
  _blurs = &_world->GetFilter<BlurCamera3dComponent>();
  _cameras = &_world->GetFilter<CameraComponent>();
}

// ---------------------------------------------------------------------------------------------
// Scans

Entity WindowMgr::FindWnd(uint32_t id) {
  for (int i = _wnds->Count() - 1; i >= 0; --i)
    if (_wnds->Get<WndComponent>(i).id == id) return _wnds->GetEntity(i);
  return NoEntity;
}

// With activeOnly set, a hidden window is passed over even when it is the newest: of a shown
// window 3 and a hidden window 5 of one class it yields 3, and without the flag 5.
Entity WindowMgr::FindWndByClass(WndClass cls, bool activeOnly) {
  for (int i = _wnds->Count() - 1; i >= 0; --i) {
    const WndComponent& w = _wnds->Get<WndComponent>(i);
    if (w.stype == cls && (!activeOnly || IsWndActive(w.acttype))) return _wnds->GetEntity(i);
  }
  return NoEntity;
}

Entity WindowMgr::FindActByClass(WndClass cls) {
  for (int i = _wndActs->Count() - 1; i >= 0; --i)
    if (_wndActs->Get<WndActComponent>(i).stype == cls) return _wndActs->GetEntity(i);
  return NoEntity;
}

// ---------------------------------------------------------------------------------------------
// Creation

BaseWindow* WindowMgr::GetOrCreateWindow(const WindowClassInfo& cls, WndType wndType, uint32_t prevId,
                                         const std::string& assetname) {
  // While no lockscreen is loading or showing, a second call for the same class gets the pending
  // request's object instead of adding another, and its prevId and assetname are ignored. Once one
  // is active, a further call makes a new request.
  if (wndType == WndType::lockscreen && !IsWndActiveExists(WndType::lockscreen)) {
    if (Entity e = FindActByClass(cls.type); e != NoEntity) return _world->Get<WndActComponent>(e)->obj.get();
  }
  if (wndType != WndType::console) return CreateWindowCmp(cls, wndType, prevId, assetname);
  // A console class is reused: a pending request is taken first, then a live window, and either is
  // put into the hidden state, even one on screen at the moment. Only when both lookups fail is a
  // request made, and that one starts as show.
  if (Entity e = FindActByClass(cls.type); e != NoEntity) {
    WndActComponent& act = *_world->Get<WndActComponent>(e);
    act.startstate = WndStartState::hide;
    return act.obj.get();
  }
  if (Entity e = FindWndByClass(cls.type, false); e != NoEntity) {
    WndComponent& w = *_world->Get<WndComponent>(e);
    w.startstate = WndStartState::hide;
    w.acttype = WndActType::hide;
    return w.obj.get();
  }
  return CreateWindowCmp(cls, wndType, prevId, assetname);
}

BaseWindow* WindowMgr::CreateHideWindow(const WindowClassInfo& cls, WndType wndType, uint32_t prevId) {
  if (wndType == WndType::console) {
    BaseWindow* wnd = GetOrCreateWindow(cls, wndType, prevId, "");
    // A console request made just now starts as show, so it is looked up again and switched to
    // hide. When a live console was reused there is no request to find, and it is already hidden.
    if (Entity e = FindActByClass(cls.type); e != NoEntity) _world->Get<WndActComponent>(e)->startstate = WndStartState::hide;
    return wnd;
  }
  WndActComponent* act = nullptr;
  BaseWindow* wnd = CreateWindowCmp(cls, wndType, prevId, "", &act);
  if (act) act->startstate = WndStartState::hide;
  return wnd;
}

BaseWindow* WindowMgr::CreateWindowCmp(const WindowClassInfo& cls, WndType wndType, uint32_t prevId,
                                       const std::string& assetname, WndActComponent** out) {
  // Cleared first, so that a refused kind leaves the caller with null and not with an old pointer.
  if (out) *out = nullptr;
  // Only these kinds are ever activated; a request of another kind would keep the pending-request
  // queries true for ever.
  switch (wndType) {
    case WndType::window:
    case WndType::console:
    case WndType::tips:
    case WndType::dialog:
    case WndType::lockscreen: break;
    default:
      engine::Log::Error(engine::Format("wnd problem: a window of kind {0} is never shown, request of {1} refused",
                                        engine::EnumToString(wndType), cls.name));
      return nullptr;
  }
  // Counting up before use makes the first id 1, which leaves 0 free to mean no window. A refused
  // kind has returned above and uses up no id.
  ++wid;
  Entity e = _world->NewEntity();
  WndActComponent& act = *_world->Add<WndActComponent>(e);
  act.stype = cls.type;
  act.wndtype = wndType;
  engine::GameObject* go = engine::GameObject::Create(cls.name);
  act.obj = cls.add(*go);
  act.id = wid;
  act.prevId = prevId;
  act.interactiveState = InteractiveState::start;
  act.startstate = WndStartState::show;
  act.assetname = assetname.empty() ? cls.name : assetname;
  // Applies the pending changes now so that the filter scans count this request straight away; a
  // second console call in the same frame relies on finding it.
  _world->ProcessDelayedUpdates();
  // Keeps the first previous window named while initwmd is 0: requests with prevId 4 and then 7
  // leave it at 4.
  if (prevId != 0 && initwmd == 0) initwmd = prevId;
  if (out) *out = &act;
  return act.obj.get();
}

// ---------------------------------------------------------------------------------------------
// State requests

void WindowMgr::ShowWindow(uint32_t id) {
  // Only live records are searched, so an id that is unknown or still waiting as a request changes
  // nothing.
  if (Entity e = FindWnd(id); e != NoEntity) _world->Get<WndComponent>(e)->acttype = WndActType::show;
}
void WindowMgr::ShowWindow(WndClass cls) {
  if (Entity e = FindWndByClass(cls, false); e != NoEntity) _world->Get<WndComponent>(e)->acttype = WndActType::show;
}
void WindowMgr::HideWindow(uint32_t id) {
  if (Entity e = FindWnd(id); e != NoEntity) _world->Get<WndComponent>(e)->acttype = WndActType::hide;
}
void WindowMgr::HideWindow(WndClass cls) {
  if (Entity e = FindWndByClass(cls, false); e != NoEntity) _world->Get<WndComponent>(e)->acttype = WndActType::hide;
}
// Unlike closing, this neither asks BeforeCloseCheck nor brings back the window named by prevId.
void WindowMgr::DestroyWindow(uint32_t id) {
  if (Entity e = FindWnd(id); e != NoEntity) _world->Get<WndComponent>(e)->acttype = WndActType::unload;
}

void WindowMgr::CloseWindow(uint32_t id) {
  Entity e = FindWnd(id);
  if (e == NoEntity) return;
  WndComponent& w = *_world->Get<WndComponent>(e);
  // The window may refuse, and then neither its own state nor that of the window beneath changes.
  // A record whose object is gone has nobody to ask and closes.
  if (BaseWindow* obj = w.obj.get(); obj && !obj->BeforeCloseCheck()) return;
  CloseWindowChecked(id);
}

void WindowMgr::CloseWindowChecked(uint32_t id) {
  Entity e = FindWnd(id);
  if (e == NoEntity) return;
  WndComponent& w = *_world->Get<WndComponent>(e);
  w.acttype = WndActType::close;
  // The window beneath goes back to show only if its record still exists; with prevId 3 and window
  // 3 already gone, only this window changes.
  if (w.prevId != 0)
    if (Entity prev = FindWnd(w.prevId); prev != NoEntity) _world->Get<WndComponent>(prev)->acttype = WndActType::show;
}

void WindowMgr::CloseWindow(WndClass cls) {
  // Requests go first, so a window of this class that was asked for earlier does not open after
  // the close.
  ClearWndAct(cls);
  Entity e = FindWndByClass(cls, false);
  if (e == NoEntity) return;
  CloseWindowChecked(_world->Get<WndComponent>(e)->id);
}

void WindowMgr::SetWndInteractable(WndClass cls, bool interactable) {
  if (BaseWindow* wnd = GetWindowObj(cls)) wnd->SetInteractable(interactable);
}

void WindowMgr::SetWndToTopSibling(WndClass cls) {
  if (BaseWindow* wnd = GetWindowObj(cls)) wnd->transform().SetAsLastSibling();
}

// ---------------------------------------------------------------------------------------------
// Bulk

bool WindowMgr::CloseShowWnd(WndType wndType) {
  bool closed = false;
  for (auto c = _wnds->Backward(); c.Next();) {
    WndComponent& w = _wnds->Get<WndComponent>(c.Index());
    // Only the show state qualifies; a window that is still loading is passed over, unlike in
    // CloseActiveWnd.
    if (w.wndtype != wndType || w.acttype != WndActType::show) continue;
    CDebug::LogFormat(LogColor::orange, "close show window id={0}, name={1}, acttype={2}", w.id, w.wndname,
                      engine::EnumToString(w.acttype));
    BaseWindow* obj = w.obj.get();
    // A window whose canClose is false stays open here, while a record without an object is closed
    // anyhow.
    if (!obj || obj->canClose) {
      CloseWindow(w.id);
      closed = true;
    }
    // Closing a window sets the one beneath to show, and going on would reach that older window
    // and close it as well. With window 5 over window 2, the walk stops at 5 and 2 is left to show
    // again. The stop also applies when canClose kept the window open.
    if (w.prevId != 0) break;
  }
  return closed;
}

void WindowMgr::CloseActiveWnd(WndType wndType) {
  for (auto c = _wnds->Backward(); c.Next();) {
    WndComponent& w = _wnds->Get<WndComponent>(c.Index());
    // Loading counts as active and canClose is not asked, but BeforeCloseCheck can still refuse
    // inside CloseWindow.
    if (w.wndtype != wndType || !IsWndActive(w.acttype)) continue;
    CloseWindow(w.id);
    if (w.prevId != 0) break;
  }
}

void WindowMgr::CloseOpenedWindows() {
  for (auto c = _wnds->Backward(); c.Next();) {
    WndComponent& w = _wnds->Get<WndComponent>(c.Index());
    // There is no stop at a prevId here, so a chain unwinds: closing window 5 sets its previous
    // window 2 to show, and the walk then finds 2 active and closes it too.
    if (IsWndActive(w.acttype)) {
      CloseWindow(w.id);
    } else {
      // An inactive window is not asked through BeforeCloseCheck: its object is destroyed here and
      // its record is only marked unload, not deleted.
      if (BaseWindow* obj = w.obj.get()) engine::Object::Destroy(&obj->gameObject());
      w.acttype = WndActType::unload;
    }
  }
}

void WindowMgr::DestroyRequest(Entity e) {
  WndActComponent& act = *_world->Get<WndActComponent>(e);
  // The object was made together with the request, so dropping the request alone would leave it in
  // the scene with nothing to show it.
  if (BaseWindow* obj = act.obj.get()) engine::Object::Destroy(&obj->gameObject());
  act.obj.reset();
  act.assetname.clear();
  _world->DelEntity(e);
}

void WindowMgr::ClearWndAct() {
  for (auto c = _wndActs->Backward(); c.Next();) DestroyRequest(c.GetEntity());
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearWndAct(WndClass cls) {
  for (auto c = _wndActs->Backward(); c.Next();)
    if (_wndActs->Get<WndActComponent>(c.Index()).stype == cls) DestroyRequest(c.GetEntity());
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearAllWnd() {
  ClearWndAct();
  // A window that refuses in BeforeCloseCheck stays open even after this.
  CloseOpenedWindows();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool WindowMgr::IsWndExists(WndClass cls) { return FindWndByClass(cls, false) != NoEntity; }

bool WindowMgr::IsWndExists(WndActType acttype) {
  for (int i = _wnds->Count() - 1; i >= 0; --i)
    if (_wnds->Get<WndComponent>(i).acttype == acttype) return true;
  return false;
}

bool WindowMgr::IsActWndExists(WndClass cls) { return FindActByClass(cls) != NoEntity; }

bool WindowMgr::IsAnyActWndExists() { return _wndActs->Count() > 0; }

bool WindowMgr::IsWndActiveExists(WndType wndType) {
  for (int i = _wnds->Count() - 1; i >= 0; --i) {
    const WndComponent& w = _wnds->Get<WndComponent>(i);
    if (w.wndtype == wndType && IsWndActive(w.acttype)) return true;
  }
  return false;
}

bool WindowMgr::IsWndActive(WndClass cls) { return FindWndByClass(cls, true) != NoEntity; }

bool WindowMgr::IsActiveWindow() {
  if (GetActiveWndType() != WndType::none) return true;
  // Pending requests of kind window or dialog count too, so the answer is already true between
  // CreateWindow and activation.
  for (int i = _wndActs->Count() - 1; i >= 0; --i)
    if (IsWindow(_wndActs->Get<WndActComponent>(i).wndtype)) return true;
  return false;
}

WndType WindowMgr::GetActiveWndType() {
  for (int i = _wnds->Count() - 1; i >= 0; --i) {
    const WndComponent& w = _wnds->Get<WndComponent>(i);
    if (IsWindow(w.wndtype) && IsWndActive(w.acttype)) return w.wndtype;
  }
  return WndType::none;
}

// Compares the exact kind, so it can also report a console, tips or a lockscreen, which
// GetActiveWndType passes over.
WndClass WindowMgr::GetActiveWndSType(WndType wndType) {
  for (int i = _wnds->Count() - 1; i >= 0; --i) {
    const WndComponent& w = _wnds->Get<WndComponent>(i);
    if (w.wndtype == wndType && IsWndActive(w.acttype)) return w.stype;
  }
  return NoWndClass;
}

uint32_t WindowMgr::GetWndActiveId(WndClass cls) {
  Entity e = FindWndByClass(cls, true);
  return e == NoEntity ? 0 : _world->Get<WndComponent>(e)->id;
}

WndType WindowMgr::GetWndType(uint32_t id) {
  // An unknown id has no kind (not "window", which would make callers treat it as a full window).
  Entity e = FindWnd(id);
  return e == NoEntity ? WndType::none : _world->Get<WndComponent>(e)->wndtype;
}

WndClass WindowMgr::GetWindowType(uint32_t id) {
  Entity e = FindWnd(id);
  return e == NoEntity ? NoWndClass : _world->Get<WndComponent>(e)->stype;
}

std::string WindowMgr::GetWndName(uint32_t id) {
  Entity e = FindWnd(id);
  return e == NoEntity ? std::string() : _world->Get<WndComponent>(e)->wndname;
}

uint32_t WindowMgr::GetPrewWndId(uint32_t id) {
  Entity e = FindWnd(id);
  return e == NoEntity ? 0 : _world->Get<WndComponent>(e)->prevId;
}

// Cuts the link, so that closing this window later brings nothing back.
void WindowMgr::ClearPrewWndId(uint32_t id) {
  if (Entity e = FindWnd(id); e != NoEntity) _world->Get<WndComponent>(e)->prevId = 0;
}

BaseWindow* WindowMgr::GetWindowObj(WndClass cls) {
  Entity e = FindWndByClass(cls, false);
  return e == NoEntity ? nullptr : _world->Get<WndComponent>(e)->obj.get();
}

BaseWindow* WindowMgr::GetWindowObj(uint32_t id) {
  Entity e = FindWnd(id);
  return e == NoEntity ? nullptr : _world->Get<WndComponent>(e)->obj.get();
}

BaseWindow* WindowMgr::GetWindowObj(const std::string& classname) {
  const WindowClassInfo* cls = WindowClasses::Find(classname);
  return cls ? GetWindowObj(cls->type) : nullptr;
}

BaseWindow* WindowMgr::GetActWindowObj(WndClass cls) {
  Entity e = FindActByClass(cls);
  return e == NoEntity ? nullptr : _world->Get<WndActComponent>(e)->obj.get();
}

WndComponent* WindowMgr::GetWndComponent(uint32_t id) {
  Entity e = FindWnd(id);
  return e == NoEntity ? nullptr : _world->TryGet<WndComponent>(e);
}

WndComponent* WindowMgr::GetWndComponent(WndClass cls) {
  Entity e = FindWndByClass(cls, false);
  return e == NoEntity ? nullptr : _world->TryGet<WndComponent>(e);
}

WndActComponent* WindowMgr::GetWndActComponent(WndClass cls) {
  Entity e = FindActByClass(cls);
  return e == NoEntity ? nullptr : _world->TryGet<WndActComponent>(e);
}

bool WindowMgr::IsNoScrollWindow(WndType wndType) {
  switch (wndType) {
    case WndType::window:
    case WndType::tips:
    case WndType::dialog:
    case WndType::dialogwithtop:
    case WndType::lockscreen: return true;
    default: return false;
  }
}

// Live windows count in whatever state they are, so even a hidden one makes the answer true;
// consoles do not count in either loop.
bool WindowMgr::IsNoScrollWndExists() {
  for (int i = _wndActs->Count() - 1; i >= 0; --i)
    if (IsNoScrollWindow(_wndActs->Get<WndActComponent>(i).wndtype)) return true;
  for (int i = _wnds->Count() - 1; i >= 0; --i)
    if (IsNoScrollWindow(_wnds->Get<WndComponent>(i).wndtype)) return true;
  return false;
}

std::string WindowMgr::GetWndResPath(const std::string& wndname) { return engine::Format("Windows/Prefabs/{0}", wndname); }

// ---------------------------------------------------------------------------------------------
// Session and markers

WndSessionComponent& WindowMgr::GetSessionComponent() {
  // The remembered entity may have lost its component since the last call, so it is checked before
  // use. Next a session found through the filter is adopted, and only when there is none is a new
  // one made.
  if (sessionEntity_ != NoEntity && _world->Has<WndSessionComponent>(sessionEntity_))
    return *_world->Get<WndSessionComponent>(sessionEntity_);
  if (_sessions->Count() > 0) {
    sessionEntity_ = _sessions->GetEntity(0);
    return *_world->Get<WndSessionComponent>(sessionEntity_);
  }
  sessionEntity_ = _world->NewEntity();
  WndSessionComponent& s = *_world->Add<WndSessionComponent>(sessionEntity_);
  s.lastActivatedWndId = 0;
  s.state = WndSessionState::start;
  _world->ProcessDelayedUpdates();
  return s;
}

// Each call adds another marker, with no check for an existing one as in WaitConsole; ClearWndWait
// deletes them all.
void WindowMgr::AddWndWait() { _world->Add<WndWaitComponent>(_world->NewEntity()); }

void WindowMgr::ClearWndWait() {
  for (int i = _wndWaits->Count() - 1; i >= 0; --i) _world->DelEntity(_wndWaits->GetEntity(i));
}

void WindowMgr::WaitConsole() {
  if (!IsWaitConsole()) _world->Add<WaitConsoleComponent>(_world->NewEntity());
}

bool WindowMgr::IsWaitConsole() {
  // An entry counts only while its entity still has the component, so a marker already removed but
  // still listed in the filter is not taken for a live one.
  for (int i = _waitConsoles->Count() - 1; i >= 0; --i)
    if (_world->Has<WaitConsoleComponent>(_waitConsoles->GetEntity(i))) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Planes and blur

void WindowMgr::ShowFrontPlane(bool enable) {
  FrontPlaneComponent* fp = nullptr;
  if (_frontPlanes->Count() > 0) fp = &_frontPlanes->Get<FrontPlaneComponent>(0);
  if (!fp) {
    fp = _world->Add<FrontPlaneComponent>(_world->NewEntity());
    _world->ProcessDelayedUpdates();
  }
  // Setting the time back to 0 restarts the move on each call, even when enable keeps the value it
  // had.
  fp->curMoveTime = 0.0f;
  fp->enable = enable;
}

namespace {
BlurCamera3dComponent& TakeBlur(engine::ecs::World& world, engine::ecs::Filter& blurs) {
  for (int i = blurs.Count() - 1; i >= 0; --i)
    if (world.Has<BlurCamera3dComponent>(blurs.GetEntity(i))) return blurs.Get<BlurCamera3dComponent>(i);
  BlurCamera3dComponent& b = *world.Add<BlurCamera3dComponent>(world.NewEntity());
  // A new blur starts at value 0, so a first HideBlur3dCam runs from 0 to 0 and a first
  // ShowBlur3dCam from 0 to 1.
  b.init = false;
  b.tmshow = 0.4f;
  b.curblurval = 0.0f;
  world.ProcessDelayedUpdates();
  return b;
}
}  // namespace

void WindowMgr::ShowBlur3dCam() {
  BlurCamera3dComponent& b = TakeBlur(*_world, *_blurs);
  b.active = true;
  b.isshow = true;
  // Starts from the current value and not from 0, so a reversal does not jump: if hiding has come
  // down to 0.4, showing goes from 0.4 to 1.
  b.from = b.curblurval;
  b.to = 1.0f;
  b.curtmshow = 0.0f;
}

void WindowMgr::HideBlur3dCam() {
  BlurCamera3dComponent& b = TakeBlur(*_world, *_blurs);
  // Hiding needs active as well, since it is a run of its own; isshow and to give the direction.
  b.active = true;
  b.isshow = false;
  b.from = b.curblurval;
  b.to = 0.0f;
  b.curtmshow = 0.0f;
}

}  // namespace Velk::Utilites
