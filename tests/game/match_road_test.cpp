// The road through the levels (until the map exists): the player's current level starts once
// start-up is done, a win leads through the level end and its result window to the next level, a
// loss through the lose window back to the same level; a level that does not load stops the road.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/stubs/StubSystems.h"
#include "game/stubs/MatchRoad.h"
#include "match/flow/MatchWindows.h"
#include "windows/LevelComplete.h"
#include "windows/LevelLose.h"
#include "tests/match/match_fixture.h"

namespace matchtest {
namespace {

class MatchRoadTest : public MatchWorldTest {
 protected:
  void SetUp() override {
    MatchWorldTest::SetUp();
    for (int i = 0; i < WorldMgr::Instance()->GetSystems()->Count(); ++i)
      if (auto* l = dynamic_cast<LocationProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) road = l->road.get();
    ASSERT_NE(road, nullptr);
  }
  // The road waits for start-up; the fixture has no start-up object, so it is declared done here.
  void Open() { road->isStartupDone = [] { return true; }; }
  bool UntilPlaying(int32_t level) {
    return Until([&] {
      GameComponent* gs = match->GetGameStart();
      return gs && gs->play_level_num == level && !match->IsGameShowInProgress() &&
             world->GetFilter<ShowGameComponent>().IsEmpty();
    });
  }
  // The window of that class once it has finished opening (only then does it close).
  template <class W>
  W* Shown(const char* name) {
    auto* w = dynamic_cast<W*>(wnd->GetWindowObj(std::string(name)));
    return w && w->canClose ? w : nullptr;
  }
  MatchRoad* road = nullptr;
};

TEST_F(MatchRoadTest, NothingStartsBeforeStartUpIsDone) {
  road->isStartupDone = [] { return false; };
  Frame(120);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(road->starts, 0);
}

TEST_F(MatchRoadTest, AFreshPlayerWinsLevelOneAndGoesOnToLevelTwo) {
  const int32_t coins = Coins();
  Open();
  ASSERT_TRUE(UntilPlaying(1));
  EXPECT_EQ(road->starts, 1);
  EXPECT_EQ(Coins(), coins) << "the first levels are free";
  // The location's level table gave the match its coin budget.
  EXPECT_TRUE(loc->IsLocationTablesLoaded());
  EXPECT_EQ(match->GetGameStart()->level_total_coins, loc->GetLevelCoinsCount(1));
  EXPECT_GT(loc->GetLevelCoinsCount(1), 0);

  // Ace in hand: 2, 3 and 4 clear the field.
  for (int32_t id : {1, 2, 3}) match->OnCardTap(id);
  EXPECT_EQ(match->taplog.size(), 3u);
  ASSERT_TRUE(Until([&] { return Shown<LevelComplete>("LevelComplete") != nullptr; }, 1200));
  // The level end booked the win before the exit opened the result.
  EXPECT_EQ(data->GetPlayerLevelIndex(), 1);
  EXPECT_GT(Coins(), coins);
  const int32_t afterWin = Coins();
  Shown<LevelComplete>("LevelComplete")->CloseWindow();
  states.clear();
  ASSERT_TRUE(UntilPlaying(2)) << ::testing::PrintToString(states);
  EXPECT_EQ(match->GetFieldInfo()->GetFieldCardCount(), 4);
  EXPECT_EQ(Coins(), afterWin);
  // The level end's timers and the quick-complete marker went with the first match.
  EXPECT_EQ(world->GetFilter<QuickGameCompleteComponent>().Count(), 0);
}

TEST_F(MatchRoadTest, ALossGoesThroughTheLoseWindowBackToTheSameLevel) {
  data->SetPlayerLevelIndex(5);  // past the free first levels
  WriteLevel(6, RowLevel(2, 1));
  const int32_t price = data->GetCostLevel();
  data->SetPlayerItemCount(PlayerItemType::coins, 3 * price);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Open();
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(Coins(), 2 * price);
  // The player quits the level: the field announces the loss at once.
  match->GetFieldInfo()->CreateGameLose(0.0f);
  ASSERT_TRUE(Until([&] { return Shown<LevelLose>("LevelLose") != nullptr && wnd->IsActiveWindow(); }));
  LevelLose* lose = Shown<LevelLose>("LevelLose");
  EXPECT_EQ(lose->play_level_num, 6);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5);
  const int32_t afterLoss = Coins();  // the loss pays its small reward
  Frame(30);
  EXPECT_EQ(road->starts, 1) << "nothing starts while the lose window is up";
  lose->OnBtnQuit();  // its quit leaves the level; nothing else closes it
  ASSERT_TRUE(Until([&] { return road->starts == 2; }));
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(road->lastStartedLevel, 6);
  EXPECT_EQ(Coins(), afterLoss - price) << "the replay is paid again";
}

TEST_F(MatchRoadTest, APlayerShortOfCoinsStillPlays) {
  data->SetPlayerLevelIndex(5);
  WriteLevel(6, RowLevel(2, 1));
  data->SetPlayerItemCount(PlayerItemType::coins, data->GetCostLevel() - 1);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  Open();
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(Coins(), data->GetCostLevel() - 1);
}

// Past the last level file, and with a level file that does not read, nothing is started again and
// again, and nothing the start paid is lost.
TEST_F(MatchRoadTest, NoLevelFileStopsTheRoad) {
  data->SetPlayerLevelIndex(8);  // level 9 has no file
  engine::LogCapture cap;
  Open();
  EXPECT_TRUE(Until([&] { return road->finished; }));
  EXPECT_EQ(road->starts, 0);
  EXPECT_FALSE(match->IsGame());
  EXPECT_TRUE(cap.Contains("every level has been played"));
}

TEST_F(MatchRoadTest, ABrokenLevelFileIsRefundedAndNotRetried) {
  data->SetPlayerLevelIndex(5);
  std::ofstream(dir / "res" / "Levels" / "gl_0006.json") << "{ not a level";
  engine::Resources::Rescan();
  const int32_t price = data->GetCostLevel();
  data->SetPlayerItemCount(PlayerItemType::coins, 2 * price);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  engine::LogCapture cap;
  Open();
  ASSERT_TRUE(Until([&] { return road->finished; }));
  EXPECT_EQ(road->starts, 1);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<ShowGameComponent>().Count(), 0);
  EXPECT_EQ(Coins(), 2 * price) << "the price of a start that never dealt comes back";
  EXPECT_TRUE(cap.Contains("start cancelled"));
}

// A chosen first level (the game's --level) is dealt before the player's own, with the coin budget of
// the location that holds it, as a trial: free, and its win books nothing; the player's level follows
// with its own location's budget and price.
TEST_F(MatchRoadTest, AChosenLevelIsATrialBeforeThePlayersOwnLevel) {
  data->SetPlayerLevelIndex(5);  // past the free first levels: the player's level 6 has a price
  WriteLevel(6, RowLevel(2, 1));
  WriteLevel(21, RowLevel(2, 1));  // the first level of the second location
  std::ofstream(dir / "res" / "Tables" / "Loc02" / "_Level.csv") << "id,cost\n21,345\n22,350\n";
  engine::Resources::Rescan();
  const int32_t price = data->GetCostLevel();
  data->SetPlayerItemCount(PlayerItemType::coins, 2 * price);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  const int32_t stars = data->GetPlayerItemCount(PlayerItemType::star);
  road->chosenLevel = 21;
  Open();
  ASSERT_TRUE(UntilPlaying(21));
  EXPECT_EQ(match->GetGameStart()->level_total_coins, 345) << "the budget of its own location";
  EXPECT_EQ(loc->GetTablesLoc(), LocType::Loc01) << "the player's location is read again for what follows";
  EXPECT_EQ(Coins(), 2 * price) << "a trial is free";
  for (int32_t id : {1, 2}) match->OnCardTap(id);
  ASSERT_TRUE(Until([&] { return Shown<LevelComplete>("LevelComplete") != nullptr; }, 1200));
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5) << "the trial's win moves nobody";
  EXPECT_EQ(Coins(), 2 * price);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star), stars);
  Shown<LevelComplete>("LevelComplete")->CloseWindow();
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(road->starts, 2);
  EXPECT_EQ(loc->GetTablesLoc(), LocType::Loc01);
  EXPECT_EQ(match->GetGameStart()->level_total_coins, loc->GetLevelCoinsCount(6));
  EXPECT_GT(loc->GetLevelCoinsCount(6), 0);
  EXPECT_EQ(Coins(), price) << "the player's own level is paid";
}

// A lost trial books nothing either: no lose counted, no reward paid, the player's level untouched.
TEST_F(MatchRoadTest, ALostTrialBooksNothing) {
  data->SetPlayerLevelIndex(5);
  WriteLevel(6, RowLevel(2, 1));
  WriteLevel(21, RowLevel(2, 1));
  engine::Resources::Rescan();
  data->SetPlayerItemCount(PlayerItemType::coins, 500);
  const int32_t loses = data->GetPlayerLevelLose();
  road->chosenLevel = 21;
  Open();
  ASSERT_TRUE(UntilPlaying(21));
  match->GetFieldInfo()->CreateGameLose(0.0f);
  ASSERT_TRUE(Until([&] { return Shown<LevelLose>("LevelLose") != nullptr; }));
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(data->GetPlayerLevelLose(), loses);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5);
}

// The chosen level without a file, and the chosen level that is the player's own, both give the
// normal start of the player's level: paid when it costs, booked when won.
TEST_F(MatchRoadTest, AChosenLevelThatIsNoTrialGivesTheNormalStart) {
  struct Case {
    int32_t chosen;
    const char* log;
  };
  for (const Case c : {Case{150, "no level file [Levels/gl_0150] for the chosen level 150"}, Case{1, ""}}) {
    SCOPED_TRACE(c.chosen);
    engine::LogCapture cap;
    road->chosenLevel = c.chosen;
    Open();
    ASSERT_TRUE(UntilPlaying(1));
    EXPECT_EQ(loc->GetTablesLoc(), LocType::Loc01);
    EXPECT_EQ(match->GetGameStart()->level_total_coins, loc->GetLevelCoinsCount(1));
    EXPECT_FALSE(match->GetGameStart()->starteditonly);
    if (*c.log) {
      EXPECT_TRUE(cap.Contains(c.log));
    }
    match->GetFieldInfo()->CreateGameLose(0.0f);  // leave it for the next case
    ASSERT_TRUE(Until([&] { return Shown<LevelLose>("LevelLose") != nullptr; }));
    Shown<LevelLose>("LevelLose")->OnBtnQuit();
    ASSERT_TRUE(Until([&] { return !match->IsGame() && world->GetFilter<ExitGameComponent>().IsEmpty(); }));
  }
}

// The level table names each row with its game-wide level: a level's budget is its row within its
// own location, and a level of another location has none.
TEST_F(MatchRoadTest, ALevelsBudgetIsItsRowInItsLocationsTable) {
  std::ofstream(dir / "res" / "Tables" / "Loc03" / "_Level.csv") << "id,cost\n41,460\n42,470\n43,480\n";
  std::ofstream(dir / "res" / "Tables" / "Loc04" / "_Level.csv") << "cost\n10\n20\n";  // rows without level ids
  engine::Resources::Rescan();
  loc->StartLoadLocationTables(LocType::Loc03);
  ASSERT_TRUE(Until([&] { return loc->IsLocationTablesLoaded(); }));
  for (auto [level, cost] : {std::pair{41, 460}, {43, 480}, {44, 0}, {1, 0}, {2, 0}, {0, 0}, {-1, 0}})
    EXPECT_EQ(loc->GetLevelCoinsCount(level), cost) << level;
  EXPECT_EQ(loc->GetLevelRow(42), 1);
  // A table that names no levels counts its rows from level 1.
  loc->StartLoadLocationTables(LocType::Loc04);
  ASSERT_TRUE(Until([&] { return loc->IsLocationTablesLoaded(); }));
  for (auto [level, cost] : {std::pair{1, 10}, {2, 20}, {3, 0}, {0, 0}}) EXPECT_EQ(loc->GetLevelCoinsCount(level), cost) << level;
}

}  // namespace
}  // namespace matchtest
