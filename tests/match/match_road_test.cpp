// The road through the levels (until the map exists): the player's current level starts once
// start-up is done, a win leads through the level end and its result window to the next level, a
// loss through the lose window back to the same level; a level that does not load stops the road.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/stubs/StubSystems.h"
#include "match/flow/MatchRoad.h"
#include "match/flow/MatchWindows.h"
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

}  // namespace
}  // namespace matchtest
