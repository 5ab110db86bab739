// Streak goal, level end (win, streak loss, bomb, quit, deck coins) and the model-side end state.
#include <gtest/gtest.h>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;

GameFieldInfo::Config StreakConfig(std::vector<GameFieldInfo::StreakCard> steps) {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.streak_arr = std::move(steps);
  return cfg;
}

// Open field cards side by side, taken left to right from a hand two.
Level Row(std::vector<std::pair<CT, ST>> cards, int32_t deck = 2) {
  Level l;
  l.Hand(1, CT::c_2, ST::spades);
  // Ids run from 2 in list order and cards stand 200 apart from x = -400, so the third card is id
  // 4 at x = 0. The tests tap by these ids.
  for (size_t i = 0; i < cards.size(); ++i)
    l.Field(2 + static_cast<int32_t>(i), cards[i].first, cards[i].second, -400.0f + 200.0f * static_cast<float>(i));
  // Deck ids start at 20, so with the default two cards a tap on 20 is the first draw.
  l.Deck(20, std::vector<CT>(deck, CT::c_k));
  return l;
}

// index_after needs an entry for each taken card, as the test reads both lists with one index. The
// taken ranks must each be playable on the card before, starting from the hand's two, or the tap
// is no take.
struct StreakCase {
  const char* name;
  std::vector<GameFieldInfo::StreakCard> steps;
  std::vector<std::pair<CT, ST>> taken;
  std::vector<int32_t> index_after;  // streak_index after each take
};

class StreakPatterns : public ::testing::TestWithParam<StreakCase> {};

TEST_P(StreakPatterns, MatchBreakAndRestart) {
  const StreakCase& c = GetParam();
  auto f = Play(Row(c.taken), StreakConfig(c.steps));
  for (size_t i = 0; i < c.taken.size(); ++i) {
    f->OnCardTap(2 + static_cast<int32_t>(i));
    EXPECT_EQ(f->streak_index, c.index_after[i]) << c.name << " take " << i;
  }
}

// In the third case 3 and 4 give 1 and 2. The next 3 is not the wanted 9, but it fits the first
// step, so the index falls to 1 and not to 0, and the last 4 brings it back to 2. In the fourth
// case a none/none step accepts the heart 4, and a take after the last step leaves the index at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreakPatterns,
    ::testing::Values(
        StreakCase{"colour then rank",
                   {{ST::black, CT::any}, {ST::any, CT::c_4}},
                   {{CT::c_3, ST::clubs}, {CT::c_4, ST::heart}},
                   {1, 2}},
        StreakCase{"red fails the black step",
                   {{ST::black, CT::any}, {ST::any, CT::c_4}},
                   {{CT::c_3, ST::heart}, {CT::c_4, ST::clubs}},
                   {0, 1}},
        StreakCase{"fixed ranks, a breaking card starts the next attempt",
                   {{ST::none, CT::c_3}, {ST::none, CT::c_4}, {ST::none, CT::c_9}},
                   {{CT::c_3, ST::clubs}, {CT::c_4, ST::clubs}, {CT::c_3, ST::heart}, {CT::c_4, ST::heart}},
                   {1, 2, 1, 2}},
        StreakCase{"any suit any rank",
                   {{ST::any, CT::any}, {ST::none, CT::none}},
                   {{CT::c_3, ST::clubs}, {CT::c_4, ST::heart}, {CT::c_5, ST::heart}},
                   {1, 2, 2}}));

TEST(Streak, DrawUnmarksNewestFirstAndACompletedStreakStays) {
  auto f = Play(Row({{CT::c_3, ST::clubs}, {CT::c_4, ST::clubs}, {CT::c_5, ST::clubs}}),
                StreakConfig({{ST::any, CT::c_3}, {ST::any, CT::c_4}, {ST::any, CT::c_9}}));
  f->OnCardTap(2);
  f->OnCardTap(3);
  // Drops what the two takes recorded, so the count of two below covers the draw alone.
  f->ClearViewTables();
  f->OnCardTap(20);  // draw
  EXPECT_EQ(f->streak_index, 0);
  auto& marks = f->GetViewTable<StreakItemCheckView>();
  ASSERT_EQ(marks.Count(), 2);
  // The later step is unmarked at once and the earlier one 0.1 later.
  EXPECT_EQ(marks.arr[0]->index, 1);
  EXPECT_FLOAT_EQ(marks.arr[0]->tmwait, 0.0f);
  EXPECT_EQ(marks.arr[1]->index, 0);
  EXPECT_FLOAT_EQ(marks.arr[1]->tmwait, 0.1f);
  EXPECT_FALSE(marks.arr[1]->up);

  // The king does not fit on the four and stays on the field, so the level is not cleared before
  // the draw.
  auto g = Play(Row({{CT::c_3, ST::clubs}, {CT::c_4, ST::clubs}, {CT::c_k, ST::clubs}}),
                StreakConfig({{ST::any, CT::c_3}, {ST::any, CT::c_4}}));
  g->OnCardTap(2);
  g->OnCardTap(3);
  ASSERT_TRUE(g->IsStreakComplete());
  // Asserted, not just expected, because the next lines dereference the last record.
  ASSERT_EQ(Count<StreakCompleteView>(*g), 1);
  EXPECT_TRUE(Last<StreakCompleteView>(*g)->complete);
  EXPECT_FLOAT_EQ(Last<StreakCompleteView>(*g)->tmwait, 0.25f);
  g->OnCardTap(20);
  EXPECT_EQ(g->streak_index, 2);
}

TEST(Streak, LevelWithoutGoalWritesNoStreakRecords) {
  auto f = Play(Row({{CT::c_3, ST::clubs}}));
  Journal j(*f);
  f->OnCardTap(20);
  f->OnCardTap(2);
  // With a goal set, a draw writes this line even when no step has been matched yet.
  for (const std::string& l : j.lines) EXPECT_NE(l, "streak");
  EXPECT_EQ(Count<StreakItemCheckView>(*f), 0);
}

TEST(LevelEnd, ClearedFieldWinsAndTurnsTheDeckIntoCoins) {
  GameFieldInfo::Config cfg = TestConfig();
  // Both card rewards are zero, so the final coin total comes from the deck alone.
  cfg.coins_card = 0;
  cfg.coins_add_card = 0;
  cfg.coins_deck_card = 100;
  cfg.coins_deck_card_add = 50;
  auto f = Play(Row({{CT::c_3, ST::clubs}}, 3), cfg);
  f->OnCardTap(2);
  // The cleared field is turned into a win by the frame update, so the end is checked after it.
  f->OnUpdate(0.016f);
  ASSERT_TRUE(f->IsGameWon());
  GameCompleteView* end = Last<GameCompleteView>(*f);
  EXPECT_EQ(end->state, GameCompleteState::startwin);
  EXPECT_FLOAT_EQ(end->tmwait, 0.5f);
  auto& moves = f->GetViewTable<MoveToScoreView>();
  ASSERT_EQ(moves.Count(), 3);
  // Each further deck card pays 50 more: 100 + 150 + 200 = 450, the total checked below. The
  // flights start 0.08 apart.
  const int32_t coins[] = {100, 150, 200};
  const float waits[] = {2.8f, 2.88f, 2.96f};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(moves.arr[i]->coins_count, coins[i]);
    EXPECT_FLOAT_EQ(moves.arr[i]->tmwait, waits[i]);
  }
  EXPECT_EQ(moves.arr[0]->card_id, f->GetTopDeckCard()->card_id);  // the next draw first
  EXPECT_EQ(f->user_coins_count, 450);
  EXPECT_EQ(Last<CoinsAnalyticView>(*f)->coins_type, CoinsAnalyticType::card_deck);

  // One end only; a bomb, a quit or another frame changes nothing.
  f->OnUpdate(0.016f);
  f->CreateGameLose();
  f->CreateCardFall();
  EXPECT_EQ(Count<GameCompleteView>(*f), 1);
  EXPECT_TRUE(f->IsGameWon());
}

TEST(LevelEnd, WinWaitsForPendingSpecialCards) {
  auto f = Play(Row({{CT::c_3, ST::clubs}}));
  // Leaves a ShowJackpotCardView record, which holds the win back until that table is emptied.
  f->CreateJackpotCombo(-1, 300, 0.0f, 0.0f, true, 0.0f);
  f->OnCardTap(2);
  f->OnUpdate(0.016f);
  EXPECT_FALSE(f->IsGameComplete());
  f->ClearViewTable<ShowJackpotCardView>();
  f->OnUpdate(0.016f);
  EXPECT_TRUE(f->IsGameWon());
}

TEST(LevelEnd, UnfinishedStreakLosesAClearedField) {
  // Three steps but only two field cards, so the streak can reach 2 of 3 at most.
  GameFieldInfo::Config cfg = StreakConfig({{ST::any, CT::c_3}, {ST::any, CT::c_4}, {ST::any, CT::c_5}});
  // A deck reward is set so that the missing MoveToScoreView records show that a loss pays nothing
  // for the deck.
  cfg.coins_deck_card = 100;
  auto f = Play(Row({{CT::c_3, ST::clubs}, {CT::c_4, ST::clubs}}), cfg);
  f->OnCardTap(2);
  f->OnCardTap(3);
  f->OnUpdate(0.016f);
  ASSERT_TRUE(f->IsGameLost());
  EXPECT_EQ(Last<GameCompleteView>(*f)->state, GameCompleteState::startlose);
  EXPECT_FLOAT_EQ(Last<GameCompleteView>(*f)->tmwait, 0.8f);
  EXPECT_EQ(Count<MoveToScoreView>(*f), 0);
}

TEST(LevelEnd, QuitLosesOnlyWhileFieldCardsAreLeft) {
  auto f = Play(Row({{CT::c_3, ST::clubs}, {CT::c_9, ST::clubs}}));
  f->CreateGameLose();
  EXPECT_TRUE(f->IsGameLost());
  EXPECT_FLOAT_EQ(Last<GameCompleteView>(*f)->tmwait, 0.0f);

  auto g = Play(Row({{CT::c_3, ST::clubs}}));
  g->OnCardTap(2);
  // No field card is left, so the quit makes no loss, even though no update has run to declare the
  // win.
  g->CreateGameLose();
  EXPECT_FALSE(g->IsGameLost());
}

// The end lives in the model too: emptying the view tables (as the presentation and the bot's
// no-view runs do) must not turn a bomb loss into a playable field or a win.
TEST(LevelEnd, BombLossSurvivesEmptiedViewTables) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_k, ST::heart, -300.0f, 0.0f, 1, CM::bomb_7)
                    .Field(3, CT::c_10, ST::heart, 300.0f)
                    .Deck(10, std::vector<CT>(7, CT::c_9)));
  // The bomb_7 goes off on the seventh move. Id 16 is the last of the seven deck cards, so it is
  // still in the deck for each of these taps.
  for (int32_t k = 0; k < 7; ++k) f->OnCardTap(16);  // the last deck card stands for the top
  ASSERT_TRUE(f->IsGameLost());
  f->ClearViewTables();
  EXPECT_TRUE(f->IsGameComplete());
  const int32_t moves = f->user_move_index;
  // The ten fits on the nine, so the unchanged move count below is due to the ended level and not
  // to the rank rule.
  ASSERT_TRUE(f->IsPutCard(f->GetCard(3)));
  f->OnCardTap(3);  // playable, but the level is over
  EXPECT_EQ(f->user_move_index, moves);
  f->OnUpdate(0.016f);
  EXPECT_TRUE(f->IsGameLost());
  // The update keeps the loss without writing a second end record into the emptied table.
  EXPECT_EQ(Count<GameCompleteView>(*f), 0);
  f->AddWildCard();
  // The first hand card and seven draws make 8, so the wild card was not added.
  EXPECT_EQ(f->hand_card_arr.Count(), 8);
  // A new field starts over.
  f->RestartField();
  EXPECT_FALSE(f->IsGameComplete());
}

TEST(LevelEnd, QuitWindowSlidesDeckAndPile) {
  auto f = Play(Row({{CT::c_3, ST::clubs}}, 2));
  f->ClearViewTables();
  f->MoveHandDeckCardDown();
  auto& t = f->GetViewTable<MoveHandDeckUpDown>();
  ASSERT_EQ(t.Count(), 3);  // two deck cards, then the pile
  EXPECT_EQ(t.arr[2]->card_id, 1);
  EXPECT_FLOAT_EQ(t.arr[2]->to.y, t.arr[2]->from.y - 500.0f);
  EXPECT_TRUE(t.arr[0]->is_down);
  f->MoveHandDeckCardUp();
  // The table was not emptied in between, so the newest record is the one to read.
  EXPECT_FALSE(Last<MoveHandDeckUpDown>(*f)->is_down);
  EXPECT_FLOAT_EQ(f->GetCard(1)->y, -600.0f);  // model positions stay
}

}  // namespace
