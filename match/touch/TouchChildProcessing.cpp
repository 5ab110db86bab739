/*
 * Turns one touch into a card tap, a request to shorten the win sequence, or an editing gesture.
 * Run reads the input each frame and passes it to OnTapStart, OnTapHover or OnTapEnd, which share
 * a single TouchComponent holding the press point and the last point. Everything outside the touch
 * (field, windows, camera, editor record, messages) is reached through a TouchHost; WorldTouchHost
 * is the one Initialize creates when none was set. Initialize must come before Run, and the
 * editor's selected card reaches its record only through Commit at the end of a handled frame.
 */
#include "match/touch/TouchChildProcessing.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "field/GameFieldInfo.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/log/CDebug.h"
#include "framework/windows/WindowMgr.h"
#include "match/console/GameConsole.h"
#include "match/records/MatchRecords.h"
#include "data/journal/JournalScreenshot.h"
#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/util/Format.h"
#include "field/views/TipsViews.h"
#include "framework/core/WorldMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/MatchWindows.h"
#include "match/game/GameProcessing.h"
#include "match/views/ViewChildProcessing.h"

using namespace Velk::Utilites;
using engine::Vector2;

namespace Velk::Utilites {

// The comparison is strict: an offset of (72, 96) has length 120 and still counts as a tap.
bool IsMaxTapDistance(Vector2 downWorld, Vector2 lastWorld) {
  float dx = downWorld.x - lastWorld.x, dy = downWorld.y - lastWorld.y;
  return std::sqrt(dx * dx + dy * dy) > kMinTapDist;
}

// Floor rounds towards minus infinity, so the grid stays even across zero: with step 5, 7 becomes
// 5 and -7 becomes -10. Callers pass step 0 to get the raw value, and the guard also keeps that
// from dividing by zero.
float SnapDown(float v, float step) {
  if (step < 0.0001f) return v;
  return std::floor(v / step) * step;
}

// A state added to the enumeration falls into the default and accepts the touch, so one that must
// not be cut short has to be listed here.
bool AcceptsQuickComplete(GameCompleteState state, float curtmmove, float tmmove) {
  switch (state) {
    case GameCompleteState::startwin:
    case GameCompleteState::starttooltips0:
    case GameCompleteState::starshowblackplane:
    case GameCompleteState::closegame:
    case GameCompleteState::startlose:
    case GameCompleteState::showleveloutofmoves:
      return false;
    case GameCompleteState::showtooltips0:
      // With tmmove 3 the touch counts from curtmmove 1 on. When both are 0, as when no timer
      // record exists, it counts at once.
      return curtmmove >= tmmove / 3.0f;
    default:
      return true;
  }
}

// The default plays straight on the field; WorldTouchHost overrides it to go through the match
// manager.
void TouchHost::CardTap(GameFieldInfo& field, int32_t card_id) { field.OnCardTap(card_id); }

}  // namespace Velk::Utilites

// The host of a running game: the running match's record, the window manager, the camera
// "Camera2d" and the field root under it.
class WorldTouchHost : public TouchHost {
 public:
  // Both managers are looked up once. If one is null here it stays null for the host's life, and
  // the methods that need it answer false or do nothing. The filters belong to the world, which
  // must outlive this host.
  WorldTouchHost(TouchChildProcessing& owner, engine::ecs::World& world) : owner_(owner) {
    wnd_ = WorldModelLocator::GetModelInstance<WindowMgr>();
    events_ = WorldModelLocator::GetModelInstance<EventMgr>();
    games_ = &world.GetFilter<GameComponent>();
    editors_ = &world.GetFilter<GameEditorComponent>();
    bots_ = &world.GetFilter<BotComponent>();
  }
  // A field given through SetField wins over the running game's record. Null here makes Run return
  // before it looks at any input.
  GameFieldInfo* Field() override {
    if (owner_.field_) return owner_.field_;
    return games_->IsEmpty() ? nullptr : games_->Get<GameComponent>(0).fieldinfo.get();
  }
  bool IsBotRunning() override { return !bots_->IsEmpty(); }
  bool IsWindowActive() override { return wnd_ && wnd_->IsActiveWindow(); }
  bool IsPointerOverUI() override { return wnd_ && wnd_->IsPointerOverGameObject(); }
  // An open options panel claims the touch wherever it lands. Otherwise a raycast at the first
  // touch finds the front interface element, and the touch counts only if that element is the
  // "Options" widget or lies below it.
  bool IsOptionsTouch() override {
    auto* console = wnd_ ? wnd_->GetWindowObj<GameConsole>() : nullptr;
    if (!console || !console->gameObject().activeInHierarchy()) return false;
    if (console->IsOptions()) return true;
    engine::Transform* options = console->GetWidget("Options");
    engine::EventSystem* es = engine::EventSystem::current();
    if (!options || !es || engine::Input::touchCount() <= 0) return false;
    engine::PointerEventData probe(es);
    probe.position = engine::Input::GetTouch(0).position;
    // The buffer is a member reused between calls; clearing it ensures that front() comes from
    // this raycast.
    hits_.clear();
    es->RaycastAll(probe, hits_);
    if (hits_.empty() || !hits_.front().isValid()) return false;
    // The hit may be a child of the button, so the walk climbs the parents until it meets the
    // widget or runs out.
    for (engine::Transform* t = &hits_.front().gameObject->transform(); t; t = t->parent())
      if (t == options) return true;
    return false;
  }
  // Without the camera the screen point is returned unchanged, so distances are then measured in
  // screen units.
  Vector2 ScreenToWorld(Vector2 screen) override {
    engine::Camera* cam = Camera();
    if (!cam) return screen;
    engine::Vector3 w = cam->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0.0f));
    return {w.x, w.y};
  }
  // Tries the game record's root, then the scene object by name. With neither, the origin is zero
  // and field coordinates equal world coordinates.
  Vector2 FieldOrigin() override {
    engine::Transform* root = nullptr;
    if (!games_->IsEmpty()) root = games_->Get<GameComponent>(0).fieldtr.get();
    if (!root) {
      engine::GameObject* go = engine::GameObject::Find("Camera2d/FieldMain");
      root = go ? &go->transform() : nullptr;
    }
    if (!root) return {};
    engine::Vector3 p = root->position();
    return {p.x, p.y};
  }
  // The editor record keeps the selected card and the grid step; the rest of the touch's editor
  // state lives here between frames.
  EditorTouchState* Editor() override {
    // Each call reloads the mode, the selected card and the grid step from the record. A new
    // select_card_id therefore lasts only if Commit runs before the next call to Editor.
    if (editors_->IsEmpty()) return nullptr;
    GameEditorComponent& ed = editors_->Get<GameEditorComponent>(0);
    state_.editing = ed.editorstate == GameEditorState::edit;
    state_.select_card_id = ed.select_card_id;
    state_.descreteness = static_cast<float>(ed.descreteness);
    return &state_;
  }
  void Commit() override {
    if (!editors_->IsEmpty()) editors_->Get<GameEditorComponent>(0).select_card_id = state_.select_card_id;
  }
  // The match's taps go through the match manager, which records them for replays.
  void CardTap(GameFieldInfo& field, int32_t card_id) override {
    // The pointer comparison keeps taps on some other field, such as one given through SetField,
    // out of the running match.
    MatchMgr* match = WorldModelLocator::GetModelInstance<MatchMgr>();
    if (match && match->GetFieldInfo() == &field)
      match->OnCardTap(card_id);
    else
      field.OnCardTap(card_id);
  }
  bool IsKey(int32_t keyCode) override { return engine::Input::GetKey(static_cast<engine::KeyCode>(keyCode)); }
  // std::any is read back by exact type, so listeners must cast to what the callers pack: int32_t
  // for SelectSingleCard, float for SelectVertIdent and SelectHorIdent, and nothing for the others
  // sent here.
  void Send(EventMsgType type, std::any data) override {
    if (events_) events_->AddSender(nullptr, type, std::move(data));
  }
  bool IsTipWidgetHit(bool balloon, int32_t index, Vector2 screen) override {
    engine::RectTransform* rt = TipWidget(balloon, index);
    return rt && wnd_ && wnd_->IsScreenPosInsideRectTransform(*rt, screen);
  }
  void DragTipWidget(bool balloon, int32_t index, Vector2 screen, Vector2 lastScreen) override {
    engine::RectTransform* rt = TipWidget(balloon, index);
    if (!rt || !wnd_) return;
    // Adding the difference of two converted points, rather than jumping to the finger, keeps the
    // widget's offset from it: a move from (100, 50) to (110, 45) in interface units shifts the
    // widget by (10, -5).
    rt->anchoredPosition = rt->anchoredPosition + (wnd_->ScreenToUISpace(screen) - wnd_->ScreenToUISpace(lastScreen));
    // Without an open editor console the widget still moves; only the report of its position is
    // left out.
    auto* console = dynamic_cast<ITipsEditConsole*>(wnd_->GetWindowObj(std::string("EditConsole")));
    if (!console) return;
    if (balloon)
      console->SetTipsBaloonPos(rt->anchoredPosition.x, rt->anchoredPosition.y);
    else
      console->SetTipsArrowPos(index, rt->anchoredPosition.x, rt->anchoredPosition.y);
  }

 private:
  engine::Camera* Camera() {
    engine::GameObject* go = engine::GameObject::Find("Camera2d");
    return go ? go->GetComponent<engine::Camera>() : nullptr;
  }
  // The widget of a tip record: "body" of a balloon, "body/UI_Arrow" of an arrow; the objects are
  // the view playback's.
  engine::RectTransform* TipWidget(bool balloon, int32_t index) {
    GameFieldInfo* f = Field();
    ViewChildProcessing* views = Views();
    if (!f || !views || index < 0) return nullptr;
    const BaseView* rec = nullptr;
    if (balloon) {
      auto& t = f->GetViewTable<BaloonTipsView>();
      if (index < t.Count()) rec = t.arr[index].get();
    } else {
      auto& t = f->GetViewTable<ArrowTipsView>();
      if (index < t.Count()) rec = t.arr[index].get();
    }
    engine::Transform* tr = rec ? views->GetTr(rec) : nullptr;
    engine::Transform* w = tr ? tr->Find(balloon ? "body" : "body/UI_Arrow") : nullptr;
    return w ? dynamic_cast<engine::RectTransform*>(w) : nullptr;
  }
  // Searches the children of each GameProcessing system and caches the first success; a failed
  // search is repeated on the next call. The cached pointer is never reset, so the playback object
  // must live as long as this host.
  ViewChildProcessing* Views() {
    if (views_) return views_;
    engine::ecs::Systems* systems = WorldMgr::IsInit() && WorldMgr::Instance() ? WorldMgr::Instance()->GetSystems() : nullptr;
    for (int i = 0; systems && i < systems->Count() && !views_; ++i)
      if (auto* game = dynamic_cast<GameProcessing*>(systems->GetSystem(i)))
        for (auto& c : game->children)
          if (auto* v = dynamic_cast<ViewChildProcessing*>(c.get())) views_ = v;
    return views_;
  }
  ViewChildProcessing* views_ = nullptr;
  // The owner holds this host in host_, so the reference stays valid for the host's life.
  TouchChildProcessing& owner_;
  WindowMgr* wnd_ = nullptr;
  EventMgr* events_ = nullptr;
  engine::ecs::Filter* games_ = nullptr;
  engine::ecs::Filter* editors_ = nullptr;
  engine::ecs::Filter* bots_ = nullptr;
  EditorTouchState state_;
  std::vector<engine::RaycastResult> hits_;
};

TouchChildProcessing::TouchChildProcessing() = default;
TouchChildProcessing::~TouchChildProcessing() = default;

void TouchChildProcessing::Initialize(engine::ecs::World& world) {
  _world = &world;
  _touches = &world.GetFilter<TouchComponent>();
  _quick = &world.GetFilter<QuickGameCompleteComponent>();
  _timers = &world.GetFilter<LevelEndTimerComponent>();
  // A host set before Initialize is kept; the world host is only the fallback.
  if (!host_) host_ = std::make_unique<WorldTouchHost>(*this, world);
  // The console is the touch's other half: its class must be known before the game system creates
  // it by name.
  RegisterGameConsole();
}

// A null host makes Run do nothing, but methods such as GetTapCellId and IsHoverCellIsSelected use
// host_ without a test and need a real one.
void TouchChildProcessing::SetHost(std::unique_ptr<TouchHost> host) { host_ = std::move(host); }
// The pointer is not owned. Pass null before the field is destroyed; the world host then falls
// back to the game record's field.
void TouchChildProcessing::SetField(GameFieldInfo* field) { field_ = field; }

// Drops a press begun before this call, so its release finds no touch and plays nothing.
void TouchChildProcessing::InitField() { ClearTapComponent(); }

// Null before Initialize and while no touch is recorded. The pointer refers to the entity's
// component, so do not use it after ClearTapComponent.
TouchComponent* TouchChildProcessing::Touch() {
  if (!_touches || _touches->IsEmpty()) return nullptr;
  return &_touches->Get<TouchComponent>(0);
}

void TouchChildProcessing::ClearTapComponent() {
  if (!_world) return;
  // Goes from the last to the first so that a removal cannot shift an index still to be visited.
  for (int i = _touches->Count() - 1; i >= 0; --i) {
    TouchComponent& t = _touches->Get<TouchComponent>(i);
    t.trdown = nullptr;
    t.trlast = nullptr;
    _world->DelEntity(_touches->GetEntity(i));
  }
  // Applies the queued deletions now, so Touch() reports none within the same frame.
  _world->ProcessDelayedUpdates();
}

void TouchChildProcessing::Run(float) {
  if (!_world || !host_ || !host_->Field()) return;
  // Checked before the window test below, so the editor can be toggled while a window is open or a
  // bot plays.
  if (editorToggleKey != engine::KeyCode::None && engine::Input::GetKeyDown(editorToggleKey)) OnEditor();
  // A bot or any window cancels a touch in progress: it can never become a tap.
  if (host_->IsBotRunning() || host_->IsWindowActive()) {
    if (Touch()) ClearTapComponent();
    return;
  }
  if (engine::Input::GetMouseButtonDown(1)) OnEditorMenu(engine::Input::secondaryPosition());
  // With no finger or several, the recorded touch is left as it is, neither moved nor ended.
  if (engine::Input::touchCount() != 1) return;
  engine::Touch t = engine::Input::GetTouch(0);
  switch (t.phase) {
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      OnTapHover(t.position);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      OnTapEnd();
      break;
    case engine::TouchPhase::Began:
      // A new press is ignored while a touch is still recorded.
      if (!Touch()) OnTapStart(t.position, false);
      break;
  }
  // Reached only on frames with exactly one touch; the early returns above leave the editor record
  // untouched.
  host_->Commit();
}

// An editor record that is in another state than edit gives false, so having an editor is not the
// same as editing.
bool TouchChildProcessing::IsEditField() {
  EditorTouchState* ed = host_ ? host_->Editor() : nullptr;
  return ed && ed->editing;
}

// While this holds, a touch over the interface is not swallowed, which lets the player tap
// anywhere to answer a tip.
bool TouchChildProcessing::IsGameTipsClick() {
  GameFieldInfo* f = host_ ? host_->Field() : nullptr;
  if (!f) return false;
  return f->GetViewTable<BackTipsView>().Count() > 0 && !IsEditField() && !f->IsDefaultBaloonTipsExists();
}

bool TouchChildProcessing::IsSuccessCompleteShow() {
  GameFieldInfo* f = host_ ? host_->Field() : nullptr;
  if (!f) return false;
  auto& table = f->GetViewTable<GameCompleteView>();
  if (table.Count() == 0) return false;
  // Both stay 0 without a timer record, and AcceptsQuickComplete then takes the tooltip state as
  // past its third.
  float tm = 0.0f, cur = 0.0f;
  if (_timers && !_timers->IsEmpty()) {
    tm = _timers->Get<LevelEndTimerComponent>(0).tmmove;
    cur = _timers->Get<LevelEndTimerComponent>(0).curtmmove;
  }
  if (!AcceptsQuickComplete(table.arr[0]->state, cur, tm)) return false;
  // Asks for no editor record at all, which is stricter than IsEditField being false.
  return host_->Editor() == nullptr;
}

bool TouchChildProcessing::IsQuickComplete() { return _quick && !_quick->IsEmpty(); }

// Adds a marker entity and applies it at once, so IsQuickComplete is true straight away. There is
// no test for an existing marker here; the caller makes it.
void TouchChildProcessing::SetQuickGameComplete() {
  _world->Add<QuickGameCompleteComponent>(_world->NewEntity());
  _world->ProcessDelayedUpdates();
}

// The origin is subtracted before snapping, so the grid is anchored at the field root. World (130,
// -7) with origin (100, 0) and step 20 gives (30, -7), then (20, -20).
Vector2 TouchChildProcessing::GetFiledPos(Vector2 screen, float step) {
  Vector2 w = host_->ScreenToWorld(screen);
  Vector2 o = host_->FieldOrigin();
  return {SnapDown(w.x - o.x, step), SnapDown(w.y - o.y, step)};
}

// Returns -1 both without a field and with no card at the point; valid ids start at 0.
int32_t TouchChildProcessing::GetTapCellId(Vector2 screen) {
  GameFieldInfo* f = host_->Field();
  if (!f) return -1;
  Vector2 p = GetFiledPos(screen, 0.0f);
  Cell* c = f->GetTopCard(p.x, p.y);
  return c ? c->card_id : -1;
}

// Both points are converted first, so the tap limit is in world units and the matching screen
// distance depends on the camera.
bool TouchChildProcessing::IsMaxDistance(Vector2 start, Vector2 last) {
  return IsMaxTapDistance(host_->ScreenToWorld(start), host_->ScreenToWorld(last));
}

int32_t TouchChildProcessing::GetEditSelectCard() { return IsEditField() ? host_->Editor()->select_card_id : -1; }

float TouchChildProcessing::GetEditDescreteness() {
  EditorTouchState* ed = host_->Editor();
  return ed ? ed->descreteness : 0.0f;
}

// Looks through the cards GetCards returns for the point, not just the top one, so a selected card
// need not be uppermost.
bool TouchChildProcessing::IsHoverCellIsSelected(Vector2 screen) {
  GameFieldInfo* f = host_->Field();
  if (!f) return false;
  const Vector2 p = GetFiledPos(screen, 0.0f);
  for (const Cell* c : f->GetCards(p.x, p.y))
    if (f->IsSelectedCard(c)) return true;
  return false;
}

void TouchChildProcessing::ClearSelectCard() {
  if (EditorTouchState* ed = host_->Editor()) ed->select_card_id = -1;  // no card (ids start at 0)
}

// Works in order: grab a tip, shorten the win, record the touch, then drop it if the interface
// claims it or start an editor selection. Run has already made sure that the field exists.
void TouchChildProcessing::OnTapStart(Vector2 point, bool isalttap) {
  GameFieldInfo* f = host_->Field();
  bool gui_tap = false;
  if (IsEditField() && host_->IsKey(static_cast<int32_t>(engine::KeyCode::LeftShift)) &&
      host_->IsKey(static_cast<int32_t>(engine::KeyCode::LeftControl))) {
    // Arrows first in table order, then the first balloon; the hit one is dragged.
    auto& arrows = f->GetViewTable<ArrowTipsView>();
    // The loop stops at the first hit, so overlapping arrows are not grabbed together.
    for (int32_t i = 0; i < arrows.Count() && !gui_tap; ++i)
      if (host_->IsTipWidgetHit(false, i, point)) arrows.arr[i]->is_drag = gui_tap = true;
    auto& balloons = f->GetViewTable<BaloonTipsView>();
    if (!gui_tap && balloons.Count() > 0 && host_->IsTipWidgetHit(true, 0, point))
      balloons.arr[0]->is_drag = gui_tap = true;
  }
  // Before the interface test: a touch anywhere, the console included, cuts the win short.
  if (IsSuccessCompleteShow() && !IsQuickComplete()) SetQuickGameComplete();

  TouchComponent* t = Touch();
  if (!t) {
    t = _world->Add<TouchComponent>(_world->NewEntity());
    _world->ProcessDelayedUpdates();
    if (!t) return;
  }
  t->isalttap = isalttap;
  // Both points start equal, so a release with no movement between measures distance 0 and counts
  // as a tap.
  t->tapdownpos = point;
  t->taplastpos = point;
  t->is_enable_booster_exists = false;
  t->is_gui_tap = gui_tap;

  // An options touch is dropped even when a tip would accept a tap anywhere.
  if (host_->IsPointerOverUI() && (!IsGameTipsClick() || host_->IsOptionsTouch())) {
    // A grabbed tip lies on the interface too; its touch must survive here because OnTapHover
    // needs the last point to drag it.
    if (!gui_tap) ClearTapComponent();
    return;
  }
  if (IsEditField()) EditorSelectStart(point);
}

// Needs an editor in the edit state, which OnTapStart checks. A press on empty field starts a
// selection box, a press with left shift toggles one card, and a plain press selects the card
// alone.
void TouchChildProcessing::EditorSelectStart(Vector2 point) {
  GameFieldInfo* f = host_->Field();
  EditorTouchState* ed = host_->Editor();
  int32_t id = GetTapCellId(point);
  ed->select_card_id = id;
  ed->tapstart_top_depth = f->GetTotalTopDepth();
  ed->last_angle_pos = point;
  if (id < 0) {  // card ids start at 0: only -1 means no card
    f->CheckAllCardDepth();
    Vector2 p = GetFiledPos(point, 0.0f);
    // The box starts one unit wide and high; OnTapHover stretches it from the press point to the
    // finger.
    f->AddSelectBoxView(p.x, p.y, p.x + 1.0f, p.y - 1.0f);
    // An id of -1 tells listeners that there is no single card to show.
    host_->Send(EventMsgType::SelectSingleCard, std::any(int32_t(-1)));
  } else {
    ed->start_card_angle = f->GetCardAngle(id);
    if (host_->IsKey(static_cast<int32_t>(engine::KeyCode::LeftShift))) {
      f->CheckAllCardDepth();
      if (f->IsSelectedCard(id)) {
        f->RemoveSingleSelectCard(id);
        f->RemoveView<CardSelectView>(id);
      } else {
        f->AddSingleSelectCard(id);
        f->AddSingleSelectCardView(id);
      }
      if (f->IsSingleCardSelected())
        ShowSelectedCardEditorParam();
      else
        host_->Send(EventMsgType::SelectSingleCard, std::any(int32_t(-1)));
    } else if (!(f->IsMultiplyCardSelected() && f->IsSelectedCard(id))) {
      // Skipped when the pressed card already belongs to a multiple selection, so pressing one of
      // its cards and dragging moves the whole group.
      f->CheckAllCardDepth();
      f->SetSingleSelectCard(id);
      f->SetSingleSelectCardView(id);
      ShowSelectedCardEditorParam();
    }
  }
  f->CheckSelectedMoveTop();
}

void TouchChildProcessing::OnTapHover(Vector2 point) {
  TouchComponent* t = Touch();
  if (!t) return;
  GameFieldInfo* f = host_->Field();
  if (IsEditField() && host_->IsKey(static_cast<int32_t>(engine::KeyCode::LeftShift)) &&
      host_->IsKey(static_cast<int32_t>(engine::KeyCode::LeftControl))) {
    auto& balloons = f->GetViewTable<BaloonTipsView>();
    // taplastpos still holds the previous frame's point here, which makes the drag a step from
    // there to the present point.
    if (balloons.Count() > 0 && balloons.arr[0]->is_drag) host_->DragTipWidget(true, 0, point, t->taplastpos);
    auto& arrows = f->GetViewTable<ArrowTipsView>();
    for (int32_t i = 0; i < arrows.Count(); ++i)
      if (arrows.arr[i]->is_drag) host_->DragTipWidget(false, i, point, t->taplastpos);
  }
  // A touch that grabbed a tip must not also move cards or draw a selection box.
  if (IsEditField() && !t->is_gui_tap) {
    EditorTouchState* ed = host_->Editor();
    if (!t->isalttap) {
      if (ed->select_card_id >= 0 && f->IsSelectedCard()) {
        // Each point is snapped before the subtraction, so the move is a whole number of grid
        // steps. With step 10, going from 11 to 18 gives 0 and from 18 to 21 gives 10; the small
        // moves add up without drift.
        Vector2 a = GetFiledPos(point, ed->descreteness);
        Vector2 b = GetFiledPos(t->taplastpos, ed->descreteness);
        f->SetNewCardDeltaPosHover(a.x - b.x, a.y - b.y);
      } else {
        // The box is built from unsnapped points, since it picks cards by area and not by grid.
        Vector2 a = GetFiledPos(t->tapdownpos, 0.0f);
        Vector2 b = GetFiledPos(point, 0.0f);
        f->AddSelectBoxPosView(a.x, a.y, b.x, b.y, ed->tapstart_top_depth);
        f->CheckSelectedMoveTop();
      }
      ShowSelectedHorVert();
    } else if (f->IsSelectedCard()) {
      // Turning is measured from the point of the last turn, not the last frame, so slow movement
      // still adds up to a turn.
      Vector2 last = GetFiledPos(ed->last_angle_pos, 0.0f);
      Vector2 now = GetFiledPos(point, 0.0f);
      float dx = last.x - now.x, dy = last.y - now.y;
      if (std::sqrt(dx * dx + dy * dy) > 20.0f) {
        // One turn per frame at most: a move from x 100 to 125 passes the limit of 20 and gives 5,
        // and a jump of 60 gives 5 as well. Movement straight up or down counts as leftward and
        // gives -5.
        float delta = last.x >= now.x ? -5.0f : 5.0f;
        // The single-card turn applies only if the one selected card is also the card that was
        // pressed.
        bool single = f->IsSingleCardSelected() && f->IsSelectedCard(ed->select_card_id);
        if (single)
          f->SetSelectedSingleCardDeltaAngle(delta);
        else
          f->SetSelectedCardDeltaAngle(delta);
        ed->last_angle_pos = point;
        if (single) ShowSelectedCardEditorParam();
      }
    }
  }
  // Must stay last, because the drags above compare the new point with the old one.
  t->taplastpos = point;
}

void TouchChildProcessing::OnTapEnd() {
  TouchComponent* t = Touch();
  if (!t) return;
  GameFieldInfo* f = host_->Field();
  // Drag flags are cleared before the interface test, whose return would otherwise leave a tip
  // grabbed. The modifier keys are not asked for, so letting go of them first still ends the drag.
  if (IsEditField()) {
    auto& balloons = f->GetViewTable<BaloonTipsView>();
    for (int32_t i = balloons.Count() - 1; i >= 0; --i) {
      if (balloons.arr[i]->is_drag) CDebug::Log("tips drag problem: drag end");
      balloons.arr[i]->is_drag = false;
    }
    auto& arrows = f->GetViewTable<ArrowTipsView>();
    for (int32_t i = 0; i < arrows.Count(); ++i) arrows.arr[i]->is_drag = false;
  }
  // A release over the interface drops the touch: no card is played, and in the editor no undo
  // step is added.
  if ((!IsGameTipsClick() || host_->IsOptionsTouch()) && host_->IsPointerOverUI()) {
    ClearTapComponent();
    CDebug::Log("move card: return 3");
    return;
  }
  if (IsEditField()) {
    if (!f->IsSelectedCard() || f->IsMultiplyCardSelected())
      host_->Send(EventMsgType::SelectSingleCard, std::any(int32_t(-1)));
    f->CheckAllCardDepth();
    f->ClearBoxSelectView();
    // Called once per release and not per hover frame, so a whole drag does not fill the undo list
    // with its small moves.
    f->AddEditorUndo();
    host_->Send(EventMsgType::AddEditDepth, std::any());
  } else if (!IsMaxDistance(t->tapdownpos, t->taplastpos)) {
    // The press point decides which card is played, wherever the finger is lifted.
    host_->CardTap(*f, GetTapCellId(t->tapdownpos));
  }
  // Comes after the last use of t, whose entity it deletes.
  ClearTapComponent();
}

void TouchChildProcessing::ShowSelectedCardEditorParam() {
  GameFieldInfo* f = host_->Field();
  if (!f->IsSingleCardSelected()) return;
  // Element 0 exists because IsSingleCardSelected was tested just above.
  host_->Send(EventMsgType::SelectSingleCard, std::any(int32_t(f->GetSelectedCards().arr[0]->card_id)));
}

// Sends one message by priority: a single card first, then a shared vertical coordinate, then a
// horizontal one, else SelectDisable. If both coordinates are shared, the vertical one is
// reported.
void TouchChildProcessing::ShowSelectedHorVert() {
  GameFieldInfo* f = host_->Field();
  float v = 0.0f;
  if (f->IsSingleCardSelected())
    ShowSelectedCardEditorParam();
  else if (f->GetSelecetdVertCoord(v))
    host_->Send(EventMsgType::SelectVertIdent, std::any(v));
  else if (f->GetSelecetdHorCoord(v))
    host_->Send(EventMsgType::SelectHorIdent, std::any(v));
  else
    host_->Send(EventMsgType::SelectDisable, std::any());
}

// A right-click on a card of the edited field opens the editor's card menu at that card.
void TouchChildProcessing::OnEditorMenu(Vector2 screen) {
  if (!IsEditField()) return;
  GameFieldInfo* f = host_->Field();
  Cell* c = f ? f->GetCard(GetTapCellId(screen)) : nullptr;
  WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>();
  if (!c || !wnd) return;
  // Card positions are relative to the field root, so the origin is added to get a world position.
  const Vector2 o = host_->FieldOrigin();
  wnd->CreateEditorMenu(c->card_id, {o.x + c->x, o.y + c->y});
  // The field's camera is not the interface's: the menu stands where the card was clicked.
  if (EditorMenuComponent* menu = wnd->GetEditorMenuComponent()) menu->pos = wnd->ScreenToUISpace(screen);
}

void TouchChildProcessing::OnEditor() {
  MatchMgr* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  if (!match) return;
  // Flips the mode the match manager reports, so no separate flag is kept here that could disagree
  // with it.
  match->EnableEditor(!match->IsEditor());
  if (WindowMgr* wnd = WorldModelLocator::GetModelInstance<WindowMgr>()) CloseWindowByName(*wnd, "LevelComplete");
}

void TouchChildProcessing::UploadScreenshot(const std::string& name) {
  CDebug::Log(engine::Format("screenshot problem: {0}", name));
  engine::GameObject* go = engine::GameObject::Create("Screenshot");
  auto* shot = go->AddComponent<Screenshot>();
  MatchMgr* match = WorldModelLocator::GetModelInstance<MatchMgr>();
  shot->SetLevelName(name);
  // Without a match manager the shot is marked as not coming from the editor.
  shot->SetIsEditor(match && match->IsEditor());
  // No upload service exists for screenshots: nothing is sent, and the holder goes.
  engine::Log::Error(engine::Format("screenshot problem: no upload service, [{0}] not sent", name));
  engine::Object::Destroy(go);
}
