// Prices, configuration, card rules, names and bookkeeping of the match manager.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

// The sale price in integers; the single-precision form overcharges where (1 - p/100) rounds up.
TEST(MatchPrices, SalePriceIsComputedInIntegers) {
  // Each row traces one rounding or limit. 301 at 25% is 225.75 and 999 at 33% is 669.33, so
  // fractions round up to 226 and 670, and a cost of 1 at half price still costs 1. A percent
  // above 100 gives 0, a negative percent leaves the cost as it is, and a negative cost gives 0.
  struct Case {
    int32_t cost, percent, price;
  } cases[] = {{301, 25, 226}, {100, 70, 30}, {100, 0, 100}, {100, 100, 0}, {1, 50, 1},
               {999, 33, 670}, {0, 20, 0},   {-5, 20, 0},   {200, 150, 0}, {200, -10, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cost << " at " << c.percent << "%");
    EXPECT_EQ(MatchMgr::SalePrice(c.cost, c.percent), c.price);
  }
  // The float form of the 70 % case answers one coin more.
  EXPECT_EQ(static_cast<int32_t>(std::ceil((1.0f - 70 / 100.0f) * 100.0f)), 31);
}

TEST(MatchNames, LevelNamesSpritesAndCardRules) {
  // The number is padded to four digits but not cut to four, so 12345 keeps all its digits.
  EXPECT_EQ(MatchMgr::GetLevelName(7), "gl_0007");
  EXPECT_EQ(MatchMgr::GetLevelName(12345), "gl_12345");
  EXPECT_EQ(MatchMgr::GetLevelPath(100), "Levels/gl_0100");
  EXPECT_EQ(MatchMgr::GetLevelIndexByName("gl_0042"), 42);
  // Level zero and a suffix that is not a number both parse to -1, so a caller can tell a bad name
  // from a real level.
  EXPECT_EQ(MatchMgr::GetLevelIndexByName("gl_0000"), -1);
  EXPECT_EQ(MatchMgr::GetLevelIndexByName("gl_x"), -1);
  // The name joins a colour letter and the rank: R for hearts, B for spades and clubs, with the
  // ace as 14. A wild card has no such face and gives an empty name.
  EXPECT_EQ(MatchMgr::GetCardSpriteName(CardType::c_a, SuitType::heart), "CardNumberR_14");
  EXPECT_EQ(MatchMgr::GetCardSpriteName(CardType::c_a, SuitType::spades), "CardNumberB_14");
  EXPECT_EQ(MatchMgr::GetCardSpriteName(CardType::c_2, SuitType::clubs), "CardNumberB_2");
  EXPECT_EQ(MatchMgr::GetCardSpriteName(CardType::wild, SuitType::spades), "");
  EXPECT_EQ(MatchMgr::GetSuitSpriteName(SuitType::diamonds), "Suit3");
  EXPECT_EQ(MatchMgr::GetPlusCardNumberSpriteName(10), "");
  EXPECT_EQ(MatchMgr::GetBombCardSpriteName(9), "BonusNumbers_9");
  EXPECT_FALSE(MatchMgr::IsFaceUpCard(CardType::plus));
  EXPECT_TRUE(MatchMgr::IsFaceUpCard(CardType::plus_2));
  EXPECT_FLOAT_EQ(MatchMgr::GetJackpotK(CardType::jackpot_1500), 1.5f);
  EXPECT_FLOAT_EQ(MoveChildProcessing::GetHeigth(0.5f), 775.0f);
  // With a step of 5 the position snaps to a multiple of it: 17 becomes 15 and -3 becomes -5, not
  // 0. A step of 0 leaves the coordinate unchanged.
  EXPECT_EQ(MatchMgr::CardPosToDescrPos(17.0f, -3.0f, 5.0f).x, 15.0f);
  EXPECT_EQ(MatchMgr::CardPosToDescrPos(17.0f, -3.0f, 5.0f).y, -5.0f);
  EXPECT_EQ(MatchMgr::CardPosToDescrPos(17.0f, -3.0f, 0.0f).x, 17.0f);
}

using MatchMgrTest = MatchWorldTest;

// The stored index counts from zero, so index 6 plays level 7. Once the error counter is set it
// overrides the index, which still holds 6.
TEST_F(MatchMgrTest, LevelNumberFollowsTheErrorCounterThenTheIndex) {
  data->SetPlayerLevelIndex(6);
  EXPECT_EQ(match->GetLevelNum(), 7);
  EXPECT_EQ(match->GetLevelPath(), "Levels/gl_0007");
  data->SetPlayerErrorLevelNumToStart();
  EXPECT_EQ(match->GetLevelNum(), 100);
}

TEST_F(MatchMgrTest, ConfigurationByLevel) {
  // Features open one level at a time: combos and the 500 jackpot tier at 2, the wild card at 3,
  // undo at 4. Level 0 gets everything, so it must not be treated as lower than level 1.
  struct Case {
    int32_t level;
    bool combo, wild, undo, tiers;
  } cases[] = {{1, false, false, false, false}, {2, true, false, false, true}, {3, true, true, false, true},
               {4, true, true, true, true},     {0, true, true, true, true},   {100, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameFieldInfo::Config cfg = match->GetGameConfig(c.level, 123);
    EXPECT_EQ(cfg.combo_enabled, c.combo);
    EXPECT_EQ(cfg.wild_enabled, c.wild);
    EXPECT_EQ(cfg.undo_enabled, c.undo);
    EXPECT_EQ(cfg.coins_combo_jackpot_500_gold != 0, c.tiers);
    EXPECT_EQ(cfg.total_level_coins, 123);
    EXPECT_GT(cfg.coins_combo_jackpot_gold, 0);  // drawn for every level
    EXPECT_EQ(cfg.coins_deck_card, data->GetConstVal(ConstType::costSavedCard));
  }
  GameFieldInfo::Config ch = match->GetChalGameConfig(50, {{SuitType::heart, CardType::c_5}}, true, false);
  EXPECT_TRUE(ch.is_assis_streak_wild);
  EXPECT_FALSE(ch.is_assis_streak_no_wild);
  EXPECT_EQ(ch.streak_arr.size(), 1u);
  EXPECT_TRUE(ch.undo_enabled);
}

// First start: the no-wild threshold is streak_min + streak_limit; later starts use the stored one.
TEST_F(MatchMgrTest, StreakAssistThresholds) {
  // Both flags start true, so the checks below prove that the call writes false into them.
  bool wild = true, nowild = true;
  match->GetStreakAssists(1, 0, 0, /*min*/ 2, /*max*/ 3, /*limit*/ 1, wild, nowild);
  EXPECT_FALSE(wild);
  EXPECT_FALSE(nowild);
  // The wild threshold is checked as a range, from min (2) to min + max (5), not as one value.
  const int32_t w = data->GetChallengeLevelNextWild(1, 0, 0);
  EXPECT_GE(w, 2);
  EXPECT_LE(w, 5);
  EXPECT_EQ(data->GetChallengeLevelNextWildLimit(1, 0, 0), 6);
  EXPECT_EQ(data->GetChallengeLevelNoWild(1, 0, 0), 1);
  // A later start reads streak_limit (1) as its threshold.
  data->AddChallengeLevelStart(1, 0, 0);
  // The no-wild counter moves from 1 to 2 here. The first call's 1 was below its threshold of 3 (2
  // + 1); this call is past the threshold of 1, so the flag turns on.
  match->GetStreakAssists(1, 0, 0, 2, 3, 1, wild, nowild);
  EXPECT_TRUE(nowild);
  EXPECT_EQ(data->GetChallengeLevelNoWild(1, 0, 0), 2);
}

TEST_F(MatchMgrTest, BookkeepingNeedsAMatchAndCountsBoosters) {
  // With no match prepared the use is dropped and spending reads 0.
  match->AddBoosterUse(PlayerItemType::undo, false);
  EXPECT_EQ(match->GetLevelCoinsSpendCount(), 0);
  match->PrepareGame(0, 0);
  GameComponent* gs = match->GetGameStart();
  ASSERT_NE(gs, nullptr);
  match->AddBoosterUse(PlayerItemType::coins, true);
  // The second argument tells a bought booster from one taken out of the inventory; false raises
  // the total and the inventory count but not the bought count.
  match->AddBoosterUse(PlayerItemType::undo, false);
  EXPECT_EQ(gs->used_undo, 1);
  EXPECT_EQ(gs->used_undo_inv, 1);
  EXPECT_EQ(gs->used_undo_bought, 0);
  for (int i = 0; i < 4; ++i) match->AddBoosterUse(PlayerItemType::plus5, true);
  gs->level_start_coins = 10;
  // The price climbs with each purchase and stays at the third step: four bought uses cost the
  // first price, the second, then the third twice. The undo came from the inventory and adds
  // nothing to the full sum below.
  const int32_t expect = data->GetCostCardPlus5_1() + data->GetCostCardPlus5_2() + 2 * data->GetCostCardPlus5_3();
  EXPECT_EQ(match->GetLevelCoinsBoosterSpendCountExceptUndoWild(), expect);
  EXPECT_EQ(match->GetLevelCoinsSpendCount(), 10 + expect);
  gs->used_undo = 5;
  EXPECT_EQ(match->GetBoosterCost(PlayerItemType::undo), data->GetCostUndo_3());
  EXPECT_EQ(match->GetBoosterCost(PlayerItemType::free), 0);
  // A second prepare leaves the match alone.
  match->PrepareGame(99, 1);
  EXPECT_EQ(world->GetFilter<GameComponent>().Count(), 1);
  EXPECT_EQ(gs->coins_spent, 0);
}

TEST_F(MatchMgrTest, LoseExitQueuesTheLivesTipOnce) {
  match->PrepareGame(0, 0);
  data->SetPlayerItemCount(PlayerItemType::happy, 4);
  // Both effects are checked with no frame run in between, so the exit must set them before it
  // returns.
  match->ExitGame(ExitGameResult::lose);
  EXPECT_TRUE(data->IsCustomTipsActive(4));
  EXPECT_TRUE(loc->IsCheckAftrePlay());
}

TEST_F(MatchMgrTest, EditorNeedsItsConsoleAndTheBotTogglesOnce) {
  match->PrepareGame(0, 0);
  match->EnableEditor(true);
  EXPECT_FALSE(match->IsEditor());  // no editor console in this build
  // Without an editor component these calls return null and leave editor mode off, while the
  // queries below fall back to defaults.
  EXPECT_EQ(match->SetEditorState(GameEditorState::play, false), nullptr);
  EXPECT_EQ(match->ReplayGame(), nullptr);
  EXPECT_FALSE(match->IsEditor());
  EXPECT_EQ(match->GetDescreteness(), 0);
  EXPECT_TRUE(match->GetActiveEditorShowContent());
  match->StartBot();
  // The started bot is looked up only after the world's delayed updates are flushed; the stop is
  // checked without a flush.
  world->ProcessDelayedUpdates();
  EXPECT_TRUE(match->IsBot());
  match->StopBot();
  EXPECT_FALSE(match->IsBot());
}

TEST_F(MatchMgrTest, AnEditorStateChangeClearsTheSelectionToNoCard) {
  match->PrepareGame(0, 0);
  // The component is added by hand to stand in for the editor console, and the flush lets the
  // manager find it.
  auto* ed = world->Add<GameEditorComponent>(world->NewEntity());
  world->ProcessDelayedUpdates();
  // Any value other than -1 works here; it shows that the state change really resets the
  // selection.
  ed->select_card_id = 3;
  ASSERT_EQ(match->SetEditorState(GameEditorState::edit, true), ed);
  // 0 is a real card id: no selection is -1.
  EXPECT_EQ(ed->select_card_id, -1);
  EXPECT_TRUE(ed->is_horizonal_play);
  EXPECT_EQ(match->GetEditorState(), GameEditorState::edit);
}

}  // namespace
}  // namespace matchtest
