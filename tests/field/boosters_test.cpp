// Boosters on the field: the wild card, five extra cards and the undo barrier they set.
#include <gtest/gtest.h>

#include <set>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using PIT = Velk::Utilites::PlayerItemType;

Level Small(int32_t deck) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, -300.0f).Field(3, CT::c_9, ST::heart, 300.0f);
  l.Deck(20, std::vector<CT>(deck, CT::c_k));
  return l;
}

::EnableBoosterView* LastButton(GameFieldInfo& f, PIT type) {
  auto& t = f.GetViewTable<::EnableBoosterView>();
  for (int32_t i = t.Count() - 1; i >= 0; --i)
    if (t.arr[i]->booster_type == type) return t.arr[i].get();
  return nullptr;
}

TEST(WildBooster, GoesOnThePileAndSetsTheBarrierBelowIt) {
  auto f = Play(Small(2));
  f->ClearViewTables();
  f->AddWildCard();  // the card under the wild card can no longer be taken back
  Cell* wild = f->GetUpHandCard();
  EXPECT_EQ(wild->card, CT::wild);
  EXPECT_EQ(wild->place, StartCardPlace::combo);
  EXPECT_TRUE(wild->is_up);
  EXPECT_EQ(wild->depth, 1);
  ASSERT_EQ(f->disabled_hand_card_arr.Count(), 1);
  EXPECT_EQ(f->disabled_hand_card_arr.arr[0]->card_id, 1);
  ASSERT_NE(LastButton(*f, PIT::undo), nullptr);
  EXPECT_FALSE(LastButton(*f, PIT::undo)->enable);
  EXPECT_EQ(f->user_combo_wild_card_count, 1);
  EXPECT_FLOAT_EQ(Last<WildCardMoveView>(*f)->tmwait, 0.06f);
  EXPECT_TRUE(f->IsHandWild());
  EXPECT_TRUE(f->IsPutCard(f->GetCard(3)));  // any rank is playable on it
  EXPECT_EQ(f->user_move_index, 0);            // not a move

  f->OnCardTap(3);
  f->AddWildCard();  // pile: hand two, wild, nine, wild
  ASSERT_EQ(f->disabled_hand_card_arr.Count(), 3);
  EXPECT_EQ(f->disabled_hand_card_arr.arr[0]->card_id, 3);  // from the second-highest down
  EXPECT_EQ(f->disabled_hand_card_arr.arr[2]->card_id, 1);
  ASSERT_NE(LastButton(*f, PIT::undo), nullptr);
  EXPECT_FALSE(LastButton(*f, PIT::undo)->enable);
  EXPECT_EQ(Count<ComboWildAnalyticView>(*f), 2);
}

TEST(WildBooster, ButtonNeedsPermissionAndAnEmptyPileIsNotWild) {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.wild_enabled = false;
  auto f = Play(Small(1), cfg);
  f->EnableBoosterView(PIT::wild, true);
  EXPECT_FALSE(LastButton(*f, PIT::wild)->enable);
  f->EnableBoosterView(PIT::plus5, true);
  EXPECT_TRUE(LastButton(*f, PIT::plus5)->enable);
  EXPECT_TRUE(f->IsWaitEnableBooster(PIT::plus5));

  Level no_hand;
  no_hand.Field(2, CT::c_3, ST::heart, 0.0f);
  auto g = Play(no_hand);
  EXPECT_FALSE(g->IsHandWild());
}

TEST(Plus5Booster, FiveCardsDealtInOrderOnAnEmptyDeck) {
  auto f = Play(Small(1));
  f->OnCardTap(20);  // the last deck card: the booster is offered
  ASSERT_TRUE(LastButton(*f, PIT::plus5)->enable);
  f->ClearViewTables();
  const int32_t first = f->last_card_id + 1;
  f->AddPlus5Cards();
  EXPECT_FALSE(LastButton(*f, PIT::plus5)->enable);
  EXPECT_EQ(f->GetDeckCardCount(), 5);
  for (int32_t num = 0; num < 5; ++num) {
    Cell* c = f->GetCard(first + num);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->depth, 18 - num);
    EXPECT_FLOAT_EQ(c->x, f->GetDeckCardPos(num).x);
    EXPECT_EQ(c->card, CT::none);
  }
  EXPECT_EQ(Count<Plus5AddMoveCardView>(*f), 5);
  EXPECT_FLOAT_EQ(Last<Plus5AddMoveCardView>(*f)->tmwait, 0.06f * 4 + 0.25f + 0.08f);
  EXPECT_TRUE(f->is_plus_5_chain);
  EXPECT_EQ(f->user_plus_5_level_count, 1);
  EXPECT_FALSE(f->plus5_tips_enabled);

  f->OnCardTap(first + 3);  // taps wait while the cards fly in
  EXPECT_EQ(f->GetDeckCardCount(), 5);
  f->ClearViewTable<Plus5AddMoveCardView>();
  for (int32_t num = 0; num < 5; ++num) {
    f->OnCardTap(first + 4);
    EXPECT_EQ(f->GetUpHandCard()->card_id, first + num);  // slot 0 first
    EXPECT_NE(f->GetUpHandCard()->card, CT::none);        // its rank comes when drawn
  }
  f->ClearViewTables();
  f->AddPlus5Cards();
  EXPECT_EQ(f->user_plus_5_level_count, 2);
}

// Should the deck still hold cards, the five are inserted as added deck cards are: no two deck
// cards share a slot or a depth.
TEST(Plus5Booster, CardsLeftInTheDeckAreShiftedNotOverlapped) {
  auto f = Play(Small(6));
  f->AddPlus5Cards();
  cPoolInfo<Cell>& deck = f->GetDeckSortArrDown();
  ASSERT_EQ(deck.Count(), 11);
  std::set<int32_t> depths;
  for (int32_t i = 0; i < deck.Count(); ++i) {
    depths.insert(deck.arr[i]->depth);
    EXPECT_FLOAT_EQ(deck.arr[i]->x, f->GetDeckCardPos(i).x) << i;
  }
  EXPECT_EQ(depths.size(), 11u);
  EXPECT_EQ(deck.arr[0]->card_id, 20);  // the next draw stays the next draw
}

}  // namespace
