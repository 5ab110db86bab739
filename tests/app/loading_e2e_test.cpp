// Start-up through the loading window as a player meets it: from an empty data folder the bar fills
// and the map appears; a missing map bundle stops the start with the error panel and, headless, a
// non-zero exit; a kill while loading loses nothing; a location change runs under its cover.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "tests/app/GameRun.h"
#include "windows/Loading.h"

namespace fs = std::filesystem;

namespace {

class LoadingEndToEndTest : public testplayer::GameRunTest {
 protected:
  LoadingEndToEndTest() : GameRunTest("loading_e2e") {}
  void SetUp() override {
    GameRunTest::SetUp();
    res = dir / "res";
    testplayer::CopyContentWithoutLevels(res);
    data = (dir / "data").string();
    fs::create_directories(data);
  }
  void TearDown() override {
    Loading::clock = nullptr;
    GameRunTest::TearDown();
  }
  // A player past the first levels; `stars` in the star chest.
  void WritePlayer(int32_t levelIndex, int32_t coins, int32_t stars = 0) {
    using namespace Velk::Utilites;
    Cipher::ResetForTests();
    ASSERT_TRUE(Cipher::LoadSettings(res.string()));
    auto player = std::make_shared<WrapData>();
    player->pg.emplace_back();
    player->pg[0].set_level_index(levelIndex);
    player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));  // no daily bonus
    PlayerItemInfo c;
    c.set_playerType(PlayerItemType::coins);
    c.set_count(coins);
    player->pi.push_back(c);
    if (stars > 0) {
      player->psc.emplace_back();
      player->psc[0].set_star_count(stars);
    }
    LocalSaveFileJobItem save;
    save.path = data + "/player.data";
    save.data = player;
    save.encrypt = true;
    save.Execute();
    ASSERT_TRUE(save.success) << save.error;
  }
  int Headless(std::string& out, std::vector<std::string> extra = {}) {
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(res.string());
    engine::Application::SetHeadless(true);
    std::vector<std::string> args{"--headless", "--data-dir", data, "--resources", res.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ::testing::internal::CaptureStdout();
    const int rc = RunHeadless(ParseGameOptions(args));
    out = ::testing::internal::GetCapturedStdout();
    return rc;
  }
  int Script(const std::string& commands, std::string& out) {
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << commands;
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(res.string());
    engine::Application::SetHeadless(false);
    ::testing::internal::CaptureStdout();
    const int rc = RunWindowed(ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", res.string(),
                                                 "--input-script", script}));
    out = ::testing::internal::GetCapturedStdout();
    std::ofstream(dir / "out.txt") << out;  // kept with the folder when the test fails
    return rc;
  }
  // Where a run also leaves its screenshots for people to look at (CARDGAME_SHOTS); none by default.
  static std::string Shot(const std::string& name, const char* wait = "0.5") {
    const char* d = std::getenv("CARDGAME_SHOTS");
    return d && *d ? std::string("wait ") + wait + "\nscreenshot " + std::string(d) + "/" + name + "\n" : std::string();
  }
  static bool Offscreen() {
    if (SDL_VideoInit("offscreen") != 0) return false;
    SDL_VideoQuit();
    return true;
  }
  fs::path res;
  std::string data;
};

TEST_F(LoadingEndToEndTest, AnEmptyDataFolderFillsTheBarAndShowsTheMap) {
  std::string out;
  ASSERT_EQ(Headless(out, {"--until-ready"}), 0) << out;
  int frames = 0;
  double ms = 0.0;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("game: map shown after"), "game: map shown after %d frames, %lf ms", &frames, &ms), 2) << out;
  EXPECT_GE(frames, 111 + 7) << "the bar's 1.1 in steps of 0.01, then the settling frames";
  EXPECT_TRUE(fs::exists(fs::path(data) / "settings.data"));
}

// The map's bundle gone: the location never reports ready. The error names the milestone, the location
// and the file; headless, nobody can press Quit, so the run ends by itself with a non-zero status.
TEST_F(LoadingEndToEndTest, AMissingMapBundleStopsTheStartWithTheErrorPanel) {
  fs::remove_all(res / "Bundles/Android/Loc01J.assetbundle");
  Loading::clock = [] { return engine::Time::realtimeSinceStartup() * 10.0f; };  // 30 s in 3 s of frames
  engine::LogCapture cap;
  std::string out;
  const int rc = Headless(out, {"--frames", "2000"});
  EXPECT_NE(rc, 0) << out;
  ASSERT_EQ(cap.Count("start-up stopped after 30 s; missing:"), 1);
  bool named = false;
  for (const std::string& e : cap.Errors())
    if (e.find("start-up stopped") != std::string::npos)
      named = e.find("LocationReady") != std::string::npos && e.find("Loc01J") != std::string::npos;
  EXPECT_TRUE(named) << "the milestone and the missing file are named";
  EXPECT_EQ(out.find("game: map shown"), std::string::npos);
}

// The program killed at moments of its start: the player's file stays readable with its progress, and
// the next start goes through.
TEST_F(LoadingEndToEndTest, AKillWhileLoadingLosesNoProgress) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  WritePlayer(6, 4321);
  for (int delayMs : {30, 120, 300, 700, 1200}) {
    SCOPED_TRACE(delayMs);
    const pid_t pid = testplayer::ForkAfterSaves();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1), ::dup2(null, 2);
      ::execl(game.c_str(), game.c_str(), "--headless", "--data-dir", data.c_str(), "--resources", res.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    WrapData w = testplayer::LoadPlayer(res.string(), data);
    ASSERT_FALSE(w.pg.empty());
    EXPECT_EQ(w.pg[0].level_index(), 6);
    EXPECT_EQ(testplayer::Coins(w), 4321);
  }
  std::string out;
  EXPECT_EQ(Headless(out, {"--until-ready"}), 0) << out;
}

}  // namespace


namespace {

// A location change runs under its cover (the map is unloaded and made again) and ends on the map.
TEST_F(LoadingEndToEndTest, ALocationChangeRunsUnderItsCoverAndEndsOnTheMap) {
  if (!Offscreen()) GTEST_SKIP() << "SDL has no offscreen video driver";
  WritePlayer(4, 3000);
  std::string out;
  const int rc = Script("wait-ready\nwait-map\nwait 1\nnext-location\nwait-window ChangeScreen\n" +
                            Shot("change_screen.png", "0.2") + "wait-no-window ChangeScreen\nwait-map\nquit\n",
                        out);
  ASSERT_EQ(rc, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

}  // namespace
