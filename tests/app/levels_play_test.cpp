// The shipped levels as a player meets them: the first levels are won, the tutorial points at cards
// that can be taken, and no card lies under the console or the top panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "field/GameFieldInfo.h"
#include "field/checker/LevelCheckHelper.h"
#include "field/random/XorShift128.h"
#include "tests/app/ShippedLevels.h"

namespace fs = std::filesystem;

namespace {

using shippedlevels::kResources;
using shippedlevels::LevelNumber;
using shippedlevels::MatchRules;
using shippedlevels::ShippedLevels;

// One game without bought cards: `random_play` takes any legal card (the deck only when none fits),
// else the game's hint. Both follow the tutorial. True when the field was cleared.
bool Play(GameFieldInfo& f, const std::shared_ptr<GameWrapData>& level, bool random_play, XorShift128& pick) {
  f.ClearViewTables();
  f.CreateField(level, FieldMode::play);
  for (int step = 0; step < 3000; ++step) {
    f.OnUpdate(0.02f);
    if (!random_play) {
      const BotResult r = f.OnBotCardTap();
      if (r == BotResult::game_complete) return true;
      if (r == BotResult::game_lose || r == BotResult::tap_count_error || r == BotResult::card_plus5_click) return false;
      continue;
    }
    f.ClearViewTables();
    if (f.IsGameLost()) return false;
    if (f.IsGameWon()) return true;
    if (!f.IsGameFieldCardExists()) {
      f.CreateGameComplete();
      return f.IsGameWon();
    }
    if (const GameTipsWrapData* tip = f.GetCurrentTips(); tip && !tip->cls.empty() && tip->dc != 1) {
      const Cell* c = f.GetPutCardTips();
      if (!c) return false;
      f.OnCardTap(c->card_id);
      continue;
    }
    if (f.GetCurrentTips()) {
      f.ShowNextTips();
      continue;
    }
    std::vector<int32_t> legal;
    for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
      const Cell* c = f.cardarr.arr[i].get();
      if (c->is_up && c->place == StartCardPlace::field && !f.IsHandCard(c) && f.IsPutCard(c)) legal.push_back(c->card_id);
    }
    if (!legal.empty())
      f.OnCardTap(legal[static_cast<size_t>(pick.Index(static_cast<int32_t>(legal.size())))]);
    else if (const Cell* deck = f.GetTopDeckCard())
      f.OnCardTap(deck->card_id);
    else
      return false;
  }
  return false;
}

}  // namespace

// A new player wins the first levels nearly always, whichever legal card is taken, without buying cards.
TEST(LevelsContent, FirstLevelsAreWonWithoutBuyingCards) {
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(kResources));
  GameFieldInfo f;
  for (int n = 1; n <= 3; ++n) {
    auto level = std::make_shared<GameWrapData>();
    const std::string name = "gl_000" + std::to_string(n);
    ASSERT_TRUE(checker.LoadData(name, *level)) << name;
    f.SetConfig(MatchRules(n));
    f.random.Seed(4242 + n);
    XorShift128 pick(n);
    const struct {
      bool random_play;
      int games, wins_needed;
    } kPlayers[] = {{false, 30, 30}, {true, 60, 54}};
    for (const auto& p : kPlayers) {
      int wins = 0;
      for (int g = 0; g < p.games; ++g) wins += Play(f, level, p.random_play, pick) ? 1 : 0;
      EXPECT_GE(wins, p.wins_needed) << name << (p.random_play ? " random play" : " hint play") << " won " << wins
                                     << " of " << p.games;
    }
  }
}

// Every card a tutorial step points at lies open and can be played on the hand card when the step
// shows, in every deal; a step that waits for a card that cannot be taken would hold the tutorial.
TEST(LevelsContent, TutorialStepsPointAtCardsThatCanBeTaken) {
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(kResources));
  GameFieldInfo f;
  int steps_checked = 0;
  for (const std::string& name : ShippedLevels()) {
    auto level = std::make_shared<GameWrapData>();
    ASSERT_TRUE(checker.LoadData(name, *level)) << name;
    if (!level->tarr || level->tarr->empty()) continue;
    const std::vector<GameTipsWrapData>& steps = *level->tarr;
    f.SetConfig(MatchRules(LevelNumber(name)));
    for (int seed = 1; seed <= 8; ++seed) {
      f.random.Seed(seed);
      f.ClearViewTables();
      f.CreateField(level, FieldMode::play);
      int checked_index = -1;
      for (int step = 0; step < 3000 && f.user_tips_index < static_cast<int>(steps.size()); ++step) {
        f.OnUpdate(0.02f);
        if (f.user_tips_index != checked_index) {
          checked_index = f.user_tips_index;
          const GameTipsWrapData& tip = steps[static_cast<size_t>(checked_index)];
          for (const CellTipsData& t : tip.cls) {
            const Cell* c = f.GetCard(t.id);
            ASSERT_NE(c, nullptr) << name << " step " << checked_index << " names the missing card " << t.id;
            EXPECT_TRUE(c->is_up && c->place == StartCardPlace::field && !f.IsHandCard(c) && f.IsPutCard(c))
                << name << " step " << checked_index << " points at card " << t.id << " (rank "
                << static_cast<int>(c->card) << ", " << (c->is_up ? "open" : "covered") << ") that does not fit the hand card"
                << " (seed " << seed << ")";
            ++steps_checked;
          }
        }
        const BotResult r = f.OnBotCardTap();
        if (r == BotResult::game_complete || r == BotResult::game_lose || r == BotResult::tap_count_error) break;
      }
    }
  }
  EXPECT_GT(steps_checked, 0);
}

// Card edges stay inside the part of the portrait screen the field owns (field units, y up): over the
// console's booster row, whose wild booster star reaches up to about y = -340 beside the hand row, and
// under the pause button (from about y = 486).
TEST(LevelsContent, FieldCardsStayClearOfTheConsoleAndTheTopPanel) {
  constexpr float kConsoleTop = -335.0f, kPanelBottom = 480.0f;
  LevelCheckHelper checker(LevelCheckHelper::ContentPaths(kResources));
  GameFieldInfo f;
  for (const std::string& name : ShippedLevels()) {
    GameWrapData level;
    ASSERT_TRUE(checker.LoadData(name, level)) << name;
    f.CreateField(level, FieldMode::edit);
    for (int32_t i = 0; i < f.cardarr.Count(); ++i) {
      const Cell* c = f.cardarr.arr[i].get();
      if (c->place != StartCardPlace::field) continue;
      float lo = 1e9f, hi = -1e9f;
      for (const engine::Vector2& p : {c->up_left, c->up_right, c->low_left, c->low_right}) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
      }
      EXPECT_GE(lo, kConsoleTop) << name << " card " << c->card_id << " reaches down into the console";
      EXPECT_LE(hi, kPanelBottom) << name << " card " << c->card_id << " reaches up under the top panel";
    }
  }
}
