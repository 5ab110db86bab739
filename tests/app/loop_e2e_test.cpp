// The windows between locations as a player meets them in the offscreen window: a new day's bonus
// picked on the map, a full star chest opened from the main panel (the back key refused while it
// opens), and a kill right after the chest's press. Each time the player file holds the reward once.
// CARDGAME_LOOP_SHOTS=DIR keeps pictures of the open chest and the turned cards for the docs.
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
#include "data/local/LocalSaveData.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "engine/device/SystemClock.h"
#include "field/records/LevelData.h"
#include "match/MatchMgr.h"
#include "framework/utils/GlobalUtilites.h"
#include "tests/app/MapRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

namespace {

class LoopEndToEndTest : public testplayer::MapRunTest {
 protected:
  LoopEndToEndTest() : MapRunTest("loop_e2e") {}
  // Every treasure level of the table, easy (a treasure level's file is named by its level number).
  void WriteTreasureLevels() {
    std::ifstream table(res / "Tables" / "TreasuresLevel.csv");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
      if (const size_t a = line.find(','); a != std::string::npos) WriteEasyLevel(std::stoi(line.substr(0, a)));
  }
  // A player past the first levels; `daysAgo` 0 means no daily bonus is due.
  void WritePlayer(int32_t daysAgo, int32_t chestStars, bool locationDone = false) {
    WrapData player = Player(12, 5000);
    player.pg[0].set_playlocation(Velk::Utilites::LocType::Loc09);
    player.pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()) - daysAgo * 86400);
    if (daysAgo == 0) player.pg[0].set_dailybonusday(Velk::Utilites::GlobalUtilites::GetTotalDay());
    player.psc.emplace_back();
    player.psc[0].set_star_count(chestStars);
    if (locationDone) {
      // The location's story is over and the treasures series was reset with it.
      player.pg[0].set_isloccomplete(true);
      player.pg[0].set_trwincount(-1);
    }
    TipsSeen(player);
    SavePlayer(player);
  }
  static std::string Shot(const char* file) { return ShotInto("CARDGAME_LOOP_SHOTS", file); }
  // What the star chest's first row grants; coins are the costs table's amount, so only the others.
  static void ExpectFirstStarChestRowOnce(const std::map<PlayerItemType, int32_t>& before,
                                          const std::map<PlayerItemType, int32_t>& after) {
    // Row 1 of the star chest: coins and one wild.
    EXPECT_EQ(after.at(PlayerItemType::wild) - (before.count(PlayerItemType::wild) ? before.at(PlayerItemType::wild) : 0), 1);
    EXPECT_GT(after.at(PlayerItemType::coins), before.at(PlayerItemType::coins));
  }

  static constexpr const char* kStarChestButton = "MainPanel(Clone)/TopLeft/Container/Grid/ButtonChestStar/Button|MainPanel/TopLeft/Container/Grid/ButtonChestStar/Button";
};

TEST_F(LoopEndToEndTest, ANewDaysBonusIsPickedOnTheMapAndTheFileHoldsItOnce) {
  WritePlayer(3, 0);
  const auto before = Items(Saved());
  ASSERT_EQ(Run("wait-ready\nwait-window DailyBonus\nwait 0.6\nkey back\nwait 0.3\n"
                "click-widget DailyBonus(Clone)/Grid/Item\nwait 1.6\n" +
                Shot("daily-bonus-turned.png") +
                "click-widget DailyBonus(Clone)/ButtonClaim\nwait-no-window DailyBonus\nwait-map\nquit\n"),
            0)
      << out;
  const WrapData saved = Saved();
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].dailybonusday(), Velk::Utilites::GlobalUtilites::GetTotalDay());
  // Exactly one row of the table was added: one of its item types grew, by one row's amount.
  const auto after = Items(saved);
  int grown = 0;
  for (PlayerItemType type : {PlayerItemType::coins, PlayerItemType::undo, PlayerItemType::wild, PlayerItemType::plus5,
                              PlayerItemType::free}) {
    const int32_t was = before.count(type) ? before.at(type) : 0;
    const int32_t count = after.count(type) ? after.at(type) : 0;
    if (count == was) continue;
    ++grown;
    const int32_t added = count - was;
    EXPECT_TRUE(added == 200 || added == 300 || added == 500 || added == 1 || added == 2) << added;
  }
  EXPECT_EQ(grown, 1);
}

TEST_F(LoopEndToEndTest, AFullStarChestOpensFromTheMainPanelAndTheBackKeyWaitsForTheOpening) {
  WritePlayer(0, 15);
  const auto before = Items(Saved());
  ASSERT_EQ(Run(std::string("wait-ready\nwait-map\nwait 1\nclick-widget ") + kStarChestButton +
                "\nwait-window ChestStarOpen\nwait 1\nclick-widget ChestStarOpen(Clone)/Center/ButOpen\nwait 1\n"
                "key back\nwait 5\n" + Shot("chest-star-open.png") +
                "click-widget ChestStarOpen(Clone)/Center/ButClaim\nwait-no-window ChestStarOpen\nquit\n"),
            0)
      << out;
  const WrapData saved = Saved();
  ASSERT_FALSE(saved.psc.empty());
  EXPECT_EQ(saved.psc[0].star_count(), 0);
  EXPECT_EQ(saved.psc[0].reward_index(), 1);
  EXPECT_EQ(saved.psc[0].open_count(), 1);
  ExpectFirstStarChestRowOnce(before, Items(saved));
}

TEST_F(LoopEndToEndTest, AKillRightAfterTheChestPressKeepsTheRewardAndTheNextStartGrantsNothingMore) {
  WritePlayer(0, 15);
  const auto before = Items(Saved());
  const std::string commands = std::string("wait-ready\nwait-map\nwait 1\nclick-widget ") + kStarChestButton +
                               "\nwait-window ChestStarOpen\nwait 1\nclick-widget ChestStarOpen(Clone)/Center/ButOpen\n"
                               "wait 30\nquit\n";
    const pid_t pid = testplayer::ForkAfterSaves();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::testing::GTEST_FLAG(catch_exceptions) = false;
    Run(commands);
    std::_Exit(0);
  }
  // Killed as soon as the press is on disk, in the middle of the opening.
  const bool pressed = WaitForPlayerFile([](const WrapData& w) { return !w.psc.empty() && w.psc[0].open_count() == 1; });
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(pressed) << "the press never reached the file";
  WrapData saved = Saved();
  EXPECT_EQ(saved.psc[0].star_count(), 0);
  ExpectFirstStarChestRowOnce(before, Items(saved));
  const auto granted = Items(saved);

  // The next start finds the chest empty and grants nothing again.
  ASSERT_EQ(Run(std::string("wait-ready\nwait-map\nwait 1\nclick-widget ") + kStarChestButton +
                "\nwait-window ChestStarClose\nkey back\nwait-no-window ChestStarClose\nquit\n"),
            0)
      << out;
  saved = Saved();
  EXPECT_EQ(saved.psc[0].open_count(), 1);
  EXPECT_EQ(Items(saved).at(PlayerItemType::wild), granted.at(PlayerItemType::wild));
}

// A completed location: the play button opens the treasures; a treasure level won by clicks comes back
// to the series with its win played, and a loss after that win draws a new series.
TEST_F(LoopEndToEndTest, ATreasureWinComesBackAnimatedAndALossAfterItDrawsANewSeries) {
  WriteTreasureLevels();
  WritePlayer(0, 0, true);
  const std::string play = "click-widget MainPanel(Clone)/Bottom/Container/ButtonPlay|MainPanel/Bottom/Container/ButtonPlay\n";
  ASSERT_EQ(Run("wait-ready\nwait-map\nwait 1\n" + play + "wait-window Treasures\nwait 1\n" + 
                "click-widget Treasures(Clone)/ButtonPlay\nwait-playing\nplay-level\nleave-result\n"
                "wait-window Treasures\nwait 2.5\n" + Shot("treasures-one-win.png") + "quit\n"),
            0)
      << out;
  WrapData saved = Saved();
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].trwincount(), 1);
  EXPECT_EQ(saved.pg[0].trlosecount(), 0);
  const int32_t series[] = {saved.pg[0].trlevel1index(), saved.pg[0].trlevel2index(), saved.pg[0].trlevel3index()};

  ASSERT_EQ(Run("wait-ready\nwait-map\nwait 1\n" + play + "wait-window Treasures\nwait 1\n" +
                "click-widget Treasures(Clone)/ButtonPlay\nwait-playing\ngive-up\nleave-result\n"
                "wait-window Treasures\nwait 2.5\nquit\n"),
            0)
      << out;
  saved = Saved();
  EXPECT_EQ(saved.pg[0].trwincount(), 0);
  EXPECT_EQ(saved.pg[0].trlosecount(), 0);
  EXPECT_EQ(saved.pg[0].trlevel1star(), 0);
  for (int32_t i : {saved.pg[0].trlevel1index(), saved.pg[0].trlevel2index(), saved.pg[0].trlevel3index()})
    EXPECT_TRUE(std::find(std::begin(series), std::end(series), i) == std::end(series)) << "a new series: " << i;
}

}  // namespace
