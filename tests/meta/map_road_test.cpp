// The road through the levels from the map: the first levels open as soon as the map is shown and
// follow one another; later ones start from the map's play button; a win leads through the level end
// and its result window back to the map, a loss through the lose window; a level that does not load
// is refunded and the map stays.
#include <gtest/gtest.h>

#include "framework/windows/WndParkedTypes.h"

#include "engine/core/Log.h"
#include "game/stubs/StubSystems.h"
#include "match/flow/MatchWindows.h"
#include "meta/location/LocationProcessing.h"
#include "meta/map/MainLocation.h"
#include "meta/windows/LocationWindows.h"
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
      if (auto* l = dynamic_cast<LocationProcessing*>(WorldMgr::Instance()->GetSystems()->GetSystem(i))) road = &l->start;
    ASSERT_NE(road, nullptr);
    events->AddReceiver(nullptr, EventMsgType::GameStart, [this](engine::GameObject*, const std::any&) { ++starts; });
  }
  void Open() { ASSERT_TRUE(OpenMap()); }
  // The map is idle and the player presses its play button.
  void Play() {
    events->AddSender(nullptr, EventMsgType::StartLocationInteractive);
    auto idle = [&] {
      return !match->IsGameStarted() && world->GetFilter<ShowGameComponent>().IsEmpty() && !wnd->IsAnyActWndExists() &&
             wnd->GetActiveWndType() == WndType::none && !wnd->IsWndActiveExists(WndType::tips) &&
             !loc->IsToPointScroll() && !loc->IsCheckAftrePlay() &&
             world->GetFilter<StartBtnPlayMainPanel>().IsEmpty();  // the button's activation has played
    };
    // Whatever the map opens first (a tip, a result's stars) the player closes.
    for (int i = 0; i < 40 && !idle(); ++i) {
      Frame(15);
      if (idle()) break;
      for (WndType t : {WndType::tips, WndType::dialog, WndType::window})
        if (wnd->IsWndActiveExists(t)) wnd->CloseShowWnd(t);
    }
    ASSERT_TRUE(idle());
    MainPanel* panel = wnd->GetWindowObj<MainPanel>();
    ASSERT_NE(panel, nullptr);
    panel->OnPlayFist();
  }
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
  LocationStart* road = nullptr;
  int starts = 0;
};

TEST_F(MatchRoadTest, NothingStartsBeforeStartUpIsDone) {
  LocationStart::isStartupDone = [] { return false; };
  Frame(120);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(loc->GetCurrentLocObj(), nullptr);
  EXPECT_EQ(starts, 0);
}

TEST_F(MatchRoadTest, AFreshPlayerWinsLevelOneAndGoesOnToLevelTwo) {
  const int32_t coins = Coins();
  Open();
  ASSERT_TRUE(UntilPlaying(1));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(Coins(), coins) << "the first levels are free";
  // The location's level table gave the match its coin budget.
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
  Play();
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
  EXPECT_EQ(starts, 1) << "nothing starts while the lose window is up";
  lose->OnBtnQuit();  // its quit leaves the level; nothing else closes it
  Play();
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(Coins(), afterLoss - price) << "the replay is paid again";
}

TEST_F(MatchRoadTest, APlayerShortOfCoinsPlaysAgainThroughTheFreeCoins) {
  data->SetPlayerLevelIndex(5);
  WriteLevel(6, RowLevel(2, 1));
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  data->SetFreeCoinsStarted();
  Open();
  Play();
  MainPanel* panel = wnd->GetWindowObj<MainPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->plays, 0) << "refused for coins";
  Frame(10);
  EXPECT_TRUE(world->GetFilter<ShowGameComponent>().IsEmpty());
  ASSERT_GE(data->GetCostFreeCoinsLevel(), data->GetCostLevel());
  panel->OnFreeCoins();
  ASSERT_TRUE(Until([&] { return !wnd->IsCoinsToMainPanel(); }));
  Play();  // the tip the first free coins open is closed first
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(Coins(), data->GetCostFreeCoinsLevel() - data->GetCostLevel());
}

// A level without a file, and one whose file does not read: the start is called off, what it paid
// comes back and the map stays.
TEST_F(MatchRoadTest, ALevelThatDoesNotLoadIsRefundedAndTheMapStays) {
  data->SetPlayerLevelIndex(5);
  std::ofstream(dir / "res" / "Levels" / "gl_0006.json") << "{ not a level";
  engine::Resources::Rescan();
  const int32_t price = data->GetCostLevel();
  data->SetPlayerItemCount(PlayerItemType::coins, 2 * price);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  engine::LogCapture cap;
  Open();
  Play();
  Frame(240);
  EXPECT_FALSE(match->IsGame());
  EXPECT_EQ(world->GetFilter<ShowGameComponent>().Count(), 0);
  EXPECT_EQ(Coins(), 2 * price) << "the price of a start that never dealt comes back";
  EXPECT_TRUE(cap.Contains("start cancelled"));
  EXPECT_NE(loc->GetCurrentLocObj<MainLocation>(), nullptr);
}

// A chosen level whose file is a link to nothing is refused by name; no level is dealt.
TEST_F(MatchRoadTest, ALevelFileThatIsALinkToNoFileIsNamedAsRefused) {
  data->SetPlayerLevelIndex(8);  // past the first levels, which open by themselves
  fs::create_symlink(dir / "nowhere" / "gl_0009.json", dir / "res" / "Levels" / "gl_0009.json");
  engine::Resources::Rescan();
  engine::LogCapture cap;
  road->trialLevel = 9;
  Open();
  Frame(120);
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(match->IsGame());
  EXPECT_TRUE(cap.Contains("map: the level file [Levels/gl_0009] is a symbolic link to")) << cap.Lines().size();
  EXPECT_TRUE(cap.Contains("which is no readable file; refused"));
  EXPECT_NE(loc->GetCurrentLocObj<MainLocation>(), nullptr);
}

// A chosen level (the game's --level) is dealt from the map once it is shown, as a trial: free, and
// neither its win nor its loss books anything; the map stays the player's.
TEST_F(MatchRoadTest, AChosenLevelIsATrialDealtFromTheMap) {
  data->SetPlayerLevelIndex(5);
  WriteLevel(6, RowLevel(2, 1));
  WriteLevel(21, RowLevel(2, 1));
  const int32_t price = data->GetCostLevel();
  data->SetPlayerItemCount(PlayerItemType::coins, 2 * price);
  data->SetPlayerItemCount(PlayerItemType::free, 0);
  const int32_t stars = data->GetPlayerItemCount(PlayerItemType::star);
  const int32_t loses = data->GetPlayerLevelLose();
  road->trialLevel = 21;
  Open();
  ASSERT_TRUE(UntilPlaying(21));
  EXPECT_TRUE(match->GetGameStart()->starteditonly);
  EXPECT_EQ(Coins(), 2 * price) << "a trial is free";
  for (int32_t id : {1, 2}) match->OnCardTap(id);
  ASSERT_TRUE(Until([&] { return Shown<LevelComplete>("LevelComplete") != nullptr; }, 1200));
  EXPECT_EQ(data->GetPlayerLevelIndex(), 5) << "the trial's win moves nobody";
  EXPECT_EQ(Coins(), 2 * price);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star), stars);
  EXPECT_EQ(data->GetPlayerLevelLose(), loses);
  Shown<LevelComplete>("LevelComplete")->CloseWindow();
  Play();
  ASSERT_TRUE(UntilPlaying(6));
  EXPECT_EQ(Coins(), price) << "the player's own level is paid";
}

// The level table names each row with its game-wide level: a level's coin value is its row in the
// live location's table, and a level of another location has none.
TEST_F(MatchRoadTest, ALevelsBudgetIsItsRowInItsLocationsTable) {
  std::ofstream(dir / "res" / "Tables" / "Loc03" / "_Level.csv") << "id,cost\n41,460\n42,470\n43,480\n";
  std::ofstream(dir / "res" / "Tables" / "Loc04" / "_Level.csv") << "cost\n10\n20\n";  // rows without level ids
  engine::Resources::Rescan();
  loc->StartLoadCSVLevels(LocType::Loc03);
  ASSERT_TRUE(Until([&] { return loc->GetLevelCoinsCount(41) > 0; }));
  for (auto [level, cost] : {std::pair{41, 460}, {43, 480}, {44, 0}, {1, 0}, {2, 0}, {0, 0}, {-1, 0}})
    EXPECT_EQ(loc->GetLevelCoinsCount(level), cost) << level;
  EXPECT_EQ(loc->GetLevelRow(42), 1);
  // A table that names no levels counts its rows from level 1.
  loc->StartLoadCSVLevels(LocType::Loc04);
  ASSERT_TRUE(Until([&] { return loc->GetLevelCoinsCount(1) > 0; }));
  for (auto [level, cost] : {std::pair{1, 10}, {2, 20}, {3, 0}, {0, 0}}) EXPECT_EQ(loc->GetLevelCoinsCount(level), cost) << level;
}

}  // namespace
}  // namespace matchtest
