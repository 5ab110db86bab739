// The match manager's editor, replay and bot hooks.
#include "data/records/WrapUserAction.h"
#include "engine/core/Log.h"
#include "engine/device/SystemClock.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "field/records/LevelData.h"
#include "framework/log/CDebug.h"
#include "framework/stubs/StubManagers.h"
#include "match/MatchMgr.h"
#include "framework/stubs/GameEditorPosComponent.h"
#include "match/records/MatchRecordsUnused.h"
#include "match/flow/MatchWindows.h"

namespace Velk::Utilites {

namespace {
void RestartConsoleEditor(WindowMgr* wnd);
}  // namespace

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
    _world->ProcessDelayedUpdates();
  }
  ed->editorstate = state;
  ed->is_horizonal_play = is_horiz_play;
  ed->select_card_id = 0;
  GameFieldInfo* f = GetFieldInfo();
  switch (state) {
    case GameEditorState::reset:
      if (f) f->GetOriginalData();
      RestartConsoleEditor(wndMgr);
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

void MatchMgr::RunEditorDisable(bool closing_log) {
  GameEditorComponent* ed = GetGameEditor();
  if (!ed) return;
  ed->showContentImg = true;
  const GameEditorState state = ed->editorstate;
  if (state == GameEditorState::play) SaveFieldInfoUserAct(GetFieldInfo(), ed->level);
  for (auto c = _editorFilter->Backward(); c.Next();) {
    auto& rec = _editorFilter->Get<GameEditorComponent>(c.Index());
    if (rec.onmousetr) engine::GameObject::Destroy(&rec.onmousetr->gameObject());
    rec.onmousetr.reset();
    _world->Del<GameEditorComponent>(c.GetEntity());
  }
  for (auto c = _cellFilter->Backward(); c.Next();) _world->Del<EditConsoleCellInfoComponent>(c.GetEntity());
  GameFieldInfo* f = GetFieldInfo();
  if (state == GameEditorState::edit && f) {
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
  return ed ? ed->descreteness : 0;
}
void MatchMgr::SetDescreteness(int32_t v) {
  if (GameEditorComponent* ed = GetGameEditor()) ed->descreteness = v;
}
bool MatchMgr::IsHorizontalEditorPlay() {
  GameEditorComponent* ed = GetGameEditor();
  return ed && ed->is_horizonal_play;
}

GameComponent* MatchMgr::EditorPrepareGame(int32_t play_level_num, int32_t coins_spent, int32_t used_free) {
  CDebug::Log("EditorPrepareGame");
  if (GameComponent* gs = GetGameStart()) return gs;
  _world->Add<InitGameFieldComponent>(_world->NewEntity());
  (void)GetDefaultEntity();
  const int32_t budget = std::max(0, locMgr ? locMgr->GetLevelCoinsCount(play_level_num) : 0);
  GameComponent* gs = CreateGameCmp(play_level_num, budget, 0);
  gs->starteditonly = true;
  gs->editorloc = dataMgr ? static_cast<LocType>(dataMgr->GetLastEditLoc()) : LocType::none;
  gs->editorlevel = GetLevelName(play_level_num);
  gs->play_level_num = play_level_num;
  gs->coins_spent = coins_spent;
  gs->used_free = used_free;
  LoadLevel(GetLevelPath(play_level_num),
            [this](std::shared_ptr<GameWrapData> data) { OnColmpleteLoadCallback(GetGameStart(), std::move(data)); });
  return gs;
}

void MatchMgr::LoadAndStartGame(int32_t level_num) {
  GameComponent* gs = GetGameStart();
  if (!gs) return;
  gs->play_level_num = level_num;
  LoadLevel(GetLevelPath(level_num), [this](std::shared_ptr<GameWrapData> data) {
    GameFieldInfo* f = GetFieldInfo();
    if (!f) return;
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

std::shared_ptr<WrapUserAction> MatchMgr::BuildUserAct(const std::string& level_name) const {
  auto rec = std::make_shared<WrapUserAction>();
  rec->level = level_name;
  rec->date_time = static_cast<int32_t>(engine::SystemClock::NowUtcSeconds());
  for (const auto& a : taplog) {
    CellActInfo info;
    info.numcycle = a.cycle;
    info.acttype = UserActType::tap;
    info.x = a.card_id;  // the tapped card's id
    rec->ai.push_back(info);
  }
  return rec;
}

void MatchMgr::OnCardTap(int32_t card_id) {
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return;
  taplog.push_back({static_cast<uint32_t>(taplog.size()), card_id});
  f->OnCardTap(card_id);
}

bool MatchMgr::PlayUserAct(const WrapUserAction& act) {
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return false;
  bool any = false;
  f->RestartField();
  taplog.clear();
  for (const CellActInfo& a : act.ai) {
    if (a.acttype != UserActType::tap) continue;
    any = true;
    OnCardTap(a.x);
  }
  return any;
}

void MatchMgr::LoadReplayGame(int32_t iterator) {
  SetEditorState(GameEditorState::loadreplay, false);
  if (dataMgr) dataMgr->StartLoadUserActData(iterator);
}

GameEditorComponent* MatchMgr::ReplayGame() { return SetEditorState(GameEditorState::replay, false); }

void MatchMgr::RemoveReplay() {
  for (auto c = _replayFilter->Backward(); c.Next();) _world->Del<GameReplayComponent>(c.GetEntity());
}

void MatchMgr::StartBot() { _world->Add<BotComponent>(_world->NewEntity()); }

void MatchMgr::StopBot() {
  for (auto c = _botFilter->Backward(); c.Next();) _world->Del<BotComponent>(c.GetEntity());
  _world->ProcessDelayedUpdates();
}

bool MatchMgr::IsBot() { return !_botFilter->IsEmpty(); }

namespace {
void RestartConsoleEditor(WindowMgr*) {
  // The console's editor view restarts itself when it sees the editor state change.
}
}  // namespace

}  // namespace Velk::Utilites
