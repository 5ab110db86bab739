// WindowMgr: the parked records of tips, the main panel, coin flights, the challenge badge, loading
// waits and the editor menu.
#include "engine/scene/GameObject.h"
#include "framework/log/CDebug.h"
#include "framework/windows/BaseWindow.h"
#include "framework/windows/WindowMgr.h"

namespace Velk::Utilites {

using engine::ecs::Entity;

// Keeps short-lived interface state as components in the ECS world, where other code can find and
// play them. An adding method makes an entity, attaches a record and fills in its timers and
// flags; a query walks the filter of that record type; a clearing method deletes the records, in
// some cases after releasing the scene objects they hold. FirstRecord and RemoveAll do this work
// for the simple types, while the button highlights, the challenge badge and the editor menu have
// their own cleanup. Many changes end with ProcessDelayedUpdates to apply what is pending in the
// world; a few leave that to a later call.
template <class T>
T* WindowMgr::FirstRecord() {
  engine::ecs::Filter& f = _world->GetFilter<T>();
  // The Has test passes over an entry whose entity no longer carries the component, so a deleted
  // record that is still listed is not handed out. Null means there is no record, and further
  // records after the first are ignored.
  for (int i = 0; i < f.Count(); ++i)
    if (_world->Has<T>(f.GetEntity(i))) return &f.Get<T>(i);
  return nullptr;
}

// Deletes the records without releasing anything they refer to, so it suits only types that hold
// no scene objects. With `apply` false the pending changes wait for a later ProcessDelayedUpdates
// call.
template <class T>
void WindowMgr::RemoveAll(bool apply) {
  engine::ecs::Filter& f = _world->GetFilter<T>();
  // Going from the last index down keeps the indices still to visit valid should a deletion
  // shorten the filter.
  for (int i = f.Count() - 1; i >= 0; --i) _world->Del<T>(f.GetEntity(i));
  if (apply) _world->ProcessDelayedUpdates();
}

namespace {
// Takes a highlight's added canvas and ray caster off the button (when `destroy`) and its click entry
// out of the trigger.
template <class Rec>
void UnhookButton(Rec& r, bool destroy) {
  if (destroy) {
    // The ray caster goes before the canvas it works on.
    if (auto* rc = r.reycasterP.get()) engine::Object::Destroy(rc);
    if (auto* cv = r.canvasP.get()) engine::Object::Destroy(cv);
  }
  // Only the highlight's own entry is taken out, so other handlers on the same trigger stay.
  if (auto* trig = r.triggerP.get(); trig && r.trigger_entry) trig->RemoveEntry(r.trigger_entry);
  r.canvasP.reset();
  r.reycasterP.reset();
  r.triggerP.reset();
  r.trigger_entry.reset();
}
}  // namespace

// Does not look for an existing record: each call with a type other than `none` adds one, and
// ClearBtnTipsCmp removes them together.
void WindowMgr::AddBtnTipsCmp(TipsGCBtnType btntype) {
  if (btntype == TipsGCBtnType::none) return;
  GCBtnTipsComponent& c = *_world->Add<GCBtnTipsComponent>(_world->NewEntity());
  c.btntype = btntype;
  c.isup = true;
  c.isdoneP = c.isdoneL = c.ready = false;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearBtnTipsCmp() {
  engine::ecs::Filter& f = _world->GetFilter<GCBtnTipsComponent>();
  // A booster highlight shares the button's added canvas: leave it in place while one exists.
  const bool destroy = FirstRecord<GCBtnBoosterComponent>() == nullptr;
  for (int i = f.Count() - 1; i >= 0; --i) {
    // With a booster record present only the click entry goes here; the canvas and ray caster stay
    // on the button until ClearBtnBoosterCmp destroys them through its own references.
    UnhookButton(f.Get<GCBtnTipsComponent>(i), destroy);
    _world->Del<GCBtnTipsComponent>(f.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void WindowMgr::AddBtnBoosterCmp(int32_t booster_index, bool isshow, bool show_top_panel) {
  engine::ecs::Filter& f = _world->GetFilter<GCBtnBoosterComponent>();
  CDebug::LogFormat("Btn Booster: AddBtnBoosterCmp booster_index={0} entirty count={1}, isshow={2}", booster_index,
                    f.Count(), isshow);
  // With a record already there the arguments are ignored: the call switches it to not shown and
  // restarts its move timer at 0 of 0.1, against 0 of 0.35 for a new record. The stored
  // booster_index stays as it was.
  if (GCBtnBoosterComponent* c = FirstRecord<GCBtnBoosterComponent>()) {
    c->isshow = false;
    c->tmcountmove = 0.1f;
    c->curtmmove = 0.0f;
    return;
  }
  GCBtnBoosterComponent& c = *_world->Add<GCBtnBoosterComponent>(_world->NewEntity());
  c.booster_index = booster_index;
  c.isshow = isshow;
  c.is_move_top_panel = show_top_panel;
  c.isdoneP = c.isdoneL = c.ready = false;
  c.tmcountmove = 0.35f;
  c.curtmmove = 0.0f;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearBtnBoosterCmp() {
  engine::ecs::Filter& f = _world->GetFilter<GCBtnBoosterComponent>();
  for (int i = f.Count() - 1; i >= 0; --i) {
    // Passes `destroy` as true because the booster highlight is the one for which ClearBtnTipsCmp
    // leaves the canvas in place.
    UnhookButton(f.Get<GCBtnBoosterComponent>(i), true);
    _world->Del<GCBtnBoosterComponent>(f.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

// Parks one more tip with its timer at 0 of 0.8. Duplicates are not refused here; a caller that
// wants one tip per window has to ask IsWaitTipsExists first.
void WindowMgr::AddWaitTips(int32_t nodeId, const std::string& lockey, const std::string& wndName,
                            const std::string& widgetPath) {
  CDebug::LogFormat("Tips: AddWaitTips wndName=[{0}]", wndName);
  WaitTipsComponent& c = *_world->Add<WaitTipsComponent>(_world->NewEntity());
  c.tmcountmove = 0.8f;
  c.curtmmove = 0.0f;
  c.widgetPath = widgetPath;
  c.wndName = wndName;
  c.lockey = lockey;
  c.nodeId = nodeId;
  _world->ProcessDelayedUpdates();
}

// Compares the window name exactly, case included; the node, text key and widget path play no
// part.
bool WindowMgr::IsWaitTipsExists(const std::string& wndName) {
  engine::ecs::Filter& f = _world->GetFilter<WaitTipsComponent>();
  for (int i = f.Count() - 1; i >= 0; --i)
    if (_world->Has<WaitTipsComponent>(f.GetEntity(i)) && f.Get<WaitTipsComponent>(i).wndName == wndName) return true;
  return false;
}

void WindowMgr::ClearWaitTips() { RemoveAll<WaitTipsComponent>(false); }

// An id is parked once: a repeat returns without change, while records with different ids can
// exist side by side.
void WindowMgr::AddCustomTips(int32_t id) {
  engine::ecs::Filter& f = _world->GetFilter<CustomTipsComponent>();
  for (int i = f.Count() - 1; i >= 0; --i)
    if (_world->Has<CustomTipsComponent>(f.GetEntity(i)) && f.Get<CustomTipsComponent>(i).id == id) return;
  _world->Add<CustomTipsComponent>(_world->NewEntity())->id = id;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::RemoveCustomTips(int32_t id) {
  engine::ecs::Filter& f = _world->GetFilter<CustomTipsComponent>();
  for (int i = f.Count() - 1; i >= 0; --i) {
    Entity e = f.GetEntity(i);
    if (_world->IsAlive(e) && f.Get<CustomTipsComponent>(i).id == id) _world->Del<CustomTipsComponent>(e);
  }
  _world->ProcessDelayedUpdates();
}

// With several tips parked this gives the id of the first in the filter. Since -1 means none, it
// cannot serve as a real id.
int32_t WindowMgr::GetCustomTipsId() {
  CustomTipsComponent* c = FirstRecord<CustomTipsComponent>();
  return c ? c->id : -1;
}

// Decides by class name, so renaming one of these window classes means changing the strings here
// too.
bool WindowMgr::IsWaitFlyCmpWnd(WndClass cls) {
  const std::string name = WindowClasses::NameOf(cls);
  return name == "Baloon" || name == "Tips" || name == "CustomTips";
}

// Looks at the window action records in _wndActs, not at the parked tips, so a tip that is only
// waiting does not count.
bool WindowMgr::IsWaitFlyCmpExist() {
  for (int i = _wndActs->Count() - 1; i >= 0; --i)
    if (IsWaitFlyCmpWnd(_wndActs->Get<WndActComponent>(i).stype)) return true;
  return false;
}

void WindowMgr::SetUIInfinity(PlayerItemType itemtype) {
  _world->Add<UIDataInfinityComponent>(_world->NewEntity())->itemtype = itemtype;
}

void WindowMgr::ClearUIInfinity() { RemoveAll<UIDataInfinityComponent>(false); }

// Keeps a single record: a repeat call overwrites the three flags in place instead of adding
// another.
void WindowMgr::BlockMainPanel(TopOnStart top_on_start, bool chest_on_start, bool bank_on_start) {
  BlockMainPanelTweenComponent* c = FirstRecord<BlockMainPanelTweenComponent>();
  if (!c) {
    c = _world->Add<BlockMainPanelTweenComponent>(_world->NewEntity());
    _world->ProcessDelayedUpdates();
  }
  c->top_on_start = top_on_start;
  c->chest_on_start = chest_on_start;
  c->bank_on_start = bank_on_start;
}

void WindowMgr::ClearBlockMainPanel() { RemoveAll<BlockMainPanelTweenComponent>(true); }

void WindowMgr::SetNoInteractiveMainPanel() {
  CDebug::Log("stars problem: SetNoInteractiveMainPanel");
  if (IsInteractiveMainPanel()) return;
  _world->Add<InteractiveMainPanelComponent>(_world->NewEntity());
  _world->ProcessDelayedUpdates();
}

// True means the panel is locked, the opposite of what the name suggests, because the record it
// looks for is the one SetNoInteractiveMainPanel adds.
bool WindowMgr::IsInteractiveMainPanel() { return FirstRecord<InteractiveMainPanelComponent>() != nullptr; }

void WindowMgr::ClearInteractiveMainPanel() {
  CDebug::Log("stars problem: ClearInteractiveMainPanel");
  RemoveAll<InteractiveMainPanelComponent>(true);
}

void WindowMgr::StartInteractiveMainPanel() {
  // The leading `::` is needed: inside the class the plain name means this method, not the record
  // type. The same holds for the task and chat records below.
  _world->Add<::StartInteractiveMainPanel>(_world->NewEntity());
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearStartInteractiveMainPanel() { RemoveAll<::StartInteractiveMainPanel>(true); }

void WindowMgr::ShowTaskMainPanel(int32_t num, float tmWait, float tmMove, ShowTopTaskType show_type) {
  ::HideTaskMainPanel* hide = FirstRecord<::HideTaskMainPanel>();
  // Copied by value before the hide records are deleted below, so that the task panel can start
  // from where the hide had brought it. Without a hide record it starts from (0, 500), the value
  // HideTaskMainPanel stores.
  const engine::Vector2 hidepos = hide ? hide->task_curpos : engine::Vector2(0.0f, 500.0f);
  ::ShowTaskMainPanel& c = *_world->Add<::ShowTaskMainPanel>(_world->NewEntity());
  c.num = num;
  c.curtmwait = 0.0f;
  c.tmcountwait = tmWait;
  c.curtmmove = 0.0f;
  c.tmcountmove = tmMove;
  c.iscomplete = false;
  c.show_type = show_type;
  c.task_hidepos = hidepos;
  c.top_showpos = engine::Vector2(0.0f, 0.0f);
  // A new show replaces a running hide, so the two opposite slides do not stay parked together.
  RemoveAll<::HideTaskMainPanel>(false);
}

// Takes the move time before the wait time, the reverse of ShowTaskMainPanel. Both are floats, so
// swapped arguments compile without complaint.
void WindowMgr::HideTaskMainPanel(float tmMove, float tmWait) {
  ::HideTaskMainPanel& c = *_world->Add<::HideTaskMainPanel>(_world->NewEntity());
  c.curtmwait = 0.0f;
  c.tmcountwait = tmWait;
  c.curtmmove = 0.0f;
  c.tmcountmove = tmMove;
  c.task_curpos = engine::Vector2(0.0f, 500.0f);
}

void WindowMgr::PrepareMainPanelBtn(int32_t start_level) {
  StartBtnPlayMainPanel& c = *_world->Add<StartBtnPlayMainPanel>(_world->NewEntity());
  c.init_text = false;
  c.wait = true;
  c.init = false;
  c.tmwait = 0.5f;
  c.curtmwait = 0.0f;
  c.tmmove = 0.6f;
  c.curtmmove = 0.0f;
  c.start_level = start_level;
}

// Clears only the `wait` flag; the record and its timers stay.
void WindowMgr::StopWaitPlayMainPanelBtn() {
  if (StartBtnPlayMainPanel* c = FirstRecord<StartBtnPlayMainPanel>()) c->wait = false;
}

// Tells whether the record exists, not whether its `wait` flag is set, so it stays true after
// StopWaitPlayMainPanelBtn until the record is removed.
bool WindowMgr::IsWaitPlayMainPanelBtn() { return FirstRecord<StartBtnPlayMainPanel>() != nullptr; }

void WindowMgr::ClearMaunPanelPlayBtn() { RemoveAll<StartBtnPlayMainPanel>(true); }

// An existing record is reused and both its timers start again from 0, so a repeat call restarts
// the notice with the new times.
void WindowMgr::ShowChatNotify(bool enable, float tmWait, float tmShowTime) {
  ::ShowChatNotify* c = FirstRecord<::ShowChatNotify>();
  if (!c) c = _world->Add<::ShowChatNotify>(_world->NewEntity());
  c->curtmmove = 0.0f;
  c->tmcountmove = tmShowTime;
  c->curtmwait = 0.0f;
  c->tmcountwait = tmWait;
  c->eneble = enable;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearChatNotify() { RemoveAll<::ShowChatNotify>(true); }

bool WindowMgr::IsExceptTop(WndClass cls) {
  const std::string name = WindowClasses::NameOf(cls);
  return name == "Baloon" || name == "LevelComplete" || name == "TaskSide" || name == "LevelCompleteStars";
}

namespace {
// Returns 0 both for a name with no window class and for a class with no active window.
uint32_t ActiveIdByName(WindowMgr& mgr, const char* name) {
  const WindowClassInfo* cls = WindowClasses::Find(name);
  return cls ? mgr.GetWndActiveId(cls->type) : 0;
}
}  // namespace

// Leaves out "Baloon", although IsExceptTop accepts it.
bool WindowMgr::IsExceptTopActive() {
  return ActiveIdByName(*this, "LevelComplete") != 0 || ActiveIdByName(*this, "LevelCompleteStars") != 0 ||
         ActiveIdByName(*this, "TaskSide") != 0;
}

// The argument is unused. The list order is the priority: with both "Baloon" and "TaskSide"
// active, the id of "Baloon" is returned.
uint32_t WindowMgr::GetHideTopWndForMp(WndClass) {
  for (const char* name : {"Baloon", "LevelComplete", "TaskSide"})
    if (uint32_t id = ActiveIdByName(*this, name)) return id;
  return 0;
}

// Returns the record so that the caller can change these defaults, such as which button is used.
CoinsMainPanelComponent& WindowMgr::CreateCoinsToMainPanel(int32_t coins) {
  CoinsMainPanelComponent& c = *_world->Add<CoinsMainPanelComponent>(_world->NewEntity());
  c.init = c.complete = c.isstart_sound = c.issound = false;
  c.coins_curtmmove = 0.0f;
  c.coins = coins;
  c.isplaybtn = true;
  c.isfreecoinsbtn = false;
  c.tmcountmove = 3.0f;
  c.curtmmove = 0.0f;
  c.activate_custom_tips = -1;
  _world->ProcessDelayedUpdates();
  return c;
}

void WindowMgr::AddCoinsToMainPanel(int32_t coins) {
  // The amount grows only until the flight is initialised: 100 parked coins and a call with 50
  // give 150. After that, or with no record, the call does nothing.
  if (CoinsMainPanelComponent* c = FirstRecord<CoinsMainPanelComponent>(); c && !c->init) c->coins += coins;
}

bool WindowMgr::IsCoinsToMainPanel() { return FirstRecord<CoinsMainPanelComponent>() != nullptr; }

// Marks the flight as finished, sounds included, but keeps the records; ClearCoinsToMainPanel
// removes them.
void WindowMgr::CompleteCoinsToMainPanel() {
  engine::ecs::Filter& f = _world->GetFilter<CoinsMainPanelComponent>();
  for (int i = f.Count() - 1; i >= 0; --i) {
    CoinsMainPanelComponent& c = f.Get<CoinsMainPanelComponent>(i);
    c.init = c.complete = c.isstart_sound = c.issound = true;
  }
}

void WindowMgr::ClearCoinsToMainPanel() { RemoveAll<CoinsMainPanelComponent>(true); }

void WindowMgr::CreateCoinsToMainPanelRemover() {
  if (FirstRecord<CoinsMainPanelClearComponent>()) return;
  _world->Add<CoinsMainPanelClearComponent>(_world->NewEntity());
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearCoinsToMainPanelRemover() { RemoveAll<CoinsMainPanelClearComponent>(true); }

// A null transform, or a badge already parked, makes the call do nothing, and the transform is
// then left as it was. Otherwise the record takes over the object, which ClearChalBegan destroys.
void WindowMgr::CreateChalBegan(engine::Transform* back_tr, bool is_play) {
  if (FirstRecord<ChalBeginComponent>() || !back_tr) return;
  // Read before the change of parent, then set again after it, so the badge stays at the same
  // world position under the camera's canvas. The same point becomes from_pos.
  const engine::Vector3 pos = back_tr->position();
  CameraComponent* cam = GetCameraCmp();
  if (cam && cam->canvas) {
    back_tr->SetParent(&cam->canvas->transform(), true);
    back_tr->SetPosition(pos);
  }
  back_tr->SetLocalScale({1.0f, 1.0f, 1.0f});
  ChalBeginComponent& c = *_world->Add<ChalBeginComponent>(_world->NewEntity());
  c.tr = back_tr;
  c.is_wait_play = false;
  c.is_play = is_play;
  c.from_pos = engine::Vector2(pos.x, pos.y);
  c.tmscale = 0.6f;
  c.tmmove = 0.45f;
  c.tmwait = 0.23f;
  c.tmwaitscale = 0.08f;
  c.tmwaitplay = 0.1f;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearChalBegan() {
  engine::ecs::Filter& f = _world->GetFilter<ChalBeginComponent>();
  for (int i = f.Count() - 1; i >= 0; --i) {
    ChalBeginComponent& c = f.Get<ChalBeginComponent>(i);
    // Destroys the whole game object, not just the transform reference, so callers must not use
    // the badge after this.
    if (engine::Transform* tr = c.tr.get()) engine::Object::Destroy(&tr->gameObject());
    c.tr.reset();
    _world->Del<ChalBeginComponent>(f.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void WindowMgr::CreateWaitLoading() { _world->Add<WaitLoadingCloseComponent>(_world->NewEntity()); }

void WindowMgr::ClearWaitLoading() { RemoveAll<WaitLoadingCloseComponent>(false); }

void WindowMgr::SetLevelStartCondition(bool bytap_loc) {
  LevelStartCondComponent* c = FirstRecord<LevelStartCondComponent>();
  if (!c) c = _world->Add<LevelStartCondComponent>(_world->NewEntity());
  c->bytap_loc = bytap_loc;
}

// False both when no condition was set and when it was set to false.
bool WindowMgr::GetLevelStartCondition() {
  LevelStartCondComponent* c = FirstRecord<LevelStartCondComponent>();
  return c && c->bytap_loc;
}

void WindowMgr::CreateEditorMenu(int32_t id, engine::Vector2 worldPos) {
  // Removes any earlier menu together with its object, so that one menu is open at a time.
  ClearEditorMenu();
  EditorMenuComponent& c = *_world->Add<EditorMenuComponent>(_world->NewEntity());
  c.id = id;
  // The record holds a position in the canvas's local space, not the world point that was passed
  // in.
  const engine::Vector3 ui = WorldToUISpace({worldPos.x, worldPos.y, 0.0f});
  c.pos = engine::Vector2(ui.x, ui.y);
  c.created = false;
  _world->ProcessDelayedUpdates();
}

void WindowMgr::ClearEditorMenu() {
  engine::ecs::Filter& f = _world->GetFilter<EditorMenuComponent>();
  for (int i = f.Count() - 1; i >= 0; --i) {
    EditorMenuComponent& c = f.Get<EditorMenuComponent>(i);
    if (engine::GameObject* go = c.go.get()) engine::Object::Destroy(go);
    c.go.reset();
    c.obj.reset();
    _world->Del<EditorMenuComponent>(f.GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

EditorMenuComponent* WindowMgr::GetEditorMenuComponent() { return FirstRecord<EditorMenuComponent>(); }

}  // namespace Velk::Utilites
