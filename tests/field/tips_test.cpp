// Tutorial steps on the field: the gating of taps as a table, the records that show a step,
// console-button steps and the built-in steps.
#include <gtest/gtest.h>

#include "FieldTestLevel.h"

using namespace fieldtest;

namespace {

using CT = CardType;
using ST = SuitType;
using Btn = TipsGCBtnType;

GameTipsWrapData Step(std::vector<int32_t> cards, Btn gcb = Btn::none, int32_t dc = 0, std::string lk = "") {
  GameTipsWrapData t;
  for (int32_t id : cards) {
    CellTipsData c;
    c.id = id;
    t.cls.push_back(c);
  }
  t.gcb = static_cast<int32_t>(gcb);
  t.dc = dc;
  t.lk = std::move(lk);
  t.bpv = {0.0f, 300.0f};
  t.banv = 4;
  return t;
}

// Card 2 (c_3) is playable on the hand two, card 4 (c_9) is not, card 6 lies face down under card 2.
std::unique_ptr<GameFieldInfo> Tutorial(std::vector<GameTipsWrapData> steps) {
  Level l;
  l.Hand(1, CT::c_2)
      .Field(2, CT::c_3, ST::heart, 0.0f, 0.0f, 5)
      .Field(6, CT::c_8, ST::heart, 0.0f, 60.0f, 1)
      .Field(4, CT::c_9, ST::heart, 600.0f)
      .Deck(10, {CT::c_k, CT::c_k});
  if (!steps.empty()) l.data.tarr = std::move(steps);
  auto f = Play(l);
  f->ShowTips();
  // The presentation lets the step's waits run out.
  f->ClearViewTable<TipsActWaitView>();
  f->ClearViewTable<TipsNoClickWaitView>();
  f->ClearViewTable<BaloonTipsMoveView>();
  f->ClearViewTable<CardTipsView>();
  return f;
}

struct GateCase {
  const char* name;
  std::vector<GameTipsWrapData> steps;
  int32_t tap;
  int32_t moves;       // moves made by the tap
  int32_t tips_index;  // the step after the tap
  bool hints;          // the step's card highlights are shown (again)
  bool shake;          // an empty-move record for the tapped card
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class TipsGating : public ::testing::TestWithParam<GateCase> {};

TEST_P(TipsGating, Tap) {
  const GateCase& c = GetParam();
  auto f = Tutorial(c.steps);
  f->OnCardTap(c.tap);
  EXPECT_EQ(f->user_move_index, c.moves);
  EXPECT_EQ(f->user_tips_index, c.tips_index);
  EXPECT_EQ(Count<CardTipsView>(*f) > 0, c.hints);
  EXPECT_EQ(f->IsViewExists<EmptyMoveView>(c.tap), c.shake);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TipsGating,
    ::testing::Values(
        GateCase{"any tap completes, also a face-down card", {Step({}, Btn::none, 1), Step({2})}, 6, 0, 1, false,
                 false},
        GateCase{"named card is played", {Step({2}), Step({4})}, 2, 1, 1, false, false},
        GateCase{"card outside the step shows the hints", {Step({2})}, 4, 0, 0, true, false},
        GateCase{"unknown id shows the hints", {Step({2})}, 999, 0, 0, true, false},
        GateCase{"face-down card shows the hints", {Step({2})}, 6, 0, 0, true, false},
        GateCase{"deck tap outside the step shows the hints", {Step({2})}, 10, 0, 0, true, false},
        GateCase{"hand card outside the step shows the hints", {Step({2})}, 1, 0, 0, true, false},
        GateCase{"named illegal card shakes and moves on", {Step({4}), Step({2})}, 4, 0, 1, false, true},
        GateCase{"booster step ignores field taps", {Step({}, Btn::booster1)}, 2, 0, 0, false, false},
        GateCase{"streak button step is completed by a tap", {Step({}, Btn::streak)}, 2, 0, 1, false, false},
        GateCase{"step without cards or button moves on", {Step({})}, 2, 0, 1, false, false},
        GateCase{"no steps: every handled tap still counts", {}, 2, 1, 1, false, false},
        GateCase{"no steps: a hand card shakes", {}, 1, 0, 0, false, true}));

TEST(Tips, StepRecordsTimerAndWaits) {
  auto f = Tutorial({Step({2}), Step({2}, Btn::none, 0, "tips010")});
  EXPECT_EQ(Count<TipsTimerView>(*f), 1);  // a card step without balloon and button
  EXPECT_FLOAT_EQ(Last<TipsTimerView>(*f)->tmwait, 3.0f);
  f->OnCardTap(2);
  ASSERT_EQ(f->user_tips_index, 1);
  EXPECT_EQ(Count<TipsTimerView>(*f), 0);
  EXPECT_TRUE(f->IsBaloonTipsExists(1));
  EXPECT_EQ(Count<TipsActWaitView>(*f), 1);
  EXPECT_TRUE(f->IsTipsActWait());
  EXPECT_EQ(Count<CloseTipsBtnView>(*f), 1);
  const int32_t moves = f->user_move_index;
  f->OnCardTap(6);  // waits block taps
  EXPECT_EQ(f->user_move_index, moves);
}

TEST(Tips, BalloonHopsWithoutFadingAtTheSameAnchor) {
  GameTipsWrapData a = Step({}, Btn::none, 1, "tips010");
  GameTipsWrapData b = Step({}, Btn::none, 1, "tips011");
  b.bpv = {100.0f, 300.0f};
  auto f = Tutorial({a, b});
  f->OnCardTap(2);
  ASSERT_EQ(Count<BaloonTipsView>(*f), 1);
  EXPECT_EQ(Last<BaloonTipsView>(*f)->card_id, 1);
  EXPECT_FLOAT_EQ(Last<BaloonTipsMoveView>(*f)->tmshow, 0.0f);
}

TEST(Tips, ConsoleButtonsAndFreeBoosters) {
  auto f = Tutorial({Step({}, Btn::booster3), Step({}, Btn::combo_1)});
  EXPECT_TRUE(f->IsBoosterFreeTips(Velk::Utilites::PlayerItemType::wild));
  EXPECT_FALSE(f->IsBoosterFreeTips(Velk::Utilites::PlayerItemType::undo));
  f->OnBtnTipsClick(Btn::combo_1);
  EXPECT_EQ(Count<ShowNextTipsView>(*f), 0);
  f->OnBtnTipsClick(Btn::booster3);
  EXPECT_EQ(Count<ShowNextTipsView>(*f), 1);
  ASSERT_EQ(Count<TipsBtnView>(*f), 1);
  EXPECT_EQ(Last<TipsBtnView>(*f)->gcb, Btn::booster3);
}

TEST(Tips, UndoTipAfterADrawThatMissedAPlayableCard) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_3, ST::heart, 0.0f).Deck(10, {CT::c_k, CT::c_k});
  GameFieldInfo::Config cfg = TestConfig();
  cfg.undo_tips_enabled = true;
  auto f = Play(l, cfg);
  f->OnCardTap(10);
  ASSERT_TRUE(f->IsBaloonTipsExists(-1));
  EXPECT_TRUE(f->IsDefaultBaloonTipsExists());
  EXPECT_TRUE(f->IsBoosterFreeTips(Velk::Utilites::PlayerItemType::undo));
  f->CardPlayUndo();
  EXPECT_FALSE(f->undo_tips_enabled);
}

// Past the level's own steps the +5 step still closes on the click it asks for, so its balloon (a
// window, which holds every tap) does not lock the field.
TEST(Tips, PlusFiveTipClosesOnItsButtonPastTheLevelsSteps) {
  Level l;
  l.Hand(1, CT::c_2).Field(2, CT::c_9, ST::heart, 0.0f).Deck(10, {CT::c_k});
  GameFieldInfo::Config cfg = TestConfig();
  cfg.plus5_tips_enabled = true;
  auto f = Play(l, cfg);
  f->OnCardTap(10);
  ASSERT_TRUE(f->IsBaloonTipsExists(-2));
  f->AddPlus5Cards();
  f->OnBtnTipsClick(Btn::booster2);
  ASSERT_EQ(Count<ShowNextTipsView>(*f), 1);
  f->ShowNextTips();  // what the presentation does with the record
  EXPECT_FALSE(f->IsBaloonTipsExists());
  EXPECT_EQ(Count<ArrowTipsView>(*f), 0);
}

}  // namespace
