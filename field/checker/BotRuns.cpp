// The bot runs: every selected level (or challenge level) played many times by the field model's
// bot without a presentation, one record per level, and the coins run that plays like a paying player.
#include <algorithm>
#include <cmath>
#include <functional>

#include "data/tables/CostRule.h"
#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "field/checker/LevelCheckHelper.h"
#include "field/CardRules.h"

using Velk::Utilites::ConstType;

// Drives four bot runs through one shared game loop and turns the table prices into coins earned
// and spent. Each run calls BeginRun to reset the counters and the record list, plays its games
// with PlayGame, stores the figures, and ends with FinishRun, which calls the handler. PlayGame
// hands back a GameOutcome with the boosters used; everything else about a finished game is read
// from the field object, so it must be recorded before the next game starts. The record lists and
// the current level name are guarded by lockobj so progress can be read during a run. Prices
// follow player_level_num, so that must be set before a price getter is called.
struct LevelCheckHelper::GameOutcome {
  BotResult result = BotResult::none;  // none: stopped before the game ended
  int32_t bomb_wild = 0, streak_wild = 0, packs = 0;
};

namespace {

// Built fresh for each caller, which then overrides what its run needs. Runs that vary settings
// per game start from here every time, so no flag of one game leaks into the next.
GameFieldInfo::Config BaseConfig() {
  GameFieldInfo::Config cfg;
  cfg.score_card = 1;
  cfg.score_add_card = 1;
  cfg.combo_enabled = cfg.wild_enabled = cfg.undo_enabled = true;
  cfg.undo_tips_enabled = cfg.plus5_tips_enabled = true;
  cfg.streak_tips_enabled = false;
  cfg.bot_no_editor_view = true;
  return cfg;
}

// Joins the ids of the field cards, for example [12,15], or [] when none are left. RecordGiveUp
// compares these texts to tell one stuck position from another.
std::string FieldStateText(const GameFieldInfo& f) {
  std::string ids;
  for (int32_t id : f.GetFieldCards()) {
    if (!ids.empty()) ids += ',';
    ids += std::to_string(id);
  }
  return "[" + ids + "]";
}

}  // namespace

// ---- Selection, settings, progress ----

bool LevelCheckHelper::IsBotCheckLevel(int32_t level) const {
  // An empty selection means every level is checked, not none.
  return check_levels_num.empty() ||
         std::find(check_levels_num.begin(), check_levels_num.end(), level) != check_levels_num.end();
}

bool LevelCheckHelper::IsBotCheckChallenge(int32_t id) const {
  return check_challenge_num.empty() ||
         std::find(check_challenge_num.begin(), check_challenge_num.end(), id) != check_challenge_num.end();
}

void LevelCheckHelper::SetPlayerLevelNum(int32_t level) {
  engine::Log::Info("GetCostLevel SetPlayerLevelNum=" + std::to_string(player_level_num));
  player_level_num = level;
}

std::string LevelCheckHelper::GetBotCurFile() {
  // The name is copied under the lock because the run replaces it as it moves from level to level.
  std::lock_guard<std::mutex> lock(lockobj);
  return bot_act_level;
}

std::vector<std::shared_ptr<LevelCheckHelper::BotActLevelInfo>> LevelCheckHelper::GetBotActInfo() {
  // Copies the list but not the records: the pointers lead to the same objects the run goes on
  // filling.
  std::lock_guard<std::mutex> lock(lockobj);
  return bot_act_info;
}

// Counts planned games, not levels: 3 selected levels with bot_result_count 100 give 300. BeginRun
// takes it as the total for the progress.
int32_t LevelCheckHelper::GetTotalBotLevel() const {
  int32_t n = 0;
  for (const LevelInfo& info : levelsarr)
    if (IsBotCheckLevel(info.level_num)) n += bot_result_count;
  return n;
}

// Every row of a challenge plays its whole set, so a set of 4 levels with bot_result_count 100
// adds 400. A set named by two challenge rows is counted twice, as it is also played twice.
int32_t LevelCheckHelper::GetTotalChallLevel() const {
  int32_t n = 0;
  for (const ChallengeInfo& chal : challenge_info) {
    if (!IsBotCheckChallenge(chal.id)) continue;
    for (const CSVChallengeTotal& row : chal.info)
      for (const SetInfo& set : set_info)
        if (set.id == row.set) n += bot_result_count * static_cast<int32_t>(set.info.size());
  }
  return n;
}

// ---- Table look-ups ----

const std::vector<CSVChallengeSet>* LevelCheckHelper::GetSetInfo(int32_t set_id) const {
  // The pointer leads into set_info, so that table must not change while a run walks the set. An
  // unknown id gives null, and the runs skip that challenge row.
  for (const SetInfo& s : set_info)
    if (s.id == set_id) return &s.info;
  return nullptr;
}

// The first row with the id is converted to the field's streak cards. No match gives nullopt,
// which makes the challenge runs skip the level rather than play it without a streak.
std::optional<std::vector<GameFieldInfo::StreakCard>> LevelCheckHelper::GetGameStreak(int32_t streak_id) const {
  for (const CSVStreak& row : streak_info)
    if (row.id == streak_id) return CardRules::GetStreackInfo(row);
  return std::nullopt;
}

// Several levels of a set can share one row number. The count is what IsRowComplete needs to know
// when all of them are won.
int32_t LevelCheckHelper::GetRowLevelCount(const std::vector<CSVChallengeSet>& rows, int32_t row) {
  return static_cast<int32_t>(std::count_if(rows.begin(), rows.end(), [row](const CSVChallengeSet& r) { return r.row == row; }));
}

// ---- Coins ----

int32_t LevelCheckHelper::GetConstVal(ConstType type) const {
  // A missing table and a missing id both end as 0, so a caller can't tell them from a real zero.
  if (const_info)
    for (const CSVConstData& r : *const_info)
      if (r.id == type) return r.amount;
  return 0;
}

// Prices use the game's row rule: past the last band, the last row.
const CSVCostsData* LevelCheckHelper::GetCostsData() const {
  // The row depends on player_level_num at the time of the call, so every price getter below
  // changes with it. Without a table the result is null, which Column turns into 0.
  return costs_info ? Velk::Utilites::DataMgr::SelectCostsRow(*costs_info, player_level_num) : nullptr;
}

int32_t LevelCheckHelper::GetCost(int32_t cost, float factor) { return Velk::Utilites::CostByFactor(cost, factor); }

namespace {
// The member pointer names the column to read, so the null check sits in one place for all the
// price getters.
int32_t Column(const CSVCostsData* row, int32_t CSVCostsData::*column) { return row ? row->*column : 0; }
}  // namespace

int32_t LevelCheckHelper::GetCostLevel() const { return Column(GetCostsData(), &CSVCostsData::cost_level); }
int32_t LevelCheckHelper::GetCostCard5_1() const { return Column(GetCostsData(), &CSVCostsData::card_plus5_1); }
int32_t LevelCheckHelper::GetCostCard5_2() const { return Column(GetCostsData(), &CSVCostsData::card_plus5_2); }
int32_t LevelCheckHelper::GetCostCard5_3() const { return Column(GetCostsData(), &CSVCostsData::card_plus5_3); }
int32_t LevelCheckHelper::GetCostWild() const { return Column(GetCostsData(), &CSVCostsData::wild); }
int32_t LevelCheckHelper::GetCostJackpot_1() const { return Column(GetCostsData(), &CSVCostsData::jackpot1); }
int32_t LevelCheckHelper::GetCostJackpot_2() const { return Column(GetCostsData(), &CSVCostsData::jackpot2); }
int32_t LevelCheckHelper::GetCostReward() const { return Column(GetCostsData(), &CSVCostsData::reward_level); }

// Scales the base level price by the factor of the challenge row. row_num counts from 1, so row 3
// uses cost3 at index 2; anything outside 1 to 5 costs 0 instead of reading past the array.
int32_t LevelCheckHelper::GetCostLevel(const CSVChallengeTotal& row, int32_t row_num) const {
  const float factors[] = {row.cost1, row.cost2, row.cost3, row.cost4, row.cost5};
  return row_num >= 1 && row_num <= 5 ? GetCost(GetCostLevel(), factors[row_num - 1]) : 0;
}

// Same lookup as the entry price, but on the base reward and the reward factors.
int32_t LevelCheckHelper::GetCostLevelReward(const CSVChallengeTotal& row, int32_t row_num) const {
  const float factors[] = {row.reward1, row.reward2, row.reward3, row.reward4, row.reward5};
  return row_num >= 1 && row_num <= 5 ? GetCost(GetCostReward(), factors[row_num - 1]) : 0;
}

// The first pack has its own price and factor, the second another, and every later one the third.
// With 4 packs the sum is first + second + third + third; with none it is 0. Each pack is scaled
// separately before adding.
int32_t LevelCheckHelper::GetCostPlus5Total(int32_t packs, const CSVChallengeTotal& row) const {
  int32_t total = 0;
  for (int32_t k = 0; k < packs; ++k) {
    if (k == 0)
      total += GetCost(GetCostCard5_1(), row.card_plus5_1);
    else if (k == 1)
      total += GetCost(GetCostCard5_2(), row.card_plus5_2);
    else
      total += GetCost(GetCostCard5_3(), row.card_plus5_3);
  }
  return total;
}

// The draw is cut to a whole percent: 0.25 gives 25 and the first jackpot, 0.75 gives 75 and the
// second. It comes from the helper's own random, which is also handed to AssistSchedule, and not
// from the field's generator that bot_field_seed sets.
int32_t LevelCheckHelper::GetCostJackPotRandom(const CSVChallengeTotal& row) {
  const int32_t roll = static_cast<int32_t>(random.Value() * 100.0);
  return roll >= 70 ? GetCost(GetCostJackpot_2(), row.jackpot2) : GetCost(GetCostJackpot_1(), row.jackpot1);
}

// One won game is enough; a record with no entries yet counts as not won.
bool LevelCheckHelper::IsActLeveleWin(const BotActLevelInfo& info) {
  return std::any_of(info.act_result_win.begin(), info.act_result_win.end(), [](int32_t v) { return v > 0; });
}

// Counts the won records of this cycle, challenge, set and row, and compares them with n, the
// number of levels in the row. In a row of 3 levels the second win gives 2 and false, the third
// gives 3 and true. The caller must have stored the current win first, or the last level would be
// missed.
bool LevelCheckHelper::IsRowComplete(int32_t cycle, int32_t chal_id, int32_t set_id, int32_t row, int32_t n) const {
  int32_t wins = 0;
  for (const auto& rec : bot_act_info)
    if (rec && rec->cycle_index == cycle && rec->chal_id == chal_id && rec->set_id == set_id && rec->row_num == row &&
        IsActLeveleWin(*rec))
      ++wins;
  return wins == n;
}

// ---- One game ----

void LevelCheckHelper::BeginRun(int32_t total) {
  // The stop flag is cleared here, so a run starts even if the one before it was stopped.
  is_thread_stopped = false;
  total_count = total;
  current_count = 0;
  played_count = 0;
  last_save_backup = 0;
  std::lock_guard<std::mutex> lock(lockobj);
  bot_act_info.clear();
}

// The record joins the list before its first game, and the caller fills it through the returned
// pointer. Setting the level name under the same lock keeps it in step with the last record.
std::shared_ptr<LevelCheckHelper::BotActLevelInfo> LevelCheckHelper::AppendRecord(const std::string& levelname) {
  auto rec = std::make_shared<BotActLevelInfo>();
  rec->levelname = levelname;
  std::lock_guard<std::mutex> lock(lockobj);
  bot_act_info.push_back(rec);
  bot_act_level = levelname;
  return rec;
}

// The handler runs after the lock is released, so it may read the progress or the records.
void LevelCheckHelper::FinishRun(const Handler& on_complete) {
  {
    // The name is cleared before the handler is called, so the handler already sees no level in
    // play.
    std::lock_guard<std::mutex> lock(lockobj);
    bot_act_level.clear();
  }
  if (on_complete) on_complete();
}

// Builds the field for the level, then alternates a time step and a bot tap until the tap result
// ends the game. A negative max_packs means no limit, and an empty on_buy means every booster is
// granted. The field keeps the final state for the caller to read.
LevelCheckHelper::GameOutcome LevelCheckHelper::PlayGame(GameFieldInfo& field, const std::shared_ptr<GameWrapData>& level,
                                                         RunKind kind, int32_t max_packs,
                                                         const BuyHandler& on_buy) {
  GameOutcome out;
  // Clears what the last game left in the view tables before the new field is built, as one field
  // object serves the whole run.
  field.ClearViewTables();
  field.CreateField(level, FieldMode::play);
  for (int32_t step = 0;; ++step) {
    // A stop gives up the boosters counted so far and returns result none. Callers take that as
    // the sign to leave their loop without recording the unfinished game.
    if (is_thread_stopped) return GameOutcome{};
    if (step >= max_game_steps) {
      // A game that never ends would hold the run forever: it counts as given up.
      engine::Log::Error(engine::Format("bot game stopped after {0} moves, level [{1}]", step, GetBotCurFile()));
      out.result = BotResult::tap_count_error;
      played_count += 1;
      return out;
    }
    // Game time moves by a fixed 0.02 per tap, so the pace of the run does not depend on the
    // clock.
    field.OnUpdate(0.02f);
    const BotResult r = field.OnBotCardTap();
    switch (r) {
      case BotResult::card_plus5_click:
        // The limit is checked before the pack is counted: with max_packs 2 the third request ends
        // the game and packs stays at 2. With 0 the first request already ends it.
        if (max_packs >= 0 && out.packs >= max_packs) {
          // The player gives the try up rather than buy one pack more.
          out.result = BotResult::game_lose;
          played_count += 1;
          return out;
        }
        // The handler gets the number of packs already taken, 0 for the first, so it can pick the
        // right price. A refusal ends the game as a loss and leaves the count unchanged.
        if (on_buy && !on_buy(r, out.packs)) {
          out.result = BotResult::game_lose;
          played_count += 1;
          return out;
        }
        ++out.packs;
        break;
      case BotResult::card_bomb_wild_click:
        if (on_buy && !on_buy(r, out.bomb_wild)) {
          out.result = BotResult::game_lose;  // no wild card: the bomb goes off
          played_count += 1;
          return out;
        }
        ++out.bomb_wild;
        break;
      case BotResult::card_streak_wild_click:
        // Level runs leave this at 0; their record takes the bomb count alone.
        if (kind != RunKind::levels) ++out.streak_wild;
        break;
      case BotResult::tap_count_error:
      case BotResult::game_complete:
      case BotResult::game_lose:
        out.result = r;
        played_count += 1;
        return out;
      default: break;
    }
  }
}

// Adds one entry to each list, so the same index in these lists means the same game. The runs also
// use the size of act_result_deck as their count of recorded games, so this must be called exactly
// once per finished game.
void LevelCheckHelper::RecordStandard(BotActLevelInfo& rec, const GameFieldInfo& f, int32_t wild) {
  rec.act_result_deck.push_back(f.GetUsedDeckCardCount());
  rec.act_result_star.push_back(f.GetUserStarCount());
  rec.act_result_combo_card.push_back(f.GetBotComboCardCount());
  rec.act_result_combo_wild_card.push_back(f.GetBotComboWildCardCount());
  rec.act_result_field_card.push_back(f.GetBotFiledCardCount());
  rec.act_result_field_wild_card.push_back(f.GetBotFiledWildCardCount());
  rec.act_result_wild.push_back(wild);
}

// Keeps each distinct stuck position once but counts every give-up: two games stuck at [12,15] and
// one at [7] leave two texts and an error_count of 3.
void LevelCheckHelper::RecordGiveUp(BotActLevelInfo& rec, const GameFieldInfo& f) {
  const std::string state = FieldStateText(f);
  if (std::find(rec.error_count_info.begin(), rec.error_count_info.end(), state) == rec.error_count_info.end())
    rec.error_count_info.push_back(state);
  rec.error_count += 1;
}

// ---- Level run ----

void LevelCheckHelper::StartBotActThread(const Handler& on_complete) {
  BeginRun(GetTotalBotLevel());
  GameFieldInfo field;
  // Seeded once before the first game, not per game, so the games of a level are not all started
  // from the same seed.
  if (bot_field_seed) field.random.Seed(*bot_field_seed);
  GameFieldInfo::Config cfg = BaseConfig();
  // All games of this run share one setup, so it is set once; the other runs set it again before
  // every game.
  field.SetConfig(cfg);

  for (size_t li = 0; li < levelsarr.size() && !is_thread_stopped; ++li) {
    const LevelInfo& info = levelsarr[li];
    if (!IsBotCheckLevel(info.level_num)) continue;
    auto level = std::make_shared<GameWrapData>();
    if (!LoadData(info.levelname, *level)) {
      engine::Log::Error(engine::Format("can't load data [{0}]", info.levelname));
      continue;
    }
    auto rec = AppendRecord(info.levelname);
    // The number of recorded games decides the end of the loop, and a give-up counts as one too.
    while (!is_thread_stopped && static_cast<int32_t>(rec->act_result_deck.size()) < bot_result_count) {
      const GameOutcome g = PlayGame(field, level, RunKind::levels);
      if (g.result == BotResult::none) break;
      rec->deck_count = field.use_deck_count;
      RecordStandard(*rec, field, g.bomb_wild);
      // A give-up gets its normal entry first and is then also noted as an error, so the lists
      // have no gaps.
      if (g.result == BotResult::tap_count_error) RecordGiveUp(*rec, field);
      current_count += 1;
    }
    CheckBotBackup();
  }
  FinishRun(on_complete);
}

// ---- Challenge run ----

void LevelCheckHelper::StartBotChallengeThread(bool is_wild_enable, const Handler& on_complete) {
  // The total is taken from the tables before anything is loaded.
  BeginRun(GetTotalChallLevel());
  GameFieldInfo field;
  if (bot_field_seed) field.random.Seed(*bot_field_seed);

  for (const ChallengeInfo& chal : challenge_info) {
    if (is_thread_stopped) break;
    if (!IsBotCheckChallenge(chal.id)) continue;
    for (const CSVChallengeTotal& chrow : chal.info) {
      const std::vector<CSVChallengeSet>* set = GetSetInfo(chrow.set);
      // A challenge row whose set is unknown or empty is passed over; the other rows still play.
      if (!set || set->empty()) continue;
      for (const CSVChallengeSet& srow : *set) {
        if (is_thread_stopped) break;
        const std::string name = CardRules::GetLevelName(srow.level);
        const auto streak = GetGameStreak(srow.streak);
        if (!streak) continue;
        auto level = std::make_shared<GameWrapData>();
        if (!LoadData(name, *level)) {
          engine::Log::Error(engine::Format("can't load data [{0}]", name));
          continue;
        }
        auto rec = AppendRecord(name);
        rec->streak_id = srow.streak;
        rec->chal_id = chal.id;
        rec->set_id = chrow.set;
        rec->row_num = srow.row;
        // One schedule per level of the set; the game index g passed to Next starts again at 0 for
        // each.
        AssistSchedule schedule(srow, random);
        for (int32_t g = 0; !is_thread_stopped && static_cast<int32_t>(rec->act_result_deck.size()) < bot_result_count; ++g) {
          bool limit = false, wild = false;
          schedule.Next(g, random, limit, wild);
          // Rebuilt for each game because the schedule may change the two assist flags from one
          // game to the next.
          GameFieldInfo::Config cfg = BaseConfig();
          cfg.bot_streak_fist = is_wild_enable;
          cfg.streak_arr = *streak;
          cfg.is_assis_streak_no_wild = limit;
          cfg.is_assis_streak_wild = wild;
          field.SetConfig(cfg);
          const GameOutcome out = PlayGame(field, level, RunKind::challenge);
          if (out.result == BotResult::none) break;
          rec->deck_count = field.use_deck_count;
          // Both kinds of wild card go into one figure here: 1 for a bomb and 2 for streaks are
          // stored as 3. The coins run keeps them apart.
          RecordStandard(*rec, field, out.bomb_wild + out.streak_wild);
          if (out.result == BotResult::tap_count_error) {
            RecordGiveUp(*rec, field);
          } else if (out.result == BotResult::game_complete) {
            // Assisted games are counted when won, and if both flags were set the game would count
            // as limited.
            if (limit)
              rec->assist_streak_no_wild_count += 1;
            else if (wild)
              rec->assist_streak_count += 1;
            // Asks about the game just won, so it must come before the next PlayGame rebuilds the
            // field.
            if (field.IsStreakComplete()) rec->streak_count += 1;
          }
          current_count += 1;
        }
      }
    }
    CheckChallengeBack();
  }
  FinishRun(on_complete);
}

// ---- Coins run ----

void LevelCheckHelper::StartBotChallengeCoinsThread(bool is_wild_enable, const Handler& on_complete) {
  // Each cycle plays the whole selection again, so the planned games are multiplied by the number
  // of cycles.
  BeginRun(GetTotalChallLevel() * cycle_count);
  GameFieldInfo field;
  if (bot_field_seed) field.random.Seed(*bot_field_seed);

  for (const ChallengeInfo& chal : challenge_info) {
    if (is_thread_stopped) break;
    if (!IsBotCheckChallenge(chal.id) || cycle_count <= 0) continue;
    // Every cycle makes new records marked with its index, so a row won in one cycle does not
    // count as won in the next.
    for (int32_t c = 0; c < cycle_count && !is_thread_stopped; ++c) {
      for (const CSVChallengeTotal& chrow : chal.info) {
        const std::vector<CSVChallengeSet>* set = GetSetInfo(chrow.set);
        if (!set || set->empty()) continue;
        for (const CSVChallengeSet& srow : *set) {
          if (is_thread_stopped) break;
          const std::string name = CardRules::GetLevelName(srow.level);
          const auto streak = GetGameStreak(srow.streak);
          if (!streak) continue;
          const int32_t n = GetRowLevelCount(*set, srow.row);
          auto level = std::make_shared<GameWrapData>();
          if (!LoadData(name, *level)) {
            engine::Log::Error(engine::Format("can't load data [{0}]", name));
            continue;
          }
          auto rec = AppendRecord(name);
          rec->streak_id = srow.streak;
          rec->chal_id = chal.id;
          rec->set_id = chrow.set;
          rec->row_num = srow.row;
          rec->cycle_index = c;
          AssistSchedule schedule(srow, random);
          bool won = false;
          // Unlike the challenge run, the first win ends the level, so bot_result_count is the
          // highest number of tries here and not a fixed number of games.
          for (int32_t g = 0;
               !won && !is_thread_stopped && static_cast<int32_t>(rec->act_result_deck.size()) < bot_result_count; ++g) {
            bool limit = false, wild = false;
            schedule.Next(g, random, limit, wild);
            GameFieldInfo::Config cfg = BaseConfig();
            cfg.coins_card = GetConstVal(ConstType::costPileCard);
            cfg.coins_add_card = GetConstVal(ConstType::costPileCardAdd);
            cfg.coins_deck_card = GetConstVal(ConstType::costSavedCard);
            cfg.coins_deck_card_add = GetConstVal(ConstType::costSavedCardAdd);
            cfg.coins_combo_add_gold_200 = GetConstVal(ConstType::combo10Coins);
            // Drawn again for every try, so two tries of one level can have different jackpots.
            cfg.coins_combo_jackpot_gold = GetCostJackPotRandom(chrow);
            // The field's coin budget is the level's base price scaled by wincost from the set
            // row, not the entry price charged below.
            cfg.total_level_coins = GetCost(GetCostLevel(), srow.wincost);
            cfg.bot_streak_fist = is_wild_enable;
            cfg.bot_streak_and_coins = true;
            cfg.streak_arr = *streak;
            cfg.is_assis_streak_no_wild = limit;
            cfg.is_assis_streak_wild = wild;
            field.SetConfig(cfg);
            const GameOutcome out = PlayGame(field, level, RunKind::coins);
            if (out.result == BotResult::none) break;
            rec->deck_count = field.use_deck_count;
            RecordStandard(*rec, field, out.streak_wild);
            rec->act_result_wild_bomb.push_back(out.bomb_wild);
            // A give-up moves the progress on but books no coins and adds nothing to the win or
            // pack lists. Those lists can therefore be shorter than act_result_deck, and their
            // indexes need not match it.
            if (out.result == BotResult::tap_count_error) {
              RecordGiveUp(*rec, field);
              current_count += 1;
              continue;
            }
            const bool win = out.result == BotResult::game_complete;
            // Stored before the row check further down, because IsRowComplete finds the wins
            // through this list.
            rec->act_result_win.push_back(win ? 1 : 0);
            rec->act_result_plus_5.push_back(out.packs);
            rec->cycle_index = c;
            if (win) {
              if (limit)
                rec->assist_streak_no_wild_count += 1;
              else if (wild)
                rec->assist_streak_count += 1;
              if (field.IsStreakComplete()) rec->streak_count += 1;
            }
            // Packs, streak wild cards and the entry are charged for won and lost tries alike.
            rec->plus5_coins += GetCostPlus5Total(out.packs, chrow);
            rec->wild_coins += GetCost(GetCostWild(), chrow.wild) * out.streak_wild;
            rec->start_coins += GetCostLevel(chrow, srow.row);
            if (win) {
              // The coins gathered on the field count for a win only; a lost try gets the
              // consolation amount instead.
              rec->win_coins += field.GetUserCoinsCount() + GetCost(GetCostReward(), chrow.complete);
              // The row reward goes to the record whose win completes the row, so it is paid once
              // per row and cycle and the other levels of the row show none.
              if (IsRowComplete(c, chal.id, chrow.set, srow.row, n)) rec->row_coins += GetCostLevelReward(chrow, srow.row);
              // Tries no longer needed are added to the progress at once. With bot_result_count 10
              // and a win on the third try, two losses gave 2, 7 are spared, and 1 + 7 brings the
              // count to 10.
              const int32_t spared = bot_result_count - static_cast<int32_t>(rec->act_result_deck.size());
              current_count += 1 + std::max(spared, 0);
              won = true;
            } else {
              rec->lose_coins += GetConstVal(ConstType::rewardLevelLose);
              current_count += 1;
            }
          }
        }
      }
    }
  }
  FinishRun(on_complete);
}

// ---- Main-game coins run ----

// The field set up as the match sets up a main level (prices and coins from the tables, the rules the
// first levels switch off), with the bot playing it without a presentation.
GameFieldInfo::Config LevelCheckHelper::MainGameConfig(int32_t level_num, int32_t level_budget) {
  GameFieldInfo::Config c = BaseConfig();
  c.score_card = GetConstVal(ConstType::costPileCard);
  c.score_add_card = GetConstVal(ConstType::costPileCardAdd);
  c.coins_card = GetConstVal(ConstType::costPileCard);
  c.coins_add_card = GetConstVal(ConstType::costPileCardAdd);
  c.coins_deck_card = GetConstVal(ConstType::costSavedCard);
  c.coins_deck_card_add = GetConstVal(ConstType::costSavedCardAdd);
  c.coins_combo_add_gold_200 = GetConstVal(ConstType::combo10Coins);
  // Same 70 to 30 split as in the challenges, but with the table prices unscaled.
  c.coins_combo_jackpot_gold =
      static_cast<int32_t>(random.Value() * 100.0) >= 70 ? GetCostJackpot_2() : GetCostJackpot_1();
  c.total_level_coins = level_budget;
  c.level_complete_star_count_coins_0 = GetConstVal(ConstType::levelCompleteStar0);
  c.level_complete_star_count_coins_1 = GetConstVal(ConstType::levelCompleteStar1);
  c.level_complete_star_count_coins_2 = GetConstVal(ConstType::levelCompleteStar2);
  c.level_complete_star_count_coins_3 = GetConstVal(ConstType::levelCompleteStar3);
  // Level 1 has no combo, levels 1 and 2 have no wild card, and undo starts at level 4.
  c.combo_enabled = level_num != 1;
  c.wild_enabled = level_num != 1 && level_num != 2;
  c.undo_enabled = level_num > 3;
  // Level 1 keeps the config's own values for these three jackpots; from level 2 on they come from
  // the price row, or are 0 without one.
  if (level_num != 1) {
    const CSVCostsData* row = GetCostsData();
    c.coins_combo_jackpot_500_gold = row ? row->jackpot_500 : 0;
    c.coins_combo_jackpot_1000_gold = row ? row->jackpot_1000 : 0;
    c.coins_combo_jackpot_1500_gold = row ? row->jackpot_1500 : 0;
  }
  return c;
}

namespace {

// The player's boosters and tickets from the chests, spent before coins.
struct Items {
  // Filled by Add from chest rows and emptied by Take. The counts last for the whole run, so a
  // booster won on one level can be spent on a later one.
  int32_t wild = 0, plus5 = 0, free = 0;
  template <class Row>
  void Add(const Row& row) {
    // The slots are added one by one, so a kind that appears twice sums up: wild 1, plus5 2, wild
    // 3 adds 4 wild and 2 plus5. Other kinds are ignored here; coins are handled through
    // HasCoinsSlot.
    const std::pair<Velk::Utilites::PlayerItemType, int32_t> slots[] = {
        {row.bonus1, row.amount1}, {row.bonus2, row.amount2}, {row.bonus3, row.amount3}};
    for (const auto& [item, amount] : slots) {
      if (item == Velk::Utilites::PlayerItemType::wild) wild += amount;
      if (item == Velk::Utilites::PlayerItemType::plus5) plus5 += amount;
      if (item == Velk::Utilites::PlayerItemType::free) free += amount;
    }
  }
  // Uses up one item if there is one. False leaves the count as it was and means the caller has to
  // pay with coins.
  bool Take(int32_t& count) {
    if (count <= 0) return false;
    --count;
    return true;
  }
};

// A chest's rows are used in order once, then from the first cycling row on (none: nothing more).
template <class Row>
const Row* NextChestRow(const std::vector<Row>& rows, int32_t& index) {
  // Past the end, the index jumps back to the first cycling row. With 5 rows and the first cycling
  // one at index 3, the calls give 0, 1, 2, 3, 4, 3, 4 and so on.
  if (index >= static_cast<int32_t>(rows.size()))
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].cycle) {
        index = static_cast<int32_t>(i);
        break;
      }
  // Without a cycling row the index stays past the end, so this and every later call gives null.
  // An empty table ends here too.
  if (index < 0 || index >= static_cast<int32_t>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(index++)];
}

// Tells whether a chest pays coins at all. The amount is not taken from the chest row but from the
// price table of the level.
template <class Row>
bool HasCoinsSlot(const Row& row) {
  return row.bonus1 == Velk::Utilites::PlayerItemType::coins || row.bonus2 == Velk::Utilites::PlayerItemType::coins ||
         row.bonus3 == Velk::Utilites::PlayerItemType::coins;
}

}  // namespace

void LevelCheckHelper::StartBotMainCoinsThread(const MainCoinsSettings& settings, const Handler& on_complete) {
  // The levels are copied and sorted because the purse, stars and owned items pass from one to the
  // next, so they have to be played in rising order.
  std::vector<LevelInfo> levels;
  for (const LevelInfo& info : levelsarr)
    if (info.level_num > 0 && info.level_num < kMainLevelLimit && IsBotCheckLevel(info.level_num))
      levels.push_back(info);
  std::sort(levels.begin(), levels.end(), [](const LevelInfo& a, const LevelInfo& b) { return a.level_num < b.level_num; });
  // Progress counts levels in this run, not games, however many tries a level takes.
  BeginRun(static_cast<int32_t>(levels.size()));
  {
    std::lock_guard<std::mutex> lock(lockobj);
    main_coins_info.clear();
  }
  // Must come before the constants below, which are read once and kept in locals for the whole
  // run.
  GetPriceTables();
  if (!costs_info || costs_info->empty()) engine::Log::Error("main coins run: no Costs table, every price is 0");
  GameFieldInfo field;
  if (bot_field_seed) field.random.Seed(*bot_field_seed);

  const int32_t chest_stars = GetConstVal(ConstType::chestStarAmount);
  const int32_t chest_step = GetConstVal(ConstType::chestFunAmount);
  const int32_t sale1 = GetConstVal(ConstType::costLevelSaleProcent1);
  const int32_t sale2 = GetConstVal(ConstType::costLevelSaleProcent2);
  const int32_t lose_reward = GetConstVal(ConstType::rewardLevelLose);
  // These values live outside the level loop on purpose: they are the player's state and carry
  // over from level to level.
  int32_t purse = settings.start_coins;
  int32_t stars = 0, star_row = 0, level_row = 0;
  int32_t level_chest_at = Velk::Utilites::DataMgr::GetNextChestLevel(1, chest_step);
  Items items;

  for (const LevelInfo& info : levels) {
    if (is_thread_stopped) break;
    auto level = std::make_shared<GameWrapData>();
    if (!LoadData(info.levelname, *level)) {
      engine::Log::Error(engine::Format("can't load data [{0}]", info.levelname));
      // A level that can't be loaded still counts as done, and leaves the purse and the chests
      // untouched.
      current_count += 1;
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(lockobj);
      bot_act_level = info.levelname;
    }
    const int32_t n = info.level_num;
    player_level_num = n;  // prices of the level being played: the level index + 1
    MainCoinsLevel rec;
    rec.levelname = info.levelname;
    rec.level_num = n;
    // The prices are read once per level, after player_level_num is set, as the getters choose
    // their row by it.
    const int32_t cost = n <= kFreeLevels ? 0 : GetCostLevel();
    const int32_t plus5[3] = {GetCostCard5_1(), GetCostCard5_2(), GetCostCard5_3()};
    // Coins spent on the lost tries of this level: the field's coin budget (the level's coin value,
    // the reward as the location tables give it) shrinks by them, as the match books them on a loss.
    int32_t lost_spent = 0;
    for (int32_t t = 0; t < settings.max_tries && !rec.won && !is_thread_stopped; ++t) {
      // A replay after a loss is on sale: the first step's percent, then the second's.
      const int32_t price = t == 0 ? cost : CardRules::SalePrice(cost, t == 1 ? sale1 : sale2);
      int32_t try_spent = 0;
      // The price is tested first, so a free level does not use up a ticket. A try paid with a
      // ticket adds nothing to try_spent.
      if (price > 0 && !items.Take(items.free)) {
        // The entry is charged even when the purse can't cover it, so the purse can go below zero;
        // short_tries counts how often that happened.
        if (purse < price) rec.short_tries += 1;
        purse -= price;
        rec.start_coins += price;
        try_spent += price;
      }
      // With a reward of 1000 and 300 lost so far the budget is 700; with 1200 lost it is held at
      // 0.
      field.SetConfig(MainGameConfig(n, std::max(0, GetCostReward() - lost_spent)));
      // Boosters as the console sells them: an owned one first, else its price when the purse holds it
      // (coins won in the try are not in the purse yet); a pack also lowers the field's running budget by
      // its price, bought or owned.
      auto on_buy = [&](BotResult what, int32_t k) {
        const bool pack = what == BotResult::card_plus5_click;
        // k is the number of packs already taken in the try, so from the third pack on the last
        // price applies.
        const int32_t price = pack ? plus5[std::min(k, 2)] : GetCostWild();
        if (!items.Take(pack ? items.plus5 : items.wild)) {
          // Refusing changes nothing in the purse, and PlayGame then ends the try as a loss.
          if (purse < price) return false;
          purse -= price;
          rec.booster_coins += price;
          try_spent += price;
        }
        if (pack) field.AddLevelUseCoins(price);
        return true;
      };
      const GameOutcome out = PlayGame(field, level, RunKind::coins, settings.max_packs, on_buy);
      // A stopped try is not counted in tries, though its entry is already paid. The record is
      // still stored below with what it holds.
      if (out.result == BotResult::none) break;
      rec.tries += 1;
      rec.packs += out.packs;
      rec.wilds += out.bomb_wild;
      if (out.result == BotResult::game_complete) {
        rec.won = 1;
        // The field's coins and the level reward reach the purse only after the win, so they could
        // not pay for boosters in the same try.
        rec.level_coins = field.GetUserCoinsCount() + GetCostReward();
        purse += rec.level_coins;
        // Stars fill the star chest from level 3 on; the first chest is full at level 4.
        if (n == 3)
          stars = chest_stars - 3;
        else if (n == 4)
          stars = chest_stars;
        else if (n > 4)
          stars += field.GetUserStarCount();
        // Opening the chest sets the stars back to 0, so any above the limit are lost. With
        // chest_stars 20, level 3 sets 17, level 4 sets 20 and opens the first chest, and level 5
        // starts from 0.
        if (chest_stars > 0 && stars >= chest_stars) {
          if (const CVSStarChestData* row = NextChestRow(star_chest_info, star_row)) {
            items.Add(*row);
            // One fixed amount per chest, however many of its slots name coins.
            if (HasCoinsSlot(*row)) rec.chest_coins += Column(GetCostsData(), &CSVCostsData::chest_star_coins);
          }
          stars = 0;
        }
        // Due when its level is not above the one just won. One win opens at most one such chest,
        // and the next is then looked up from n + 1; a chest_step of 0 turns these chests off.
        if (chest_step > 0 && level_chest_at < n + 1) {
          if (const CSVLevelChestData* row = NextChestRow(level_chest_info, level_row)) {
            items.Add(*row);
            if (HasCoinsSlot(*row)) rec.chest_coins += Column(GetCostsData(), &CSVCostsData::chest_fun_coins);
          }
          level_chest_at = Velk::Utilites::DataMgr::GetNextChestLevel(n + 1, chest_step);
        }
        // Holds the coins of both chests. A level is won at most once, so the sum can't be added
        // to the purse twice.
        purse += rec.chest_coins;
      } else {
        // A give-up counts as a loss: the try's coins are gone, the consolation is paid.
        rec.lose_coins += lose_reward;
        purse += lose_reward;
        // Entry and boosters of a lost try lower the budget of the next one through
        // MainGameConfig.
        lost_spent += try_spent;
      }
    }
    rec.purse = purse;
    {
      // The record is added when the level is finished, so a reader sees whole levels and no
      // half-filled ones.
      std::lock_guard<std::mutex> lock(lockobj);
      main_coins_info.push_back(rec);
    }
    current_count += 1;
  }
  FinishRun(on_complete);
}

// Returns the records by value, so the caller's copy stays as it is while the run adds more.
std::vector<LevelCheckHelper::MainCoinsLevel> LevelCheckHelper::GetMainCoinsInfo() {
  std::lock_guard<std::mutex> lock(lockobj);
  return main_coins_info;
}
