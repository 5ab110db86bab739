// The loading window through the real managers: its milestones, bar and settling frames before it
// hands over, the start location, the time-outs of a start and of a location change that never finish,
// and the location change cover's timing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/ui/Button.h"
#include "framework/core/StartupReady.h"
#include "framework/sound/SoundMgr.h"
#include "meta/location/LocationProcessing.h"
#include "meta/windows/LocationWindows.h"
#include "tests/match/match_fixture.h"
#include "windows/ChangeScreen.h"
#include "windows/Loading.h"

namespace matchtest {
namespace {

class LoadingTest : public MatchWorldTest {
 protected:
  void TearDown() override {
    Loading::clock = nullptr;
    StartupReady::Reset();
    engine::Application::ResetQuit();
    engine::Application::SetHeadless(false);
    MatchWorldTest::TearDown();
  }
  // What start-up does: the loading scene's init opens the window on the root canvas.
  Loading* OpenLoading() {
    EnsureMapCamera();
    events->AddSender(engine::GameObject::Find("Canvas"), EventMsgType::LoadingSceneInit);
    Until([&] { return wnd->GetWindowObj<Loading>() && !wnd->GetWindowObj<Loading>()->actiondic.empty(); }, 60);
    return wnd->GetWindowObj<Loading>();
  }
  int Locations() { return world->GetFilter<LocationComponent>().Count(); }
  // The window has the player file read again: the test's player is set up once it is in.
  void OnPlayerFile(std::function<void()> setUp) {
    events->AddReceiver(nullptr, EventMsgType::LoadLocalData, [setUp](engine::GameObject*, const std::any&) { setUp(); });
  }
};

// The tables arrive at different moments (the sound and the player file follow by themselves): the
// start waits for all, creates one location however long it is tried, and the bar's 1.1 takes at
// least 111 frames.
TEST_F(LoadingTest, MilestonesInAnyOrderEndInOneHandOver) {
  for (int tablesAt : {0, 40, 160}) {
    SCOPED_TRACE(tablesAt);
    if (tablesAt > 0) {
      TearDown();
      SetUp();
    }
    OnPlayerFile([this] { data->SetPlayerLevelIndex(4); });  // past the first levels: the panel and the music come
    Loading* l = OpenLoading();
    ASSERT_NE(l, nullptr);
    int frames = 0, maxLocations = 0;
    while (StartupReady::Time() < 0.0f && frames < 900) {
      if (frames == tablesAt) events->AddSender(nullptr, EventMsgType::TableCSVReady);
      Frame();
      ++frames;
      maxLocations = std::max(maxLocations, Locations());
      if (frames < tablesAt) EXPECT_EQ(Locations(), 0) << "no location before the tables";
    }
    ASSERT_GE(StartupReady::Time(), 0.0f) << frames;
    EXPECT_GE(frames, 111);
    EXPECT_EQ(maxLocations, 1);
    EXPECT_NEAR(l->lastval, 1.1f, 1e-4f);
    EXPECT_GT(l->sliderval, l->lastval);
    EXPECT_TRUE(l->AllMilestonesIn());
    EXPECT_LE(l->Milestone(EventMsgType::LoadingCompleteGameRes), l->Milestone(EventMsgType::StartLoadLocation));
    EXPECT_LE(l->Milestone(EventMsgType::StartLoadLocation), l->Milestone(EventMsgType::LocationReady));
    EXPECT_FALSE(wnd->GetSessionComponent().waitLoadingLoc);
    EXPECT_GE(LocationStart::ShownTime(), 0.0f);
    ASSERT_TRUE(Until([&] { return !wnd->IsWndExists<Loading>(); }, 40)) << "gone after its 0.3 s fade";
    EXPECT_TRUE(world->GetFilter<WaitLoadingCloseComponent>().IsEmpty());
    EXPECT_TRUE(wnd->IsWndExists<MainPanel>());
    EXPECT_NE(WorldModelLocator::GetModelInstance<SoundMgr>()->GetPlayMusicName(SoundName::loc01), nullptr);
    EXPECT_EQ(Locations(), 1);
  }
}

TEST_F(LoadingTest, APlayerAtLevelIndexTwoGetsNoPanelAndNoMusic) {
  WriteLevel(3, RowLevel(3, 2));
  OnPlayerFile([this] { data->SetPlayerLevelIndex(2); });
  ASSERT_NE(OpenLoading(), nullptr);
  events->AddSender(nullptr, EventMsgType::TableCSVReady);
  ASSERT_TRUE(Until([] { return StartupReady::Time() >= 0.0f; }, 900));
  EXPECT_TRUE(match->IsGameStarted() || !world->GetFilter<ShowGameComponent>().IsEmpty()) << "the map started level 3";
  Frame(30);
  EXPECT_FALSE(wnd->IsWndExists<MainPanel>() && wnd->GetWindowObj<MainPanel>()->acttype == WndActType::show);
  EXPECT_EQ(WorldModelLocator::GetModelInstance<SoundMgr>()->GetPlayMusicName(SoundName::loc01), nullptr);
}

TEST_F(LoadingTest, ACompletedLocationWithTheNextStageReadyStartsOnTheNext) {
  ASSERT_EQ(data->GetPlayerLoc(), LocType::Loc01);
  OnPlayerFile([this] {
    data->SetPlayerLevelIndex(5);
    data->SetPlayerLocComplete(true);
  });
  ASSERT_NE(OpenLoading(), nullptr);
  events->AddSender(nullptr, EventMsgType::TableCSVReady);
  ASSERT_TRUE(Until([&] { return Locations() == 1; }, 600));
  EXPECT_EQ(data->GetPlayerLoc(), LocType::Loc02);
  EXPECT_FALSE(data->IsPlayerLocComplete());
}

// A milestone that never comes: after 30 s of the milestones' clock one error names it and the error
// panel offers Quit, whose press (or, headless, the time-out itself) ends the run non-zero.
TEST_F(LoadingTest, AStartThatNeverFinishesStopsAfterThirtySeconds) {
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless);
    if (headless) {
      TearDown();
      SetUp();
      engine::Application::SetHeadless(true);
    }
    float now = 0.0f;
    Loading::clock = [&] { return now; };
    // The tables are already in before the window opens: its TableCSVReady never comes.
    Loading* l = OpenLoading();
    ASSERT_NE(l, nullptr);
    engine::LogCapture cap;
    now = 29.9f;
    Frame(5);
    EXPECT_TRUE(cap.Errors().empty());
    now = 30.0f;
    Frame(2);
    ASSERT_EQ(cap.Count("start-up stopped after 30 s; missing:"), 1);
    EXPECT_TRUE(cap.Contains("TableCSVReady")) << "names the missing milestones";
    EXPECT_TRUE(cap.Contains("no location was started"));
    Frame(2);
    EXPECT_EQ(cap.Count("start-up stopped after 30 s"), 1) << "one error";
    engine::Transform* panel = l->bodytr ? l->bodytr->Find("StartError") : nullptr;
    if (headless) {
      EXPECT_EQ(panel, nullptr);
      EXPECT_TRUE(engine::Application::quitRequested());
      EXPECT_NE(engine::Application::exitStatus(), 0);
    } else {
      ASSERT_NE(panel, nullptr);
      EXPECT_FALSE(engine::Application::quitRequested());
      auto* quit = panel->Find("ButtonQuit")->gameObject().GetComponent<engine::Button>();
      quit->Press();
      EXPECT_TRUE(engine::Application::quitRequested());
      EXPECT_NE(engine::Application::exitStatus(), 0);
    }
  }
}

class ChangeScreenTest : public LoadingTest {};

// The old location goes only after the opening's 0.6 s; the cover closes on the new location's report
// and a late report is not seen; a new location that never reports stops the game after 30 s.
TEST_F(ChangeScreenTest, UnloadsOnlyAfterItsOpeningAndIgnoresALateReady) {
  data->SetPlayerLevelIndex(5);
  ASSERT_TRUE(OpenMap());
  const uint32_t first = loc->GetCurrentLocId();
  ASSERT_NE(loc->StartNextLocation(LocType::Loc01, false), nullptr);
  int frames = 0;
  while (!(wnd->GetWindowObj<ChangeScreen>() && wnd->GetWindowObj<ChangeScreen>()->acttype == WndActType::show) && frames < 10)
    Frame(), ++frames;
  EXPECT_LE(frames, 2) << "shown within two frames of its request";
  auto* cover = wnd->GetWindowObj<ChangeScreen>();
  float t = 0.0f;
  while (!cover->unloadRequested && t < 2.0f) {
    EXPECT_NE(loc->GetLocation(first), nullptr) << t;
    EXPECT_FALSE(cover->canClose) << "the back key cannot close it while it opens";
    Frame();
    t += kDt;
  }
  EXPECT_NEAR(t, 0.6f, 2 * kDt);
  ASSERT_TRUE(Until([&] { return cover->canClose; }, 600));
  EXPECT_EQ(cover->readyTaken, 1);
  EXPECT_GT(loc->GetCurrentLocId(), first);
  events->AddSender(nullptr, EventMsgType::LocationReady);  // while it closes
  Frame(3);
  EXPECT_EQ(cover->readyTaken, 1);
  EXPECT_TRUE(Until([&] { return !wnd->IsWndExists<ChangeScreen>(); }, 60));
}

TEST_F(ChangeScreenTest, ANewLocationThatNeverReportsStopsAfterThirtySeconds) {
  data->SetPlayerLevelIndex(5);
  ASSERT_TRUE(OpenMap());
  float now = 100.0f;
  Loading::clock = [&] { return now; };
  auto* cover = wnd->CreateWindow<ChangeScreen>(WndType::window);  // no switch runs: nobody reports
  ASSERT_TRUE(Until([&] { return cover->unloadRequested; }, 60));
  engine::LogCapture cap;
  now += 29.0f;
  Frame(3);
  EXPECT_TRUE(cap.Errors().empty());
  now += 1.5f;
  Frame(3);
  EXPECT_EQ(cap.Count("location change stopped after 30 s"), 1);
  EXPECT_NE(cover->bodytr->Find("StartError"), nullptr);
}

}  // namespace
}  // namespace matchtest
