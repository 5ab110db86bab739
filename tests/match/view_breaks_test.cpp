/*
 * Plays the break animations of ice, coloured ice, coins, carrot and rabbit, together with the
 * rank pulse and the undo fade, frame by frame. A test first adds the card or modifier views and
 * runs a frame so that their objects exist, then adds the animation record and steps vp. The view
 * tables in info are the shared state: vp reads the records from them and takes out the finished
 * ones, so a count of 0 means that the animation has ended or was dropped. Object counts are
 * compared with a base taken before the animation starts.
 */
#include <cmath>

#include "tests/match/view_fixture.h"

TEST_F(ViewFixture, IceBreakShattersTheIceAndTheHandCardFliesOff) {
  std::unique_ptr<Cell> hand = std::make_unique<Cell>();
  hand->card_id = 1;
  CardView* hc = AddCard(1, 0, -700, 0, 1, true);
  AddCard(2, 0, 0, 0, 5, true);
  // The ice has the id of the card it covers; the break record finds it through ice_card_id 2.
  CardIceModifierView* ice = info.AddView<CardIceModifierView>(2);
  ice->init_x = 0, ice->init_y = 0, ice->is_up = true, ice->depth = 5;
  // Without this frame the objects would not exist yet and base would not include the two cards
  // and the ice.
  Frames(1);
  size_t base = FieldObjects();
  MoveIceBreakCard* b = info.AddView<MoveIceBreakCard>(1);
  b->hand_card_type = CardType::c_5, b->ice_card_id = 2, b->from_pos = {0, -700}, b->field_to_pos = {0, 0};
  b->tmmove = 0.5f, b->curtmmove = 0, b->state = 0;
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::ice_card_fly));
  // The hand card is lifted for its flight: at its own depth 1 it would be drawn at 1 x 5 = 5,
  // below the ice card at 5 x 5 = 25.
  EXPECT_EQ(Order(Tr(hc), "Body"), 160);
  // 700 units at 2100 per second: a third of a second, 20 frames.
  Frames(18);
  // 1 + 18 = 19 frames have run, so the ice must still be whole; the next Run is the 20th and
  // breaks it.
  EXPECT_EQ(info.GetViewTable<CardIceModifierView>().Count(), 1);
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::ice_card_break));
  EXPECT_EQ(info.GetViewTable<CardIceModifierView>().Count(), 0);
  EXPECT_EQ(FieldObjects(), base);  // ice object gone, splinters in
  Frames(60);
  EXPECT_EQ(info.GetViewTable<MoveIceBreakCard>().Count(), 0);
  EXPECT_EQ(info.GetViewTable<CardView>().Count(), 1);  // the hand card went with its records
  EXPECT_EQ(vp.GetTr(hc), nullptr);
  // Two cards and the ice made up the base; now the field card and the splinters are left, one
  // fewer.
  EXPECT_EQ(FieldObjects(), base - 1);  // splinters still within their 2 s
}

TEST_F(ViewFixture, BreaksWithoutTheirObjectsAreDroppedWithALog) {
  MoveIceBreakCard* ice = info.AddView<MoveIceBreakCard>(1);
  ice->hand_card_type = CardType::c_5;
  MoveColorIceBreakCard* cice = info.AddView<MoveColorIceBreakCard>(1);
  cice->hand_card_type = CardType::c_5;
  MoveCarrotBreakView* carrot = info.AddView<MoveCarrotBreakView>(4);
  // With no wait the carrot record looks for its objects in the first frame, like the other
  // records here.
  carrot->tmwait = 0, carrot->curtmwait = 0;
  info.AddView<MoveRabbitBreakView>(5);
  info.AddView<MoveCoinsBreakCard>(6);
  info.AddView<CardModUndoView>(7);
  info.AddView<CardUpDownChangeView>(8)->card_type = CardType::c_3;
  vp.Run(kDt);
  // The counts are read after the single Run, so every record has to be dropped in its first frame
  // and not retried.
  for (auto n : {info.GetViewTable<MoveIceBreakCard>().Count(), info.GetViewTable<MoveColorIceBreakCard>().Count(),
                 info.GetViewTable<MoveCarrotBreakView>().Count(), info.GetViewTable<MoveRabbitBreakView>().Count(),
                 info.GetViewTable<MoveCoinsBreakCard>().Count(), info.GetViewTable<CardModUndoView>().Count(),
                 info.GetViewTable<CardUpDownChangeView>().Count()})
    EXPECT_EQ(n, 0);
  // Seven records were added. The check is a lower bound, so a runner may log more than one line.
  EXPECT_GE(errors.size(), 7u);  // each dropped record says why
  EXPECT_NE(std::find(errors.begin(), errors.end(), "can't find rabbit card id=5"), errors.end());
}

TEST_F(ViewFixture, ColorIceBreakShowsItsSplintersAndPlaysCloth) {
  AddCard(1, 0, -100, 0, 1, true);
  AddCard(2, 0, 0, 0, 5, true);
  CardColorIceModifierView* ice = info.AddView<CardColorIceModifierView>(2);
  ice->mod_type = CardModifier::color_ice_black, ice->is_up = true, ice->depth = 5;
  Frames(1);
  MoveColorIceBreakCard* b = info.AddView<MoveColorIceBreakCard>(1);
  b->hand_card_type = CardType::c_5, b->ice_card_id = 2, b->from_pos = {0, -100}, b->field_to_pos = {0, 0};
  b->mod_type = CardModifier::color_ice_black, b->state = 0, b->field_angle = 15;
  bool cloth = false;
  // The sound is looked for after each frame and the loop stops at the first hit. The ice count
  // below is therefore read in the very frame that plays the cloth sound.
  for (int i = 0; i < 10 && !cloth; ++i) {
    vp.Run(kDt);
    cloth = HasSound(SoundName::cloth);
  }
  EXPECT_TRUE(cloth);
  EXPECT_EQ(info.GetViewTable<CardColorIceModifierView>().Count(), 0);
}

TEST_F(ViewFixture, CoinsBurstAsksForTheFlightCounterAndChest) {
  AddCard(1, 0, 0, 90, 1, true);
  CardCoinsModifierView* mod = info.AddView<CardCoinsModifierView>(1);
  mod->init_x = 0, mod->init_y = 0, mod->init_angle = 90, mod->is_up = true, mod->depth = 1;
  Frames(1);
  size_t base = FieldObjects();
  MoveCoinsBreakCard* b = info.AddView<MoveCoinsBreakCard>(1);
  // A zero tmmove makes the burst happen in the first Run, so all its results can be checked at
  // once.
  b->coins_count = 5, b->tmmove = 0, b->curtmmove = 0;
  vp.Run(kDt);
  EXPECT_TRUE(HasSound(SoundName::card_coins));
  EXPECT_EQ(info.GetViewTable<MoveCoinsBreakCard>().Count(), 0);
  EXPECT_EQ(info.GetViewTable<CardCoinsModifierView>().Count(), 0);
  // Five coins give three flights here: the number of flying coins is not coins_count.
  EXPECT_EQ(info.GetViewTable<CoinsMoveComboView>().Count(), 3);
  EXPECT_EQ(info.GetViewTable<ConsoleChestAnimView>().Count(), 1);
  EXPECT_EQ(FieldObjects(), base);  // coins object out, blast in
}

TEST_F(ViewFixture, CarrotJumpsOnAnArcAboveItsPathThenTheRabbitFliesOff) {
  CardCarrotView* carrot = info.AddView<CardCarrotView>(4);
  carrot->init_x = -300, carrot->init_y = 1000, carrot->is_up = true, carrot->depth = 2;
  CardRabbitView* rabbit = info.AddView<CardRabbitView>(5);
  rabbit->init_x = 300, rabbit->init_y = 1200, rabbit->is_up = true, rabbit->depth = 3;
  Frames(1);
  MoveCarrotBreakView* m = info.AddView<MoveCarrotBreakView>(4);
  m->from = {-300, 1000}, m->to = {300, 1200}, m->tmmove = 0.6f, m->curtmmove = 0, m->stage = 0;
  m->tmwait = 0.1f, m->curtmwait = 0, m->rabbit_card_id = 5;
  // The wait of 0.1 s is 6 frames: 3 frames leave the carrot in place, and 4 more make 7 and pass
  // the wait.
  Frames(3);
  EXPECT_EQ(info.GetViewTable<CardCarrotView>().Count(), 1);  // still waiting
  Frames(4);
  EXPECT_EQ(info.GetViewTable<CardCarrotView>().Count(), 0);  // the pair animation took over
  Frames(36);                                                   // the 0.6 s start
  // During the jump the pair never dips below the straight line and rises at most 200 above it.
  float highest = -1e9f;
  bool rabbit_started = false;
  // The jump ends when the rabbit's own record appears. The limit of 40 frames makes a jump that
  // never ends fail below instead of looping forever.
  for (int i = 0; i < 40 && !rabbit_started; ++i) {
    vp.Run(kDt);
    rabbit_started = info.GetViewTable<MoveRabbitBreakView>().Count() > 0;
    for (auto* ch : field_root->transform().children()) {
      // Only active effect clones are measured; other children of the field root would distort the
      // highest point.
      if (!ch->gameObject().activeSelf() || ch->gameObject().name != "Fx(Clone)") continue;
      engine::Vector2 p = Pos(ch);
      // The height of the straight path at this x: 1000 at x = -300, 1100 at x = 0 and 1200 at x =
      // 300.
      float line = 1000 + (p.x + 300) / 600 * 200;
      EXPECT_GE(p.y, line - 1e-2);
      // highest starts at -1e9, so if no effect object is ever found the check for 200 fails
      // rather than passing unnoticed.
      highest = std::max(highest, p.y - line);
    }
  }
  EXPECT_TRUE(rabbit_started);
  // The arc is sampled once a frame and its top can fall between two samples, hence the tolerance
  // of 1.
  EXPECT_NEAR(highest, 200, 1.0);
}

TEST_F(ViewFixture, RabbitSpinFollowsTimeNotFrames) {
  auto spin_after = [&](float dt, int frames) {
    // Clearing the tables and running a frame lets the previous measurement's objects go, so both
    // start from a new rabbit at angle 0.
    info.ClearViewTables();
    vp.Run(dt);
    CardRabbitView* r = info.AddView<CardRabbitView>(5);
    r->init_x = 0, r->init_y = 0, r->init_angle = 0, r->is_up = true, r->depth = 1;
    vp.Run(dt);
    engine::Transform* tr = vp.GetTr(r);
    MoveRabbitBreakView* m = info.AddView<MoveRabbitBreakView>(5);
    m->from = {0, 0}, m->tmmove = 0.6f, m->curtmmove = 0;
    for (int i = 0; i < frames; ++i) vp.Run(dt);
    return Angle(tr);
  };
  // Both calls cover 0.2 s: 12 frames of 1/60 and 6 frames of 1/30. A spin counted per frame would
  // turn the second only half as far.
  float a60 = spin_after(1.0f / 60.0f, 12);
  float a30 = spin_after(1.0f / 30.0f, 6);
  EXPECT_NEAR(a60, a30, 0.05);
  // 25 degrees x 60 per second x 0.2 s = 300 degrees; fmod brings the value into the 0 to 360
  // range of a full turn.
  EXPECT_NEAR(a60, std::fmod(25.0f * 60.0f * 0.2f, 360.0f), 0.05);
}

TEST_F(ViewFixture, RankPulseAndUndoFadeEndExactly) {
  AddCard(1, 0, 0, 0, 1, true);
  CardUpDownModifierView* mod = info.AddView<CardUpDownModifierView>(1);
  mod->mod_type = CardModifier::c_up, mod->is_up = true, mod->depth = 1;
  Frames(1);
  CardUpDownChangeView* p = info.AddView<CardUpDownChangeView>(1);
  p->card_type = CardType::c_6, p->tmmove = 0.3f, p->curtmmove = 0;
  engine::Transform* body = vp.GetTr(mod)->Find("Body");
  // 9 frames are 0.15 s, the middle of the 0.3 s pulse, where the scale peaks at 1.25. The 12
  // frames after that pass its end.
  Frames(9);
  EXPECT_NEAR(body->localScale().x, 1.25f, 1e-3);
  Frames(12);
  EXPECT_FLOAT_EQ(body->localScale().x, 1);
  EXPECT_EQ(info.GetViewTable<CardUpDownChangeView>().Count(), 0);

  CardModUndoView* u = info.AddView<CardModUndoView>(1);
  u->from_alpha = 0, u->to_alpha = 1, u->tmmove = 0.3f, u->curtmmove = 0, u->tmwait = 0, u->curtmwait = 0;
  // 2 of 18 frames bring the alpha to about 0.11, well under the 0.5 checked below.
  Frames(2);
  auto* sr = body->gameObject().GetComponent<engine::SpriteRenderer>();
  EXPECT_LT(sr->color.a, 0.5f);
  info.ClearViewTable<CardModUndoView>();  // the match ends during the fade
  Frames(1);
  // The fade was about a ninth done when its record went, yet the sprite must be fully opaque
  // again: an interrupted fade may not leave the modifier half transparent.
  EXPECT_FLOAT_EQ(sr->color.a, 1);
}
