// The shipped first levels as a new player meets them: from a fresh data folder the road deals level
// 1, the input script plays it with the mouse to its end as a player would (cards, the deck, the
// plus-five booster or giving up when stuck), leaves the result window and plays what the road deals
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

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

namespace {

std::string SourceResources() { return std::string(CARDGAME_SOURCE_DIR) + "/resources"; }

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

class RoadEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cardgame_road_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    engine::Application::SetResourcesPath(SourceResources());
    if (!HasFailure()) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  }
  fs::path dir;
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
  ASSERT_EQ(played.size(), 2u) << out;
  EXPECT_EQ(played[0].level, 1);
  EXPECT_EQ(played[1].level, played[0].outcome == "won" ? 2 : 1) << "the next level after a win, else the same";
  int wins = 0, losses = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    const Played& p = played[i];
    wins += p.outcome == "won";
    losses += p.outcome == "lost";
    // The purse changes by what the level end books and what was spent in the level, nothing else; a
    // level left stuck (the first levels have no end game) books nothing.
    EXPECT_EQ(p.after, p.before - p.spent + p.credited) << "level " << p.level << " " << p.outcome;
    EXPECT_GE(p.credited, 0);
    if (p.outcome == "abandoned") EXPECT_LE(p.level, 3) << "from level 4 on a stuck player can end the game";
    // The first levels are free: the next deal starts with the purse the last one left.
    if (i > 0) {
      EXPECT_EQ(p.before, played[i - 1].after) << "level " << p.level << " took coins at its start";
    }
  }

  Cipher::ResetForTests();
  ASSERT_TRUE(Cipher::LoadSettings(SourceResources()));
  LocalLoadFileJobItem<WrapData> load;
  load.path = data + "/player.data";
  load.Init();
  load.DoWork();
  ASSERT_TRUE(load.success) << load.error;
  ASSERT_TRUE(load.data);
  ASSERT_FALSE(load.data->pg.empty());
  const auto& g = load.data->pg[0];
  EXPECT_EQ(g.level_index(), wins) << "one level further for each win";
  EXPECT_EQ(g.pwincount(), wins);
  EXPECT_EQ(g.plosecount(), losses);
  int32_t coins = -1;
  for (const auto& item : load.data->pi)
    if (item.playerType() == PlayerItemType::coins) coins = item.count();
  EXPECT_EQ(coins, played.back().after) << "the saved purse is the one the game showed last";
}

}  // namespace
