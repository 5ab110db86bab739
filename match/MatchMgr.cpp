/*
 * Starts, tracks and ends matches through records in the ECS world. ShowGame or ShowGameChallenge
 * adds a start request; a Prepare method then builds the one GameComponent, sets the field's
 * config and loads the level file; the load callback deals the field and moves the request on to
 * waitgamepanel. OnGameStart, StartField and RestartGame act on the match that exists, and
 * ExitGame or ExitChalGame asks for its end. The field model _fieldinfo is carried from match to
 * match, and loads that finish late are stopped by the _alive token.
 */
#include "match/MatchMgr.h"
#include "match/records/MatchRecordsUnused.h"

#include <algorithm>
#include <cmath>

#include "data/records/WrapUserAction.h"
#include "engine/core/Log.h"
#include "engine/device/SystemClock.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "field/records/LevelData.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/log/CDebug.h"
#include "match/flow/ILocationMgr.h"
#include "framework/windows/WndTypes.h"
#include "match/flow/MatchWindows.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/manager/DataMgr.h"
#include "data/tables/LocationTables.h"
#include "match/records/MatchRecords.h"

namespace Velk::Utilites {

// The filters are looked up once and kept as pointers, because nearly every query below is just a
// test of one of them. The random state is seeded from the system clock, so card draws differ
// between runs unless a caller seeds it again.
MatchMgr::MatchMgr(engine::ecs::World* world) : BaseMgr(world) {
  _startFilter = &_world->GetFilter<GameComponent>();
  _showFilter = &_world->GetFilter<ShowGameComponent>();
  _showChalFilter = &_world->GetFilter<ShowChalGameComponent>();
  _exitFilter = &_world->GetFilter<ExitGameComponent>();
  _exitChalFilter = &_world->GetFilter<ExitChalGameComponent>();
  _resFilter = &_world->GetFilter<GameResComponent>();
  _editorFilter = &_world->GetFilter<GameEditorComponent>();
  _cellFilter = &_world->GetFilter<EditConsoleCellInfoComponent>();
  _replayFilter = &_world->GetFilter<GameReplayComponent>();
  _cameraFilter = &_world->GetFilter<CameraComponent>();
  _hideFilter = &_world->GetFilter<HideGameFiled>();
  _botFilter = &_world->GetFilter<BotComponent>();
  SeedRandom(static_cast<uint32_t>(engine::SystemClock::TickCount()));
  RegisterMatchWindows();
}

// Destroying _alive expires the weak tokens held by pending level loads and by the replay host,
// which then return without touching this object.
MatchMgr::~MatchMgr() = default;

void MatchMgr::GetBroadCastMgr() {
  loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world);
  wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
  locMgr = WorldModelLocator::GetInterface<ILocationMgr>();  // made before the match manager
  dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
  eventMgr = WorldModelLocator::InitModelInstance<EventMgr>(_world);
  if (dataMgr) {
    std::weak_ptr<int> alive = _alive;
    // DataMgr keeps this function and may call it after this manager is gone, so it tests the
    // token before it uses any member. The host is built anew on each call and thus reflects the
    // match of that moment.
    dataMgr->replayHost = [this, alive]() {
      DataMgr::ReplayHost host;
      if (alive.expired()) return host;
      // createField stays empty while no match exists, so it must be tested before it is called.
      // The captured field is the model shared through _fieldinfo, which outlives the single
      // GameComponent.
      if (GameFieldInfo* field = GetFieldInfo())
        host.createField = [field](std::shared_ptr<GameWrapData> level) { field->CreateField(level, FieldMode::play); };
      host.editorState = static_cast<int32_t>(GetEditorState());
      host.startReplay = [this, alive](const std::string& level, std::shared_ptr<const WrapUserAction> act) {
        if (!alive.expired()) ReplayGame(level, std::move(act));
      };
      return host;
    };
  }
}

// One xorshift step, then the low 31 bits scaled to a fraction. State 1 becomes 8193 after the
// first shift, stays so after the second and ends as 270369, which gives about 0.000126. A state
// of zero would stay zero, so the seed must not be zero.
float MatchMgr::NextUniform() {
  uint32_t x = random_state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random_state = x;
  return static_cast<float>(static_cast<double>(x & 0x7fffffffu) * (1.0 / 2147483648.0));
}

// A whole number from 0 to k - 1, and 0 for k of zero or less. The min is needed because the
// largest fractions round up to 1.0 as a float: for k = 52 the floor would then be 52, one past
// the end, and is cut to 51.
int32_t MatchMgr::R(int32_t k) {
  if (k <= 0) return 0;
  return std::min(k - 1, static_cast<int32_t>(std::floor(NextUniform() * static_cast<float>(k))));
}

// The callback may run before this returns: without a data manager it is called at once with null.
// Otherwise it runs when the load ends, and is dropped if the manager has been destroyed by then,
// which is why callers can capture this.
void MatchMgr::LoadLevel(const std::string& path, std::function<void(std::shared_ptr<GameWrapData>)> callback) {
  if (!dataMgr) {
    callback(nullptr);
    return;
  }
  std::weak_ptr<int> alive = _alive;
  dataMgr->StartLoadJsonTable<GameWrapData>(path, [alive, callback](std::shared_ptr<GameWrapData> data) {
    if (alive.expired()) return;
    CDebug::Log("game start: load callback");
    callback(std::move(data));
  });
}

// ---- start requests ---------------------------------------------------------------------------------

ShowGameComponent* MatchMgr::ShowGame() {
  // Adds a normal start request that begins at the checkhappy state, with the life check on and no
  // treasure level (-1). The caller changes the returned record afterwards, as the road does for a
  // trial or a free level.
  auto* s = _world->Add<ShowGameComponent>(_world->NewEntity());
  *s = ShowGameComponent{};
  s->state = ShowGameState::checkhappy;
  s->trlevelindex = -1;
  s->showtype = ShowGameType::game;
  s->show_game_back = true;
  s->checklife = true;
  _world->ProcessDelayedUpdates();
  return s;
}

ShowGameComponent* MatchMgr::ShowGameTreasure(int32_t trindex) {
  if (dataMgr) dataMgr->GetTreasuresLevel(trindex);
  auto* s = _world->Add<ShowGameComponent>(_world->NewEntity());
  *s = ShowGameComponent{};
  // An index of 0 or more stands for a treasure level; ShowGame writes -1 for the others.
  s->trlevelindex = trindex;
  return s;
}

ShowChalGameComponent* MatchMgr::ShowGameChallenge(int32_t ch_id, int32_t ch_set_num, int32_t ch_set_id,
                                                   int32_t ch_row_num, int32_t ch_row_lv_index, int32_t ch_streak_id,
                                                   int32_t chlevelindex, float cost_k, int32_t ch_lv_index,
                                                   int32_t streak_min, int32_t streak_max, int32_t streak_limit,
                                                   int32_t difficult) {
  // A challenge has its own request type and begins directly at showlevelstart, without the
  // checkhappy state of ShowGame. The parameters chlevelindex and difficult are stored as
  // chlevelid and ch_diff.
  auto* s = _world->Add<ShowChalGameComponent>(_world->NewEntity());
  *s = ShowChalGameComponent{};
  s->ch_id = ch_id;
  s->ch_set_num = ch_set_num;
  s->ch_set_id = ch_set_id;
  s->ch_row_num = ch_row_num;
  s->ch_row_lv_index = ch_row_lv_index;
  s->ch_streak_id = ch_streak_id;
  s->chlevelid = chlevelindex;
  s->cost_k = cost_k;
  s->ch_lv_index = ch_lv_index;
  s->streak_min = streak_min;
  s->streak_max = streak_max;
  s->streak_limit = streak_limit;
  s->ch_diff = difficult;
  s->used_free = 0;
  s->state = ShowGameState::showlevelstart;
  _world->ProcessDelayedUpdates();
  return s;
}

// Moves the challenge request to a state and restarts its timer, so that the new state is timed
// from zero. Does nothing when there is no request.
void MatchMgr::SetShowChalState(int32_t state) {
  if (_showChalFilter->IsEmpty()) return;
  auto& s = _showChalFilter->Get<ShowChalGameComponent>(0);
  s.state = static_cast<ShowGameState>(state);
  s.curTime = 0.0f;
}

// Unlike the overload above, this one leaves curTime running, and it counts a used free item when
// with_free is set.
void MatchMgr::SetShowChalState(int32_t state, bool with_free) {
  if (_showChalFilter->IsEmpty()) return;
  auto& s = _showChalFilter->Get<ShowChalGameComponent>(0);
  s.state = static_cast<ShowGameState>(state);
  if (with_free) ++s.used_free;
}

void MatchMgr::SetExitChalState(int32_t state) {
  if (_exitChalFilter->IsEmpty()) return;
  _exitChalFilter->Get<ExitChalGameComponent>(0).exitstate = static_cast<ExitGameState>(state);
}

// Only an exit already asked for can be moved on; without one the call has no effect.
// SetExitChalState does the same for a challenge exit.
void MatchMgr::SetExitState(int32_t state) {
  if (_exitFilter->IsEmpty()) return;
  _exitFilter->Get<ExitGameComponent>(0).exitstate = static_cast<ExitGameState>(state);
}

// ---- preparing --------------------------------------------------------------------------------------

GameComponent* MatchMgr::CreateGameCmp(int32_t level_num, int32_t total_coins, int32_t user_coins) {
  // Common to all three kinds of match. Callers must have checked that no match exists, because
  // the queries read only the first record of the filter.
  const LocType loc = dataMgr ? dataMgr->GetPlayerLoc() : LocType::none;
  auto* gs = _world->Add<GameComponent>(_world->NewEntity());
  // Created for the first match and reused afterwards, so a pointer to the field model stays valid
  // when a match record goes away.
  if (!_fieldinfo) _fieldinfo = std::make_shared<GameFieldInfo>();
  // Every counter starts afresh; only the field model object is carried over.
  *gs = GameComponent{};
  gs->fieldinfo = _fieldinfo;
  gs->loc = loc;
  gs->play_level_num = level_num;
  gs->level_total_coins = total_coins;
  gs->level_user_coins = user_coins;
  // The config gets what is left of the level's coin budget, never less than zero: 500 with 200
  // taken leaves 300, and 500 with 600 taken leaves 0.
  gs->fieldinfo->SetConfig(GetGameConfig(level_num, std::max(0, total_coins - user_coins)));
  _world->ProcessDelayedUpdates();
  return gs;
}

void MatchMgr::PrepareGame(int32_t coins_spent, int32_t used_free) {
  // One match at a time: a second request while a record exists is logged and ignored, and the
  // running match keeps its field and counters.
  if (!_startFilter->IsEmpty()) {
    CDebug::Log("JOURNAL: Prepare Game _startFilter exists!!!!");
    return;
  }
  // This record is still pending here; the ProcessDelayedUpdates call inside CreateGameCmp applies
  // it together with the match record.
  _world->Add<InitGameFieldComponent>(_world->NewEntity());
  const int32_t level = GetLevelNum();
  // The budget comes from the location's level table and is 0 for a level the table does not hold,
  // so such a level is dealt without a coin budget.
  const int32_t budget = std::max(0, locMgr ? locMgr->GetLevelCoinsCount(level) : 0);
  const int32_t taken = dataMgr ? dataMgr->GetPlayerLevelCoins() : 0;
  GameComponent* gs = CreateGameCmp(level, budget, taken);
  gs->coins_spent = coins_spent;
  gs->used_free = used_free;
  // The preload is used only for the level it was made for: a stale one never plays.
  if (is_data_complete && last_game_data && last_game_level == level) {
    // Runs at once, without a load. The data pointer is copied, not moved, so the same preload can
    // serve another start of this level, for instance after a loss.
    OnColmpleteLoadCallback(gs, last_game_data);
    return;
  }
  const std::string path = GetLevelPath(level);
  CDebug::Log(engine::Format("load level from: [{0}]", path));
  // The match is looked up again when the load ends instead of capturing gs, since the record may
  // have been removed in the meantime. The callback handles a null match.
  LoadLevel(path, [this](std::shared_ptr<GameWrapData> data) { OnColmpleteLoadCallback(GetGameStart(), std::move(data)); });
}

GameComponent* MatchMgr::PrepareGameTreasure(int32_t trlevelindex) {
  // Unlike PrepareGame, an existing match is handed back to the caller, unchanged, instead of
  // being refused.
  if (GameComponent* gs = GetGameStart()) return gs;
  _world->Add<InitGameFieldComponent>(_world->NewEntity());
  const CSVTreasuresLevel* row = dataMgr ? dataMgr->GetTreasuresLevel(trlevelindex) : nullptr;
  int32_t budget = 0;
  if (dataMgr) {
    // The assist budget depends on the treasure wins so far: 0, 1 and 2 wins each read their own
    // setting, and from the third win on there is no budget.
    switch (dataMgr->GetTreasuresWinCount()) {
      case 0: budget = dataMgr->GetTreasuresLevel1AssistCoins(); break;
      case 1: budget = dataMgr->GetTreasuresLevel2AssistCoins(); break;
      case 2: budget = dataMgr->GetTreasuresLevel3AssistCoins(); break;
      default: budget = 0; break;
    }
  }
  // Without a table row the level number falls back to 0.
  const int32_t levelnum = row ? row->levelnum : 0;
  GameComponent* gs = CreateGameCmp(levelnum, budget, 0);
  gs->trlevelindex = trlevelindex;
  gs->play_level_num = levelnum;
  const std::string path = "Levels/" + GetLevelName(levelnum);
  LoadLevel(path, [this, path](std::shared_ptr<GameWrapData> data) {
    CDebug::Log(engine::Format("load level file complete path={0}", path));
    OnColmpleteLoadCallback(GetGameStart(), std::move(data));
  });
  return gs;
}

void MatchMgr::PrepareChalGame(int32_t ch_id, int32_t ch_set_num, int32_t set_id, int32_t ch_lv_index, int32_t row_num,
                               int32_t row_level_index, int32_t level_num, int32_t coins_level, int32_t coins_spent,
                               int32_t used_free, int32_t streak_id, int32_t streak_min, int32_t streak_max,
                               int32_t streak_limit, int32_t difficult) {
  if (!_startFilter->IsEmpty()) {
    CDebug::Log("JOURNAL: Prepare Game _startFilter exists!!!!");
    return;
  }
  _world->Add<InitGameFieldComponent>(_world->NewEntity());
  // The coins_spent argument is the part of coins_level already used and is stored as
  // level_user_coins, where PrepareGame passes the player's level coins.
  GameComponent* gs = CreateGameCmp(level_num, coins_level, coins_spent);
  gs->used_free = used_free;
  gs->ch_diff = difficult;
  gs->ch_id = ch_id;
  gs->ch_set_num = ch_set_num;
  gs->ch_set_id = set_id;
  gs->ch_set_lv_index = ch_lv_index;
  gs->ch_row_num = row_num;
  gs->ch_row_lv_index = row_level_index;
  gs->ch_streak_id = streak_id;
  gs->streak_min = streak_min;
  gs->streak_max = streak_max;
  gs->streak_limit = streak_limit;
  // Both flags start false and are filled in by GetStreakAssists from the row, the level's place
  // in it and the streak limits.
  bool wild = false, no_wild = false;
  GetStreakAssists(set_id, row_num, row_level_index, streak_min, streak_max, streak_limit, wild, no_wild);
  IChallengeLocation* ch = GetChallengeLocation();
  std::vector<GameFieldInfo::StreakCard> cards = ch ? ch->GetStreackInfo(streak_id) : std::vector<GameFieldInfo::StreakCard>{};
  // Replaces the normal config that CreateGameCmp has just set, so it must come after that call.
  // With 300 coins for the level and 120 used, the challenge config gets 180. Without a challenge
  // location the streak card list is empty.
  gs->fieldinfo->SetConfig(GetChalGameConfig(std::max(0, coins_level - coins_spent), cards, wild, no_wild));
  const std::string path = GetLevelPath(level_num);
  CDebug::Log(engine::Format("load level from: [{0}]", path));
  LoadLevel(path, [this](std::shared_ptr<GameWrapData> data) { OnColmpleteChalLoadCallback(GetGameStart(), std::move(data)); });
}

void MatchMgr::OnColmpleteLoadCallback(GameComponent* gameStart, std::shared_ptr<GameWrapData> data) {
  CDebug::Log("game start: load callback->OnColmpleteLoadCallback");
  // The match can be gone by the time the file arrives; then there is no field to deal and the
  // request is left as it is.
  if (!gameStart || !gameStart->fieldinfo) {
    engine::Log::Error("game start: load callback without a match");
    return;
  }
  // Only a normal request that is still present is called off. A play-only start (starteditonly)
  // or a match prepared without a request goes on to CreateField even when data is null.
  if (!data && !_showFilter->IsEmpty() && !_showFilter->Get<ShowGameComponent>(0).starteditonly) {
    // A level file that is missing or does not read would deal an empty field: the start is called
    // off and what it paid goes back to the player.
    ShowGameComponent& s = _showFilter->Get<ShowGameComponent>(0);
    engine::Log::Error("game start: the level file did not load, start cancelled");
    if (dataMgr) {
      // Coins and free items are returned separately, since a start may have been paid with
      // either. The save runs only if something was given back.
      if (s.coins_spent > 0) dataMgr->AddPlayerItem(PlayerItemType::coins, s.coins_spent, false, false, true);
      if (s.used_free > 0) dataMgr->AddPlayerItem(PlayerItemType::free, s.used_free, false, false, true);
      if (s.coins_spent > 0 || s.used_free > 0) dataMgr->SaveData();
    }
    // Cleared in both the request and the match after the refund, so the same payment can neither
    // be returned twice nor be counted as spent by the match.
    s.coins_spent = s.used_free = 0;
    gameStart->coins_spent = gameStart->used_free = 0;
    // Returning here skips CreateField, and the request goes to closelevelstart instead of
    // waitgamepanel.
    s.state = ShowGameState::closelevelstart;
    return;
  }
  // The tap log begins before the field is dealt, in the same order as in RestartGame, so that the
  // log belongs to the new deal from its start.
  BeginTapLog(*gameStart->fieldinfo);
  gameStart->fieldinfo->CreateField(std::move(data), FieldMode::play);
  DisableActiveEditorType();
  if (!_showFilter->IsEmpty()) _showFilter->Get<ShowGameComponent>(0).state = ShowGameState::waitgamepanel;
}

// The challenge counterpart has no branch that calls the start off: null data is passed on to
// CreateField. It moves the challenge request on through SetShowChalState, which also resets that
// request's timer.
void MatchMgr::OnColmpleteChalLoadCallback(GameComponent* gameStart, std::shared_ptr<GameWrapData> data) {
  CDebug::Log("game start: load callback->OnColmpleteLoadCallback");
  if (!gameStart || !gameStart->fieldinfo) {
    engine::Log::Error("game start: load callback without a match");
    return;
  }
  BeginTapLog(*gameStart->fieldinfo);
  gameStart->fieldinfo->CreateField(std::move(data), FieldMode::play);
  DisableActiveEditorType();
  SetShowChalState(static_cast<int32_t>(ShowGameState::waitgamepanel));
}

// Creates nothing itself: it returns the match that a Prepare method made, or null, which callers
// have to test for.
GameComponent* MatchMgr::StartGame() {
  if (GameComponent* gs = GetGameStart()) return gs;
  // Without a prepared match there is nothing to start: a bare record would run an empty field.
  engine::Log::Error("StartGame: no prepared match, nothing started");
  return nullptr;
}

void MatchMgr::PrepareLastGameData() {
  // Cleared before the load is asked for, so that PrepareGame does not take the previous preload
  // while the new one is under way and loads the file itself instead.
  is_data_complete = false;
  const bool loc_complete = dataMgr && dataMgr->IsPlayerLocComplete();
  const int32_t level = GetLevelNum();
  const std::string path = GetLevelPath(level);
  CDebug::Log(engine::Format("game level: load level from [{0}] prepare", path));
  if (!dataMgr) return;
  std::weak_ptr<int> alive = _alive;
  // The level number is captured with the request. If the player's level changes before the file
  // arrives, last_game_level still names the level the data belongs to, and PrepareGame turns the
  // mismatch down.
  dataMgr->StartLoadJsonTable<GameWrapData>(path, [this, alive, path, level, loc_complete](std::shared_ptr<GameWrapData> d) {
    if (alive.expired()) return;
    last_game_data = std::move(d);
    last_game_level = level;
    // Set even when the file did not load. PrepareGame also tests last_game_data, so a failed
    // preload leads to an ordinary load. The loc_complete flag affects only which message is
    // logged.
    is_data_complete = true;
    if (last_game_data || loc_complete)
      CDebug::Log(engine::Format("game level: prepare sucessful [{0}]", path));
    else
      CDebug::Log(engine::Format("game level: prepare fail [{0}]", path));
  });
}

// ---- field templates --------------------------------------------------------------------------------

GameResComponent* MatchMgr::LoadGameRes() {
  // Adds the record that holds the field's templates and requests all of them asynchronously. The
  // result is polled with IsGameResLoadComplete.
  auto* res = _world->Add<GameResComponent>(_world->NewEntity());
  *res = GameResComponent{};
  // Without a loader the record is kept with its requests unset, and the completeness check goes
  // on returning false.
  if (!loadMgr) return res;
// GAME_RES_SLOTS is the one list of request, object and path, expanded here to start the loads and
// again below to release them. The record keeps pointers to the loader's own components, not
// copies.
#define GAME_RES_REQUEST(act, obj, path) \
  res->act = &loadMgr->PrepareDefLoadActComponent(LoadType::AsyncResorces, path, ObjectType::Default);
  GAME_RES_SLOTS(GAME_RES_REQUEST)
#undef GAME_RES_REQUEST
  _world->ProcessDelayedUpdates();
  return res;
}

GameResComponent* MatchMgr::GetGameRes() {
  return _resFilter->IsEmpty() ? nullptr : &_resFilter->Get<GameResComponent>(0);
}

// Meant to be called repeatedly until it returns true. The walk stops at the first request that is
// not ready; objects taken before that point are simply taken again on the next call. Once
// complete is set, the answer comes without touching the requests.
bool MatchMgr::IsGameResLoadComplete() {
  GameResComponent* res = GetGameRes();
  if (!res) return false;
  if (res->complete) return true;
  auto take = [](LoadActComponent* act, engine::Ref<engine::GameObject>& obj) {
    if (!act || !act->ready) return false;
    // A loaded object that is not a GameObject leaves the template null but still counts as ready,
    // so one wrong asset does not keep the whole set waiting.
    obj = dynamic_cast<engine::GameObject*>(act->obj.get());
    return true;
  };
  // The readiness walk has its own order.
  if (!take(res->act_cardobj, res->cardobj) || !take(res->act_wild_cardobj, res->wild_cardobj) ||
      !take(res->act_jackpot_cardobj, res->jackpot_cardobj) || !take(res->act_carrot_cardobj, res->carrot_cardobj) ||
      !take(res->act_rabbit_cardobj, res->rabbit_cardobj) || !take(res->act_flycoinobj, res->flycoinobj) ||
      !take(res->act_flyjackpotcard, res->flyjackpotcardobj) || !take(res->act_pluscard, res->pluscardobj) ||
      !take(res->act_icemod, res->icemodobj) || !take(res->act_coinsmod, res->coinsmodobj) ||
      !take(res->act_updownmod, res->updownmodobj) || !take(res->act_coloricemod, res->coloricemodobj) ||
      !take(res->act_bombmod, res->bombmodobj) || !take(res->act_bombsplinter, res->bombsplinterobj) ||
      !take(res->act_flypluscard, res->flypluscardobj) || !take(res->act_flywildcard, res->flywildcardobj) ||
      !take(res->act_icesplinter, res->icesplinersobj) || !take(res->act_coinssplinter, res->coinssplinersobj) ||
      !take(res->act_colorice_black_splinter, res->colorice_black_splinterobj) ||
      !take(res->act_colorice_red_splinter, res->colorice_red_splinterobj) ||
      !take(res->act_colorice_splinter, res->colorice_splinterobj) ||
      !take(res->act_bomb_splinter, res->bomb_splinterobj) || !take(res->act_hit01_splinter, res->hit01_splinterobj) ||
      !take(res->act_tips_select, res->tips_selectobj) ||
      !take(res->act_tips_select_noarrow, res->tips_select_noarrow_obj) ||
      !take(res->act_tips_back, res->tips_backobj) || !take(res->act_tips_baloon, res->tips_baloonobj) ||
      !take(res->act_tips_arrow, res->tips_arrowobj) || !take(res->act_carrot_pair, res->carrot_pairobj) ||
      !take(res->act_botclick, res->bot_clickobj))
    return false;
  // Marked used, the loader drops the requests: keep no pointer to them.
#define GAME_RES_USED(act, obj, path) \
  res->act->acttype = LoadActType::used; \
  res->act = nullptr;
  // Reached only when every slot in the walk was ready, so the objects are already held by the
  // record when the requests are given up. A slot added to the list must also be added to the walk
  // above, or its object would never be taken.
  GAME_RES_SLOTS(GAME_RES_USED)
#undef GAME_RES_USED
  res->complete = true;
  return true;
}

void MatchMgr::ClearGameResComponent() {
  CDebug::Log("chal problem: clear game res");
  // Goes backwards because entities are deleted during the walk.
  for (auto c = _resFilter->Backward(); c.Next();) {
    auto& res = _resFilter->Get<GameResComponent>(c.Index());
    // Overwriting the record first drops its references to the templates, without depending on
    // when the world disposes of the deleted entity.
    res = GameResComponent{};
    _world->DelEntity(c.GetEntity());
  }
}

// ---- running ----------------------------------------------------------------------------------------

void MatchMgr::OnGameStart(float tmmove) {
  // Starts the opening moves of a dealt field: the combo view, the flight of the reward coins, the
  // tips and the streak view. It is used for a fresh match and by RestartGame, which passes 0.3 as
  // tmmove.
  GameComponent* gs = GetGameStart();
  if (!gs) {
    engine::Log::Info("RestartGame: can't find active game progress");
    return;
  }
  gs->fieldinfo->ShowComboView(tmmove);
  int32_t reward = 0;
  // A challenge shows the reward of its set, a normal level the reward for its number. When a
  // challenge has no location object, ch is null too and the level's reward is used.
  IChallengeLocation* ch = gs->IsChallenge() ? GetChallengeLocation() : nullptr;
  if (ch)
    reward = ch->GetLevelReward(gs->ch_set_id);
  else if (dataMgr)
    reward = dataMgr->GetCostRewardLevel(gs->play_level_num);
  gs->fieldinfo->MoveStartGameCoins(reward, tmmove);
  gs->fieldinfo->ShowTips();
  gs->fieldinfo->StartStreakView(0.25f);
}

GameComponent* MatchMgr::RestartGame(int32_t free_count, int32_t coins_count) {
  GameComponent* gs = GetGameStart();
  if (!gs) {
    engine::Log::Info("RestartGame: can't find active game progress");
    return nullptr;
  }
  // The reset comes first because it sets the config anew before RestartField runs. It leaves
  // level_sale_percent_count alone, so that counter grows by one with each restart of the same
  // match.
  ResetGameStartOnRestart(*gs);
  ++gs->level_sale_percent_count;
  BeginTapLog(*gs->fieldinfo);
  gs->fieldinfo->RestartField();
  OnGameStart(0.3f);
  // Written after the reset, which deliberately leaves both values to this method: they describe
  // the payment for the new attempt and replace those of the last one.
  gs->used_free = free_count;
  gs->coins_spent = coins_count;
  return gs;
}

// Clears what one attempt earned and used, but keeps what identifies the match: its level,
// location, challenge place and total budget. A counter added to GameComponent for a single
// attempt has to be cleared here as well.
void MatchMgr::ResetGameStartOnRestart(GameComponent& gs) {
  gs.chest_star = 0;
  gs.level_complete_star = 0;
  gs.coins_earned = gs.coins_combo_earned = gs.coins_combo_progress_earned = gs.coins_combo_jackpot_earned = 0;
  gs.coins_jackpot_earned = gs.coins_card_deck_earned = gs.coins_card_coins_mod_earned = gs.coins_card_earned = 0;
  gs.coins_stars_earned = gs.wildcard_earned = gs.pluscard_earned = 0;
  // coins_spent and used_free are set by the caller after the reset.
  gs.used_plus5 = gs.used_undo = gs.used_wild = 0;
  gs.used_plus5_bought = gs.used_undo_bought = gs.used_wild_bought = gs.used_free_bought = 0;
  gs.used_plus5_inv = gs.used_undo_inv = gs.used_wild_inv = gs.used_free_inv = 0;
  gs.combo_3_start = gs.combo_3_complete = gs.combo_5_start = gs.combo_5_complete = 0;
  gs.combo_8_start = gs.combo_8_complete = 0;
  gs.combo_3_wild_complete = gs.combo_5_wild_complete = gs.combo_8_wild_complete = 0;
  if (!gs.IsChallenge()) {
    // The coins taken are read again, since they may have changed during the attempt. With a
    // budget of 500, 100 taken at the first deal left 400; if 250 are taken now, the new config
    // gets 250.
    gs.level_user_coins = dataMgr ? dataMgr->GetPlayerLevelCoins() : 0;
    gs.fieldinfo->SetConfig(GetGameConfig(gs.play_level_num, std::max(0, gs.level_total_coins - gs.level_user_coins)));
    return;
  }
  // For a challenge the coins used are stored per set, row and place in the row, and the streak
  // flags and cards are worked out again as in PrepareChalGame.
  gs.level_user_coins = dataMgr ? dataMgr->GetChalLevelCoinsSpend(gs.ch_set_id, gs.ch_row_num, gs.ch_row_lv_index) : 0;
  bool wild = false, no_wild = false;
  GetStreakAssists(gs.ch_set_id, gs.ch_row_num, gs.ch_row_lv_index, gs.streak_min, gs.streak_max, gs.streak_limit, wild,
                   no_wild);
  IChallengeLocation* ch = GetChallengeLocation();
  auto cards = ch ? ch->GetStreackInfo(gs.ch_streak_id) : std::vector<GameFieldInfo::StreakCard>{};
  gs.fieldinfo->SetConfig(GetChalGameConfig(std::max(0, gs.level_total_coins - gs.level_user_coins), cards, wild, no_wild));
}

void MatchMgr::StartField() {
  GameComponent* gs = GetGameStart();
  // No match, no field: the call is then ignored.
  if (!gs) return;
  gs->fieldinfo->CheckAllCardsUp();
  gs->fieldinfo->PrepareViews();
}

// ---- ending -----------------------------------------------------------------------------------------

void MatchMgr::ExitGame(ExitGameResult showwnd) {
  // Only one exit can be pending, so the first result stands and later calls are ignored until
  // that record is gone.
  if (!_exitFilter->IsEmpty()) return;
  auto* ex = _world->Add<ExitGameComponent>(_world->NewEntity());
  *ex = ExitGameComponent{ExitGameState::hidegamepanel, 0.0f, showwnd};
  // The location's check after play is created only if a match really exists, and it carries the
  // same result as the exit.
  if (!_startFilter->IsEmpty() && locMgr) locMgr->SetCheckAfterPlay()->result = showwnd;
  if (showwnd == ExitGameResult::lose && dataMgr) {
    // Tip 4 is queued after a loss when the player has less than the maximum of the happy item. It
    // is marked active before it is added, so further losses do not queue it again while it stays
    // active.
    if (dataMgr->GetPlayerItemCount(PlayerItemType::happy) < DataMgr::GetMaxHappy() && !dataMgr->IsCustomTipsActive(4)) {
      dataMgr->SetCustomTipsActive(4);
      if (wndMgr) wndMgr->AddCustomTips(4);
    }
  }
  _world->ProcessDelayedUpdates();
}

void MatchMgr::ExitChalGame(ExitGameResult showwnd) {
  CDebug::Log("Exit Challange Game");
  if (!_exitChalFilter->IsEmpty()) return;
  // The initializer below relies on member order, which differs from ExitGameComponent: here the
  // result comes second and the float last. A challenge exit creates neither the check after play
  // nor the tip.
  auto* ex = _world->Add<ExitChalGameComponent>(_world->NewEntity());
  *ex = ExitChalGameComponent{ExitGameState::hidegamepanel, showwnd, 0.0f};
  _world->ProcessDelayedUpdates();
}

void MatchMgr::StartHideField() {
  // At most one hide marker exists, so repeated calls do not start the hiding again.
  if (!_hideFilter->IsEmpty()) return;
  _world->Add<HideGameFiled>(_world->NewEntity())->init = false;
  _world->ProcessDelayedUpdates();
}

void MatchMgr::ClearHideField() {
  // Removes the markers from the back, as the filter is changed by the deletion, and applies the
  // change at once so that StartHideField can add a new one.
  for (auto c = _hideFilter->Backward(); c.Next();) _world->Del<HideGameFiled>(c.GetEntity());
  _world->ProcessDelayedUpdates();
}

// ---- queries ----------------------------------------------------------------------------------------

GameComponent* MatchMgr::GetGameStart() {
  // Index 0 is the match, because the Prepare methods do not add a second one. Null means that
  // none exists, so results need a test before use.
  return _startFilter->IsEmpty() ? nullptr : &_startFilter->Get<GameComponent>(0);
}
GameFieldInfo* MatchMgr::GetFieldInfo() {
  GameComponent* gs = GetGameStart();
  return gs ? gs->fieldinfo.get() : nullptr;
}
bool MatchMgr::IsGame() { return !_startFilter->IsEmpty(); }
bool MatchMgr::IsGameShowInProgress() { return !_showFilter->IsEmpty(); }
// True from the start request on, even before the match record is made.
bool MatchMgr::IsGameStarted() { return IsGame() || IsGameShowInProgress(); }
bool MatchMgr::IsGameComplete() {
  GameFieldInfo* f = GetFieldInfo();
  return f && f->IsCompleteViewExists();
}
// Also true for a match whose field is complete or holds no cards. With neither a start request
// nor a match it is false.
bool MatchMgr::IsBisyGame() {
  if (IsGameShowInProgress()) return true;
  if (IsGameComplete()) return true;
  GameFieldInfo* f = GetFieldInfo();
  if (!f) return false;
  return f->IsGameComplete() || !f->IsGameFieldCardExists();
}

int32_t MatchMgr::GetLevelNum() {
  if (!dataMgr) return 1;
  // An error level number above zero takes precedence and is shifted by 99, so 1 gives level 100.
  // Otherwise the zero-based player index is raised by one: index 0 is level 1.
  const int32_t err = dataMgr->GetPlayerErrorLevelNum();
  return err > 0 ? err + 99 : dataMgr->GetPlayerLevelIndex() + 1;
}

std::string MatchMgr::GetPlayLevelName(const GameComponent& gs) {
  // A treasure match takes its name from the treasure table; if the row is missing, the name is
  // built from play_level_num like that of a normal level.
  if (gs.trlevelindex >= 0 && dataMgr)
    if (const CSVTreasuresLevel* row = dataMgr->GetTreasuresLevel(gs.trlevelindex)) return row->levelname;
  return GetLevelName(gs.play_level_num);
}

int32_t MatchMgr::GetPlayLevelNum(const GameComponent& gs) {
  // Same choice as for the name: the table row first, then the number stored in the match.
  if (gs.trlevelindex >= 0 && dataMgr)
    if (const CSVTreasuresLevel* row = dataMgr->GetTreasuresLevel(gs.trlevelindex)) return row->levelnum;
  return gs.play_level_num;
}

// ---- bookkeeping ------------------------------------------------------------------------------------

void MatchMgr::AddGameCoinsSpent(int32_t coins) {
  if (GameComponent* gs = GetGameStart()) {
    CDebug::Log("Add game coins spend");
    gs->coins_spent += coins;
  }
}
// Generates one adding method per counter. Without a match the amount is dropped without a
// message.
#define MATCH_ADDER(Name, field)                              \
  void MatchMgr::Name(int32_t v) {                            \
    if (GameComponent* gs = GetGameStart()) gs->field += v;   \
  }
// All ten add to counters of what was earned, including those whose names end in Spent.
// ResetGameStartOnRestart clears each of these counters.
MATCH_ADDER(AddGameCoinsCombo200Spent, coins_combo_earned)
MATCH_ADDER(AddGameCoinsProgressCardSpent, coins_combo_progress_earned)
MATCH_ADDER(AddGameCoinsJackpotOnField, coins_jackpot_earned)
MATCH_ADDER(AddGameCoinsCardDeck, coins_card_deck_earned)
MATCH_ADDER(AddGameCoinsCardCoinsMod, coins_card_coins_mod_earned)
MATCH_ADDER(AddGameCoinsCardSpent, coins_card_earned)
MATCH_ADDER(AddGameCoinsStarsSpent, coins_stars_earned)
MATCH_ADDER(AddGameCoinsComboJackpotSpent, coins_combo_jackpot_earned)
MATCH_ADDER(AddGameWildcardCombo, wildcard_earned)
MATCH_ADDER(AddGameDeckCardCombo, pluscard_earned)
#undef MATCH_ADDER

void MatchMgr::AddBoosterUse(PlayerItemType item, bool is_bought) {
  GameComponent* gs = GetGameStart();
  if (!gs) return;
  CDebug::Log(engine::Format("Add game used booster {0}", engine::EnumToString(item)));
  // The switch selects the three counters of one booster. Other items return from the default
  // case, so the pointers are set whenever they are used below.
  int32_t *used = nullptr, *bought = nullptr, *inv = nullptr;
  switch (item) {
    case PlayerItemType::wild: used = &gs->used_wild, bought = &gs->used_wild_bought, inv = &gs->used_wild_inv; break;
    case PlayerItemType::undo: used = &gs->used_undo, bought = &gs->used_undo_bought, inv = &gs->used_undo_inv; break;
    case PlayerItemType::free: used = &gs->used_free, bought = &gs->used_free_bought, inv = &gs->used_free_inv; break;
    case PlayerItemType::plus5:
      used = &gs->used_plus5, bought = &gs->used_plus5_bought, inv = &gs->used_plus5_inv;
      break;
    default: return;
  }
  // Each use raises the total and exactly one of the two sources: two bought and one owned plus5
  // give used 3, bought 2 and inv 1.
  ++*used;
  ++*(is_bought ? bought : inv);
}

int32_t MatchMgr::GetLevelCoinsBoosterSpendCountExceptUndoWild() {
  GameComponent* gs = GetGameStart();
  if (!gs) return 0;
  int32_t p1 = 0, p2 = 0, p3 = 0;
  if (!gs->IsChallenge()) {
    // A normal level takes the three plus5 prices from the data manager, a challenge those of its
    // set. If the source is missing, the prices stay 0 and so does the sum.
    if (dataMgr) p1 = dataMgr->GetCostCardPlus5_1(), p2 = dataMgr->GetCostCardPlus5_2(), p3 = dataMgr->GetCostCardPlus5_3();
  } else if (IChallengeLocation* ch = GetChallengeLocation()) {
    p1 = ch->GetPlus5_1Cost(gs->ch_set_id), p2 = ch->GetPlus5_2Cost(gs->ch_set_id), p3 = ch->GetPlus5_3Cost(gs->ch_set_id);
  }
  int32_t sum = 0;
  // The first use costs p1, the second p2 and every later one p3. With prices 100, 200 and 300,
  // four uses come to 100 + 200 + 300 + 300 = 900. Owned plus5 items are counted at these prices
  // too.
  for (int32_t i = 0; i < gs->used_plus5; ++i) sum += i == 0 ? p1 : i == 1 ? p2 : p3;
  return sum;
}

int32_t MatchMgr::GetLevelCoinsSpendCount() {
  GameComponent* gs = GetGameStart();
  if (!gs) return 0;
  // The coins for starting the level plus the priced plus5 uses: 1000 at the start and two uses at
  // 100 and 200 give 1300. Undo and wild are not included.
  return gs->level_start_coins + GetLevelCoinsBoosterSpendCountExceptUndoWild();
}

// Adds the record for a start bonus that moves upwards. The transform may be null; then no child
// is looked up and no object is activated.
StartBonusComponent* MatchMgr::CreateStartBonus(PlayerItemType itemType, engine::Transform* tr) {
  auto* b = _world->Add<StartBonusComponent>(_world->NewEntity());
  *b = StartBonusComponent{};
  b->itemType = itemType;
  b->active = true;
  b->tr = tr;
  if (tr) {
    b->shadowtr = tr->Find("Shadow");
    b->bodytr = tr->Find("Body");
    // The movement starts where the body stands now, in its parent's space. Without a Body child
    // startpos keeps its default.
    if (b->bodytr) b->startpos = b->bodytr->localPosition();
    tr->gameObject().SetActive(true);
  }
  // Computed after startpos has been read, since the end lies 530 units above it: a body at y =
  // -40 ends at y = 490.
  b->endpos = b->startpos + engine::Vector3{0.0f, 530.0f, 0.0f};
  b->tmcountmove = 1.0f;
  b->curtmmove = 0.0f;
  return b;
}

}  // namespace Velk::Utilites
