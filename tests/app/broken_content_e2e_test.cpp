// The game with broken content, as a player meets it, through the real program: a broken balancing
// table logs its error once (not every frame), a missing interface atlas page never holds the input,
// and the content folder may be given as a relative path.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;

namespace {

using testplayer::SourceResources;

class BrokenContentTest : public testplayer::GameRunTest {
 protected:
  BrokenContentTest() : GameRunTest("broken_content") {}
  void SetUp() override {
    GameRunTest::SetUp();
    res = dir / "res";
    fs::copy(SourceResources(), res, fs::copy_options::recursive);
  }
  // Plays the script offscreen with the copied content; stdout is returned.
  int Play(const std::string& commands, std::string& out) {
    const std::string script = (dir / "script.txt").string();
    std::ofstream(script) << commands;
    const std::string data = (dir / "data").string();
    engine::Application::SetPersistentDataPath(data);
    engine::Application::SetResourcesPath(res.string());
    engine::Application::SetHeadless(false);
    ::testing::internal::CaptureStdout();
    const int rc = RunWindowed(
        ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", res.string(), "--input-script", script}));
    out = ::testing::internal::GetCapturedStdout();
    return rc;
  }
  fs::path res;
};

bool Offscreen() {
  if (SDL_VideoInit("offscreen") != 0) return false;
  SDL_VideoQuit();
  return true;
}

TEST_F(BrokenContentTest, ABrokenCostsTableLogsItsErrorOnceOverAThousandFrames) {
  if (!Offscreen()) GTEST_SKIP() << "SDL has no offscreen video driver";
  std::ofstream(res / "Tables/Costs.csv", std::ios::trunc) << "level,cost_level\n";  // a header, no rows
  engine::LogCapture cap;
  std::string out;
  ASSERT_EQ(Play("wait-ready\nwait-level 1\nwait 17\nquit\n", out), 0) << out;
  EXPECT_EQ(cap.Count("CSVCostsData is empty"), 2) << "the error, and its count at exit";
  EXPECT_EQ(cap.Count("CSVCostsData is empty (logged once, seen"), 1);
  const std::string all = [&] {
    std::string s;
    for (const auto& l : cap.Lines()) s += l.text + "\n";
    return s;
  }();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(all, m, std::regex(R"(CSVCostsData is empty \(logged once, seen (\d+) times\))")));
  EXPECT_GT(std::stoi(m[1]), 1000) << "asked for every frame, logged once";
}

TEST_F(BrokenContentTest, LevelOneIsWonByClicksWithTheInterfaceAtlasPageMissing) {
  if (!Offscreen()) GTEST_SKIP() << "SDL has no offscreen video driver";
  fs::remove(res / "Windows/Atlas/AtlasUI_0.png");  // the interface atlas page: balloons, windows, buttons
  engine::LogCapture cap;
  std::string out;
  const int rc = Play("wait-ready\nwait-level 1\nplay-level\nquit\n", out);
  const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  ASSERT_EQ(rc, 0) << tail;
  EXPECT_NE(out.find("game: level 1 won"), std::string::npos) << tail;
  EXPECT_TRUE(cap.Contains("AtlasUI_0.png")) << "the missing page is reported";
  EXPECT_EQ(cap.Count("missing sprite \"Windows/Atlas/AtlasUI#UI_Balloon\"; drawn as nothing"), 1);
}

// The tutorial's balloon template itself gone: the step is shown without it and the level is won.
TEST_F(BrokenContentTest, LevelOneIsWonByClicksWithTheTutorialBalloonTemplateMissing) {
  if (!Offscreen()) GTEST_SKIP() << "SDL has no offscreen video driver";
  fs::remove(res / "Windows/Prefabs/TipsBaloon.prefab.json");
  engine::LogCapture cap;
  std::string out;
  const int rc = Play("wait-ready\nwait-level 1\nplay-level\nquit\n", out);
  const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  ASSERT_EQ(rc, 0) << tail;
  EXPECT_NE(out.find("game: level 1 won"), std::string::npos) << tail;
}

// The content folder given relative to the working folder: every sound loads.
TEST_F(BrokenContentTest, ARelativeResourcesPathIsMadeAbsoluteOnce) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  const std::string log = (dir / "out.txt").string();
  const std::string cmd = "cd " + dir.string() + " && " + game.string() +
                          " --headless --until-ready --data-dir data --resources res > " + log + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(log);
  const std::string out((std::istreambuf_iterator<char>(in)), {});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(out.find("can't be loaded"), std::string::npos) << out;
  EXPECT_EQ(out.find("res/res"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir / "data" / "settings.data"));
}

}  // namespace
