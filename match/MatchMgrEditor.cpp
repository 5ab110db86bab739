// The match manager's editor, replay and bot hooks.
#include <algorithm>

#include "data/records/WrapUserAction.h"
#include "engine/core/Log.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "field/records/LevelData.h"
#include "framework/log/CDebug.h"
#include "match/MatchMgr.h"
#include "framework/windows/GameEditorPosComponent.h"
#include "match/records/MatchRecordsUnused.h"
#include "match/flow/MatchWindows.h"
#include "match/console/GameConsole.h"
#include "framework/windows/WindowMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "match/flow/ILocationMgr.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

namespace {
void RestartConsoleEditor(WindowMgr* wnd);
}  // namespace

// Switches the editor's mode, creating the editor component on first use and reusing it
// afterwards. Besides storing the state it runs the work that state needs, so making the same call
// twice repeats that work. Returns null when the editor cannot be created.
GameEditorComponent* MatchMgr::SetEditorState(GameEditorState state, bool is_horiz_play) {
  GameEditorComponent* ed = GetGameEditor();
  if (!ed) {
    // Editor mode lives with its console: without the console class there is no editor to enter.
    if (FindWndClass("EditConsole") == NoWndClass) {
      engine::Log::Error("editor: no editor console, editor state not set");
      return nullptr;
    }
    ed = _world->Add<GameEditorComponent>(_world->NewEntity());
    *ed = GameEditorComponent{};
    ed->descreteness = 5;
    ed->last_load_loserate = -1;
    // Flushes pending world changes now, because calls further down, such as
    // DisableActiveEditorType, find the editor through _editorFilter.
    _world->ProcessDelayedUpdates();
  }
  ed->editorstate = state;
  ed->is_horizonal_play = is_horiz_play;
  ed->select_card_id = -1;  // no card: 0 is a real card id
  GameFieldInfo* f = GetFieldInfo();
  switch (state) {
    case GameEditorState::reset:
      if (f) {
        // BeginTapLog reseeds the field's generator, so it must come before the field is set up
        // again; otherwise the logged seed would not match the draws made.
        BeginTapLog(*f);
        f->GetOriginalData();
      }
      RestartConsoleEditor(wndMgr);
      // The reset state is a passing one: the console restart above still sees it, but callers get
      // the component back in edit.
      ed->editorstate = GameEditorState::edit;
      break;
    case GameEditorState::play:
      StartField();
      DisableActiveEditorType();
      RestartConsoleEditor(wndMgr);
      break;
    case GameEditorState::prepareplay:
      RestartConsoleEditor(wndMgr);
      break;
    case GameEditorState::replay:
      if (f) {
        f->ClearViewTables();
        f->UpdateViewTables();
      }
      DisableActiveEditorType();
      if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::GameStart);
      ed->useractcycle = 0;
      break;
    default:
      break;
  }
  return ed;
}

GameEditorState MatchMgr::GetEditorState() {
  GameEditorComponent* ed = GetGameEditor();
  return ed ? ed->editorstate : GameEditorState::none;
}

GameEditorComponent* MatchMgr::GetGameEditor() {
  return _editorFilter->IsEmpty() ? nullptr : &_editorFilter->Get<GameEditorComponent>(0);
}

bool MatchMgr::IsEditor() { return !_editorFilter->IsEmpty(); }

void MatchMgr::RunEditorEnable() {
  // Editor mode lives with its console: without the console class there is no editor to enter.
  if (FindWndClass("EditConsole") == NoWndClass) {
    engine::Log::Error("editor: no editor console, editor mode not entered");
    return;
  }
  // The component is put in place first, so the console window and the listeners of OnEditorEnable
  // find an editor already in the edit state.
  SetEditorState(GameEditorState::reset, false);
  DisableActiveEditorType();
  if (wndMgr) CreateWindowByName(*wndMgr, "EditConsole", WndType::console);
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::OnEditorEnable);
  SetEditorPos();
}

void MatchMgr::EnableEditor(bool enable) {
  CDebug::Log(std::string("ENABLE EDITOR enable=") + (enable ? "True" : "False"));
  if (enable) {
    if (!IsEditor()) RunEditorEnable();
  } else if (IsEditor()) {
    RunEditorDisable(true);
  }
  _world->ProcessDelayedUpdates();
}

// Leaves the editor. The state at entry decides what else happens: play tries to save the taps as
// a replay, edit turns the edited layout into a fresh game, and other states just close the
// console.
void MatchMgr::RunEditorDisable(bool closing_log) {
  GameEditorComponent* ed = GetGameEditor();
  if (!ed) return;
  ed->showContentImg = true;
  // Copied out because the component that ed points to is deleted below.
  const GameEditorState state = ed->editorstate;
  // This has to run before the deletion as well, since the replay is filed under ed->level.
  if (state == GameEditorState::play) SaveFieldInfoUserAct(GetFieldInfo(), ed->level);
  // Walks backward so that deleting the current entry does not disturb the ones still to be
  // visited.
  for (auto c = _editorFilter->Backward(); c.Next();) {
    auto& rec = _editorFilter->Get<GameEditorComponent>(c.Index());
    if (rec.onmousetr) engine::GameObject::Destroy(&rec.onmousetr->gameObject());
    rec.onmousetr.reset();
    _world->Del<GameEditorComponent>(c.GetEntity());
  }
  for (auto c = _cellFilter->Backward(); c.Next();) _world->Del<EditConsoleCellInfoComponent>(c.GetEntity());
  GameFieldInfo* f = GetFieldInfo();
  if (state == GameEditorState::edit && f) {
    BeginTapLog(*f);
    f->DataToOriginal(FieldMode::play);
    f->ClearViewTables();
    f->UpdateViewTables();
    f->ShowComboView(0.15f);
    StartField();
    DisableActiveEditorType();
    if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::GameStart);
  } else {
    DisableActiveEditorType();
  }
  if (wndMgr) CloseWindowByName(*wndMgr, "EditConsole");
  if (eventMgr) eventMgr->AddSender(nullptr, EventMsgType::OnEditorDisable);
  SetEditorPos();
  if (closing_log) CDebug::Log("sceen problem: close edit console");
}

void MatchMgr::OnEdit() {
  CDebug::Log("on edit");
  RunEditorEnable();
  _world->ProcessDelayedUpdates();
}

void MatchMgr::OnPlay(int32_t) {
  CDebug::Log("on play");
  if (IsEditor()) RunEditorDisable(false);
  _world->ProcessDelayedUpdates();
}

void MatchMgr::SetEditorPos() {
  auto* p = _world->Add<GameEditorPosComponent>(_world->NewEntity());
  p->is_field_pos = p->is_game_console_pos = p->is_show_tips = p->is_hide_tips = false;
}

void MatchMgr::DisableActiveEditorType() {
  CDebug::Log(engine::Format("DisableActiveEditorType filter count={0}", _editorFilter->Count()));
  GameEditorComponent* ed = GetGameEditor();
  if (!ed) return;
  ed->activetype = GameEditorType::none;
  if (ed->onmousetr) ed->onmousetr->gameObject().SetActive(false);
}

void MatchMgr::SetActiveEditorType(GameEditorType activetype, GameEditorType cleartype, engine::Transform* tr) {
  GameEditorComponent* ed = GetGameEditor();
  if (!ed) return;
  ed->activetype = activetype;
  ed->cleartype = cleartype;
  ed->onmousetr = tr;
  if (tr) tr->gameObject().SetActive(true);
}

GameEditorType MatchMgr::GetActiveEditorType() {
  GameEditorComponent* ed = GetGameEditor();
  return ed ? ed->activetype : GameEditorType::none;
}
void MatchMgr::SetActiveEditorShowContent(bool v) {
  if (GameEditorComponent* ed = GetGameEditor()) ed->showContentImg = v;
}
bool MatchMgr::GetActiveEditorShowContent() {
  GameEditorComponent* ed = GetGameEditor();
  return ed ? ed->showContentImg : true;
}
void MatchMgr::SetActiveEditorShowBlocker(bool v) {
  if (GameEditorComponent* ed = GetGameEditor()) ed->showBlockerImg = v;
}
bool MatchMgr::GetActiveEditorShowBlocker() {
  GameEditorComponent* ed = GetGameEditor();
  return ed ? ed->showBlockerImg : true;
}
int32_t MatchMgr::GetDescreteness() {
  GameEditorComponent* ed = GetGameEditor();
  // Gives 0 without an editor, a step that CardPosToDescrPos treats as no grid.
  return ed ? ed->descreteness : 0;
}
void MatchMgr::SetDescreteness(int32_t v) {
  if (GameEditorComponent* ed = GetGameEditor()) ed->descreteness = v;
}
bool MatchMgr::IsHorizontalEditorPlay() {
  GameEditorComponent* ed = GetGameEditor();
  return ed && ed->is_horizonal_play;
}

// Sets up a game only if none is running; otherwise the running one is returned untouched and the
// arguments are ignored. The field data arrives through the load callback, so callers should not
// count on it being there on return.
GameComponent* MatchMgr::EditorPrepareGame(int32_t play_level_num, int32_t coins_spent, int32_t used_free) {
  CDebug::Log("EditorPrepareGame");
  if (GameComponent* gs = GetGameStart()) return gs;
  _world->Add<InitGameFieldComponent>(_world->NewEntity());
  (void)GetDefaultEntity();
  // A negative coin count from the location is raised to 0.
  const int32_t budget = std::max(0, locMgr ? locMgr->GetLevelCoinsCount(play_level_num) : 0);
  GameComponent* gs = CreateGameCmp(play_level_num, budget, 0);
  gs->starteditonly = true;
  gs->editorloc = dataMgr ? static_cast<LocType>(dataMgr->GetLastEditLoc()) : LocType::none;
  gs->editorlevel = GetLevelName(play_level_num);
  gs->play_level_num = play_level_num;
  gs->coins_spent = coins_spent;
  gs->used_free = used_free;
  // The callback asks for the game again instead of keeping gs, which may have been replaced or
  // removed by the time the load ends.
  LoadLevel(GetLevelPath(play_level_num),
            [this](std::shared_ptr<GameWrapData> data) { OnColmpleteLoadCallback(GetGameStart(), std::move(data)); });
  return gs;
}

// Loads another level into the running game, and does nothing without one. play_level_num changes
// at once, the field only when the load calls back.
void MatchMgr::LoadAndStartGame(int32_t level_num) {
  GameComponent* gs = GetGameStart();
  if (!gs) return;
  gs->play_level_num = level_num;
  LoadLevel(GetLevelPath(level_num), [this](std::shared_ptr<GameWrapData> data) {
    GameFieldInfo* f = GetFieldInfo();
    if (!f) return;
    // The order matters: the seed set here must be in place before CreateField draws from the
    // generator, and the log keeps the coin budget the field has at this moment.
    BeginTapLog(*f);
    f->CreateField(std::move(data), FieldMode::play);
    f->ClearViewTables();
    f->UpdateViewTables();
    StartField();
    DisableActiveEditorType();
    if (eventMgr) {
      eventMgr->AddSender(nullptr, EventMsgType::GameChangeTask);
      eventMgr->AddSender(nullptr, EventMsgType::GameChangeMoveCount);
      eventMgr->AddSender(nullptr, EventMsgType::GameChangeScoreCount);
    }
  });
}

// fieldinfo only answers whether moves were made; the taps written come from taplog. Returns true
// once the record is handed to the data manager.
bool MatchMgr::SaveFieldInfoUserAct(GameFieldInfo* fieldinfo, const std::string& level_name) {
  CDebug::Log(engine::Format("Replay: SaveFieldInfoUserAct level_name=[{0}]", level_name));
  // A replay without moves would only overwrite an older slot with nothing to play.
  if (!fieldinfo || !dataMgr || !fieldinfo->IsUserMoveExists() || !DataMgr::IsLevelFileName(level_name)) {
    CDebug::Log("Replay: nothing to record, no slot written");
    return false;
  }
  dataMgr->SaveUserAct(BuildUserAct(level_name));
  return true;
}

namespace {

// The first record of a replay names the build the taps were made on: x the generator seed, y the
// coin budget the field started with, tox the coins it had before its first tap. The taps follow.
constexpr UserActType kStartAct = UserActType::startjem;
// A recorded tap waits at most this long for the field to take taps again before it is played anyway.
constexpr float kReplayHoldLimit = 10.0f;

// What a tap the field takes changes; a tap it ignores or only answers with a shake leaves this as is.
struct TapMark {
  int32_t moves, tips, field, deck, hand;
  bool complete;
  bool operator==(const TapMark&) const = default;
};
TapMark Mark(const GameFieldInfo& f) {
  return {f.user_move_index, f.user_tips_index, f.GetFieldCardCount(), f.GetDeckCardCount(),
          f.hand_card_arr.Count(), f.IsGameComplete()};
}

// The field would refuse the tap now only because something is still on its way: a tutorial wait
// or the deck card in flight. The recorded tap was taken, so it waits for these to pass.
bool IsTapHeld(GameFieldInfo& f, int32_t card_id) {
  if (f.IsTipsActWait()) return true;
  Cell* c = f.GetCard(card_id);
  // Only a deck tap waits for the flying card, and it is the top deck card that is checked, not
  // the tapped one. An id with no card is not held and goes on to the field.
  if (c && c->place == StartCardPlace::add_deck) {
    Cell* top = f.GetTopDeckCard();
    return top && f.IsDeckWaitViewCard(top->card_id);
  }
  return false;
}

}  // namespace

void MatchMgr::BeginTapLog(GameFieldInfo& field) {
  // A seed of our own, kept with the log: a replay rebuilds the same deck and the same draws.
  static uint32_t builds = 0;
  // The counter makes two builds within one clock tick differ: multiplying by an odd constant maps
  // different counts to different 32-bit values, which are then mixed into the tick count.
  taplog_seed = static_cast<int32_t>(static_cast<uint32_t>(engine::SystemClock::TickCount()) ^ (++builds * 0x9E3779B9u));
  field.random.Seed(taplog_seed);
  taplog_coins = field.total_level_coins;
  taplog_start_coins = 0;
  taplog.clear();
  // Taps are stored relative to these two marks, so a replay does not depend on when the game was
  // started.
  taplog_time0 = engine::Time::time();
  taplog_frame0 = engine::Time::frameCount();
}

// Turns the log into a record with one start entry followed by the taps in the order played.
// PlayUserAct and ReplayGame read the same fields back, so a change here must be matched there.
std::shared_ptr<WrapUserAction> MatchMgr::BuildUserAct(const std::string& level_name) const {
  auto rec = std::make_shared<WrapUserAction>();
  rec->level = level_name;
  rec->date_time = static_cast<int32_t>(engine::SystemClock::NowUtcSeconds());
  CellActInfo start;
  start.acttype = kStartAct;
  start.x = taplog_seed;
  start.y = taplog_coins;
  start.tox = taplog_start_coins;
  rec->ai.push_back(start);
  for (const auto& a : taplog) {
    CellActInfo info;
    info.numcycle = a.cycle;
    // Here cyclecount carries the tap's time in seconds, not a count; PlayReplayTap compares it
    // with the summed frame time. The frame offset is in numcycle.
    info.cyclecount = a.time;
    info.acttype = UserActType::tap;
    info.x = a.card_id;  // the tapped card's id
    rec->ai.push_back(info);
  }
  return rec;
}

void MatchMgr::OnCardTap(int32_t card_id) {
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return;
  // A replay plays its own taps; the player's would make it a different game.
  if (GetEditorState() == GameEditorState::replay) return;
  const TapMark before = Mark(*f);
  // Read before the tap, as the tap itself may change the player's coins.
  const int32_t coins = f->user_coins_count;
  f->OnCardTap(card_id);
  // An unchanged mark means the field did not take the tap, so it adds nothing to the replay.
  if (Mark(*f) == before) return;
  if (taplog.empty()) taplog_start_coins = coins;
  // Both values are offsets from BeginTapLog: a tap at frame 150 after a start at frame 100 is
  // stored as 50, and a negative frame difference becomes 0.
  taplog.push_back({static_cast<uint32_t>(std::max(0, engine::Time::frameCount() - taplog_frame0)),
                    engine::Time::time() - taplog_time0, card_id});
}

// Plays a whole record at once, without its timing. The seed and budget must be set before
// RestartField, and the restart must precede the first tap, hence the two passes. The taps go
// straight to the field, so they are not logged. Returns whether the record held a tap.
bool MatchMgr::PlayUserAct(const WrapUserAction& act) {
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return false;
  bool any = false;
  for (const CellActInfo& a : act.ai) {
    if (a.acttype != kStartAct) continue;
    f->random.Seed(a.x);
    f->total_level_coins = a.y;
  }
  f->RestartField();
  StartField();
  taplog.clear();
  for (const CellActInfo& a : act.ai) {
    if (a.acttype != UserActType::tap) continue;
    any = true;
    f->OnCardTap(a.x);
  }
  return any;
}

// Prepares a timed replay: it collects the taps, rebuilds the field from the recorded seed and
// budget, then enters the replay state, and RunReplay plays the taps frame by frame. A record
// without a start entry leaves the field's generator and budget as they are.
GameEditorComponent* MatchMgr::ReplayGame(const std::string& level, std::shared_ptr<const WrapUserAction> act) {
  replay_taps.clear();
  replay_next = 0;
  replay_time = replay_hold = 0.0f;
  const CellActInfo* start = nullptr;
  if (act) {
    for (const CellActInfo& a : act->ai) {
      if (a.acttype == kStartAct) {
        // Points into act, which the shared pointer parameter keeps alive until this method
        // returns. The taps are copied because later frames need them.
        start = &a;
      } else if (a.acttype == UserActType::tap) {
        replay_taps.push_back(a);
      }
    }
  }
  if (replay_taps.empty()) CDebug::Log(engine::Format("Replay: [{0}] holds no tap", level));
  GameFieldInfo* f = GetFieldInfo();
  if (f && start) {
    // The build the taps were made on: its seed and the coin budget it started with.
    f->random.Seed(start->x);
    f->total_level_coins = start->y;
    f->RestartField();
  }
  taplog.clear();
  GameEditorComponent* ed = ReplayGame();
  if (!ed) return nullptr;
  ed->level = level;
  // The switch to replay cleared the card objects; the rebuilt field opens its cards, shows them and
  // starts as the recorded level did, with its start reward.
  StartField();
  if (f && start) {
    f->ShowComboView(0.0f);
    f->MoveStartGameCoins(start->tox, 0.0f);
    f->ShowTips();
    f->StartStreakView(0.25f);
  }
  return ed;
}

void MatchMgr::RunReplay(float dt) {
  GameEditorComponent* ed = GetGameEditor();
  GameFieldInfo* f = GetFieldInfo();
  if (!ed || !f) return;
  ++ed->useractcycle;
  // Time runs on while a tap is held, so taps that have fallen behind are then played one per
  // frame until the replay catches up.
  replay_time += dt;
  // As in play: the frame's tap first, then the field's step.
  PlayReplayTap(*f, dt);
  f->OnUpdate(dt);
}

void MatchMgr::PlayReplayTap(GameFieldInfo& f, float dt) {
  if (IsReplayDone()) return;
  const CellActInfo& a = replay_taps[replay_next];
  if (replay_time < a.cyclecount) return;
  if (IsTapHeld(f, a.x)) {
    // Counts the waiting time of this tap alone: at 0.02 s a frame, the 10 s limit is met after
    // about 500 frames, and the tap is then played whether or not the field will take it.
    replay_hold += dt;
    if (replay_hold < kReplayHoldLimit) return;
    engine::Log::Error(engine::Format("Replay: tap {0} on card {1} played after waiting {2} s", replay_next, a.x,
                                      kReplayHoldLimit));
  }
  replay_hold = 0.0f;
  // Moved on before the tap, so IsReplayDone below already counts it and the closing line is
  // logged after the last tap.
  ++replay_next;
  f.OnCardTap(a.x);
  if (IsReplayDone()) CDebug::Log(engine::Format("Replay: all {0} taps played", replay_taps.size()));
}

// SetEditorState has no case for loadreplay, so this call marks the state without touching the
// field.
void MatchMgr::LoadReplayGame(int32_t iterator) {
  SetEditorState(GameEditorState::loadreplay, false);
  if (dataMgr) dataMgr->StartLoadUserActData(iterator);
}

GameEditorComponent* MatchMgr::ReplayGame() { return SetEditorState(GameEditorState::replay, false); }

void MatchMgr::RemoveReplay() {
  for (auto c = _replayFilter->Backward(); c.Next();) _world->Del<GameReplayComponent>(c.GetEntity());
}

void MatchMgr::StartBot() { _world->Add<BotComponent>(_world->NewEntity()); }

// Removes every bot entity, since repeated StartBot calls each add one, and flushes the change
// before returning.
void MatchMgr::StopBot() {
  for (auto c = _botFilter->Backward(); c.Next();) _world->Del<BotComponent>(c.GetEntity());
  _world->ProcessDelayedUpdates();
}

bool MatchMgr::IsBot() { return !_botFilter->IsEmpty(); }

namespace {
void RestartConsoleEditor(WindowMgr* wnd) {
  if (!wnd) return;
  // If the window is missing or of another class, the cast gives null and nothing is restarted.
  if (auto* console = dynamic_cast<::GameConsole*>(wnd->GetWindowObj(std::string("GameConsole"))))
    console->EditorGameRestart();
}
}  // namespace

}  // namespace Velk::Utilites
