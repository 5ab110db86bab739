// The map as a player meets it, in the offscreen window: a fresh data folder opens onto the map with
// level 1 dealt; a player at level 3 wins it by clicks and the saved file holds the next level; a
// later level starts from its point on the map; a trial level (--level) returns to the map; a game
// killed the moment its win is shown has booked the win.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "field/records/LevelData.h"
#include "match/MatchMgr.h"
#include "tests/app/MapRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::MatchMgr;

namespace {

using testplayer::SourceResources;

class MapEndToEndTest : public testplayer::MapRunTest {
 protected:
  MapEndToEndTest() : MapRunTest("map_e2e") {}
  // Enough coins for a few paid levels: a player short of them is refused at the play button.
  void WritePlayer(int32_t levelIndex) { SavePlayer(Player(levelIndex, 5000)); }
};

TEST_F(MapEndToEndTest, AnEmptyDataFolderOpensOntoTheMapWithLevelOne) {
  WriteEasyLevel(1);
  ASSERT_EQ(Run("wait-ready\nwait-level 1\nquit\n"), 0) << out;
}

TEST_F(MapEndToEndTest, APlayerAtLevelThreeWinsItByClicksAndTheFileHoldsLevelFour) {
  WriteEasyLevel(3);
  WriteEasyLevel(4);
  WritePlayer(2);
  // The third win opens Loc01's first dialogue: a player taps through it (a tap counts after a second).
  std::string dialogue = "wait-window Baloon\n";
  for (int i = 0; i < 5; ++i) dialogue += "wait 1.2\nclick-widget Baloon(Clone)/Back\n";
  ASSERT_EQ(Run("wait-ready\nwait-level 3\nplay-level\nleave-result\n" + dialogue + "wait-no-window Baloon\nwait-map\nquit\n"),
            0)
      << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 3) << "levels 1-3 complete, 4 current";
}

// A drag scrolls the map (CARDGAME_MAP_SHOTS=DIR keeps a picture before and after it for the docs).
TEST_F(MapEndToEndTest, ALaterLevelStartsFromItsPointOnTheMap) {
  WriteEasyLevel(6);
  WritePlayer(5);
  const char* shots = std::getenv("CARDGAME_MAP_SHOTS");
  const std::string before = shots ? std::string("screenshot ") + shots + "/map-loc01-start.png\n" : "";
  const std::string after = shots ? std::string("screenshot ") + shots + "/map-loc01-after-drag.png\n" : "";
  ASSERT_EQ(Run("wait-ready\nwait-map\nwait 0.5\n" + before + "drag 360 500 360 1000 0.5\nwait 1.5\n" + after +
                "click-point 6\nwait-level 6\nquit\n"),
            0)
      << out;
}

TEST_F(MapEndToEndTest, ATrialLevelReturnsToTheMap) {
  WriteEasyLevel(6);
  WriteEasyLevel(7);
  WritePlayer(5);
  ASSERT_EQ(Run("wait-ready\nwait-level 7\nplay-level\nleave-result\nwait-map\nquit\n", {"--level", "7"}), 0) << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 5) << "the trial's win books nothing";
}

}  // namespace

// The win is booked before its result window shows: a game killed right then keeps it.
TEST_F(MapEndToEndTest, AGameKilledAsItsWinShowsKeepsTheWin) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  WriteEasyLevel(3);
  WriteEasyLevel(4);
  WritePlayer(2);
  const fs::path script = dir / "kill.txt";
  std::ofstream(script) << "wait-ready\nwait-level 3\nplay-level\nwait 600\n";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = testplayer::ForkAfterSaves();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(game.c_str(), "game", "--offscreen", "--data-dir", data.c_str(), "--resources", res.c_str(),
            "--input-script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  // The script prints its result line once the result window is up.
  std::string seen;
  char buf[512];
  for (ssize_t n; seen.find(" won (") == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0;)
    seen.append(buf, static_cast<size_t>(n));
  ::kill(child, SIGKILL);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_NE(seen.find("game: level 3 won ("), std::string::npos) << seen;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 3) << "level 3 booked";
}
