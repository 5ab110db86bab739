// Uncovering and special cards: face-up order, jackpot, plus, wild, rabbit and carrot.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;

// Card 2 (c_3, depth 5) lies over what the case puts at x = -70 and x = 70; a tap takes it.
Level Covered() { return Level().Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 5); }

// Card 3 lies on the right and card 4 on the left, and both are freed by the same tap. They turn
// up as 3, then 4, so the list decides and not the position.
TEST(Uncover, FaceUpInCardListOrder) {
  auto f = Play(Covered()
                    .Field(3, CT::c_9, ST::heart, 70.0f, 0.0f, 1)
                    .Field(4, CT::none, ST::spades, -70.0f, 0.0f, 1)
                    .Deck(10, {CT::c_j}));
  // At 120 wide, card 2 spans -60 to 60 and card 3 spans 10 to 130. They overlap, and the greater
  // depth of card 2 keeps card 3 face down.
  ASSERT_FALSE(f->GetCard(3)->is_up);
  // The journal is attached after the build, so its lines begin with the tap.
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"chain:0", "card:to_hand:2", "card:face_up:3", "card:face_up:4",
                                               "coins:chain:10", "analytic:combo_progress:10"}));
  Cell* none = f->GetCard(4);
  EXPECT_TRUE(none->is_up);
  EXPECT_NE(none->card, CT::none);  // a rank is dealt when it turns up
  EXPECT_EQ(none->suit, ST::spades);  // a given suit stays
  ASSERT_EQ(Count<CardChangeView>(*f), 2);
  CardChangeView* flip = Last<CardChangeView>(*f);
  EXPECT_EQ(flip->card_id, 4);
  EXPECT_FLOAT_EQ(flip->tmmove, 0.15f);
  // The turn record copies the rank after it has been dealt; taken earlier it would still say
  // none.
  EXPECT_EQ(flip->init_card, none->card);
  EXPECT_TRUE(flip->is_up);
}

// A plus without a number and a wild_red stay on the field after turning up, unlike plus_3 and
// wild, which are removed and act on the deck.
TEST(Uncover, InertKindsOnlyTurnOver) {
  for (CT kind : {CT::plus, CT::wild_red}) {
    auto f = Play(Covered().Field(3, kind, ST::heart, 70.0f, 0.0f, 1).Deck(10, {CT::c_j}));
    Journal j(*f);
    f->OnCardTap(2);
    EXPECT_EQ(j.lines[2], "card:face_up:3") << engine::EnumToString(kind);
    EXPECT_NE(f->GetCard(3), nullptr);
    EXPECT_TRUE(f->GetCard(3)->is_up);
    // A wild_red is always shown face up and gets no turn record.
    EXPECT_EQ(Count<CardChangeView>(*f), kind == CT::plus ? 1 : 0);
  }
}

// The order is fixed: the jackpot leaves the field, pays, and frees card 4 beneath it, and its own
// face_up line comes after that. The 10 coins of the chain are paid last.
TEST(Jackpot, PaysLeavesAndOpensWhatItCovered) {
  auto f = Play(Covered()
                    .Field(3, CT::jackpot, ST::none, 70.0f, 0.0f, 3)
                    .Field(4, CT::c_9, ST::heart, 70.0f, 0.0f, 1)
                    .Deck(10, {CT::c_j}));
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"chain:0", "card:to_hand:2", "card:destroy_from_field:3",
                                               "coins:jekpot_card:300", "card:face_up:4", "analytic:card:300",
                                               "analytic:jackpot:300", "card:face_up:3", "coins:chain:10",
                                               "analytic:combo_progress:10"}));
  EXPECT_EQ(f->GetCard(3), nullptr);
  EXPECT_TRUE(f->GetCard(4)->is_up);
  EXPECT_EQ(f->user_coins_count, 300 + 10);
  ShowJackpotCardView* show = Last<ShowJackpotCardView>(*f);
  ASSERT_NE(show, nullptr);
  // The jackpot is gone from the card list by now, so its show belongs to no card and keeps the
  // old id in field_card_id.
  EXPECT_EQ(show->card_id, -1);
  EXPECT_EQ(show->field_card_id, 3);
  EXPECT_EQ(show->coins_count, 300);
  EXPECT_FLOAT_EQ(show->tmwaitmove, 0.35f);
  EXPECT_FLOAT_EQ(show->from.x, 70.0f);
  EXPECT_FALSE(show->move_from_top);
}

// One tap sets off both: taking card 2 opens jackpot 3, whose leaving opens jackpot 4 at the same
// spot.
TEST(Jackpot, SecondShowWaitsForTheFirst) {
  auto f = Play(Covered()
                    .Field(3, CT::jackpot_500, ST::none, 70.0f, 0.0f, 3)
                    .Field(4, CT::jackpot_1500, ST::none, 70.0f, 0.0f, 1)
                    .Deck(10, {CT::c_j}));
  f->OnCardTap(2);
  auto& shows = f->GetViewTable<ShowJackpotCardView>();
  ASSERT_EQ(shows.Count(), 2);
  EXPECT_EQ(shows.arr[0]->coins_count, 500);
  EXPECT_EQ(shows.arr[1]->coins_count, 1500);
  // The first still waits 0.35 s and has 1.5 s of flight ahead.
  EXPECT_FLOAT_EQ(shows.arr[1]->tmwaitmove, 0.35f + 1.5f + 0.35f);
  // The coins of both are counted within the tap, 500 + 1500 + 10 = 2010, although the second show
  // has yet to start.
  EXPECT_EQ(f->user_coins_count, 500 + 1500 + 10);
}

// Deck slot of a card, from its position.
int32_t SlotOf(const GameFieldInfo& f, const Cell* c) {
  // An exact float comparison works because the cell got its x from the same slot position. The
  // search stops before max_deck_card, where slots begin to share a place, and gives -1 for a card
  // found in none of them.
  for (int32_t i = 0; i < f.max_deck_card; ++i)
    if (f.GetDeckCardPos(i).x == c->x) return i;
  return -1;
}

TEST(Plus, AddsItsCardsInsideTheDeckWhenDealt) {
  // The slot of the new cards is random, so several seeds are tried and the checks below allow for
  // slots 1 to 3.
  for (int32_t seed = 1; seed <= 6; ++seed) {
    auto f = Play(Covered()
                      .Field(3, CT::plus_3, ST::none, 70.0f, 0.0f, 1)
                      .Deck(10, std::vector<CT>(9, CT::c_j)),
                  TestConfig(), seed);
    Journal j(*f);
    f->OnCardTap(2);
    EXPECT_EQ(j.lines[2], "card:destroy_from_field:3");
    // At this point the ids are handed out and the show is recorded, but the cards reach the deck
    // through AddDecCard below.
    EXPECT_EQ(j.lines[3], "plus:3");
    EXPECT_EQ(f->GetCard(3), nullptr);
    EXPECT_EQ(f->bot_field_card_count, 3);
    ShowPlusCardView* show = Last<ShowPlusCardView>(*f);
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(show->create_card_arr.size(), 3u);
    // The level's largest id is 18: new ids start at 20.
    EXPECT_EQ(show->create_card_arr[0], 20);
    EXPECT_EQ(show->create_card_arr[2], 22);
    EXPECT_EQ(show->field_card_id, 3);
    EXPECT_TRUE(f->IsPlusCardShow());
    EXPECT_EQ(Last<CardAnalyticView>(*f)->count, 3);

    // The presentation deals them.
    const std::vector<int32_t> ids = show->create_card_arr;
    f->AddDecCard(3, ids, CT::none, 0.0f);
    const int32_t s = SlotOf(*f, f->GetCard(ids[0]));
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 3);
    std::set<int32_t> slots;
    for (int32_t i = 0; i < f->cardarr.Count(); ++i) {
      const Cell* c = f->cardarr.arr[i].get();
      if (c->place != StartCardPlace::add_deck) continue;
      const int32_t slot = SlotOf(*f, c);
      slots.insert(slot);
      // With max_deck_card at 17, slot 0 has depth 18 and slot 1 has 17, so nearer slots lie on
      // top. Old and new cards must both fit this after the insertion.
      EXPECT_EQ(c->depth, f->max_deck_card - slot + 1) << "card " << c->card_id;
    }
    EXPECT_EQ(slots.size(), 12u);  // 0 .. 11, no two on one slot
    // The three cards go in as one block, at s, s + 1 and s + 2.
    EXPECT_EQ(SlotOf(*f, f->GetCard(ids[1])), s + 1);
    EXPECT_EQ(SlotOf(*f, f->GetCard(ids[2])), s + 2);
    EXPECT_EQ(f->GetTopDeckCard()->card_id, 10);  // never the next draw
    ASSERT_EQ(Count<AddComboDeckCardView>(*f), 3);
    EXPECT_TRUE(f->IsDeckWaitViewCard(ids[0]));
    // The deck had slots 0 to 8. Cards from slot s on move back by three and get a record each:
    // for s = 1 that is eight cards.
    EXPECT_EQ(Count<MoveCardView>(*f), 9 - s);
  }
}

TEST(Wild, PutsAWildCardIntoTheDeck) {
  auto f = Play(Covered().Field(3, CT::wild, ST::none, 70.0f, 0.0f, 1).Deck(10, {CT::c_j, CT::c_q}));
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines[2], "card:destroy_from_field:3");
  EXPECT_EQ(j.lines[3], "wild:3");
  EXPECT_EQ(f->GetCard(3), nullptr);
  EXPECT_EQ(f->bot_field_wild_card_count, 1);
  ShowWildCardView* show = Last<ShowWildCardView>(*f);
  ASSERT_NE(show, nullptr);
  // Unlike the cards of a plus, the wild card is already in the deck when the tap returns, and the
  // show names it by its new id.
  Cell* wild = f->GetCard(show->card_id);
  ASSERT_NE(wild, nullptr);
  EXPECT_EQ(wild->card, CT::wild);
  EXPECT_EQ(wild->place, StartCardPlace::add_deck);
  EXPECT_EQ(wild->suit, ST::none);
  EXPECT_FALSE(wild->is_up);
  // Two deck cards left: slot 1, and the card that lay there moves back.
  EXPECT_EQ(SlotOf(*f, wild), 1);
  // Slot 1 gives 17 - 1 + 1 = 17, the depth card 11 had before it moved back to slot 2.
  EXPECT_EQ(wild->depth, 17);
  EXPECT_EQ(SlotOf(*f, f->GetCard(11)), 2);
  EXPECT_EQ(f->GetCard(11)->depth, 16);
  EXPECT_EQ(show->card_depth, 17);
  EXPECT_FLOAT_EQ(show->card_pos.x, wild->x);
  EXPECT_FLOAT_EQ(show->tmwaitmove, 0.35f);
  EXPECT_EQ(show->field_card_id, 3);
  EXPECT_TRUE(f->IsViewExists<WildCardView>(wild->card_id));
}

// A special card leaves the list while it acts; a card made meanwhile can take over its pooled record.
// Six cards fill the pool exactly, so the wild card dealt by card 4 reuses the jackpot's record.
TEST(Wild, FaceUpRecordKeepsTheSpecialCardsIdentity) {
  auto f = Play(Covered()
                    .Field(3, CT::jackpot, ST::none, 70.0f, 0.0f, 3)
                    .Field(4, CT::wild, ST::none, 70.0f, 0.0f, 1)
                    .Deck(10, {CT::c_j, CT::c_q}));
  ASSERT_EQ(f->cardarr.Count(), 6);
  Journal j(*f);
  // Card 3 opens card 4 before its own face_up line is written, so the new wild card is made in
  // between. The line has to use an id saved earlier, not one read from the released record.
  f->OnCardTap(2);
  const int32_t new_wild = Last<ShowWildCardView>(*f)->card_id;
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "card:face_up:3"), 1);
  EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "card:face_up:" + std::to_string(new_wild)), 0);
  Cell* wild = f->GetCard(new_wild);
  ASSERT_NE(wild, nullptr);
  // Nothing of the jackpot's turn may be written into the reused record: the new card stays
  // without a suit and face down.
  EXPECT_EQ(wild->suit, ST::none);
  EXPECT_FALSE(wild->is_up);
}

// From the carrot at (70, 0), rabbit 5 is about 609 away and rabbit 6 about 476, so 6 is chosen
// although 5 comes first in the list.
TEST(RabbitCarrot, CarrotPairsWithTheNearestRabbit) {
  auto f = Play(Covered()
                    .Field(3, CT::carrot, ST::none, 70.0f, 0.0f, 1)
                    .Field(5, CT::rabbit, ST::none, 600.0f, 300.0f, 1)
                    .Field(6, CT::rabbit, ST::none, -300.0f, 300.0f, 1)
                    .Deck(10, {CT::c_j}));
  Journal j(*f);
  f->OnCardTap(2);
  EXPECT_EQ(j.lines[2], "card:destroy_from_field:3");
  EXPECT_EQ(j.lines[3], "card:destroy_from_field:6");
  EXPECT_EQ(j.lines[4], "card:face_up:3");
  EXPECT_EQ(f->GetCard(3), nullptr);
  ASSERT_NE(f->GetCard(6), nullptr);
  // The carrot leaves the list at once, while the chosen rabbit stays and is marked as waiting for
  // it; rabbit 5 remains free for another carrot.
  EXPECT_TRUE(f->GetCard(6)->wait_act);
  EXPECT_FALSE(f->GetCard(5)->wait_act);
  MoveCarrotBreakView* fly = Last<MoveCarrotBreakView>(*f);
  ASSERT_NE(fly, nullptr);
  EXPECT_EQ(fly->card_id, 3);
  EXPECT_EQ(fly->rabbit_card_id, 6);
  EXPECT_FLOAT_EQ(fly->from.x, 70.0f);
  EXPECT_FLOAT_EQ(fly->to.x, -300.0f);
  EXPECT_FLOAT_EQ(fly->tmwait, 0.35f);
  EXPECT_TRUE(f->IsMoveCarrotBreakViewExists(6));

  // The carrot has reached the rabbit.
  f->CreateRabbitBreakView(6, -300.0f, 300.0f);
  EXPECT_EQ(f->GetCard(6), nullptr);
  ASSERT_EQ(Count<MoveRabbitBreakView>(*f), 1);
  EXPECT_FLOAT_EQ(Last<MoveRabbitBreakView>(*f)->tmmove, 0.6f);
}

// Both rabbits are exactly 500 from the carrot, from legs of 400 and 300. On a tie the one listed
// first wins, so a later rabbit must be strictly nearer.
TEST(RabbitCarrot, EqualDistanceTakesTheEarlierRabbit) {
  auto f = Play(Covered()
                    .Field(3, CT::carrot, ST::none, 0.0f, 0.0f, 1)
                    .Field(5, CT::rabbit, ST::none, 400.0f, 300.0f, 1)
                    .Field(6, CT::rabbit, ST::none, -400.0f, 300.0f, 1)
                    .Deck(10, {CT::c_j}));
  f->OnCardTap(2);
  EXPECT_EQ(Last<MoveCarrotBreakView>(*f)->rabbit_card_id, 5);
}

// The rabbit turns up first and finds its carrot still covered by card 4, so it stays unmarked.
// The pairing therefore has to work from the carrot's side too, when that turns up later.
TEST(RabbitCarrot, LonelyRabbitWaitsAndRunsWithoutViews) {
  auto cfg = TestConfig();
  cfg.bot_no_editor_view = true;
  auto f = Play(Covered()
                    .Field(3, CT::rabbit, ST::none, 70.0f, 0.0f, 1)
                    .Field(4, CT::c_3, ST::heart, -600.0f, 300.0f, 5)
                    .Field(5, CT::carrot, ST::none, -600.0f, 300.0f, 1)
                    .Deck(10, {CT::c_4}),
                cfg);
  f->OnCardTap(2);
  ASSERT_NE(f->GetCard(3), nullptr);  // no face-up carrot yet
  EXPECT_FALSE(f->GetCard(3)->wait_act);
  EXPECT_EQ(Count<MoveCarrotBreakView>(*f), 0);
  f->OnCardTap(10);  // hand c_4: card 4 (c_3) is playable
  f->OnCardTap(4);
  // The carrot turned up and paired; without views the rabbit leaves at once.
  EXPECT_EQ(f->GetCard(5), nullptr);
  EXPECT_EQ(f->GetCard(3), nullptr);
  EXPECT_EQ(Count<MoveRabbitBreakView>(*f), 1);
}

}  // namespace
