// Runs without a presentation (bot_no_editor_view): records that only the presentation plays are not
// kept, while every record a rule reads back still is; and the per-move modifier step still finds
// modifier cards after the field changed under it.
#include <gtest/gtest.h>

#include "FieldTestLevel.h"

using namespace fieldtest;
using Velk::Utilites::PlayerItemType;

namespace {

using CT = CardType;
using ST = SuitType;
using CM = CardModifier;

GameFieldInfo::Config NoViewConfig(bool no_view) {
  GameFieldInfo::Config cfg = TestConfig();
  cfg.bot_no_editor_view = no_view;
  return cfg;
}

bool Plus5Offered(GameFieldInfo& f) {
  auto& t = f.GetViewTable<::EnableBoosterView>();
  for (int32_t i = 0; i < t.Count(); ++i)
    if (t.arr[i]->booster_type == PlayerItemType::plus5 && t.arr[i]->enable) return true;
  return false;
}

// The same moves with and without views: the model ends in the same place, the read-back records
// exist in both, the presentation's records only with views.
TEST(NoView, KeepsTheRecordsRulesReadAndDropsTheRest) {
  for (bool no_view : {false, true}) {
    SCOPED_TRACE(no_view ? "without views" : "with views");
    auto f = Play(Level()
                      .Hand(1, CT::c_2)
                      .Field(2, CT::c_3, ST::heart, 0.0f)
                      .Field(3, CT::c_7, ST::heart, 300.0f, 0.0f, 2)
                      .Field(4, CT::plus_2, ST::none, 300.0f, 0.0f, 1)  // under card 3
                      .Deck(10, {CT::c_6, CT::c_8}),
                  NoViewConfig(no_view));
    const int32_t shown = no_view ? 0 : 1;
    EXPECT_EQ(Count<CardView>(*f) > 0, !no_view);

    f->OnCardTap(10);  // draw c_6 (card 3 is c_7: playable)
    EXPECT_EQ(Count<MoveDeckHandView>(*f), shown);
    EXPECT_EQ(Count<MoveCardView>(*f), shown);  // the last deck card moves up a slot
    EXPECT_EQ(Count<UndoCardEmptyMove>(*f), shown);
    EXPECT_EQ(f->user_card_lose, 1);

    f->OnCardTap(3);  // c_7 uncovers the plus card
    EXPECT_EQ(Count<MoveHandView>(*f), shown);
    if (no_view) {
      // Nothing plays the deal: the two cards are in the deck at once.
      EXPECT_EQ(Count<ShowPlusCardView>(*f), 0);
      EXPECT_EQ(Count<AddComboDeckCardView>(*f), 2);
    } else {
      ASSERT_EQ(Count<ShowPlusCardView>(*f), 1);
      f->AddDecCard(-1, Last<ShowPlusCardView>(*f)->create_card_arr, CT::none, 0.0f);
      f->ClearViewTable<ShowPlusCardView>();
    }
    EXPECT_EQ(f->GetDeckCardCount(), 3);

    f->ClearViewTables();  // what the presentation leaves when it has played every record
    EXPECT_EQ(Count<AddComboDeckCardView>(*f) + Count<::EnableBoosterView>(*f) + Count<TipsTimerView>(*f), 0);
    for (int32_t k = 0; k < 3; ++k) f->OnCardTap(f->GetTopDeckCard()->card_id);
    EXPECT_EQ(f->GetDeckCardCount(), 0);
    EXPECT_TRUE(Plus5Offered(*f)) << "the last draw with field cards left offers five more";
    EXPECT_FALSE(f->IsGameComplete());
  }
}

// The level is won without views too: the end record is a rule's, so it is kept.
TEST(NoView, WinsWithItsEndRecord) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Deck(10, {CT::c_9}), NoViewConfig(true));
  f->OnCardTap(2);
  f->OnUpdate(0.02f);
  EXPECT_TRUE(f->IsGameWon());
  EXPECT_TRUE(f->IsCompleteViewExists());
  f->OnCardTap(10);  // a finished level ignores taps
  EXPECT_EQ(f->GetDeckCardCount(), 1);
}

// A field object that once held no modifier cards must still step the bomb of the next level it
// builds, and the rising card that undo brings back.
TEST(ModifierStep, FindsModifierCardsAfterTheFieldChanges) {
  auto f = Play(Level().Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Deck(10, {CT::c_9, CT::c_9}));
  f->OnCardTap(10);
  f->CreateField(Level()
                     .Hand(1, CT::c_2)
                     .Field(2, CT::c_5, ST::heart, 0.0f, 0.0f, 1, CM::bomb_7)
                     .Field(3, CT::c_3, ST::heart, 300.0f, 0.0f, 1, CM::c_up)
                     .Deck(10, {CT::c_9, CT::c_9})
                     .data,
                 FieldMode::play);
  f->OnCardTap(10);
  EXPECT_EQ(f->GetCard(2)->mod_count, 1);
  EXPECT_EQ(f->GetCard(3)->card, CT::c_4);

  f->OnCardTap(11);  // hand c_9: nothing to play, draw again
  EXPECT_EQ(f->GetCard(2)->mod_count, 2);
  f->CardPlayUndo();
  EXPECT_EQ(f->GetCard(2)->mod_count, 1);
  f->OnCardTap(11);
  EXPECT_EQ(f->GetCard(2)->mod_count, 2);
  EXPECT_EQ(f->GetCard(3)->card, CT::c_5);
}

// A level whose only modifier card is played: undo brings the modifier back and it steps again.
TEST(ModifierStep, UndoBringsAPlayedModifierCardBack) {
  auto f = Play(Level()
                    .Hand(1, CT::c_2)
                    .Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 1, CM::c_up)
                    .Field(3, CT::c_9, ST::heart, 300.0f)
                    .Deck(10, {CT::c_k, CT::c_k}));
  f->OnCardTap(2);  // c_3 with its rising modifier goes to the hand
  EXPECT_EQ(f->GetCard(2)->modifier, CM::none);
  f->OnCardTap(10);
  f->CardPlayUndo();
  f->CardPlayUndo();
  ASSERT_EQ(f->GetCard(2)->modifier, CM::c_up);
  f->OnCardTap(10);  // a move with the rising card open again
  EXPECT_EQ(f->GetCard(2)->card, CT::c_4);
}

}  // namespace
