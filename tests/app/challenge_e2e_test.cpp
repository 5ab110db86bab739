// The challenge mode as a player meets it, in the offscreen window: a player at level index 14 sees
// the challenge announced on the map, plays into the challenge location, turns the lobby's page with a
// mouse drag, books a level of the page shown, pays its start, wins it by a click, watches the row's
// coins fly into the lobby's counter and leaves for the map; the file holds the progress and coins.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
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

constexpr int32_t kStartCoins = 5000;

class ChallengeEndToEndTest : public testplayer::MapRunTest {
 protected:
  ChallengeEndToEndTest() : MapRunTest("challenge_e2e") {}
  // Challenge 1 of two open sets; each set's first row holds one level (one click wins it), its second
  // row one more, so a won first level pays its row and leaves the set open.
  void WriteFixtureChallenge() {
    const fs::path t = res / "Tables" / "Challenge";
    std::ofstream(t / "Challenge1.csv")
        << "set,cost1,cost2,cost3,cost4,cost5,reward1,reward2,reward3,reward4,reward5,card_plus5_1,card_plus5_2,"
           "card_plus5_3,wild,undo1,undo2,undo3,jackpot1,jackpot2,complete,limit,chest\n"
           "1,0.5,1,1,1,1,1,1,1,1,2,1,1,1,1,1,1,1,1,1,0,13,1\n"
           "2,0.5,1,1,1,1,1,1,1,1,2,1,1,1,1,1,1,1,1,1,0,13,2\n";
    for (int set : {1, 2}) {
      std::ofstream(t / ("Set" + std::to_string(set) + ".csv"))
          << "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n"
          << "1," << 900 + set * 10 + 1 << ",1,0,1,3,5,2\n"
          << "2," << 900 + set * 10 + 2 << ",1,0,2,3,5,2\n";
      WriteEasyLevel(900 + set * 10 + 1);
    }
  }
  void WritePlayer(int32_t levelIndex) {
    WrapData player = Player(levelIndex, kStartCoins);
    player.pg[0].set_playlocation(Velk::Utilites::LocType::Loc01);
    // Neither chest is due, so the map's first default window is the challenge's.
    player.psc.emplace_back();
    player.psc[0].set_open_count(1000);
    player.plc.emplace_back();
    player.plc[0].set_level_open(levelIndex + 10);
    // The lobby's first-visit tip was seen on an earlier visit.
    PlayerCustomTipsInfo tip;
    tip.set_tipsid(16);
    tip.set_active(true);
    player.ct.push_back(tip);
    player.pcli.emplace_back();
    player.pcli[0].set_chal_id(1);
    player.pcli[0].set_chal_time(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) + 86400);
    SavePlayer(player);
  }
  // With CARDGAME_CHAL_SHOTS=DIR the run also takes pictures there, for the docs.
  static std::string Shot(const std::string& name) {
    return ShotInto("CARDGAME_CHAL_SHOTS", name + ".png");
  }
};

TEST_F(ChallengeEndToEndTest, APlayerAtLevelFifteenPlaysARowOfTheChallengeAndTheFileHoldsIt) {
  WriteFixtureChallenge();
  WriteEasyLevel(15);
  WritePlayer(14);
  const std::string lobby = "ChalLobby(Clone)/";
  const std::string script =
      "wait-window ChalBegin\n"
      "click-widget ChalBegin(Clone)/back/ButtonPlay\n"
      "wait-window ChalLobby\n"
      "wait 1.5\n" + Shot("challenge-lobby") +
      // A mouse drag to the left turns to the second set's page.
      "drag 600 700 150 700 0.3\n"
      "wait 0.6\n"
      "click-widget " + lobby + "Center/Body_2/GridRow/Row1/Item_1_0/Button\n"
      "wait-window ChalStart\n"
      "wait 0.5\n" + Shot("challenge-start") +
      "click-widget ChalStart(Clone)/Button\n"
      "wait-playing\n"
      "play-level\n"
      "wait-window ChalComplete\n"
      "wait 1.5\n" + Shot("challenge-complete") +
      "leave-result\n"
      "wait-window ChalRowComplete\n"
      "wait 0.6\n" + Shot("challenge-row-complete") +
      "click-widget ChalRowComplete(Clone)/ButtonGet\n"
      "wait-no-window ChalRowComplete\n"
      "wait 3.5\n" + Shot("challenge-lobby-after") +
      "click-widget " + lobby + "Top/Container/ButtonExit\n"
      "wait-map\n"
      "quit\n";
  ASSERT_EQ(Run(script), 0) << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  bool won = false, other = false;
  for (const PlayerChallengeSetLevel& r : saved.pcll) {
    if (r.set_id() == 2 && r.row() == 1 && r.level_index() == 0) won = r.complete();
    if (r.set_id() == 1 && r.complete()) other = true;
  }
  EXPECT_TRUE(won) << "the level of the page turned to is booked";
  EXPECT_FALSE(other) << "the first set was not played";
  ASSERT_FALSE(saved.pcli.empty());
  EXPECT_EQ(saved.pcli[0].selected_index(), 1) << "the page turned to is kept";
  // The gift of 1000 and the row's reward are in; the entry price (half a level's) is out.
  EXPECT_GT(testplayer::Coins(saved), kStartCoins + 1000) << out;
}

// A set of one level: its win completes the set, whose chest opens in the lobby and pays on its claim.
TEST_F(ChallengeEndToEndTest, TheLastLevelOfASetOpensItsChestInTheLobby) {
  const fs::path t = res / "Tables" / "Challenge";
  std::ofstream(t / "Challenge1.csv")
      << "set,cost1,cost2,cost3,cost4,cost5,reward1,reward2,reward3,reward4,reward5,card_plus5_1,card_plus5_2,"
         "card_plus5_3,wild,undo1,undo2,undo3,jackpot1,jackpot2,complete,limit,chest\n"
         "1,0.5,1,1,1,1,1,1,1,1,3,1,1,1,1,1,1,1,1,1,0,13,2\n"
         "2,0.5,1,1,1,1,1,1,1,1,3,1,1,1,1,1,1,1,1,1,0,13,3\n";
  std::ofstream(t / "Set1.csv") << "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n1,911,1,0,1,3,5,2\n";
  std::ofstream(t / "Set2.csv") << "row,level,wincost,streak,diff,streak_min,streak_max,streak_limit\n1,921,1,0,1,3,5,2\n";
  WriteEasyLevel(911);
  WriteEasyLevel(15);
  WritePlayer(14);
  const std::string script =
      "wait-window ChalBegin\n"
      "click-widget ChalBegin(Clone)/back/ButtonPlay\n"
      "wait-window ChalLobby\n"
      "wait 1.5\n"
      "click-widget ChalLobby(Clone)/Center/Body_1/GridRow/Row1/Item_1_0/Button\n"
      "wait-window ChalStart\n"
      "click-widget ChalStart(Clone)/Button\n"
      "wait-playing\n"
      "play-level\n"
      "wait-window ChalComplete\n"
      "wait 1\n"
      "leave-result\n"
      "wait-window ChalSetComplete\n"
      "wait 1\n"
      "click-widget ChalSetComplete(Clone)/Center/ButOpen\n"
      "wait 3.5\n" + Shot("challenge-set-complete") +
      "click-widget ChalSetComplete(Clone)/Center/ButClaim\n"
      "wait-no-window ChalSetComplete\n"
      // The coins land (about 3.7 s), then the lobby turns to the unfinished set.
      "wait 5\n" + Shot("challenge-lobby-next-set") +
      "click-widget ChalLobby(Clone)/Top/Container/ButtonExit\n"
      "wait-map\n"
      "quit\n";
  ASSERT_EQ(Run(script), 0) << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pcli.empty());
  EXPECT_EQ(saved.pcli[0].selected_index(), 1) << "the lobby moved on to the unfinished set";
  bool done = false;
  for (const PlayerChallengeSetLevel& r : saved.pcll)
    if (r.set_id() == 1 && r.row() == 1) done = r.complete();
  EXPECT_TRUE(done);
}

// The shipped challenge 1 as a new player meets it: the lobby opens on its first set and the Map
// button brings the player back, the page kept.
TEST_F(ChallengeEndToEndTest, TheShippedChallengeOpensOnItsFirstSetAndLeavesForTheMap) {
  WriteEasyLevel(15);
  WritePlayer(14);
  const std::string script =
      "wait-window ChalBegin\n"
      "wait 0.5\n" + Shot("challenge-begin") +
      "click-widget ChalBegin(Clone)/back/ButtonPlay\n"
      "wait-window ChalLobby\n"
      "wait 1.5\n" + Shot("challenge-lobby-shipped") +
      "click-widget ChalLobby(Clone)/CenterRight/Container/ButtonNext\n"
      "wait 0.5\n"
      "click-widget ChalLobby(Clone)/Top/Container/ButtonExit\n"
      "wait-map\n"
      "quit\n";
  ASSERT_EQ(Run(script), 0) << out;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pcli.empty());
  EXPECT_EQ(saved.pcli[0].selected_index(), 1) << "the arrow turned the page";
  EXPECT_EQ(testplayer::Coins(saved), kStartCoins + 1000);
  EXPECT_EQ(out.find("CSVChallenge"), std::string::npos) << "the shipped tables load without an error";
}

// A game killed the moment a row's last level shows its win has saved the row's progress and reward.
TEST_F(ChallengeEndToEndTest, AGameKilledAsARowIsPaidKeepsTheRowAndItsCoins) {
  std::error_code ec;
  const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "game";
  if (ec || !fs::exists(game)) GTEST_SKIP() << "no game program beside the tests";
  WriteFixtureChallenge();
  WriteEasyLevel(15);
  WritePlayer(14);
  const fs::path script = dir / "kill.txt";
  std::ofstream(script) << "wait-window ChalBegin\nclick-widget ChalBegin(Clone)/back/ButtonPlay\nwait-window ChalLobby\n"
                           "wait 1.5\nclick-widget ChalLobby(Clone)/Center/Body_1/GridRow/Row1/Item_1_0/Button\n"
                           "wait-window ChalStart\nclick-widget ChalStart(Clone)/Button\nwait-playing\nplay-level\nwait 600\n";
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t child = testplayer::ForkAfterSaves();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipefd[1], 1);
    ::close(pipefd[0]);
    ::execl(game.c_str(), "game", "--offscreen", "--data-dir", data.c_str(), "--resources", res.c_str(),
            "--input-script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pipefd[1]);
  std::string seen;
  char buf[512];
  for (ssize_t n; seen.find(" won (") == std::string::npos && (n = ::read(pipefd[0], buf, sizeof buf)) > 0;)
    seen.append(buf, static_cast<size_t>(n));
  ::kill(child, SIGKILL);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_NE(seen.find(" won ("), std::string::npos) << seen;
  const WrapData saved = testplayer::LoadPlayer(res.string(), data);
  bool done = false;
  for (const PlayerChallengeSetLevel& r : saved.pcll)
    if (r.set_id() == 1 && r.row() == 1 && r.level_index() == 0) done = r.complete();
  EXPECT_TRUE(done) << "the row's progress";
  EXPECT_GT(testplayer::Coins(saved), kStartCoins + 1000) << "the gift and the row's reward, less the entry price";
}

}  // namespace
