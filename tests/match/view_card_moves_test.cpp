/*
 * Checks the card flights, turns, shakes and slides against positions, angles, scales and sorting
 * orders worked out from each record's own timers. A test adds a card view, runs one frame so that
 * its object exists, then adds a move record for the same id and steps vp through it. The view
 * tables in info carry the data: vp moves the card's object while the record lives and removes the
 * record at the end. Some tests clear the tables midway instead, to check that the following frame
 * puts the card back or removes its object. The tests set curtmmove to 0 on most records because a
 * record can be handed out again.
 */
#include <cmath>
#include <map>
#include <numbers>

#include "tests/match/view_fixture.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

TEST_F(ViewFixture, CardObjectIsCreatedWithItsPoseSortingOrderAndFace) {
  CardView* c = AddCard(1, 100, 200, 30, 3, true, CardType::c_7, SuitType::spades);
  CardView* down = AddCard(2, 0, 0, 0, 1, false);
  CardView* nosuit = AddCard(3, 0, 0, 0, 2, true, CardType::none, SuitType::none);
  Frames(1);
  engine::Transform* tr = Tr(c);
  ASSERT_NE(tr, nullptr);
  EXPECT_TRUE(c->init);
  EXPECT_FLOAT_EQ(Pos(tr).x, 100);
  EXPECT_FLOAT_EQ(Pos(tr).y, 200);
  EXPECT_NEAR(Angle(tr), 30, 1e-3);
  // The card's layers keep their template orders above the base depth x 5.
  EXPECT_EQ(Order(tr, "Body"), 15);
  // Depth 3 gives a base of 3 x 5 = 15; the suit adds its template order 1 and the number its 2.
  // With five orders per depth, these layers stay below the next card's body.
  EXPECT_EQ(Order(tr, "Body/Suit"), 16);
  EXPECT_EQ(Order(tr, "Body/Number"), 17);
  EXPECT_TRUE(tr->Find("Body/Suit")->gameObject().activeSelf());
  // A card lying face down hides both its suit and its number.
  EXPECT_FALSE(Tr(down)->Find("Body/Suit")->gameObject().activeSelf());
  EXPECT_FALSE(Tr(down)->Find("Body/Number")->gameObject().activeSelf());
  // Face up without a value yet (the editor's cards before play): question marks, not a blank face.
  EXPECT_TRUE(Tr(nosuit)->Find("Body/Suit")->gameObject().activeSelf());
  EXPECT_TRUE(Tr(nosuit)->Find("Body/Number")->gameObject().activeSelf());
  EXPECT_EQ(FieldObjects(), 3u);
}

TEST_F(ViewFixture, TappedCardFliesToTheHandOnItsPathAndTime) {
  CardView* c = AddCard(1, 100, 200, 30, 3, true);
  Frames(1);
  MoveHandView* m = info.AddView<MoveHandView>(1);
  m->card_type = CardType::c_5;
  m->from_pos = {100, 200};
  m->field_to_pos = {0, -500};
  m->tmmove = 0.35f;
  m->curtmmove = 0;
  m->depth = 2;
  m->total_field_card_count = 0;
  m->is_complete_card = false;
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::card_match_1));
  engine::Transform* tr = Tr(c);
  EXPECT_EQ(Order(tr, "Body"), 160);  // hand depth x 5 + 150
  // Starts at 2 because the Run above was the first frame of the flight.
  for (int frame = 2; frame <= 20; ++frame) {
    vp.Run(kDt);
    // 0.35 s are 21 frames, so frame 20 has t = 20 / 21, about 0.95: every pass of the loop is
    // still in flight.
    float t = frame * kDt / 0.35f;
    if (t >= 1.0f) break;
    EXPECT_NEAR(Pos(tr).x, 100 - 100 * t, 1e-2) << frame;
    EXPECT_NEAR(Pos(tr).y, 200 - 700 * t, 1e-2) << frame;
    // Counter-clockwise from 30 to 360: the turn never goes back.
    EXPECT_NEAR(Angle(tr), std::fmod(30 + 330 * t, 360.0f), 0.05) << frame;
  }
  // Frames 21 to 23: the flight ends at 21, and the rest show that the card stays where it landed.
  Frames(3);
  EXPECT_EQ(info.GetViewTable<MoveHandView>().Count(), 0);
  EXPECT_FLOAT_EQ(Pos(tr).x, 0);
  EXPECT_FLOAT_EQ(Pos(tr).y, -500);
  // The turn ends at 360 degrees, which reads as 0.
  EXPECT_NEAR(Angle(tr), 0, 1e-3);
  EXPECT_NE(Tr(c), nullptr);  // the move only borrowed the card
}

TEST_F(ViewFixture, MatchSoundsCountTheRunAndTheLastCardPlaysFinal) {
  EXPECT_EQ(ViewChildProcessing::GetSoundMatch(0), SoundName::card_match_1);
  // The sound number is the run count plus one, up to 33: 31 gives 32, 32 gives 33, and any longer
  // run, such as 100, stays at 33.
  EXPECT_EQ(ViewChildProcessing::GetSoundMatch(31), SoundName::card_match_32);
  EXPECT_EQ(ViewChildProcessing::GetSoundMatch(32), SoundName::card_match_33);
  EXPECT_EQ(ViewChildProcessing::GetSoundMatch(100), SoundName::card_match_33);
  MoveHandView* m = info.AddView<MoveHandView>(9);  // no card object: the sound still plays
  m->card_type = CardType::c_5;
  // This flag selects the final sound in place of the counted one.
  m->is_complete_card = true;
  m->tmmove = 0.35f;
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::card_final));
  EXPECT_EQ(info.GetViewTable<MoveHandView>().Count(), 0);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "cant find CardView EmptyMoveView");
}

TEST_F(ViewFixture, OnlyTheTopTwoHandCardsAreShownAfterTheLastFlight) {
  std::vector<std::unique_ptr<Cell>> cells;
  std::vector<CardView*> views;
  for (int i = 0; i < 5; ++i) {
    // The hand array receives raw pointers, so cells has to own the objects. When the vector grows
    // it moves only the unique_ptrs, and the cells keep their addresses.
    cells.push_back(std::make_unique<Cell>());
    cells.back()->card_id = 10 + i;
    info.GetHandArr().AddItem(cells.back().get());
    views.push_back(AddCard(10 + i, 0, -500, 0, i, true));
  }
  Frames(1);
  // Card 14 was added to the hand last, so it is the top card and the one that flies.
  MoveHandView* m = info.AddView<MoveHandView>(14);
  m->card_type = CardType::c_5;
  m->from_pos = {0, 0};
  m->field_to_pos = {0, -500};
  m->tmmove = 0.1f;
  m->curtmmove = 0;
  m->depth = 4;
  // The flight takes 0.1 s, or 6 frames; 10 frames are enough for it to end and for the hand to be
  // tidied.
  Frames(10);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Tr(views[i])->gameObject().activeSelf()) << i;
  EXPECT_TRUE(Tr(views[3])->gameObject().activeSelf());
  EXPECT_TRUE(Tr(views[4])->gameObject().activeSelf());
  // The two shown cards are counted from the bottom of the visible pair: 150 + 0 x 5 and 150 + 1 x
  // 5. Their places 3 and 4 in the hand would have given 165 and 170.
  EXPECT_EQ(Order(Tr(views[3]), "Body"), 150);
  EXPECT_EQ(Order(Tr(views[4]), "Body"), 155);
}

TEST_F(ViewFixture, TurnChangesTheFaceAtTheMiddleAndEndsAtFullWidth) {
  CardView* c = AddCard(1, 0, 0, 0, 1, false, CardType::none, SuitType::none);
  Frames(1);
  CardChangeView* ch = info.AddView<CardChangeView>(1);
  ch->tmmove = 0.15f, ch->curtmmove = 0, ch->tmwait = 0, ch->curtmwait = 0;
  ch->init_card = CardType::c_q, ch->init_suit = SuitType::clubs, ch->is_up = true;
  ch->is_sound = false, ch->is_up_sound = false;
  engine::Transform* tr = Tr(c);
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::card_open));
  // One frame is a ninth of the 0.15 s half turn, so the width is 1 - 0.5 / 9, about 0.944. At
  // this rate it reaches 0.5 at the middle and never closes fully.
  EXPECT_NEAR(tr->localScale().x, 1 - 0.5f * kDt / 0.15f, 1e-4);
  EXPECT_FALSE(tr->Find("Body/Number")->gameObject().activeSelf());
  Frames(9);  // 10 frames: the first half is over, the face is up
  EXPECT_TRUE(tr->Find("Body/Number")->gameObject().activeSelf());
  // The turn also writes its new value into the card's own record, so the face remains after the
  // turn record has gone.
  EXPECT_EQ(c->init_card, CardType::c_q);
  // The second half takes another 9 frames: 18 in all, and 20 have now run.
  Frames(10);
  EXPECT_EQ(info.GetViewTable<CardChangeView>().Count(), 0);
  EXPECT_FLOAT_EQ(tr->localScale().x, 1);
}

TEST_F(ViewFixture, DeckDrawTurnsAndFliesOnAnArcHalfAsHighAsItIsLong) {
  CardView* c = AddCard(1, 300, -500, 0, 2, false, CardType::none, SuitType::none);
  Frames(1);
  MoveDeckHandView* d = info.AddView<MoveDeckHandView>(1);
  d->from_pos = {300, -500};
  d->field_to_pos = {0, -500};
  d->tmmove = 0.3f, d->curtmmove = 0;
  d->init_card = CardType::c_9, d->init_suit = SuitType::diamonds, d->init_place = StartCardPlace::field;
  d->depth = 3;
  engine::Transform* tr = Tr(c);
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::pile_open));
  // Together with the Run above this makes 9 frames, 0.15 s of the 0.3 s flight.
  Frames(8);  // t = 0.5 of the flight
  EXPECT_NEAR(Pos(tr).x, 150, 0.01);
  EXPECT_NEAR(Pos(tr).y, -500 + 150, 0.01);  // the top of the arc: half the 300 flight
  // The turn's half is 0.12 s: by 0.15 s the card shows its face.
  EXPECT_TRUE(tr->Find("Body/Number")->gameObject().activeSelf());
  // In flight the card is drawn at 150 + 3 x 5, in the range of the hand cards.
  EXPECT_EQ(Order(tr, "Body"), 165);
  Frames(10);
  EXPECT_EQ(info.GetViewTable<MoveDeckHandView>().Count(), 0);
  EXPECT_FLOAT_EQ(Pos(tr).x, 0);
  EXPECT_FLOAT_EQ(Pos(tr).y, -500);
  EXPECT_FLOAT_EQ(tr->localScale().x, 1);
}

TEST_F(ViewFixture, DeckDrawUndoLandsFaceDownAtItsDeckDepth) {
  CardView* c = AddCard(1, 0, -500, 0, 2, true);
  Frames(1);
  MoveDeckHandUndoView* d = info.AddView<MoveDeckHandUndoView>(1);
  d->from_pos = {0, -500}, d->field_to_pos = {300, -500};
  d->tmmove = 0.3f, d->curtmmove = 0, d->init_card = CardType::c_5, d->depth = 7;
  // The flight takes 18 frames; 25 leave room for it to end.
  Frames(25);
  engine::Transform* tr = Tr(c);
  EXPECT_EQ(info.GetViewTable<MoveDeckHandUndoView>().Count(), 0);
  EXPECT_FALSE(c->is_up);
  // 7 x 5 without the 150 of the hand: the card is sorted as a deck card again.
  EXPECT_EQ(Order(tr, "Body"), 35);
  EXPECT_FLOAT_EQ(Pos(tr).x, 300);
}

TEST_F(ViewFixture, ShakeEndsAtTheRestAngleEvenWhenCutShort) {
  CardView* c = AddCard(1, 10, 20, 30, 1, true);
  Frames(1);
  auto shake = [&] {
    // The rest pose in the shake record equals the card's own pose, so any angle other than 30
    // comes from the swing.
    EmptyMoveView* e = info.AddView<EmptyMoveView>(1);
    e->card_type = CardType::c_5, e->init_x = 10, e->init_y = 20, e->init_angle = 30, e->tmmove = 0.15f;
    e->curtmmove = 0;
    return e;
  };
  shake();
  Frames(3);
  engine::Transform* tr = Tr(c);
  EXPECT_GT(Angle(tr), 30.5f);  // first swing to the positive side
  Frames(40);
  EXPECT_EQ(info.GetViewTable<EmptyMoveView>().Count(), 0);
  EXPECT_NEAR(Angle(tr), 30, 1e-3);
  shake();
  Frames(2);
  // Only the record is removed here. The next frame has to notice that it has gone and turn the
  // card back to 30, or the card would stay tilted.
  info.ClearViewTable<EmptyMoveView>();  // cut short
  Frames(1);
  EXPECT_NEAR(Angle(tr), 30, 1e-3);
  EXPECT_FLOAT_EQ(Pos(tr).x, 10);
}

TEST_F(ViewFixture, Plus5PopJumpsAndLandsOnItsSlot) {
  CardView* c = AddCard(1, 50, -500, 0, 1, true);
  Frames(1);
  Plus5AddMoveCardView* p = info.AddView<Plus5AddMoveCardView>(1);
  p->start_pos = {50, -500}, p->tmmove = 0.5f, p->curtmmove = 0, p->gravity = 2000, p->scale_gravity = 5;
  p->tmwait = 0, p->curtmwait = 0;
  engine::Transform* tr = Tr(c);
  // Half of the 0.5 s jump. Its height is gravity x T² / 8 = 2000 x 0.25 / 8 = 62.5, and the scale
  // grows the same way by 5 x 0.25 / 8 = 0.15625.
  Frames(15);  // 0.25 s: the top of the jump
  EXPECT_NEAR(Pos(tr).y, -500 + 62.5f, 0.01);
  EXPECT_NEAR(tr->localScale().x, 1.15625f, 1e-4);
  Frames(20);
  EXPECT_EQ(info.GetViewTable<Plus5AddMoveCardView>().Count(), 0);
  EXPECT_FLOAT_EQ(Pos(tr).y, -500);
  EXPECT_FLOAT_EQ(tr->localScale().x, 1);
}

TEST_F(ViewFixture, DeckSlideWithNoTimePlacesTheCardInItsFirstFrame) {
  CardView* c = AddCard(1, 0, 0, 0, 1, true);
  Frames(1);
  MoveCardView* m = info.AddView<MoveCardView>(1);
  m->card_type = CardType::c_5, m->from = {0, 0}, m->to = {40, -10}, m->tmmove = 0, m->curtmmove = 0;
  m->tmwait = 0, m->curtmwait = 0, m->start_depth = 4;
  // With no wait and no move time, one Run must put the card on its target, end the record and set
  // the order to 4 x 5 = 20.
  vp.Run(kDt);
  EXPECT_EQ(info.GetViewTable<MoveCardView>().Count(), 0);
  EXPECT_FLOAT_EQ(Pos(Tr(c)).x, 40);
  EXPECT_EQ(Order(Tr(c), "Body"), 20);
}

TEST_F(ViewFixture, FieldClearedMidAnimationLeavesNoObjectBehind) {
  size_t before = FieldObjects();
  for (int i = 0; i < 4; ++i) AddCard(i, 10.0f * i, 0, 0, i, true);
  CardIceModifierView* ice = info.AddView<CardIceModifierView>(2);
  ice->init_x = 20, ice->is_up = true, ice->depth = 2;
  Frames(1);
  // Four cards and one ice object.
  EXPECT_EQ(FieldObjects(), before + 5);
  MoveHandView* m = info.AddView<MoveHandView>(1);
  m->card_type = CardType::c_5, m->from_pos = {10, 0}, m->field_to_pos = {0, -500}, m->tmmove = 0.35f;
  m->curtmmove = 0, m->depth = 1;
  MoveDestroyCardBack* back = info.AddView<MoveDestroyCardBack>(3);
  back->tmmove = 0.25f, back->curtmmove = 0, back->from_alpha = 0.2f, back->to_alpha = 1, back->from_scale = 1.15f;
  back->to_scale = 1;
  Frames(3);
  // This drops the records while two animations are under way; their objects go in the frame that
  // follows.
  info.ClearViewTables();
  Frames(1);
  EXPECT_EQ(FieldObjects(), before);
  // A binding ties a record to its object. One left over could hand an old object to a record that
  // is used again.
  EXPECT_EQ(vp.BindingCount(), 0u);
}

TEST_F(ViewFixture, AShakeRecordHandedOutAgainStartsTheOtherWay) {
  CardView* c = AddCard(1, 0, 0, 0, 1, true);
  Frames(1);
  // Keyed by the record's address: meeting an address again means that the same record was handed
  // out a second time.
  std::map<const EmptyMoveView*, int> last_sign;
  int reused = 0;
  for (int n = 0; n < 6; ++n) {
    EmptyMoveView* e = info.AddView<EmptyMoveView>(1);
    e->card_type = CardType::c_5, e->init_x = 0, e->init_y = 0, e->init_angle = 0, e->tmmove = 0.15f;
    e->curtmmove = 0;
    Frames(2);
    // Angles read from 0 to 360, so a small swing to the negative side shows as a value just below
    // 360.
    int sign = Angle(Tr(c)) > 180 ? -1 : 1;
    // Lets the shake end and its record return, so that a later AddView can hand it out again.
    Frames(40);
    if (auto it = last_sign.find(e); it != last_sign.end()) {
      EXPECT_EQ(sign, -it->second) << n;
      ++reused;
    }
    last_sign[e] = sign;
  }
  // Without any reuse the comparison above would never run and the test would pass without
  // checking anything.
  EXPECT_GT(reused, 0);
}

TEST_F(ViewFixture, WildBoosterRisesPausesAndDropsOntoTheHand) {
  WildCardView* w = info.AddView<WildCardView>(3);
  w->init_x = 370.4f, w->init_y = -500, w->is_up = true, w->depth = 0;
  Frames(1);
  WildCardMoveView* m = info.AddView<WildCardMoveView>(3);
  m->hand_pos = {0, -500}, m->tmwait = 0.06f, m->curtmwait = 0, m->tmmove = 0.25f, m->curtmmove = 0;
  m->depth = 4;
  bool wild = false;
  for (int i = 0; i < 60 && info.GetViewTable<WildCardMoveView>().Count() > 0; ++i) {
    vp.Run(kDt);
    // The sound is collected frame by frame, since the test does not fix the frame in which it
    // plays.
    wild = wild || HasSound(SoundName::wild);
  }
  EXPECT_TRUE(wild);
  engine::Transform* tr = Tr(w);
  EXPECT_FLOAT_EQ(Pos(tr).x, 0);
  EXPECT_FLOAT_EQ(Pos(tr).y, -500);
  // The wild card's body has template order 1; the hand depth adds 4 x 5 + 150 = 170.
  EXPECT_EQ(Order(tr, "Body"), 1 + 170);
}

TEST_F(ViewFixture, UndoFlightBackToTheFieldRestoresTheFieldDepth) {
  CardView* c = AddCard(1, 0, -500, 0, 2, true);
  Frames(1);
  MoveHandUndoView* u = info.AddView<MoveHandUndoView>(1);
  u->init_x = 100, u->init_y = 100, u->init_angle = 20, u->init_card = CardType::c_8, u->init_suit = SuitType::clubs;
  u->init_place = StartCardPlace::field, u->from_pos = {0, -500}, u->field_to_pos = {100, 100};
  u->tmmove = 0.3f, u->curtmmove = 0, u->depth = 6;
  vp.Run(kDt);
  EXPECT_EQ(Order(Tr(c), "Body"), 150);  // above the (empty) hand pile
  Frames(20);
  EXPECT_EQ(info.GetViewTable<MoveHandUndoView>().Count(), 0);
  // On landing the order is 6 x 5 = 30: the offset of the hand has gone and the card sorts with
  // the field again.
  EXPECT_EQ(Order(Tr(c), "Body"), 30);
  EXPECT_NEAR(Angle(Tr(c)), 20, 1e-3);
  // The undo also restores the card's value in its record, not just the position of its object.
  EXPECT_EQ(c->init_card, CardType::c_8);
}

TEST_F(ViewFixture, CardLeavingThroughTheTopTakesAllItsRecordsAndItsObject) {
  CardView* c = AddCard(1, 0, -500, 0, 2, true);
  Frames(1);
  size_t base = FieldObjects();
  MoveDestroyCardFromDeck* d = info.AddView<MoveDestroyCardFromDeck>(1);
  d->from = {0, -500}, d->to = {0, -290}, d->from_alpha = 1, d->to_alpha = 0, d->tmmove = 0.25f, d->curtmmove = 0;
  // 5 of 15 frames: a third of the fade is done and the alpha is about 0.67.
  Frames(5);
  // The renderer is fetched and read before the flight ends, because the card's object is removed
  // with its records.
  auto* sr = Tr(c)->Find("Body")->gameObject().GetComponent<engine::SpriteRenderer>();
  EXPECT_LT(sr->color.a, 1.0f);
  Frames(20);
  EXPECT_EQ(info.GetViewTable<CardView>().Count(), 0);
  EXPECT_EQ(info.GetViewTable<MoveDestroyCardFromDeck>().Count(), 0);
  EXPECT_EQ(FieldObjects(), base - 1);
  EXPECT_EQ(vp.BindingCount(), 0u);
}

TEST_F(ViewFixture, BottomCorrectionWithoutAConsoleKeepsTheModelsRow) {
  CardView* c = AddCard(1, 40, -300, 0, 1, true);
  Frames(1);
  CorrectBottomView* b = info.AddView<CorrectBottomView>(1);
  b->x = 40, b->y = -480;
  vp.Run(kDt);
  EXPECT_EQ(info.GetViewTable<CorrectBottomView>().Count(), 0);
  EXPECT_FLOAT_EQ(Pos(Tr(c)).y, -480);
  // The record's row changes along with the object. If only the object moved, a later placement
  // from init_y would put the card back at -300.
  EXPECT_FLOAT_EQ(c->init_y, -480);
}
