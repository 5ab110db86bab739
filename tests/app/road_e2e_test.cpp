// The shipped first levels as a new player meets them: from a fresh data folder the map opens level
// 1, the input script plays it with the mouse to its end as a player would (cards, the deck, the
// plus-five booster or giving up when stuck), leaves the result window and plays what the map deals
// next. The player file written on the way must hold exactly what was played and paid.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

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
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

namespace {

using testplayer::SourceResources;

// One "game: level N won|lost|abandoned ..." line of the input script.
struct Played {
  int level = 0;
  std::string outcome;
  int before = 0, after = 0, credited = 0, spent = 0;
};

std::vector<Played> ParsePlayed(const std::string& out) {
  static const std::regex line(
      R"(game: level (\d+) (won|lost|abandoned)[^\n]*?coins (-?\d+) -> (-?\d+)(?:, credited (-?\d+), spent (-?\d+))?)");
  std::vector<Played> played;
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
    const std::smatch& m = *it;
    auto num = [&m](int i) { return m[i].matched ? std::stoi(m[i]) : 0; };
    played.push_back({num(1), m[2], num(3), num(4), num(5), num(6)});
  }
  return played;
}

using testplayer::Coins;
using testplayer::LoadPlayer;

class RoadEndToEndTest : public testplayer::GameRunTest {
 protected:
  RoadEndToEndTest() : GameRunTest("road_e2e") {}
};

TEST_F(RoadEndToEndTest, TheFirstTwoDealsArePlayedToTheirEndAndThePlayerFileHoldsWhatWasPlayed) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  const std::string script = (dir / "road.txt").string();
  std::ofstream(script) << "wait-ready\n"
                           "wait-level 1\n"
                           "play-level\n"
                           "leave-result\n"
                           "wait-playing   # level 2 after a win, level 1 again after a loss\n"
                           "play-level\n"
                           "quit\n";
  const std::string data = (dir / "data").string();
  engine::Application::SetPersistentDataPath(data);
  engine::Application::SetResourcesPath(SourceResources());
  engine::Application::SetHeadless(false);
  ::testing::internal::CaptureStdout();
  const int rc = RunWindowed(
      ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", SourceResources(), "--input-script", script}));
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

  const std::vector<Played> played = ParsePlayed(out);
  // Both deals are played to their end: a player stuck in the first levels without the coins for five
  // more cards ends the game and loses, never stays stuck.
  ASSERT_EQ(played.size(), 2u) << out;
  EXPECT_EQ(played[0].level, 1);
  EXPECT_EQ(played[1].level, played[0].outcome == "won" ? 2 : 1) << "the next level after a win, else the same";
  int wins = 0, losses = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    const Played& p = played[i];
    wins += p.outcome == "won";
    losses += p.outcome == "lost";
    // The purse changes by what the level end books and what was spent in the level, nothing else.
    EXPECT_NE(p.outcome, "abandoned") << "level " << p.level << " left the player stuck";
    EXPECT_EQ(p.after, p.before - p.spent + p.credited) << "level " << p.level << " " << p.outcome;
    EXPECT_GE(p.credited, 0);
    // The first levels are free: the next deal starts with the purse the last one left.
    if (i > 0) {
      EXPECT_EQ(p.before, played[i - 1].after) << "level " << p.level << " took coins at its start";
    }
  }

  if (!fs::exists(data + "/player.data")) {
    EXPECT_EQ(wins + losses, 0) << "a booked level end saves the player file";
    return;
  }
  const WrapData saved = LoadPlayer(SourceResources(), data);
  ASSERT_FALSE(saved.pg.empty());
  const auto& g = saved.pg[0];
  EXPECT_EQ(g.level_index(), wins) << "one level further for each win";
  EXPECT_EQ(g.pwincount(), wins);
  EXPECT_EQ(g.level_lose_count(), played.back().outcome == "lost" ? losses : 0) << "losses of the level now current";
  EXPECT_EQ(Coins(saved), played.back().after) << "the saved purse is the one the game showed last";
}

// From the fourth level on a stuck player who cannot pay for five cards ends the game from the
// console; the loss is booked, the lose window is left and the map's play button deals the same level again.
TEST_F(RoadEndToEndTest, AStuckPlayerOfTheFourthLevelEndsTheGameAndTheLossIsBooked) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  const fs::path res = dir / "res";
  testplayer::CopyContentWithoutLevels(res);
  // A 9 over a 2 with one king in the deck: after the draw nothing fits.
  GameWrapData level;
  auto card = [](int32_t id, SuitType su, CardType c, StartCardPlace pl, float y, int32_t d) {
    CellData cell;
    cell.id = id;
    cell.s = static_cast<int32_t>(su);
    cell.c = static_cast<int32_t>(c);
    cell.pl = static_cast<int32_t>(pl);
    cell.y = y;
    cell.d = d;
    return cell;
  };
  level.carr.push_back(card(1, SuitType::heart, CardType::c_9, StartCardPlace::field, 150.0f, 1));
  level.carr.push_back(card(2, SuitType::spades, CardType::c_2, StartCardPlace::hand, -600.0f, 1));
  level.carr.push_back(card(3, SuitType::diamonds, CardType::c_k, StartCardPlace::add_deck, 0.0f, 100));
  std::string text, error;
  ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error)) << error;
  std::ofstream(res / "Levels" / (Velk::Utilites::MatchMgr::GetLevelName(4) + ".json"), std::ios::binary) << text;
  // A player who has won the first three levels and has had the free five cards of the tutorial. The
  // purse pays level 4 twice (the loss pays a little back) but never five more cards.
  const std::string data = (dir / "data").string();
  fs::create_directories(data);
  Cipher::ResetForTests();
  ASSERT_TRUE(Cipher::LoadSettings(res.string()));
  auto player = std::make_shared<WrapData>();
  player->pg.emplace_back();
  player->pg[0].set_level_index(3);
  PlayerItemInfo coins;
  coins.set_playerType(PlayerItemType::coins);
  coins.set_count(120);
  player->pi.push_back(coins);
  player->pg[0].set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));  // no daily bonus due
  player->ct.emplace_back();
  player->ct[0].set_tipsid(12);
  player->ct[0].set_active(true);
  player->ct[0].set_complete(true);
  LocalSaveFileJobItem save;
  save.path = data + "/player.data";
  save.data = player;
  save.encrypt = true;
  save.Execute();
  ASSERT_TRUE(save.success) << save.error;

  const std::string script = (dir / "stuck.txt").string();
  // Level 4 is started from its point on the map; after the loss the map is back and its play button
  // deals the same level again.
  std::ofstream(script) << "wait-ready\nwait-map\nclick-point 4\nwait-level 4\nplay-level\nleave-result\nwait-map\n"
                           "click-widget MainPanel(Clone)/Bottom/Container/ButtonPlay|MainPanel/Bottom/Container/ButtonPlay\nwait-level 4\nquit\n";
  engine::Application::SetPersistentDataPath(data);
  engine::Application::SetResourcesPath(res.string());
  engine::Application::SetHeadless(false);
  ::testing::internal::CaptureStdout();
  const int rc = RunWindowed(
      ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", res.string(), "--input-script", script}));
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_NE(out.find("game: give-up clicks"), std::string::npos) << out;

  const std::vector<Played> played = ParsePlayed(out);
  ASSERT_EQ(played.size(), 1u) << out;
  EXPECT_EQ(played[0].level, 4);
  EXPECT_EQ(played[0].outcome, "lost");
  EXPECT_EQ(played[0].after, played[0].before - played[0].spent + played[0].credited);
  const WrapData saved = LoadPlayer(res.string(), data);
  ASSERT_FALSE(saved.pg.empty());
  EXPECT_EQ(saved.pg[0].level_index(), 3) << "a loss does not move the player on";
  EXPECT_EQ(saved.pg[0].level_lose_count(), 1);
  // The deal from the map's play button paid the level's price again: all the lost deal spent, as the
  // purse bought no cards.
  EXPECT_EQ(played[0].before, 120);
  EXPECT_EQ(Coins(saved), played[0].after - played[0].spent);
}

}  // namespace
