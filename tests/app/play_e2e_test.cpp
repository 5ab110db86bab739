// The game as ./play starts it, in the real window drawn offscreen: from a fresh data folder a level
// is dealt, played with mouse clicks on its cards, ends with the result window, whose button leads to
// the next level; the player file written on the way holds the win and the coins.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "app/Options.h"
#include "app/Window.h"
#include "data/local/Cipher.h"
#include "data/local/LocalFileJobs.h"
#include "data/local/LocalSaveData.h"
#include "data/records/WrapData.h"
#include "engine/device/Application.h"
#include "field/records/LevelData.h"
#include "match/MatchMgr.h"
#include "tests/app/GameRun.h"

namespace fs = std::filesystem;
using Velk::Utilites::PlayerItemType;

namespace {

using testplayer::SourceResources;

CellData Card(int32_t id, SuitType s, CardType c, StartCardPlace pl, float x, float y, int32_t d) {
  CellData cell;
  cell.id = id;
  cell.s = static_cast<int32_t>(s);
  cell.c = static_cast<int32_t>(c);
  cell.pl = static_cast<int32_t>(pl);
  cell.x = x;
  cell.y = y;
  cell.d = d;
  return cell;
}

// Four open cards 6, 7, 8, 9 in a row over a 5 in the hand, two deck cards left to turn into coins.
GameWrapData RunOfFour() {
  GameWrapData d;
  const CardType ranks[] = {CardType::c_6, CardType::c_7, CardType::c_8, CardType::c_9};
  for (int32_t i = 0; i < 4; ++i)
    d.carr.push_back(Card(i + 1, i % 2 ? SuitType::spades : SuitType::heart, ranks[i], StartCardPlace::field,
                          -270.0f + 180.0f * static_cast<float>(i), 150.0f, 1));
  d.carr.push_back(Card(5, SuitType::clubs, CardType::c_5, StartCardPlace::hand, 0.0f, -600.0f, 1));
  d.carr.push_back(Card(6, SuitType::diamonds, CardType::c_k, StartCardPlace::add_deck, 0.0f, 0.0f, 100));
  d.carr.push_back(Card(7, SuitType::diamonds, CardType::c_k, StartCardPlace::add_deck, 0.0f, 0.0f, 99));
  return d;
}

// A second level to go on to: two cards over an ace, and a third playable one lying under the
// console's top bar, where a click belongs to the console.
GameWrapData Pair() {
  GameWrapData d;
  d.carr.push_back(Card(1, SuitType::heart, CardType::c_2, StartCardPlace::field, -100.0f, 150.0f, 1));
  d.carr.push_back(Card(2, SuitType::heart, CardType::c_3, StartCardPlace::field, 100.0f, 150.0f, 1));
  d.carr.push_back(Card(4, SuitType::diamonds, CardType::c_2, StartCardPlace::field, 0.0f, 700.0f, 1));
  d.carr.push_back(Card(3, SuitType::spades, CardType::c_a, StartCardPlace::hand, 0.0f, -600.0f, 1));
  return d;
}

void WriteLevel(const fs::path& res, int32_t num, GameWrapData level) {
  std::string text, error;
  ASSERT_TRUE(LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error)) << error;
  std::ofstream(res / "Levels" / (Velk::Utilites::MatchMgr::GetLevelName(num) + ".json"), std::ios::binary) << text;
}

// Distinct colours of a PNG (0 when it does not load).
size_t Colours(const std::string& png) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return 0;
  std::set<uint32_t> seen;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) seen.insert(row[x]);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return seen.size();
}

class PlayEndToEndTest : public testplayer::GameRunTest {
 protected:
  PlayEndToEndTest() : GameRunTest("play_e2e") {}
  void SetUp() override {
    GameRunTest::SetUp();
    // The project's content with the fixture's levels in place of the game's.
    testplayer::CopyContentWithoutLevels(dir / "res");
    WriteLevel(dir / "res", 1, RunOfFour());
    WriteLevel(dir / "res", 2, Pair());
  }
};

TEST_F(PlayEndToEndTest, ALevelIsPlayedWithTheMouseToItsEndAndTheNextLevelStarts) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  const std::string console = (dir / "console.png").string();
  const std::string levelEnd = (dir / "levelend.png").string();
  const std::string script = (dir / "play.txt").string();
  std::ofstream(script) << "wait-ready\n"
                           "wait-level 1\n"
                           "wait 0.5\n"
                           "click-card 1     # the 6 on the 5\n"
                           "wait 0.6\n"
                           "click-card 2\n"
                           "wait 0.8\n"
                           "screenshot " << console << "\n"
                           "click-card 3\n"
                           "wait 0.6\n"
                           "click-card 4     # the field is clear\n"
                           "wait-window LevelComplete\n"
                           "wait 0.3\n"
                           "screenshot " << levelEnd << "\n"
                           "click-widget LevelComplete(Clone)/Close\n"
                           "wait-level 2\n"
                           "wait 0.5\n"
                           "click-card 4     # under the console's top bar: the console's click\n"
                           "wait 0.6\n"
                           "expect-cards 3\n"
                           "click-card 1\n"
                           "wait 0.6\n"
                           "expect-cards 2\n"
                           "quit\n";
  const std::string data = (dir / "data").string();
  // main() applies these before it runs the window.
  engine::Application::SetPersistentDataPath(data);
  engine::Application::SetResourcesPath((dir / "res").string());
  engine::Application::SetHeadless(false);
  ASSERT_EQ(RunWindowed(ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", (dir / "res").string(),
                                          "--input-script", script})),
            0);

  // Both pictures show a game, not an empty frame.
  EXPECT_GT(Colours(console), 64u);
  EXPECT_GT(Colours(levelEnd), 64u);

  // The player file, read back through the data layer's own loader.
  const WrapData player = testplayer::LoadPlayer((dir / "res").string(), data);
  ASSERT_FALSE(player.pg.empty());
  EXPECT_EQ(player.pg[0].level_index(), 1) << "level 1 won, level 2 is next";
  const int32_t coins = testplayer::Coins(player);
  // The deck's two cards and the cleared field were paid in coins.
  EXPECT_GT(coins, 0);
}

// --level deals the chosen level first, as a trial: won to its end it books nothing, the player's own
// level 1 follows, and the player file written on the way still names level 1 as the player's level.
TEST_F(PlayEndToEndTest, TheLevelOptionDealsTheChosenLevelFirstAndLeavesTheProgress) {
  if (SDL_VideoInit("offscreen") != 0) GTEST_SKIP() << "SDL has no offscreen video driver: " << SDL_GetError();
  SDL_VideoQuit();
  WriteLevel(dir / "res", 3, RunOfFour());
  const std::string script = (dir / "level.txt").string();
  std::ofstream(script) << "wait-ready\n"
                           "wait-level 3\n"
                           "wait 0.5\n"
                           "click-card 1\n"
                           "wait 0.6\n"
                           "click-card 2\n"
                           "wait 0.8\n"
                           "click-card 3\n"
                           "wait 0.6\n"
                           "click-card 4\n"
                           "wait-window LevelComplete\n"
                           "wait 0.3\n"
                           "click-widget LevelComplete(Clone)/Close\n"
                           "wait-level 1\n"
                           "quit\n";
  const std::string data = (dir / "data").string();
  engine::Application::SetPersistentDataPath(data);
  engine::Application::SetResourcesPath((dir / "res").string());
  engine::Application::SetHeadless(false);
  const GameOptions opt = ParseGameOptions({"--offscreen", "--data-dir", data, "--resources", (dir / "res").string(),
                                            "--input-script", script, "--level", "3"});
  ASSERT_EQ(ApplyFirstLevel(opt), "");
  ASSERT_EQ(RunWindowed(opt), 0);

  const WrapData player = testplayer::LoadPlayer((dir / "res").string(), data);
  ASSERT_FALSE(player.pg.empty());
  EXPECT_EQ(player.pg[0].level_index(), 0) << "level 1 is still the player's level";
  EXPECT_EQ(player.pg[0].pwincount(), 0) << "the trial's win is not counted";
}

}  // namespace
