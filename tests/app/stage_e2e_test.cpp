// The end of a location as a player meets it in the offscreen window: Loc01's last level won by clicks,
// its closing dialogue tapped through, the stage complete window's button into Loc02 behind the change
// cover, and Loc02's map with its first level. A kill in the middle of the closing chain restarts into
// the chain's rest, with nothing granted twice.
// CARDGAME_STAGE_SHOTS=DIR keeps pictures of the dialogue, the stage complete window and Loc02's map.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "framework/utils/GlobalUtilites.h"
#include "match/MatchMgr.h"
#include "tests/app/MapRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::LocType;
using Velk::Utilites::PlayerItemType;

namespace {

// Loc01's last level and the nodes below its complete trigger: the buildings' last state, the
// closing dialogue and the end.
constexpr int32_t kLastLevel = 20;
constexpr int32_t kClosingChain[] = {28, 29, 30};

class StageEndToEndTest : public testplayer::MapRunTest {
 protected:
  StageEndToEndTest() : MapRunTest("stage_e2e") {}
  void SetUp() override {
    MapRunTest::SetUp();
    if (IsSkipped()) return;
    WriteEasyLevel(kLastLevel);
  }
  // A player of Loc01 one level before its end, on no story scheme yet: the map brings the story up to
  // the won levels when it opens. No daily bonus is due, the challenge's start window was seen and the tutorial's tips are behind.
  void WritePlayer() {
    WrapData player = Player(kLastLevel - 1, 5000);
    player.pg[0].set_playlocation(LocType::Loc01);
    player.pg[0].set_dailybonusday(Velk::Utilites::GlobalUtilites::GetTotalDay());
    // The week's challenge runs and its start window was seen (else it would come up first).
    player.pcli.emplace_back();
    player.pcli[0].set_chal_id(1);
    player.pcli[0].set_chal_time(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) + 7 * 86400);
    player.pcli[0].set_is_start_wnd_show(true);
    TipsSeen(player);
    SavePlayer(player);
  }
  static std::string Shot(const char* file) { return ShotInto("CARDGAME_STAGE_SHOTS", file); }
  static bool Reached(const WrapData& w, LocType l, int32_t id) {
    return std::any_of(w.ti.begin(), w.ti.end(),
                       [&](const PlayerTaskInfo& t) { return t.location() == l && t.taskid() == id && t.active(); });
  }
  // The closing dialogue's three steps, a tap each once it has shown for a second.
  static std::string TapThrough() {
    std::string s;
    for (int i = 0; i < 3; ++i) s += "wait 1.2\nclick-widget Baloon(Clone)/Back\n";
    return s + "wait-no-window Baloon\n";
  }
  static std::string WinLastLevel() {
    return "wait-ready\nwait-map\nwait 1\nclick-point " + std::to_string(kLastLevel) + "\nwait-level " +
           std::to_string(kLastLevel) + "\nplay-level\nleave-result\n";
  }
};

TEST_F(StageEndToEndTest, TheLastLevelWonByClicksEndsTheStageAndItsButtonGoesIntoTheNextLocation) {
  WritePlayer();
  ASSERT_EQ(Run(WinLastLevel() + "wait-window Baloon\nwait 2.5\n" + Shot("loc01-dialogue.png") + TapThrough() +
                "wait-window StageComplete\nwait 1.5\n" + Shot("stage-complete.png") +
                "click-widget StageComplete(Clone)/State1/ButtonNext\nwait 0.3\n" + Shot("stage-change-cover.png") +
                "wait-no-window ChangeScreen\nwait-map\nwait 1\n" + Shot("loc02-after-stage.png") +
                // Loc02's first level is on the map: its point starts the story's first words.
                "click-point 21\nwait-window Baloon\nquit\n"),
            0)
      << out;
  const WrapData saved = Saved();
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].playlocation(), LocType::Loc02) << "the file holds the new location";
  EXPECT_EQ(saved.pg[0].level_index(), kLastLevel);
  EXPECT_FALSE(saved.pg[0].isloccomplete()) << "the new location is not complete";
}

// Killed while the closing dialogue shows: the win is on disk, the chain's rest is not. The restart runs
// the rest (the dialogue again, then the end) and grants nothing a second time.
TEST_F(StageEndToEndTest, AKillInTheClosingChainRestartsIntoItsRestAndGrantsNothingTwice) {
  WritePlayer();
  const fs::path marker = dir / "dialogue-shown.png";
  const std::string commands = WinLastLevel() + "wait-window Baloon\nwait 0.5\nscreenshot " + marker.string() + "\nwait 60\nquit\n";
  const pid_t pid = testplayer::ForkAfterSaves();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::testing::GTEST_FLAG(catch_exceptions) = false;
    Run(commands);
    std::_Exit(0);
  }
  // The picture is written once the dialogue shows: the kill comes in the middle of the chain, which
  // the dialogue holds. The win's save runs on a worker thread: the kill waits for the file to hold it,
  // however slow a loaded machine makes that thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  WaitForPlayerFile([](const WrapData& w) { return !w.pg.empty() && w.pg[0].level_index() == kLastLevel; });
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(marker)) << "the closing dialogue never showed";
  const WrapData killed = Saved();
  ASSERT_FALSE(killed.pg.empty());
  EXPECT_EQ(killed.pg[0].level_index(), kLastLevel) << "the win was saved when the level ended";
  EXPECT_FALSE(Reached(killed, LocType::Loc01, 30)) << "the end had not run";
  EXPECT_FALSE(killed.pg[0].isloccomplete());
  const auto earned = Items(killed);

  ASSERT_EQ(Run("wait-ready\nwait-window Baloon\n" + TapThrough() + "wait-window StageComplete\nquit\n"), 0) << out;
  const WrapData saved = Saved();
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), kLastLevel);
  EXPECT_EQ(saved.pg[0].playlocation(), LocType::Loc01);
  EXPECT_TRUE(saved.pg[0].isloccomplete()) << "the end ran on the restart";
  EXPECT_EQ(saved.pg[0].trwincount(), -1) << "the treasures series was reset with the end";
  for (int32_t id : kClosingChain) EXPECT_TRUE(Reached(saved, LocType::Loc01, id)) << "node " << id;
  // Each node is in the file once; nothing earned before the kill is lost or granted again.
  for (const auto& t : saved.ti)
    EXPECT_EQ(std::count_if(saved.ti.begin(), saved.ti.end(),
                            [&](const PlayerTaskInfo& o) { return o.location() == t.location() && o.taskid() == t.taskid(); }),
              1)
        << "node " << t.taskid();
  EXPECT_EQ(Items(saved), earned);
}

}  // namespace
