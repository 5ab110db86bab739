/*
 * Plays the tutorial tip records and the level editor's records, and checks the objects they
 * produce. Lasting records such as a balloon or an outline keep an object until they are removed,
 * while move, fade and colour records change that object and must leave their table when done.
 * Records that belong together share an id. The frame counts are picked to land on either side of
 * a wait or a duration, so changing a time in a record means working them out again.
 */
#include <cmath>

#include "tests/match/view_fixture.h"

// The draw, the highlight and the raise all carry id 1, the id of the card they act on. The draw
// takes 0.3 s, and both the highlight and the raise have to hold back until it is over.
TEST_F(ViewFixture, CardHighlightWaitsForTheDrawAndRaisesItsCard) {
  CardView* c = AddCard(1, 0, -500, 0, 2, true);
  Frames(1);
  MoveDeckHandView* d = info.AddView<MoveDeckHandView>(1);
  d->from_pos = {300, -500}, d->field_to_pos = {0, -500}, d->tmmove = 0.3f, d->curtmmove = 0;
  d->init_card = CardType::c_5, d->init_suit = SuitType::heart, d->depth = 2;
  CardTipsView* tip = info.AddView<CardTipsView>(1);
  tip->init_x = 0, tip->init_y = -500, tip->is_arrow = true, tip->depth = 410, tip->is_up = true;
  tip->tmwait = 0, tip->curtmwait = 0;
  CardTipsDepthMove* raise = info.AddView<CardTipsDepthMove>(1);
  raise->depth = 410;
  vp.Run(kDt);
  engine::Transform* ttr = Tr(tip);
  ASSERT_NE(ttr, nullptr);
  EXPECT_FALSE(ttr->gameObject().activeSelf());  // shown 0.1 s after the draw lands
  EXPECT_EQ(Order(ttr, "Body"), 410);
  EXPECT_EQ(Order(ttr, "Arrow/Body"), 411);
  EXPECT_FALSE(raise->init);  // no raise while the card is still flying
  // With the frame above this makes 21 frames, or 0.35 s: past the 0.3 s draw, but short of the
  // 0.4 s at which the highlight appears.
  Frames(20);
  EXPECT_TRUE(raise->init);
  EXPECT_FALSE(ttr->gameObject().activeSelf());
  // Now 27 frames, or 0.45 s, have passed, which is beyond 0.4 s.
  Frames(6);
  EXPECT_TRUE(ttr->gameObject().activeSelf());
  EXPECT_EQ(Order(Tr(c), "Body"), 160 + 410);  // drawn above everything from its flight base
  // The lowering carries the negated depth of the raise, so 570 - 410 brings the card back to 160.
  info.AddView<CardTipsDepthBackMove>(1)->depth = -410;
  vp.Run(kDt);
  EXPECT_EQ(Order(Tr(c), "Body"), 160);
  // Both records must be gone after the lowering, or a depth could be applied a second time.
  EXPECT_EQ(info.GetViewTable<CardTipsDepthMove>().Count(), 0);
  EXPECT_EQ(info.GetViewTable<CardTipsDepthBackMove>().Count(), 0);
}

// The raise is still pending when its lowering arrives, so the two must cancel out. Applying the
// lowering alone would leave the card at 160 - 410 = -250, behind everything else.
TEST_F(ViewFixture, LoweringAnUnappliedRaiseLeavesTheCardWhereItIs) {
  CardView* c = AddCard(1, 0, -500, 0, 2, true);
  Frames(1);
  MoveDeckHandView* d = info.AddView<MoveDeckHandView>(1);
  d->from_pos = {300, -500}, d->field_to_pos = {0, -500}, d->tmmove = 0.3f, d->curtmmove = 0;
  d->init_card = CardType::c_5, d->depth = 2;
  info.AddView<CardTipsDepthMove>(1)->depth = 410;
  // One frame of a 0.3 s draw, so the raise cannot have been applied yet.
  vp.Run(kDt);
  info.AddView<CardTipsDepthBackMove>(1)->depth = -410;  // the step ends before the draw lands
  vp.Run(kDt);
  EXPECT_EQ(Order(Tr(c), "Body"), 160);
  EXPECT_EQ(info.GetViewTable<CardTipsDepthBackMove>().Count(), 0);
}

TEST_F(ViewFixture, BalloonBackAndArrowAreShownFadedAndClosed) {
  size_t before = CanvasObjects();
  info.AddView<BackTipsView>(-1);
  BackTipsAlphaMove* fade = info.AddView<BackTipsAlphaMove>(-1);
  fade->from = 0, fade->to = 0.25f, fade->tmmove = 0.2f, fade->curtmmove = 0, fade->clear_back = false;
  BaloonTipsView* b = info.AddView<BaloonTipsView>(0);
  // The key has no translation, so the tests below expect the key itself in both text fields.
  b->anchor = 1, b->pos = {10, 20}, b->lockey = "tips_missing_key";
  BaloonTipsMoveView* bm = info.AddView<BaloonTipsMoveView>(0);
  bm->anchor = 1, bm->pos = {10, 20}, bm->lockey = "tips_missing_key";
  bm->tmwait = 0.1f, bm->curtmwait = 0, bm->tmshow = 0.4f, bm->curtmshow = 0;
  info.AddView<ArrowTipsView>(0)->anchor = 2;
  ArrowTipsMoveView* am = info.AddView<ArrowTipsMoveView>(0);
  // Without a wait this record is used up in the first frame, which the table count below relies
  // on.
  am->angle = 45, am->tmwait = 0, am->curtmwait = 0;
  vp.Run(kDt);
  // Six records were added but only three objects appear: the fade and the two move records act on
  // the objects of the other three.
  EXPECT_EQ(CanvasObjects(), before + 3);
  engine::Transform* btr = Tr(b);
  EXPECT_FALSE(btr->gameObject().activeSelf());  // waits 0.1 s
  EXPECT_EQ(btr->Find("body/Text")->gameObject().GetComponent<engine::Text>()->text, "tips_missing_key");
  EXPECT_EQ(btr->Find("body/TextKey")->gameObject().GetComponent<engine::Text>()->text, "tips_missing_key");
  EXPECT_EQ(info.GetViewTable<ArrowTipsMoveView>().Count(), 0);
  // 13 frames are about 0.22 s: the 0.1 s wait is over and roughly 0.12 s of the 0.4 s fade has
  // run, so alpha lies strictly between its ends.
  Frames(12);
  EXPECT_TRUE(btr->gameObject().activeSelf());
  float a = btr->gameObject().GetComponent<engine::CanvasGroup>()->alpha;
  EXPECT_GT(a, 0.0f);
  EXPECT_LT(a, 1.0f);
  // 43 frames are about 0.72 s, past the 0.5 s that wait and fade take together.
  Frames(30);
  EXPECT_FLOAT_EQ(btr->gameObject().GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(info.GetViewTable<BaloonTipsMoveView>().Count(), 0);
  EXPECT_NEAR(Tr(info.GetView<BackTipsView>(-1))->gameObject().GetComponent<engine::Image>()->color.a, 0.25f, 0.03f);
  // Closing: the fade clears the back; the model removes balloon and arrow.
  BackTipsAlphaMove* out = info.AddView<BackTipsAlphaMove>(-1);
  out->from = 0.25f, out->to = 0, out->tmmove = 0.2f, out->curtmmove = 0, out->clear_back = true;
  info.RemoveView<BaloonTipsView>(0);
  info.RemoveView<ArrowTipsView>(0);
  // 15 frames are 0.25 s, enough for the 0.2 s fade to finish and take the back's record with it.
  Frames(15);
  EXPECT_EQ(info.GetViewTable<BackTipsView>().Count(), 0);
  EXPECT_EQ(CanvasObjects(), before);
}

TEST_F(ViewFixture, EditorOutlineSitsInsideItsCardOneOrderAbove) {
  CardSelectView* s = info.AddView<CardSelectView>(1);
  s->depth = 3;
  // A 120 x 182 card turned by 45 degrees around (0, 0).
  auto turn = [](float x, float y) {
    float r = 3.14159265f / 4;
    return engine::Vector2{x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r)};
  };
  s->up_left_corner = turn(-60, 91), s->up_right_corner = turn(60, 91);
  s->down_right_corner = turn(60, -91), s->down_left_corner = turn(-60, -91);
  vp.Run(kDt);
  auto* ln = Tr(s)->gameObject().GetComponent<engine::LineRenderer>();
  ASSERT_NE(ln, nullptr);
  // Both orders checked here fit 5 * depth + 1: depth 3 gives 16, and depth 8 further down gives
  // 41.
  EXPECT_EQ(ln->sortingOrder, 16);
  EXPECT_TRUE(ln->loop);
  ASSERT_EQ(ln->positionCount(), 4);
  engine::Vector3 p0 = ln->GetPosition(0);
  // A corner lies hypot(60, 91) = 109 from the centre and the line's point 102, so it is drawn 7
  // units inwards. The distance does not depend on the turn, so no angle is needed.
  EXPECT_NEAR(std::hypot(p0.x, p0.y), std::hypot(60.0f, 91.0f) - 7.0f, 1e-3);
  CardSelectPosView* mv = info.AddView<CardSelectPosView>(1);
  mv->depth = 8, mv->up_left_corner = {0, 100}, mv->up_right_corner = {100, 100};
  mv->down_right_corner = {100, 0}, mv->down_left_corner = {0, 0};
  // The move record hands its depth and corners to the existing outline, so ln is still the
  // renderer to look at.
  vp.Run(kDt);
  EXPECT_EQ(ln->sortingOrder, 41);
  EXPECT_EQ(info.GetViewTable<CardSelectPosView>().Count(), 0);
  size_t n = FieldObjects();
  info.RemoveView(s);
  vp.Run(kDt);
  EXPECT_EQ(FieldObjects(), n - 1);
}

// Both records share the id -1, so they are told apart by their place in the table, which also
// supplies the number in the name.
TEST_F(ViewFixture, FieldBoundsAreNamedInOrderAndDrawnBehindCards) {
  for (int i = 0; i < 2; ++i) {
    FieldBoundsView* f = info.AddView<FieldBoundsView>(-1);
    f->start = {0, 0}, f->end = {100.0f * (i + 1), 0};
  }
  vp.Run(kDt);
  auto& table = info.GetViewTable<FieldBoundsView>();
  for (int i = 0; i < 2; ++i) {
    engine::Transform* tr = Tr(table.arr[i].get());
    ASSERT_NE(tr, nullptr);
    EXPECT_EQ(tr->gameObject().name, "FieldBorder_" + std::to_string(i));
    EXPECT_EQ(tr->gameObject().GetComponent<engine::LineRenderer>()->sortingOrder, -1);
  }
}

TEST_F(ViewFixture, EditorLayerFilterHidesCardsAndSuitColoursDoNotPileUp) {
  CardView* c = AddCard(1, 0, 0, 0, 1, true);
  CardIceModifierView* ice = info.AddView<CardIceModifierView>(1);
  ice->is_up = true, ice->depth = 1;
  Frames(1);
  info.AddView<CardDisabledDepthView>(1)->is_desabled = true;
  // Three colour records for one card in one frame must tint it once. Multiplying three times
  // would leave 0.915 cubed, about 0.766, instead of 0.915.
  for (int i = 0; i < 3; ++i) {
    EditorModSuitColor* col = info.AddView<EditorModSuitColor>(1);
    col->card_type = CardType::c_5, col->mod_type = CardModifier::ice;
  }
  vp.Run(kDt);
  EXPECT_FALSE(Tr(c)->gameObject().activeSelf());
  // The filter hides the card's own object only; the ice modifier with the same id stays visible.
  EXPECT_TRUE(Tr(ice)->gameObject().activeSelf());
  EXPECT_EQ(info.GetViewTable<EditorModSuitColor>().Count(), 0);
  EXPECT_NEAR(Tr(c)->Find("Body")->gameObject().GetComponent<engine::SpriteRenderer>()->color.r, 0.915f, 1e-3);
}
