/*
 * Checks a panel that slides between two positions, and two helper components that start a tween
 * when their object becomes active. The panel tests call a move, step time with tw->Frame or
 * tw->Frames, then compare the panel's own fields with its real position and the manager's
 * records. Checks placed directly after a call, before a frame is run, see what the call itself
 * did. The helper tests fill in their fields while the object is inactive, because activation is
 * what starts the work.
 */
#include <gtest/gtest.h>

#include "TweenTestWorld.h"
#include "framework/tween/PanelTween.h"
#include "framework/tween/TweenBaseHelp.h"

using namespace Velk::Utilites;
using engine::Vector3;
using State = PanelTween::State;

class TweenPanelTest : public TweenFixture {
 protected:
  void SetUp() override {
    TweenFixture::SetUp();
    panel = Obj("Bar")->AddComponent<PanelTween>();
    panel->startPos = {0, 100};
    panel->endPos = {0, 300};
    // The z of 5 is there to be lost: a move that starts flattens it to 0, while a refused one
    // leaves 5 behind.
    panel->transform().SetLocalPosition({0, 100, 5});
  }
  Vector3 Pos() const { return panel->transform().localPosition(); }
  int Moves() { return mgr()._moves->Count(); }

  PanelTween* panel = nullptr;
};

TEST_F(TweenPanelTest, DefaultsComeFromTheSceneData) {
  EXPECT_EQ(panel->startMethod, Easing::Ease::EaseInBack);
  EXPECT_EQ(panel->endMethod, Easing::Ease::EaseOutBack);
  EXPECT_EQ(panel->startDuration, 0.4f);
  EXPECT_EQ(panel->endDuration, 0.4f);
  EXPECT_EQ(panel->state, State::none);
}

TEST_F(TweenPanelTest, MoveEndTwiceStartsOneSlide) {
  panel->MoveEnd();
  const uint32_t id = panel->tweenId;
  EXPECT_NE(id, 0u);
  EXPECT_EQ(panel->state, State::end);
  EXPECT_EQ(Pos(), Vector3(0, 100, 0));  // z flattened at once
  panel->MoveEnd();
  EXPECT_EQ(panel->tweenId, id);
  EXPECT_EQ(Moves(), 1);
  // 0.6 s in all, past the 0.4 s slide, so the part rests exactly on its end.
  tw->Frames(3, 0.2f);
  EXPECT_EQ(Pos(), Vector3(0, 300, 0));
}

TEST_F(TweenPanelTest, ReversingMidSlideTurnsBackFromWhereThePartIs) {
  panel->MoveEnd();
  const uint32_t first = panel->tweenId;
  tw->Frame(0.2f);  // halfway through the 0.4 s slide
  const Vector3 halfway = Pos();
  EXPECT_GT(halfway.y, 100.0f);
  panel->MoveStart();
  EXPECT_NE(panel->tweenId, first);
  EXPECT_FALSE(mgr().IsTweenExists(first));
  EXPECT_EQ(panel->curStartPos, engine::Vector2(halfway.x, halfway.y));
  EXPECT_EQ(panel->curEndPos, panel->startPos);
  // The way back gets the full 0.4 s although it begins in the middle of a slide.
  EXPECT_EQ(panel->moveTime, 0.4f);
  EXPECT_EQ(panel->ease, Easing::Ease::EaseInBack);
  tw->Frames(3, 0.2f);
  EXPECT_EQ(Pos(), Vector3(0, 100, 0));
}

TEST_F(TweenPanelTest, BlockStopsOrdinaryMovesOnly) {
  panel->Block();
  panel->MoveEnd();
  panel->SetEnd();
  EXPECT_EQ(panel->state, State::none);
  EXPECT_EQ(panel->tweenId, 0u);
  EXPECT_EQ(Pos(), Vector3(0, 100, 5));
  // The Current variant goes through while the block still holds.
  panel->MoveEndCurrent();
  EXPECT_NE(panel->tweenId, 0u);
  tw->Frames(3, 0.2f);
  EXPECT_EQ(Pos(), Vector3(0, 300, 0));
  panel->MoveStartCurrent();
  panel->UnBlock();  // alone, no move
  tw->Frames(3, 0.2f);
  EXPECT_EQ(Pos(), Vector3(0, 100, 0));
  const int moves = Moves();
  panel->UnBlock();
  EXPECT_EQ(Moves(), moves);
}

TEST_F(TweenPanelTest, SetEndJumpsAndBlockAtPreparesTheReturn) {
  panel->MoveStart();  // start is where it is: the state is taken, the part stays
  panel->SetEnd();
  EXPECT_EQ(Pos(), Vector3(0, 300, 0));
  EXPECT_EQ(panel->state, State::end);
  // Places the part without a frame and points curEndPos at the opposite end, so the next slide
  // has its goal ready.
  panel->BlockAtStart();
  EXPECT_EQ(Pos(), Vector3(0, 100, 0));
  EXPECT_TRUE(panel->block);
  EXPECT_EQ(panel->state, State::start);
  EXPECT_EQ(panel->curEndPos, panel->endPos);
  panel->UnBlock();
  panel->BlockAtEnd();
  EXPECT_EQ(Pos(), Vector3(0, 300, 0));
  EXPECT_EQ(panel->curEndPos, panel->startPos);
  EXPECT_EQ(panel->moveTime, panel->endDuration);
  panel->KillTween();
  EXPECT_EQ(panel->tweenId, 0u);
}

class TweenBehaviourTest : public TweenFixture {};

TEST_F(TweenBehaviourTest, StartsAfterItsStartDelayAndStopsWhenInactive) {
  engine::GameObject* go = Obj("pulse");
  go->SetActive(false);
  auto* help = go->AddComponent<TweenScaleHelp>();
  help->Reset();
  help->to = {2, 2, 2};
  help->time = 0.5f;
  help->startDelay = 0.5f;
  help->loop = true;
  help->loopType = LoopType::PingPong;
  go->SetActive(true);
  EXPECT_NE(help->wait, 0u);
  EXPECT_EQ(help->tween, 0u);
  tw->Frames(2);  // the wait ends; the scale, made in its callback, steps in the same run
  ASSERT_NE(help->tween, 0u);
  // The wait takes two 0.25 s frames; the new scale then gets one step of 0.25 s out of its 0.5 s,
  // halfway from 1 to 2.
  EXPECT_EQ(go->transform().localScale(), Vector3(1.5f, 1.5f, 1.5f));
  tw->Frames(8);
  EXPECT_TRUE(mgr().IsTweenExists(help->tween));  // endless
  const uint32_t id = help->tween;
  go->SetActive(false);
  EXPECT_FALSE(mgr().IsTweenExists(id));
  help->RestartTween();  // from the start delay again
  EXPECT_NE(help->wait, 0u);
}

TEST_F(TweenBehaviourTest, MoveStartsAtOnceAtItsFirstEndWithItsOwnDelay) {
  engine::GameObject* go = Obj("slide");
  go->SetActive(false);
  auto* help = go->AddComponent<TweenPosHelp>();
  help->from = {0, 10, 0};
  help->to = {0, 20, 0};
  help->delay = 0.25f;
  help->ease = Easing::Ease::EaseInQuad;
  go->SetActive(true);
  EXPECT_EQ(go->transform().localPosition(), Vector3(0, 10, 0));
  tw->Frames(2);  // the frame that ends the delay moves too: half a second in
  // Half a second into the move, in-quad gives 0.5 * 0.5 = 0.25, and 10 + 0.25 * 10 = 12.5.
  EXPECT_EQ(go->transform().localPosition(), Vector3(0, 12.5f, 0));
  engine::Object::DestroyImmediate(go);  // the tween outlives its target harmlessly
  tw->Frames(4);
}
