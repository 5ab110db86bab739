// Chains, the combo cycle, stars and star coins, and the coin and score directions.
#include <gtest/gtest.h>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

GameFieldInfo::Config ComboConfig() {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.combo_enabled = true;
  cfg.coins_card = 0;
  cfg.coins_add_card = 0;
  cfg.coins_combo_add_gold_200 = 200;
  cfg.coins_combo_jackpot_gold = 300;
  cfg.level_complete_star_count_coins_1 = 100;
  cfg.level_complete_star_count_coins_2 = 250;
  cfg.level_complete_star_count_coins_3 = 500;
  return cfg;
}

// A run of `n` open field cards (ids 2..n+1) that can be taken in order from a hand two, climbing
// the rank cycle; one spare open nine (id 100) that the run never reaches.
Level Climb(int32_t n) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  for (int32_t i = 0; i < n; ++i) {
    const auto rank = static_cast<CT>(1 + (i + 1) % 13);  // c_3, c_4, ... c_a, c_2, c_3 ...
    l.Field(2 + i, rank, i % 2 ? ST::heart : ST::clubs, -400.0f + 200.0f * (i % 5), 900.0f + 250.0f * (i / 5));
  }
  l.Field(100, CT::c_9, ST::heart, 0.0f, -2000.0f);
  l.Deck(200, {CT::c_k, CT::c_k, CT::c_k});
  return l;
}

constexpr float kTol = 1e-4f;

TEST(Combo, FirstComboPaysGoldAStarAndItsCoinsInJournalOrder) {
  auto f = Play(Climb(3), ComboConfig());
  f->OnCardTap(2);
  f->OnCardTap(3);
  EXPECT_NEAR(f->user_score_count, 0.22f, kTol);
  Journal j(*f);
  f->OnCardTap(4);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"chain:2", "card:to_hand:4", "coins:chain:0",
                                               "analytic:combo_progress:0", "combo:add_field_card", "coins:combo:200",
                                               "analytic:combo_200:200", "coins:star_1:100", "score"}));
  EXPECT_EQ(f->user_star_count, 1);
  EXPECT_NEAR(f->user_score_count, 0.33f, kTol);
  EXPECT_EQ(f->user_coins_count, 300);
  EXPECT_EQ(f->user_combo_index, 1);
  EXPECT_EQ(f->user_combo_card_count, 0);
  ComboNextView* next = Last<ComboNextView>(*f);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->combo_type, ComboType::add_card_2);
  EXPECT_EQ(next->combo_count, 5);
  EXPECT_FLOAT_EQ(next->tmwait, 0.65f);
  EXPECT_FLOAT_EQ(next->tmmove, 0.35f + 0.5f + 1.3f - 0.3f);
  EXPECT_EQ(Count<CoinsMoveComboView>(*f), 5);
  EXPECT_EQ(Count<ComboPointView>(*f), 3);
}

// Gold, two cards, jackpot; then the cycle wraps at once and its second target is a wild card.
TEST(Combo, CycleOfRewardsWithStarsUpToThree) {
  auto f = Play(Climb(24), ComboConfig());
  auto take = [&](int32_t from, int32_t to) {
    for (int32_t id = from; id <= to; ++id) f->OnCardTap(id);
  };
  take(2, 4);  // gold (3)
  take(5, 9);  // two deck cards (5)
  ASSERT_EQ(Count<ShowPlusCardView>(*f), 1);
  ShowPlusCardView* plus = Last<ShowPlusCardView>(*f);
  EXPECT_EQ(plus->create_card_arr.size(), 2u);
  EXPECT_EQ(plus->field_card_id, -1);
  EXPECT_TRUE(plus->move_from_top);
  EXPECT_EQ(f->bot_combo_card_count, 2);
  EXPECT_EQ(f->user_star_count, 2);
  take(10, 17);  // jackpot (8)
  EXPECT_EQ(Count<ShowJackpotCardView>(*f), 1);
  EXPECT_EQ(f->user_star_count, 3);
  EXPECT_NEAR(f->user_score_count, 0.99f, kTol);
  EXPECT_EQ(f->user_coins_count, 200 + 300 + 500);
  ASSERT_NE(f->GetComboInfo(), nullptr);
  EXPECT_EQ(f->user_combo_index, 0);
  EXPECT_EQ(f->GetComboInfo()->type, ComboType::add_gold_200);
  EXPECT_EQ(f->combo_arr.arr[1]->type, ComboType::add_wild_card);

  // With three stars combos still pay, but add no score.
  take(18, 20);
  EXPECT_EQ(f->user_coins_count, 1000 + 200);
  EXPECT_NEAR(f->user_score_count, 0.99f, kTol);
  take(21, 25);
  EXPECT_EQ(Count<ShowWildCardView>(*f), 1);
  EXPECT_EQ(f->bot_combo_wild_card_count, 1);
  EXPECT_EQ(f->GetTopDeckCard()->card, CT::c_k);  // the wild card is never the next draw
  EXPECT_EQ(f->user_star_count, 3);
}

TEST(Combo, DrawResetsTheRunningComboToTheStarsWon) {
  auto f = Play(Climb(6), ComboConfig());
  f->OnCardTap(2);
  f->OnCardTap(3);
  f->OnCardTap(4);  // first combo, one star
  f->OnCardTap(5);
  f->OnCardTap(6);
  EXPECT_NEAR(f->user_score_count, 0.33f + 2 * 0.33f / 5, kTol);
  f->OnCardTap(200);  // draw
  EXPECT_NEAR(f->user_score_count, 0.33f, kTol);
  EXPECT_EQ(f->user_combo_card_count, 0);
  EXPECT_EQ(f->user_combo_index, 1);  // the target stays, its progress starts again
  EXPECT_NEAR(Last<ConsoleScoreChainUndoView>(*f)->value, 2 * 0.33f / 5, kTol);
}

TEST(Combo, WithCombosOffTakenCardsPayOnlyChainCoins) {
  GameFieldInfo::Config cfg = ComboConfig();
  cfg.combo_enabled = false;
  cfg.coins_card = 10;
  cfg.coins_add_card = 5;
  auto f = Play(Climb(3), cfg);
  for (int32_t id = 2; id <= 4; ++id) f->OnCardTap(id);
  EXPECT_EQ(f->user_coins_count, 10 + 15 + 20);
  EXPECT_EQ(f->user_star_count, 0);
  EXPECT_FLOAT_EQ(f->user_score_count, 0.0f);
}

TEST(Combo, WildHintWhenOneCardShortAndNothingPlayable) {
  auto f = Play(Climb(2), ComboConfig());
  f->OnCardTap(2);
  EXPECT_EQ(Count<WildCardComboMove>(*f), 0);
  f->OnCardTap(3);  // 2 of 3, the nine left is not playable on the four
  ASSERT_EQ(Count<WildCardComboMove>(*f), 1);
  EXPECT_FLOAT_EQ(Last<WildCardComboMove>(*f)->tmwait, 1.5f);
  f->AddWildCard();  // the hint is answered
  EXPECT_EQ(Count<WildCardComboMove>(*f), 0);
}

// One card short with the hand on a four: the hint waits for a face-up neighbour rank on the field;
// a covered one, a far rank or a card elsewhere does not count.
TEST(Combo, WildHintAsksForAnOpenNeighbourOnTheField) {
  struct Case {
    const char* name;
    CT rank;
    bool covered;
    bool hint;
  };
  for (const Case& c : {Case{"open five", CT::c_5, false, false}, Case{"open three", CT::c_3, false, false},
                        Case{"covered five", CT::c_5, true, true}, Case{"open eight", CT::c_8, false, true}}) {
    SCOPED_TRACE(c.name);
    Level l = Climb(2);
    l.Field(50, c.rank, ST::heart, 400.0f, -2000.0f, 1);
    if (c.covered) l.Field(51, CT::c_k, ST::clubs, 400.0f, -2000.0f, 2);
    auto f = Play(l, ComboConfig());
    f->OnCardTap(2);
    f->OnCardTap(3);  // 2 of 3, the hand on a four
    EXPECT_EQ(Count<WildCardComboMove>(*f), c.hint ? 1 : 0);
  }
}

// Every change goes through the counters' directions; a change of 0 counts as downwards.
TEST(Coins, DirectionChangesResynchroniseTheConsole) {
  auto f = Play(Climb(1), ComboConfig());
  f->ClearViewTables();
  f->ChangeUserCoinsCount(50);
  EXPECT_EQ(Count<ConsoleCoinsChainSyncView>(*f), 0);
  f->ChangeUserCoinsCount(0);
  ASSERT_EQ(Count<ConsoleCoinsChainSyncView>(*f), 1);
  EXPECT_EQ(Last<ConsoleCoinsChainSyncView>(*f)->value, 50);
  EXPECT_EQ(f->user_coins_count_dic, -1);
  f->AddView<ConsoleCoinsChainUndoView>(-1);
  f->ChangeUserCoinsCount(-80);  // never below 0
  EXPECT_EQ(f->user_coins_count, 0);
  f->ChangeUserCoinsCount(5);  // turning upwards drops the pending undo counters
  EXPECT_EQ(Count<ConsoleCoinsChainUndoView>(*f), 0);
  EXPECT_EQ(Count<ConsoleCoinsChainSyncView>(*f), 2);

  f->ChangeUserScoreCount(0.0f);
  EXPECT_EQ(f->user_score_count_dic, -1);
  EXPECT_EQ(Count<ConsoleScoreChainSyncView>(*f), 1);
}

TEST(Coins, StarCoinAnimationsOnlyShowCountedCoins) {
  auto f = Play(Climb(1), ComboConfig());
  f->ClearViewTables();
  const int32_t coins = f->user_coins_count;
  f->MoveStar2Coins(150, 0.1f);
  EXPECT_EQ(f->user_coins_count, coins);
  ASSERT_EQ(Count<CoinsMoveComboView>(*f), 5);
  EXPECT_TRUE(Last<CoinsMoveComboView>(*f)->is_star2_move);
  EXPECT_FLOAT_EQ(Last<CoinsMoveComboView>(*f)->tmwait, 0.1f + 0.4f);
  EXPECT_FLOAT_EQ(Last<ConsoleCoinsChainView>(*f)->tmwait, 0.7f);
  f->MoveStartGameCoins(40, 0.0f);
  EXPECT_EQ(f->user_coins_count, coins + 40);
}

}  // namespace
