/*
 * These tests check start-up at two levels. The reminder schedule, the splash delay and the
 * notification helpers are called directly and compared with worked values, while the fixture
 * loads the real "MainScene" or "Splash" scene on the null backend and steps the engine frame by
 * frame until a condition holds. Scenes, world, resources and notifications are process-wide, so
 * the fixture clears them before and after each of its tests. The scene tests share one path: load
 * a scene, step until the objects or managers they need exist, then step on to the state to be
 * checked.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "data/manager/DataMgr.h"
#include "engine/backend/EngineSystems.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlEvents.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/device/Notifications.h"
#include "engine/device/Time.h"
#include "engine/res/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationUtility.h"
#include "game/startup/LocalNotifications.h"
#include "game/startup/Main.h"
#include "game/startup/Splash.h"
#include "framework/core/StartupReady.h"
#include "meta/location/LocationProcessing.h"
#include "game/startup/StartupTypes.h"
#include "framework/utils/GlobalUtilites.h"

using namespace Velk::Utilites;
using engine::DateTime;
namespace fs = std::filesystem;

namespace {

// Builds the push3 part of the expected list. The days are counted from midnight of the current
// date, so the hour of the pause has no influence: from 28 January 12:00, d = 4 gives 1 February
// 09:00.
std::vector<PlannedNotification> Push3From(const DateTime& now) {
  std::vector<PlannedNotification> out;
  for (int d : {1, 2, 3, 4, 5, 6, 14, 21}) out.push_back({"push3", now.Date().AddDays(d).AddSeconds(9 * 3600.0)});
  return out;
}

// The reminders of a pause, from the edge list: the [10, 20) hour window for push1 and push2, the
// eight day offsets of push3 (across a month end too).
TEST(NotificationScheduleTest, RemindersFollowTheHoursAndDayOffsets) {
  // freeCoins is a number of seconds from now to push2, while push1 comes four hours after now.
  // With 09:30 and 3600, push1 falls at 13:30 and push2 at 10:30.
  struct Case {
    DateTime now;
    int32_t freeCoins;
    std::vector<PlannedNotification> first;  // before the eight push3
  };
  // Each bound of the hour window is tried on both sides, to the second. A count of zero or less
  // makes no push2 even inside the window: the last row would put it at 11:59:55, yet only push1
  // is expected.
  const Case cases[] = {
      {DateTime(2026, 3, 10, 17, 30, 0), 0, {}},  // push1 at 21:30: not scheduled
      {DateTime(2026, 3, 10, 7, 0, 0), 0, {{"push1", DateTime(2026, 3, 10, 11, 0, 0)}}},
      {DateTime(2026, 3, 10, 6, 0, 0), 0, {{"push1", DateTime(2026, 3, 10, 10, 0, 0)}}},  // 10:00 is in
      {DateTime(2026, 3, 10, 5, 59, 59), 0, {}},                                            // 09:59:59 is out
      {DateTime(2026, 3, 10, 15, 59, 59), 0, {{"push1", DateTime(2026, 3, 10, 19, 59, 59)}}},
      {DateTime(2026, 3, 10, 16, 0, 0), 0, {}},  // 20:00 is out
      {DateTime(2026, 3, 10, 9, 30, 0), 3600,
       {{"push1", DateTime(2026, 3, 10, 13, 30, 0)}, {"push2", DateTime(2026, 3, 10, 10, 30, 0)}}},
      {DateTime(2026, 3, 10, 9, 30, 0), 1799, {{"push1", DateTime(2026, 3, 10, 13, 30, 0)}}},  // 09:59:59
      {DateTime(2026, 3, 10, 19, 0, 0), 14 * 3600, {}},  // 09:00 next day is out
      {DateTime(2026, 3, 10, 19, 0, 0), 15 * 3600, {{"push2", DateTime(2026, 3, 11, 10, 0, 0)}}},
      {DateTime(2026, 3, 10, 22, 0, 0), 14 * 3600, {{"push2", DateTime(2026, 3, 11, 12, 0, 0)}}},
      {DateTime(2026, 1, 28, 12, 0, 0), -5, {{"push1", DateTime(2026, 1, 28, 16, 0, 0)}}},
  };
  for (const Case& c : cases) {
    // The lists are compared as vectors, so the order counts too: push1, push2, then the push3
    // entries by rising day.
    std::vector<PlannedNotification> want = c.first;
    for (const auto& p : Push3From(c.now)) want.push_back(p);
    EXPECT_EQ(BuildNotificationSchedule(c.now, c.freeCoins), want) << c.now.ToString("s") << " +" << c.freeCoins;
  }
  // Index 0 is push1 at 16:00, so push3 starts at index 1. Indices 1 to 6 are the offsets of one
  // to six days, 7 is 14 days (11 February) and 8 is 21 days (18 February).
  const auto jan = BuildNotificationSchedule(DateTime(2026, 1, 28, 12, 0, 0), 0);
  EXPECT_EQ(jan[1].time, DateTime(2026, 1, 29, 9, 0, 0));
  EXPECT_EQ(jan[4].time, DateTime(2026, 2, 1, 9, 0, 0));
  EXPECT_EQ(jan[6].time, DateTime(2026, 2, 3, 9, 0, 0));
  EXPECT_EQ(jan[7].time, DateTime(2026, 2, 11, 9, 0, 0));
  EXPECT_EQ(jan[8].time, DateTime(2026, 2, 18, 9, 0, 0));
}

// With the localisation table reset no text can be found, so the title falls back to the key plus
// "title" and the body to the key itself. Notifications are reset at both ends because their
// channels and schedule outlive a single test.
TEST(NotificationScheduleTest, AReminderWithoutTextsShowsItsKeys) {
  engine::Notifications::Reset();
  LocalizationUtility::Reset();
  GlobalUtilites::CreateNotificationChannel();
  ASSERT_EQ(engine::Notifications::channels().size(), 1u);
  EXPECT_EQ(engine::Notifications::channels()[0].id, "channel_id");
  EXPECT_EQ(engine::Notifications::channels()[0].name, "Default Channel");
  GlobalUtilites::SendNotification("push3", DateTime(2026, 1, 2, 9, 0, 0));
  ASSERT_EQ(engine::Notifications::scheduled().size(), 1u);
  const auto& n = engine::Notifications::scheduled()[0].notification;
  EXPECT_EQ(n.title, "push3title");
  EXPECT_EQ(n.text, "push3");
  // The intent data joins the key and the fire time with an underscore; Count below relies on that
  // form to tell the reminders apart.
  EXPECT_EQ(n.intentData, "push3_2026-01-02T09:00:00");
  EXPECT_EQ(n.smallIcon, "icon_0");
  EXPECT_EQ(n.largeIcon, "icon_1");
  EXPECT_EQ(n.fireTime, DateTime(2026, 1, 2, 9, 0, 0));
  GlobalUtilites::ClearNotifications();
  EXPECT_TRUE(engine::Notifications::scheduled().empty());
  EXPECT_FALSE(GlobalUtilites::IsChallengeStartNotification());
  EXPECT_FALSE(GlobalUtilites::IsNewStartNotification());
  engine::Notifications::Reset();
}

// The bound is strict: 0.99 s on screen still waits 0.99 s, while exactly 1.0 s already drops to
// the fixed 0.3 s.
TEST(SplashTest, FadeWaitsAsLongAsTheSplashWasUpWhileUnderASecond) {
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.4f, 0.4f}, {0.99f, 0.99f}, {1.0f, 0.3f}, {2.0f, 0.3f}};
  for (const auto& [elapsed, delay] : cases) EXPECT_FLOAT_EQ(Splash::FadeDelay(elapsed), delay) << elapsed;
}

// The program's scenes on the headless frame loop, from an empty data folder.
class StartupTest : public ::testing::Test {
 protected:
  // The folder name holds the process id and the test name, so runs side by side do not share
  // files, and leftovers are removed to make the start a first start. Teardown comes before the
  // backend is opened, because it uninstalls the engine systems.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cardgame_startup_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    Teardown();
    engine::Notifications::Reset();
    engine::NullBackend::Open();
    RegisterStartupTypes();
  }
  void TearDown() override {
    Teardown();
    engine::Notifications::Reset();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(dir, ec);
  }
  // Drops what one test would otherwise hand to the next. The scenes go first, while the world,
  // the resources and the engine are still there.
  static void Teardown() {
    engine::SceneSystem::Reset();
    WorldMgr::Shutdown();
    StartupReady::Reset();
    Velk::Utilites::LocationStart::Reset();
    engine::Resources::Reset();
    engine::EngineSystems::Uninstall();
    engine::Engine::Instance().Reset();
    engine::Application::ResetQuit();
  }
  // Tests the condition before each step, so one that already holds costs no frame, and once more
  // after the last step. The default limit is 50 s of game time (3000 / 60). The sleep gives other
  // threads real time to work between frames.
  bool FramesUntil(const std::function<bool()>& done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine::Engine::Instance().Step(1.0f / 60.0f);
      ++frames;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  // Counts SplashSceneDestroy and notes its senders, from the first frame on.
  void WatchSplashDestroy() {
    // The event manager does not exist until some frames have run, so the receiver can't be added
    // straight after the load. A failed assertion here leaves this helper only, not the test that
    // called it.
    ASSERT_TRUE(FramesUntil([] { return WorldModelLocator::GetInstance<EventMgr>() != nullptr; }));
    WorldModelLocator::GetInstance<EventMgr>()->AddReceiver(
        nullptr, EventMsgType::SplashSceneDestroy,
        [this](engine::GameObject* from, const std::any&) { senders.push_back(from ? from->name : "(none)"); });
  }
  // The ready time is negative until start-up has finished.
  bool Ready() const { return StartupReady::Time() >= 0.0f; }

  fs::path dir;
  int frames = 0;
  // Senders of SplashSceneDestroy in order of arrival, with "(none)" for an event sent without an
  // object.
  std::vector<std::string> senders;
};

TEST_F(StartupTest, TheMainSceneAloneSendsSplashSceneDestroyItself) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("MainScene"));
  WatchSplashDestroy();
  Main* main = engine::FindObjectOfType<Main>();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->isSplash);
  EXPECT_EQ(main->gameObject().name, "Canvas");
  engine::GameObject* image = engine::GameObject::Find("Canvas/LoadingImage/Image");
  ASSERT_NE(image, nullptr) << "activated when the script is created";
  ASSERT_TRUE(FramesUntil([&] { return Ready(); }));
  // Comparing the whole list checks the count as well as the sender: one event, from the object
  // that carries Main.
  EXPECT_EQ(senders, (std::vector<std::string>{"Canvas"}));
  EXPECT_EQ(LocalizationUtility::GetSelectedLang(), "EN");
  EXPECT_TRUE(fs::exists(dir / "settings.data"));
  auto* data = WorldModelLocator::GetModelInstance<DataMgr>();
  EXPECT_TRUE(data->IsDataReady());
  EXPECT_TRUE(data->settings.gdprconfirm());
}

TEST_F(StartupTest, TheSplashSceneFirstSendsSplashSceneDestroyOnceWhenItGoes) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
  WatchSplashDestroy();
  ASSERT_TRUE(FramesUntil([] { return engine::FindObjectOfType<Main>() != nullptr; }));
  Splash* splash = engine::FindObjectOfType<Splash>();
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(splash->splash_cam);
  // The reference turns false when its object is destroyed, which is how the test later sees that
  // the scene's objects went with it.
  engine::Ref<engine::CanvasGroup> loading = splash->transform().Find("Loading")->gameObject().GetComponent<engine::CanvasGroup>();
  // Ready is the way out if the flag is never set: the wait then ends early and the next line
  // reports the failure.
  ASSERT_TRUE(FramesUntil([&] { return engine::FindObjectOfType<Main>()->isSplash || Ready(); }));
  EXPECT_TRUE(engine::FindObjectOfType<Main>()->isSplash) << "the splash made the world";
  ASSERT_TRUE(FramesUntil([&] { return splash->fading(); }));
  EXPECT_EQ(splash->splash_cam->clearFlags, engine::CameraClearFlags::Nothing);
  EXPECT_TRUE(senders.empty()) << "not before the splash goes";
  ASSERT_TRUE(FramesUntil([&] { return engine::SceneManager::GetSceneByName("Splash") == nullptr; }));
  EXPECT_FALSE(loading) << "the splash scene is unloaded after its fade";
  ASSERT_TRUE(FramesUntil([&] { return Ready(); }));
  // Twenty more frames leave room for a second, late event, which would lengthen the list. The
  // sender "(none)" also tells this event from the one Main sends as "Canvas".
  for (int i = 0; i < 20; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
  EXPECT_EQ(senders, (std::vector<std::string>{"(none)"}));
}

// The "Loading" picture holds for the fade's delay after LoadingSceneComplete, then fades in 0.3 s.
TEST_F(StartupTest, TheSplashHoldsItsPictureForTheDelayThenFades) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Splash"));
  ASSERT_TRUE(FramesUntil([] { return engine::FindObjectOfType<Splash>() != nullptr; }));
  Splash* splash = engine::FindObjectOfType<Splash>();
  engine::Ref<engine::CanvasGroup> loading = splash->transform().Find("Loading")->gameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(loading);
  ASSERT_TRUE(FramesUntil([&] { return splash->fading(); }));
  // The expected delay is worked out anew from the time the splash has been up, right after
  // fading() turns true, since the wait starts there and not with the first change of alpha.
  const float delay = Splash::FadeDelay(engine::Time::realtimeSinceStartup() - splash->time_start);
  ASSERT_GE(delay, 4.0f / 60.0f) << "too short a delay to be seen";
  auto step = [] { engine::Engine::Instance().Step(1.0f / 60.0f); };
  int held = 0;
  // The cap of 200 frames ends the loop if the fade never starts; the longest delay, just under 1
  // s, takes about 60.
  while (loading && loading->alpha >= 1.0f && held < 200) {
    step();
    ++held;
  }
  // The frame that ends the wait already fades (a frame either way for where the wait's first
  // frame falls and for the sum of frame times).
  EXPECT_NEAR(static_cast<float>(held), delay * 60.0f, 2.01f);
  ASSERT_TRUE(loading);
  // Starts at one because the frame that ended the loop above has already lowered alpha. The whole
  // fade should take about 18 frames (0.3 * 60).
  int faded = 1;
  while (loading && loading->alpha > 0.0f && faded < 200) {
    step();
    ++faded;
  }
  EXPECT_NEAR(static_cast<float>(faded), 0.3f * 60.0f, 2.01f);
  ASSERT_TRUE(FramesUntil([&] { return engine::SceneManager::GetSceneByName("Splash") == nullptr; }));
}

// Hands the event straight to the handler, without the SDL queue. The caller keeps the state,
// because the paused flag must last from one event to the next.
void WindowEvent(engine::SdlEventState& state, uint8_t event) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = event;
  engine::HandleSdlEvent(ev, state);
}

// Counts the reminders whose intent data starts with the key. The underscore belongs to the
// prefix, so "push1" would not match a key such as "push10".
int Count(const std::string& key) {
  int n = 0;
  for (const auto& s : engine::Notifications::scheduled()) n += s.notification.intentData.rfind(key + "_", 0) == 0;
  return n;
}

// Window events pause and resume the game: each cancels the reminders; a pause with the player's data
// in and reminders enabled schedules them anew.
TEST_F(StartupTest, PauseAndResumeFromWindowEventsCancelAndScheduleReminders) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("MainScene"));
  ASSERT_TRUE(FramesUntil([] { return WorldModelLocator::GetInstance<DataMgr>() != nullptr; }));
  auto* data = WorldModelLocator::GetInstance<DataMgr>();
  engine::SdlEventState sdl;
  engine::Notifications::RegisterChannel({"old", "Old", "", 3});
  // Something must be scheduled beforehand, or the empty list after the first pause would prove
  // nothing.
  engine::Notifications::Schedule({}, "old");

  WindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(sdl.paused);
  EXPECT_TRUE(engine::Notifications::scheduled().empty()) << "before the player file: cancelled, none made";
  WindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(sdl.paused);

  ASSERT_TRUE(FramesUntil([&] { return Ready(); }));
  ASSERT_TRUE(data->IsDataReady());
  WindowEvent(sdl, SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(Count("push3"), 8);
  // Eight push3 are certain; push1 and push2 depend on the time of day and the player's data,
  // hence at most ten.
  EXPECT_LE(engine::Notifications::scheduled().size(), 10u);
  for (const auto& n : engine::Notifications::scheduled()) {
    EXPECT_EQ(n.channel, "channel_id");
    EXPECT_FALSE(n.notification.title.empty());
  }
  WindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_LOST);  // already paused: nothing changes
  EXPECT_EQ(Count("push3"), 8);
  WindowEvent(sdl, SDL_WINDOWEVENT_RESTORED);
  EXPECT_TRUE(engine::Notifications::scheduled().empty());

  data->SetLocalNotificationEnable(false);
  WindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(engine::Notifications::scheduled().empty()) << "reminders switched off";
  WindowEvent(sdl, SDL_WINDOWEVENT_FOCUS_GAINED);
}

}  // namespace
