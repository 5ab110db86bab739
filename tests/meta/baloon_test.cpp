// The story dialogue on the real managers (null backend, fixed frames): its portraits from step to step,
// the taps it takes, the back key, and its close completing only its own entry; the task popup; the
// character portrait's moods and gauge.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "match/console/PersCircle.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/story/LocNodeGraph.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

using Velk::Utilites::BaloonPersAct;
using Velk::Utilites::MimicOnceType;
using Velk::Utilites::MimicSwitchType;

// Opens a dialogue window on an idle map and steps it in fixed frames. The fixture owns the node
// because the window and the task queue are given a plain pointer to it, which has to stay valid
// while frames run.
class DialogueTest : public MatchWorldTest {
 protected:
  // A failed ASSERT ends only this helper, not the calling test, which is why the tests check
  // their windows again.
  void OpenIdleMap() {
    data->SetPlayerLevelIndex(4);
    ASSERT_TRUE(OpenMapIdle());
  }
  // Returns null if the window could not be created, so callers assert on it. The id 77 is the one
  // the back key test looks for in the queue, and the two frames at the end already count towards
  // the first step's time.
  Baloon* Open(std::vector<BaloonNode::BaloonAction> steps) {
    node = std::make_unique<BaloonNode>();
    node->id = 77;
    node->balist = std::move(steps);
    Baloon* w = wnd->CreateWindow<Baloon>(WndType::dialog);
    if (w) w->SetNode(node.get());
    Frame(2);
    return w;
  }
  // Counts portraits that are on their way out as well, unlike Pers. A leaving portrait therefore
  // shows as Count 1 with Pers null.
  static int Count(const Baloon& w, Baloon::Side side) {
    int n = 0;
    for (const auto& p : w.info_arr) n += p.side == side;
    return n;
  }
  // The result points into info_arr, so ask again after frames have run or a step has changed.
  static const Baloon::PersGoInfo* Pers(const Baloon& w, Baloon::Side side) {
    for (const auto& p : w.info_arr)
      if (p.side == side && p.img_act != Baloon::Img_Act::hide && p.img_act != Baloon::Img_Act::lasthide) return &p;
    return nullptr;
  }
  // Adding 0.5 rounds to the nearest frame, so a quotient of 23.99 gives 24 frames and not 23.
  void Seconds(float s) { Frame(static_cast<int>(s / kDt + 0.5f)); }
  std::unique_ptr<BaloonNode> node;
};

TEST_F(DialogueTest, PortraitsFollowTheStepsAndTapsWaitASecond) {
  OpenIdleMap();
  Baloon* w = Open({{"loc01_b01_1", "elda_joy", "", BaloonPersAct::left},
                    {"loc01_b01_2", "elda_joy", "hero_normal", BaloonPersAct::right},
                    {"loc01_b01_3", "elda_joy", "", BaloonPersAct::left}});
  ASSERT_NE(w, nullptr);
  ASSERT_NE(Pers(*w, Baloon::Side::left), nullptr);
  EXPECT_EQ(Pers(*w, Baloon::Side::left)->img_act, Baloon::Img_Act::fistshow);
  EXPECT_EQ(Pers(*w, Baloon::Side::right), nullptr);
  // Kept to compare identity later: the following steps must reuse this very object, not build an
  // equal one.
  engine::GameObject* elda = Pers(*w, Baloon::Side::left)->maintr.get();
  EXPECT_EQ(w->baloon_text->text, "Hello, traveller! You made it through the dark forest.");
  EXPECT_FLOAT_EQ(w->baloon_juiced->progress, 0.0f) << "the text waits 0.4 s";
  w->OnClickNext();
  EXPECT_EQ(w->level, 0) << "the first second of a step ignores taps";
  // The 0.4 s wait plus half of the 1.5 s reveal gives a progress of 0.5. The tolerance of 0.03 is
  // 0.045 s, room for the frames Open has already run. The 1.15 s also outlast the one-second tap
  // lock, so the next tap counts although the text is only half revealed.
  Seconds(0.4f + 0.75f);
  EXPECT_NEAR(w->baloon_juiced->progress, 0.5f, 0.03f) << "revealed over 1.5 s";
  w->OnClickNext();
  ASSERT_EQ(w->level, 1);
  EXPECT_EQ(Pers(*w, Baloon::Side::left)->maintr.get(), elda) << "the same name keeps its portrait";
  EXPECT_EQ(Count(*w, Baloon::Side::left), 1);
  const Baloon::PersGoInfo* hero = Pers(*w, Baloon::Side::right);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->img_act, Baloon::Img_Act::persshow);
  // No frame has run since the tap, so the portrait still stands at its starting point.
  EXPECT_FLOAT_EQ(hero->image_rec->anchoredPosition.x, Baloon::kRightOffX) << "slides in from the right";
  EXPECT_EQ(w->pers_right_name_text->text, "Robin");
  w->OnClickNext();
  EXPECT_EQ(w->level, 1) << "a new step waits its second too";

  Seconds(1.05f);
  EXPECT_NEAR(Pers(*w, Baloon::Side::left)->maintr->transform().localScale().x, 0.92f, 0.001f) << "the listener shrinks";
  w->OnClickNext();
  ASSERT_EQ(w->level, 2);
  EXPECT_EQ(Pers(*w, Baloon::Side::right), nullptr) << "an empty right name";
  ASSERT_EQ(Count(*w, Baloon::Side::right), 1);
  // The left portrait joined in the first step and the right one in the second, so the leaving one
  // is the last entry.
  EXPECT_EQ(w->info_arr.back().img_act, Baloon::Img_Act::lasthide);
  EXPECT_FLOAT_EQ(w->info_arr.back().to_pos.x, Baloon::kRightOffX);
  Seconds(0.35f);
  EXPECT_EQ(Count(*w, Baloon::Side::right), 0) << "slid out and removed";
  EXPECT_FLOAT_EQ(w->pers_right_name_cg->alpha, 0.0f);
  EXPECT_EQ(Pers(*w, Baloon::Side::left)->maintr.get(), elda);
}

TEST_F(DialogueTest, TheBackKeyEndsItAndOnlyItsOwnEntryCompletes) {
  OpenIdleMap();
  Baloon* w = Open({{"loc01_b01_1", "elda_joy", "", BaloonPersAct::left}, {"loc01_b01_2", "", "hero_joy", BaloonPersAct::right}});
  ASSERT_NE(w, nullptr);
  // Two waiting dialogue entries; the other one must stay queued.
  loc->SetTaskNodeQueue(0, 0.0f, node.get(), Velk::Utilites::LevelTriggerType::complete);
  BaloonNode other;
  other.id = 78;
  loc->SetTaskNodeQueue(1, 0.0f, &other, Velk::Utilites::LevelTriggerType::complete);
  // Applies the queued changes, so that the filter read below holds both entries.
  world->ProcessDelayedUpdates();
  auto& q = world->GetFilter<TaskNodeQueueComponent>();
  // Marks both entries by hand as waiting for a window, since this test opened the dialogue itself
  // and not through the queue.
  for (int i = 0; i < q.Count(); ++i) q.Get<TaskNodeQueueComponent>(i).wait = true;
  Seconds(0.2f);  // still in the first-step slide
  // The key is held for one whole frame so that the window's update can see the press.
  engine::InputInjector::KeyDown(engine::KeyCode::Escape);
  Frame();
  engine::InputInjector::KeyUp(engine::KeyCode::Escape);
  Frame();
  // Looked up afresh, because the key may already have closed the window and left the old pointer
  // invalid.
  w = wnd->GetWindowObj<Baloon>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->is_task_click);
  EXPECT_FALSE(w->BeforeCloseCheck()) << "not closable while it slides out";
  Seconds(0.7f);
  EXPECT_EQ(wnd->GetWindowObj<Baloon>(), nullptr);
  EXPECT_TRUE(data->IsPlayerTaskActive(data->GetPlayerLoc(), 77));
  // The two counters are strict in different ways: open is also 0 when the entry for 77 has left
  // the queue, while waiting needs the entry for 78 to be present and untouched.
  int open = 0, waiting = 0;
  for (int i = 0; i < q.Count(); ++i) {
    const auto& e = q.Get<TaskNodeQueueComponent>(i);
    if (e.node_id == 77) open += !e.complete;
    if (e.node_id == 78) waiting += e.wait && !e.complete;
  }
  EXPECT_EQ(open, 0) << "its own entry is done";
  EXPECT_EQ(waiting, 1) << "the other dialogue still waits for its window";
}

TEST_F(DialogueTest, TaskSideNamesTheEntityAndItsReward) {
  OpenIdleMap();
  MainLocation* map = loc->GetCurrentLocObj<MainLocation>();
  ASSERT_NE(map, nullptr);
  auto* w = wnd->CreateWindow<TaskSide>(WndType::window);
  ASSERT_NE(w, nullptr);
  // The entity's id is all the popup is given; the ribbon text must follow from it.
  w->SetTapEntity(2);
  Frame(60);
  engine::Transform* ribbon = w->GetWidget("Center/Body/Ribbon/Text");
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(ribbon->gameObject().GetComponent<engine::Text>()->text, "Campfire");
  w->OnBtnNo();
  // Closing takes time, so the window is looked up only after these frames.
  Frame(90);
  EXPECT_EQ(wnd->GetWindowObj<TaskSide>(), nullptr);
}

TEST(PersCircleTest, GaugePercentTopsOutOnlyAtTheMaximum) {
  struct Case {
    int32_t count, max, percent;
  };
  // Full is 93, not 100. One fifth of that is 18.6 and four fifths are 74.4, expected as 19 and
  // 75. 99 of 100 would come to 92.07 and round up to 93, yet 91 is expected, so an unfinished
  // gauge does not look full. A maximum of 0 must give 0 and not divide.
  const Case cases[] = {{0, 5, 0}, {1, 5, 19}, {4, 5, 75}, {5, 5, 93}, {99, 100, 91}, {100, 100, 93}, {3, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(PersCircle::PlayerCountToCirclePercent(c.count, c.max), c.percent) << c.count << " of " << c.max;
}

TEST_F(DialogueTest, PortraitFollowsMoodsAndDropsQuickReactions) {
  OpenIdleMap();
  MainPanel* panel = wnd->GetWindowObj<MainPanel>();
  ASSERT_NE(panel, nullptr);
  engine::Transform* t = panel->GetWidget("Top/Container/_Pers");
  ASSERT_NE(t, nullptr);
  auto* pers = t->gameObject().GetComponent<PersCircle>();
  ASSERT_NE(pers, nullptr);
  engine::Animator* anim = pers->GetSexAnimator();
  ASSERT_NE(anim, nullptr);
  // Events are queued and handled in a later update, so a frame follows each one before its effect
  // is checked.
  events->AddSender(nullptr, EventMsgType::MimicSwitch, MimicSwitchType::joy);
  Frame();
  EXPECT_EQ(pers->mimictype, MimicSwitchType::joy);
  // A change of mood stamps this time too, so the 1.6 s during which reactions are dropped start
  // here.
  const float changed = pers->lastOnceTm;
  Seconds(0.5f);
  events->AddSender(nullptr, EventMsgType::MimicSwitch, MimicSwitchType::joy);
  Frame();
  EXPECT_FLOAT_EQ(pers->lastOnceTm, changed) << "the same mood restarts nothing";
  events->AddSender(nullptr, EventMsgType::MimicOnce, MimicOnceType::joy);
  Frame();
  EXPECT_FLOAT_EQ(pers->lastOnceTm, changed) << "a reaction within 1.6 s is dropped";
  // 0.5 s and 1.2 s add up to 1.7 s since the mood change. That is enough only because neither the
  // repeated mood nor the dropped reaction moved the time stamp.
  Seconds(1.2f);
  events->AddSender(nullptr, EventMsgType::MimicOnce, MimicOnceType::joy);
  Frame();
  EXPECT_GT(pers->lastOnceTm, changed);
  EXPECT_EQ(std::string(anim->currentStateName()), "JoyOnce");
}

}  // namespace
}  // namespace matchtest
