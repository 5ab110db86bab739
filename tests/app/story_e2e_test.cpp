// The story as a player meets it, in the offscreen window: the third won level runs Loc01's opening
// chain (a dialogue clicked through, tasks unlocking the next points, the campfire, the free coins)
// and the file holds it all once the chain has ended; a chain cut off by a kill runs again from the
// saved state; a player with no coins takes the free coins and plays on.
// CARDGAME_STORY_SHOTS=DIR keeps pictures of the dialogue and of the panel over the map.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

class StoryEndToEndTest : public testplayer::MapRunTest {
 protected:
  StoryEndToEndTest() : MapRunTest("story_e2e") {}
  // A player who started today, as the game's own plain save writes it.
  void WritePlayer(WrapData& player) {
    player.pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
    SavePlayer(player, false);
  }
  static WrapData Player(int32_t levelIndex, int32_t coins) {
    WrapData p = MapRunTest::Player(levelIndex, coins);
    p.pg[0].set_playlocation(Velk::Utilites::LocType::Loc01);
    // Played on the map's current story scheme: nothing is fast-forwarded at start.
    PlayerLocScheme scheme;
    scheme.set_location(Velk::Utilites::LocType::Loc01);
    scheme.set_version(5);
    p.lsh.push_back(scheme);
    return p;
  }
  static std::string Shot(const char* name) { return ShotInto("CARDGAME_STORY_SHOTS", name); }
  static bool Reached(const WrapData& w, int32_t id) {
    return std::any_of(w.ti.begin(), w.ti.end(), [id](const PlayerTaskInfo& t) { return t.taskid() == id && t.active(); });
  }
  static int32_t LevelTask(const WrapData& w, int32_t level) {
    for (const auto& t : w.lt)
      if (t.level_number() == level) return t.node_id();
    return -1;
  }
};

// The dialogue's steps: a tap counts once a step has shown for a second.
const char* const kClickThrough =
    "wait 1.2\nclick-widget Baloon(Clone)/Back\n"
    "wait 1.2\nclick-widget Baloon(Clone)/Back\n"
    "wait 1.2\nclick-widget Baloon(Clone)/Back\n"
    "wait 1.2\nclick-widget Baloon(Clone)/Back\n"
    "wait 1.2\nclick-widget Baloon(Clone)/Back\n";

// A new player, as a new user meets the game: the first three levels start by themselves (a new
// player has no day's bonus on the first day); once the map shows, the opening chain runs.
TEST_F(StoryEndToEndTest, TheThirdWinRunsTheOpeningChainAndTheFileHoldsItsEnd) {
  for (int32_t n = 1; n <= 4; ++n) WriteEasyLevel(n);
  std::string script = "wait-ready\n";
  for (int n = 1; n <= 3; ++n) script += "wait-level " + std::to_string(n) + "\nplay-level\nleave-result\n";
  script += "wait-window Baloon\nwait 1.4\n" + Shot("story-dialogue.png") + kClickThrough +
            "wait-no-window Baloon\nwait-map\nwait 1\n" + Shot("story-panel-map.png") + "quit\n";
  ASSERT_EQ(Run(script), 0) << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 3);
  for (int32_t id : {2, 3, 4, 5, 6}) EXPECT_TRUE(Reached(saved, id)) << "node " << id;
  EXPECT_EQ(LevelTask(saved, 6), 4) << "the first task unlocks up to level 6";
  EXPECT_EQ(LevelTask(saved, 10), 5);
  EXPECT_TRUE(saved.pg[0].isfreecoinsstarted()) << "the free coins come before the first paid level";
}

// A game killed during the chain saved the won level but none of the chain (its end saves): the next
// start queues the won level's unreached nodes again and the dialogue opens on the map.
TEST_F(StoryEndToEndTest, AChainCutOffByAKillRunsAgainFromTheSavedState) {
  WriteEasyLevel(4);
  WrapData p = Player(3, 5000);
  WritePlayer(p);
  ASSERT_EQ(Run(std::string("wait-ready\nwait-window Baloon\n") + kClickThrough + "wait-no-window Baloon\nwait-map\nquit\n"), 0)
      << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  for (int32_t id : {2, 3, 4, 5, 6}) EXPECT_TRUE(Reached(saved, id)) << "node " << id;
  EXPECT_EQ(LevelTask(saved, 10), 5);
}

// The game program itself killed (SIGKILL) while the opening chain's dialogue is up: the won level
// was saved, the chain was not; the next start tells the chain again and its end is saved.
TEST_F(StoryEndToEndTest, AKillAtTheDialogueRestartsInTheLastSavedStoryState) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  WriteEasyLevel(3);
  WriteEasyLevel(4);
  WrapData p = Player(2, 300);
  WritePlayer(p);
  const fs::path up = dir / "dialogue-up.png";
  const std::string script = (dir / "first.txt").string();
  std::ofstream(script) << "wait-ready\nwait-level 3\nplay-level\nleave-result\nwait-window Baloon\nscreenshot " << up.string()
                        << "\nwait 50\n";
  const pid_t pid = testplayer::ForkAfterSaves();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1), ::dup2(null, 2);
    ::execl(game.c_str(), game.c_str(), "--offscreen", "--data-dir", data.c_str(), "--resources", res.c_str(),
            "--input-script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  while (!fs::exists(up) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The win's save runs on a worker thread: killed once the file holds it, not on a guess of how long.
  if (fs::exists(up)) WaitForPlayerFile([](const WrapData& w) { return !w.pg.empty() && w.pg[0].level_index() == 3; });
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(up)) << "the dialogue never opened in the first run";
  const WrapData killed = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(killed.pg.empty());
  EXPECT_EQ(killed.pg[0].level_index(), 3) << "the win was saved before the chain";
  EXPECT_FALSE(Reached(killed, 5)) << "the chain saves at its end";

  ASSERT_EQ(Run(std::string("wait-ready\nwait-window Baloon\n") + kClickThrough + "wait-no-window Baloon\nwait-map\nquit\n"), 0)
      << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  for (int32_t id : {2, 3, 4, 5, 6}) EXPECT_TRUE(Reached(saved, id)) << "node " << id;
  EXPECT_EQ(LevelTask(saved, 6), 4);
  EXPECT_EQ(LevelTask(saved, 10), 5);
  EXPECT_TRUE(saved.pg[0].isfreecoinsstarted());
}

// The first free coins explain themselves (tip 10): its wide bubble, placed beside the button at the
// screen's left edge, is kept on the screen; a tap closes it.
TEST_F(StoryEndToEndTest, TheFirstFreeCoinsBringTheirTipOnTheScreen) {
  WrapData p = Player(3, 0);
  for (int32_t id = 2; id <= 6; ++id) {
    PlayerTaskInfo t;
    t.set_location(Velk::Utilites::LocType::Loc01);
    t.set_taskid(id);
    t.set_active(true);
    p.ti.push_back(t);
  }
  p.pg[0].set_isfreecoinsstarted(true);
  WritePlayer(p);
  ASSERT_EQ(Run("wait-ready\nwait-map\nclick-widget MainPanel(Clone)/TopLeft/Container/Grid/ButtonFreeCoins/Button\n"
                "wait-window CustomTips\nwait 1\n" + Shot("story-tip10.png") + "quit\n"),
            0)
      << out;
}

TEST_F(StoryEndToEndTest, APlayerWithoutCoinsTakesTheFreeCoinsAndPlays) {
  WriteEasyLevel(4);
  WrapData p = Player(3, 0);
  // Past the opening chain, which granted the free coins.
  for (int32_t id = 2; id <= 6; ++id) {
    PlayerTaskInfo t;
    t.set_location(Velk::Utilites::LocType::Loc01);
    t.set_taskid(id);
    t.set_active(true);
    p.ti.push_back(t);
  }
  p.pg[0].set_isfreecoinsstarted(true);
  PlayerCustomTipsInfo seen;  // the free coins' explanation was shown before
  seen.set_tipsid(10);
  seen.set_active(true);
  seen.set_complete(true);
  p.ct.push_back(seen);
  WritePlayer(p);
  // The first tap is refused (no coins, no ticket); the free coins fly in; then play.
  ASSERT_EQ(Run(std::string("wait-ready\nwait-map\nclick-widget MainPanel(Clone)/Bottom/Container/ButtonPlay\nwait 0.5\n"
                            "click-widget MainPanel(Clone)/TopLeft/Container/Grid/ButtonFreeCoins/Button\nwait 4\nwait-map\n"
                            "click-widget MainPanel(Clone)/Bottom/Container/ButtonPlay\nwait-level 4\n"
                            // The win's stars go to the star chest: the stars window flies them to the panel, which
                            // lands them; the first chest fills at level 4, and its tip holds the map until the
                            // chest is tapped, opened and claimed.
                            "play-level\nleave-result\nwait-window CustomTips\nwait 1\n") +
                Shot("story-panel-stars.png") +
                "click-widget MainPanel(Clone)/TopLeft/Container/Grid/ButtonChestStar/Button\nwait-window ChestStarOpen\n"
                "wait-no-window CustomTips\nwait 1\nclick-widget ChestStarOpen(Clone)/Center/ButOpen\nwait 5\n"
                "click-widget ChestStarOpen(Clone)/Center/ButClaim\nwait-no-window ChestStarOpen\n"
                // The emptied chest explains itself; a tap closes the explanation.
                "wait-window CustomTips\nwait 1\nclick 225 620\nwait-no-window CustomTips\nwait-map\nquit\n"),
            0)
      << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 4) << "the paid level was played with the free coins";
  EXPECT_GT(testplayer::Coins(saved), 0);
}

}  // namespace
