/*
 * Carries a finished match from its complete record to the match exit or the lose window, one
 * state per call. Run advances the card flights and then RunGameComplete, whose first state books
 * the result through the data manager; the later win states time the presentation through the
 * host. Two clocks are at work: each complete record has its own start delay, while the timed win
 * steps share one timer record in the world. Result stars are written into the match struct, so
 * the caller has to keep that struct after the call.
 */
#include "match/levelend/LevelEndSequence.h"

#include "data/manager/DataMgr.h"
#include "match/records/MatchRecords.h"
#include "match/touch/TouchChildProcessing.h"

namespace Velk::Utilites {

struct LevelEndSequence::Timer : LevelEndTimerComponent {};

LevelEndSequence::LevelEndSequence(engine::ecs::World& world, DataMgr& data, LevelEndHost& host)
    : world_(world), data_(data), host_(host) {
  // Both filters are fetched once and queried again on later calls, so a quick request that turns
  // up in the middle of the sequence is noticed.
  quick_ = &world.GetFilter<QuickGameCompleteComponent>();
  timers_ = &world.GetFilter<LevelEndTimerComponent>();
}

bool LevelEndSequence::IsQuick() const { return quick_ && !quick_->IsEmpty(); }

LevelEndSequence::Timer& LevelEndSequence::Timers() {
  // The timer record is made on first use. Delayed updates are processed at once because entry 0
  // of the filter is read in this same call.
  if (timers_->IsEmpty()) {
    world_.Add<LevelEndTimerComponent>(world_.NewEntity());
    world_.ProcessDelayedUpdates();
  }
  return static_cast<Timer&>(timers_->Get<LevelEndTimerComponent>(0));
}

// Reads without creating the timer, so it gives 0 until RunGameComplete has first needed one.
float LevelEndSequence::TooltipTime() const {
  return timers_->IsEmpty() ? 0.0f : timers_->Get<LevelEndTimerComponent>(0).curtmmove;
}

bool LevelEndSequence::IsWaitCompleteTabels(const GameFieldInfo& f) {
  return f.GetViewTable<CardBombChangeCount>().Count() > 0 || f.GetViewTable<AddComboDeckCardView>().Count() > 0 ||
         f.GetViewTable<ShowPlusCardView>().Count() > 0 || f.GetViewTable<ShowWildCardView>().Count() > 0 ||
         f.GetViewTable<ShowJackpotCardView>().Count() > 0;
}

void LevelEndSequence::Run(GameFieldInfo& field, LevelEndMatch& match, float dt, bool editorOpen) {
  // Flights go first so that the count tested in showmovetoscore is this frame's and not the last
  // one's.
  RunMoveToScore(field, dt);
  RunGameComplete(field, match, dt, editorOpen);
}

void LevelEndSequence::RunMoveToScore(GameFieldInfo& f, float dt) {
  auto& table = f.GetViewTable<MoveToScoreView>();
  // Walks from the end because finished flights are removed inside the loop; entries still to be
  // visited keep their index.
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    MoveToScoreView* v = table.arr[i].get();
    v->curtmwait += dt;
    if (v->curtmwait < v->tmwait) continue;
    // The swap from field card to flying card happens once, when the delay has run out. Until then
    // the card's own view stays on the field.
    if (!v->init) {
      v->init = true;
      if (v->card == CardType::jackpot)
        f.RemoveView<JackpotCardView>(v->card_id);
      else if (v->card == CardType::wild)
        f.RemoveView<WildCardView>(v->card_id);
      else
        f.RemoveView<CardView>(v->card_id);
      host_.ShowSavedCard(*v);
      host_.PlaySound(SoundName::purpl);
    }
    // The frame that ends the wait also counts as movement: with tmwait 0.2 and dt 0.1, the second
    // call starts the flight and leaves curtmmove at 0.1.
    v->curtmmove += dt;
    if (v->curtmmove >= v->tmmove) f.RemoveView<MoveToScoreView>(v);
  }
}

// Within the sequence this finds flights only after a quick request; otherwise showmovetoscore has
// waited until the table is empty.
void LevelEndSequence::ClearMoveToScoreTable(GameFieldInfo& f) {
  auto& table = f.GetViewTable<MoveToScoreView>();
  for (int32_t i = table.Count() - 1; i >= 0; --i) f.RemoveView<MoveToScoreView>(table.arr[i].get());
}

void LevelEndSequence::RunGameComplete(GameFieldInfo& f, LevelEndMatch& match, float dt, bool editorOpen) {
  auto& table = f.GetViewTable<GameCompleteView>();
  // A bomb counter, a deck insert or a shown special card holds the whole sequence, timers included.
  if (table.Count() == 0 || IsWaitCompleteTabels(f)) return;
  bool challenge = match.ch_set_id >= 0;
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    GameCompleteView* v = table.arr[i].get();
    v->init = true;
    v->curtmwait += dt;
    // An open editor holds the state but not the delay, which keeps counting, so the sequence may
    // go on in the first call after the editor closes.
    if (v->curtmwait < v->tmwait || editorOpen) continue;
    Timer& tm = Timers();
    bool quick = IsQuick();
    // One state per call, even when quick. A quick request that lasts from showtooltips0 on takes
    // five calls to reach closegame, so no host request on the way is skipped.
    switch (v->state) {
      case GameCompleteState::startwin:
        if (challenge)
          SetChalLevelWin(f, match);
        else
          SetLevelWin(f, match);
        // The win booking leaves saving to this line, whereas the lose functions save for
        // themselves before opening their window.
        data_.SaveData();
        data_.StartGetTop();
        host_.Send(EventMsgType::MimicSwitch, std::any(MimicSwitchType::joy));
        v->state = GameCompleteState::starttooltips0;
        // With the delay at zero the record no longer holds anything back; from here on the shared
        // timer paces the steps.
        v->tmwait = v->curtmwait = 0.0f;
        break;
      case GameCompleteState::starttooltips0:
        v->state = GameCompleteState::showtooltips0;
        // Each timed step sets its length and clears the elapsed time before the next state reads
        // them. Counting starts on the next call: with dt 0.5 the seventh showtooltips0 call
        // reaches 3.5.
        tm.tmmove = 3.5f;
        tm.curtmmove = 0.0f;
        host_.ShowTooltip(true);
        host_.PlaySound(SoundName::lcdone);
        break;
      case GameCompleteState::showtooltips0:
        tm.curtmmove += dt;
        if (tm.curtmmove >= tm.tmmove || quick) v->state = GameCompleteState::showmovetoscore;
        break;
      case GameCompleteState::showmovetoscore:
        // No time limit applies here: the tooltip stays up until the last flight has landed or a
        // quick request drops the rest.
        if (f.GetViewTable<MoveToScoreView>().Count() > 0 && !quick) break;
        ClearMoveToScoreTable(f);
        host_.ShowTooltip(false);
        v->state = GameCompleteState::starshowblackplane;
        tm.tmmove = 0.25f;
        tm.curtmmove = 0.0f;
        break;
      case GameCompleteState::starshowblackplane:
        tm.curtmmove += dt;
        if (tm.curtmmove < tm.tmmove && !quick) break;
        v->state = GameCompleteState::showfirewerk;
        tm.tmmove = tm.curtmmove = 0.0f;
        host_.MoveHandCardDown();
        host_.HideConsole();
        host_.ShowFrontPlane(true);
        break;
      case GameCompleteState::showfirewerk:
        v->state = GameCompleteState::showpers;
        tm.tmmove = 0.35f;
        tm.curtmmove = 0.0f;
        host_.PlaySound(SoundName::lclevelcomplete);
        break;
      case GameCompleteState::showpers:
        tm.curtmmove += dt;
        if (tm.curtmmove < tm.tmmove && !quick) break;
        // The state changes before the exit is requested, and closegame does nothing in this
        // switch, so a record that stays in the table asks for the exit only once.
        v->state = GameCompleteState::closegame;
        tm.tmmove = 2.0f;
        tm.curtmmove = 0.0f;
        if (challenge) {
          host_.ExitChalGame(true);
        } else {
          host_.ExitGame(true);
          if (match.trlevelindex < 0) host_.PrepareLastGameData();
        }
        break;
      case GameCompleteState::startlose:
        if (challenge)
          SetChalLevelLose(f, match);
        else
          SetMainLevelLose(match);
        // Moving on to waitlose keeps the loss from being booked, and its window opened, again on
        // the next frame.
        v->state = GameCompleteState::waitlose;
        v->tmwait = v->curtmwait = 0.0f;
        break;
      default:  // closegame, waitlose and the states never entered
        break;
    }
  }
}

void LevelEndSequence::SetLevelWin(GameFieldInfo& f, LevelEndMatch& match) {
  int32_t star = f.GetUserStarCount();
  int32_t total_coins = f.GetUserCoinsCount();
  // Read before any booking, so OnLevelWin can tell a chest filled by this win from one that was
  // full already.
  bool chest_full = data_.IsLevelChestFull();
  if (match.starteditonly) return;  // a match from the editor books nothing
  if (match.trlevelindex >= 0)
    OnTrasuresEnd(star);
  else
    OnLevelWin(match, star, total_coins, chest_full);
}

// Books a main-level win; SetLevelWin sends treasure and editor matches elsewhere.
// level_complete_star is the level's result, chest_star the part that counts for the star chest: 0
// on levels 1 to 3 and when the chest was full before the win.
void LevelEndSequence::OnLevelWin(LevelEndMatch& match, int32_t star, int32_t total_coins, bool start_level_chest_full) {
  int32_t level = match.play_level_num;
  bool chest_was_full = data_.IsStarChestFull();
  match.chest_star = match.level_complete_star = star;
  if (level < 3 || chest_was_full) match.chest_star = 0;
  int32_t capacity = data_.GetStarChestOpenCount();
  data_.AddPlayerItem(PlayerItemType::star, star, true, false, true);
  data_.AddPlayerItem(PlayerItemType::coins, total_coins, true, false, false);
  if (level == 3) {
    // Levels 3 and 4 set the chest count outright, whatever was earned. With a capacity of 20,
    // level 3 leaves 17 and level 4 makes it 20, which matches the 3 stars reported there.
    data_.SetStarChestCount(capacity - 3);
    data_.SetPlayerItemCount(PlayerItemType::score, capacity - 3);
    match.chest_star = 0;
  } else if (level == 4) {
    // The first chest always fills exactly at level 4.
    data_.SetStarChestCount(capacity);
    data_.SetPlayerItemCount(PlayerItemType::score, capacity);
    match.chest_star = match.level_complete_star = 3;
    data_.SetStarChestReadyLevel(4);
  } else if (level >= 3) {
    data_.SetStarChestCount(data_.GetStarChestCount() + star);
    if (match.chest_star > 0 && data_.IsStarChestFull()) data_.SetStarChestReadyLevel(level);
  }
  host_.ShowTaskMainPanel(data_.GetLevelTaskNodeId(data_.GetPlayerLoc(), level));
  data_.AddPlayerWin(match.loc, star);
  data_.AddProgressWin();
  if (!start_level_chest_full && data_.IsLevelChestFull()) {
    data_.SetLevelChestReadyLevel(level);
    host_.Send(EventMsgType::MainPanelShowLevelChestFull, std::any());
  }
  host_.OnLocationWin(level);
}

// The stage is the number of wins before this one: the first win has stage 0, raises the count to
// 1 and stores its stars for level 1. From stage 3 on, wins are counted but no stars are stored.
void LevelEndSequence::OnTrasuresEnd(int32_t stars) {
  int32_t stage = data_.GetTreasuresWinCount();
  data_.SetTreasuresWinCount(stage + 1);
  data_.SetTreasuresShowStage(stage);
  data_.SetTreasuresLoseCount(0);
  if (stage == 0) data_.SetTreasuresLevel1Star(stars);
  if (stage == 1) data_.SetTreasuresLevel2Star(stars);
  if (stage == 2) data_.SetTreasuresLevel3Star(stars);
}

void LevelEndSequence::SetChalLevelWin(GameFieldInfo& f, LevelEndMatch& match) {
  int32_t set = match.ch_set_id, row = match.ch_row_num;
  int32_t star = f.GetUserStarCount(), coins = f.GetUserCoinsCount();
  // Taken before SetChallengeComplete so that only the win which completes a row or set pays for
  // it; replaying a finished one pays just the level's coins.
  bool set_done = data_.IsChallengeSetComplete(set), row_done = data_.IsChallengeRowComplete(set, row);
  match.level_complete_star = star;
  data_.AddPlayerItem(PlayerItemType::coins, coins, true, false, false);
  data_.SetChallengeComplete(set, row, match.ch_row_lv_index, star);
  // The set is tested first, so a level that completes both its row and the set opens one window
  // and pays one reward.
  if (!set_done && data_.IsChallengeSetComplete(set)) {
    int32_t reward = host_.ChalRowReward(set, row);
    host_.CreateChalSetComplete(set, reward);
    data_.AddPlayerItem(PlayerItemType::coins, reward, true, false, true);
  } else if (!row_done && data_.IsChallengeRowComplete(set, row)) {
    // The row reward is paid in coins too, as the row-complete window shows it.
    int32_t reward = host_.ChalRowReward(set, row);
    host_.CreateChalRowComplete(set, row, reward);
    data_.AddPlayerItem(PlayerItemType::coins, reward, true, false, true);
  }
}

void LevelEndSequence::SetMainLevelLose(LevelEndMatch& match) {
  if (match.starteditonly) {
    // Like its win, the loss of an editor match (or a chosen-level trial) books nothing: no lose
    // counted, no reward, no booster spend charged to the player's own level.
    host_.OpenLevelLose(0, 0, 0, match.play_level_num);
    return;
  }
  int32_t reward = data_.GetConstVal(ConstType::rewardLevelLose);
  int32_t shown = reward;
  if (match.trlevelindex < 0) {
    OnLevelLose(match, reward);
  } else {
    // Set to 1 rather than increased, so repeated losses leave it at 1 until a treasure win puts
    // it back to 0.
    data_.SetTreasuresLoseCount(1);
    shown = 0;  // a treasure loss credits nothing, so it shows nothing
  }
  data_.SaveData();
  host_.OpenLevelLose(0, shown, 0, match.play_level_num);
}

// Leaves saving to SetMainLevelLose, which calls it for main levels only.
void LevelEndSequence::OnLevelLose(LevelEndMatch& match, int32_t total_coins) {
  data_.AddPlayerLevelCoins(match.level_coins_spend);
  data_.AddPlayerLose();
  data_.AddPlayerItem(PlayerItemType::coins, total_coins, true, false, true);
}

void LevelEndSequence::SetChalLevelLose(GameFieldInfo& f, LevelEndMatch& match) {
  int32_t reward = data_.GetConstVal(ConstType::rewardLevelLose);
  // Step 0 gives the full price, and the replay price is asked for one step past the current sale
  // count: a count of 0 asks for step 1, a count of 2 for step 3.
  int32_t full = host_.ChalLevelCost(match.ch_set_id, match.ch_row_num, 0);
  int32_t replay = host_.ChalLevelCost(match.ch_set_id, match.ch_row_num, match.level_sale_percent_count + 1);
  // The two goals are read separately, so a loss can report a cleared field together with an
  // unfinished streak.
  bool cards_done = f.GetFieldCardCount() == 0;
  bool streak_done = f.IsStreakComplete();
  data_.AddChallengeLevelLose(match.ch_set_id, match.ch_row_num, match.ch_row_lv_index);
  data_.AddPlayerItem(PlayerItemType::coins, reward, true, false, true);
  data_.SaveData();
  host_.OpenChalLose(full, replay, reward, cards_done, streak_done, f.GetStreakArr());
}

}  // namespace Velk::Utilites
