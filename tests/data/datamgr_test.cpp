// The data manager's store and game rules: start values, items, lives and boosters, level progress,
// map records, prices and the challenge.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

// Starts a world for each test without loading the player files, so the tests work on start values
// unless they load or set something themselves.
class DataMgrTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartWorld();
  }
  // Counts the pending refresh requests for one item type; the comparison adds 1 or 0 for each
  // entity in the filter.
  int Refreshes(PlayerItemType t) {
    int n = 0;
    auto& f = world->GetFilter<UIDataRefreshComponent>();
    for (int i = 0; i < f.Count(); ++i) n += f.Get<UIDataRefreshComponent>(i).itemtype == t;
    return n;
  }
  void ClearRefreshes() {
    auto& f = world->GetFilter<UIDataRefreshComponent>();
    // Going from the last entity to the first keeps the indexes still to be visited valid while
    // the filter shrinks.
    for (int i = f.Count() - 1; i >= 0; --i) world->DelEntity(f.GetEntity(i));
  }
};

TEST_F(DataMgrTest, StartValuesAndTheWipe) {
  // The same checks run on a new player and again after the wipe at the end of the first pass, so
  // ClearPlayerData must bring back every start value tested here.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "new player" : "after ClearPlayerData");
    for (auto t : {PlayerItemType::booster1, PlayerItemType::booster2, PlayerItemType::booster3, PlayerItemType::booster4}) {
      EXPECT_TRUE(data->IsLockPlayerItem(t));
      EXPECT_EQ(data->GetPlayerItemCount(t), 0);
    }
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::happy), 5);
    const PlayerGeneralInfo& g = data->GetPlayerGeneralInfo();
    EXPECT_EQ(g.playlocation(), LocType::Loc01);
    EXPECT_EQ(g.bankindex(), -1);
    EXPECT_EQ(g.trwincount(), -1);
    EXPECT_EQ(g.trlevel3index(), -1);
    EXPECT_TRUE(g.mainlist());
    // This must be checked before GetPlayerChallengeInfo is called further down, because that call
    // creates a challenge record when there is none.
    EXPECT_TRUE(data->GetDataTable<PlayerChallengeInfo>().empty());
    // Change things, then wipe.
    data->AddPlayerItem(PlayerItemType::coins, 500);
    data->GetPlayerChallengeInfo();
    data->SetPlayerLevelIndex(20);
    data->ClearPlayerData();
  }
  EXPECT_FALSE(data->IsCanGameCenterConnect());
  data->SetCanGameCenterConnect(true);
  EXPECT_FALSE(data->IsCanGameCenterConnect());
}

TEST_F(DataMgrTest, StoreLookupsAndRegistration) {
  EXPECT_TRUE(data->GetDataTable<PlayerTotalStat>().empty());
  // The call hands back the stored record itself, so the setter changes the table and no second
  // step is needed to put it in.
  data->CreateDataTableItem<PlayerTotalStat>().set_wincount(3);
  EXPECT_EQ(data->GetDataTable<PlayerTotalStat>().size(), 1u);
  // Two records of one key: lookups find the first.
  PlayerItemInfo a, b;
  a.set_playerType(PlayerItemType::coins);
  a.set_count(1);
  b.set_playerType(PlayerItemType::coins);
  b.set_count(2);
  data->AddDataTable<PlayerItemInfo>({a, b});
  // The answer is 1, from the first record: counts of records with the same key are neither summed
  // nor replaced by the later one.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 1);
  // Reading a type never used creates its record.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::honey), 0);
  // Two coins records and the honey record just created make 3. A lookup can therefore change the
  // table, which matters to code that holds references into it or checks its size.
  EXPECT_EQ(data->GetDataTable<PlayerItemInfo>().size(), 3u);
}

TEST_F(DataMgrTest, ItemsAreAddedSpentAndLocked) {
  engine::LogCapture cap;
  struct Step {
    const char* name;
    bool add;
    int32_t count;
    // For an add this is both the argument passed and the refresh expected; for a spend it is only
    // the expectation, as RemovePlayerItem is given no such argument.
    bool refresh;
    int32_t expect;
    bool logsError;
  };
  // Starting from 30 coins each time.
  const Step steps[] = {
      {"add", true, 20, true, 50, false},
      {"add without refresh", true, 20, false, 50, false},
      {"negative add clamps at 0", true, -50, true, 0, true},
      {"spend", false, 10, true, 20, false},
      {"overspend clamps at 0", false, 100, true, 0, false},
      {"negative spend is refused", false, -5, false, 30, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    data->SetPlayerItemCount(PlayerItemType::coins, 30);
    // Refreshes and log lines are cleared after the count is set to 30, so that only what the step
    // itself causes is counted.
    ClearRefreshes();
    cap.Clear();
    if (s.add) data->AddPlayerItem(PlayerItemType::coins, s.count, false, false, s.refresh);
    else data->RemovePlayerItem(PlayerItemType::coins, s.count);
    // The clamped cases differ in their logging. Adding -50 to 30 gives 0 with an error, spending
    // 100 of 30 gives 0 silently, and spending -5 changes nothing and logs an error.
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), s.expect);
    EXPECT_EQ(Refreshes(PlayerItemType::coins), s.refresh ? 1 : 0);
    EXPECT_EQ(cap.Errors().size(), s.logsError ? 1u : 0u);
  }
  // This line is still in the capture because the negative spend is the last step and the log is
  // cleared only at the start of one. Adding a step after it would break this check.
  EXPECT_TRUE(cap.Contains("PlayerData: RemovePlayerItem count for coins < 0"));

  // Lives.
  data->SetPlayerItemCount(PlayerItemType::happy, 4);
  // The limit is 5 lives: 4 is below it, and one more reaches it.
  EXPECT_FALSE(data->IsMaxHappy());
  data->AddPlayerItem(PlayerItemType::happy, 1);
  EXPECT_TRUE(data->IsMaxHappy());
  EXPECT_EQ(DataMgr::GetMaxHappy(), 5);
  // Boosters: counts and locks.
  data->AddPlayerItem(PlayerItemType::wild, 2);
  data->RemovePlayerItem(PlayerItemType::wild, 1);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), 1);
  data->LockPlayerItem(PlayerItemType::wild, true);
  EXPECT_TRUE(data->IsLockPlayerItem(PlayerItemType::wild));
  // Score also goes to the current location.
  data->SetPlayerPlayLoc(LocType::Loc02);
  // The location is set before the score is added, because the 7 points are booked both in the
  // total and under the location current at that moment.
  data->AddPlayerItem(PlayerItemType::score, 7);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::score), 7);
  EXPECT_EQ(data->GetPlayerLocScore(LocType::Loc02), 7);
  // The gift.
  data->gift_count = 40;
  data->SetPlayerItemCount(PlayerItemType::coins, 0);
  data->SetGift();
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 40);
  // Paying the gift also empties its count, so the same 40 coins are not waiting to be paid again.
  EXPECT_EQ(data->GetGiftCount(), 0);
  // Letter case does not matter in item names, and an unknown name gives none instead of failing.
  EXPECT_EQ(DataMgr::StrToPlayerItem("CoInS"), PlayerItemType::coins);
  EXPECT_EQ(DataMgr::StrToPlayerItem("gold"), PlayerItemType::none);
}

TEST_F(DataMgrTest, WinsAndLossesMoveTheLevelIndex) {
  data->AddPlayerLose();
  data->AddPlayerLose();
  data->AddPlayerLevelCoins(120);
  EXPECT_EQ(data->GetPlayerLevelLose(), 2);
  // A win moves the level index from 0 to 1 and clears what was gathered on the level just left,
  // here two losses and 120 coins.
  data->AddPlayerWin(LocType::Loc01, 3);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 1);
  EXPECT_EQ(data->GetPlayerLevelLose(), 0);
  EXPECT_EQ(data->GetPlayerLevelCoins(), 0);
  EXPECT_EQ(data->GetPlayerLocLevelWin(LocType::Loc01), 1);
  EXPECT_EQ(data->GetPlayerErrorLevelNum(), 0);  // off until started
  data->SetPlayerErrorLevelNumToStart();
  data->AddPlayerWin(LocType::Loc01, 1);
  data->AddPlayerWin(LocType::Loc01, 1);
  // The counter begins at 1 when started and goes up by one with each win, so two wins give 3. The
  // win made before the start did not count.
  EXPECT_EQ(data->GetPlayerErrorLevelNum(), 3);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 3);
  // The member form goes by the player's own progress, here level index 3, while the static form
  // goes by the number passed to it.
  EXPECT_FALSE(data->IsCoreGameplay());
  EXPECT_TRUE(DataMgr::IsCoreGameplay(2));

  engine::LogCapture cap;
  // A negative index is not refused: it is stored as 0, and an error is logged.
  data->SetPlayerLevelIndex(-3);
  EXPECT_EQ(data->GetPlayerLevelIndex(), 0);
  EXPECT_TRUE(cap.Contains("DataMgr: SetPlayerLevelIndex index less then 0"));
}

TEST_F(DataMgrTest, MapEntitiesTasksAndFog) {
  const LocType L = LocType::Loc02;
  data->SetPlayerEnityPos(L, 4, 1.5f, -2.0f, 9);
  engine::Vector2 pos;
  int32_t order = 0;
  data->GetPlayerEnityPos(L, 4, pos, order);
  EXPECT_TRUE(data->IsPlayerEnityPos(L, 4));
  EXPECT_FLOAT_EQ(pos.x, 1.5f);
  EXPECT_EQ(order, 9);
  data->AddPlayerEntityTapNodeId(L, 4, 11);
  data->AddPlayerEntityTapNodeId(L, 4, 11);
  data->AddPlayerEntityTapNodeId(L, 4, 12);
  data->RemovePlayerEntityTapNodeId(L, 4, 11);
  // Node 11 was added twice and removed once. It must be gone completely, so a repeated add may
  // not leave a second copy behind.
  EXPECT_EQ(data->GetPlayerEntityTapNodeId(L, 4), std::vector<int32_t>{12});
  EXPECT_EQ(data->GetPlayerOnEnity(L), 0);
  data->SetPlayerOnEnity(L, 4);
  EXPECT_EQ(data->GetPlayerOnEnity(L), 4);

  // The order number is taken when a task is first switched while inactive.
  data->GetPlayerGeneralInfo().set_lasttasknum(6);
  // The counter stands at 6. This first switch finds the task inactive and takes 6, the next one
  // still finds it inactive and takes 7, and the third finds it active and keeps 7. Two numbers
  // were used, so the counter ends at 8.
  data->SetPlayerTaskActive(L, 5, false);
  EXPECT_EQ(data->GetPlayerTask(L, 5).indexnum(), 6);
  data->SetPlayerTaskActive(L, 5, true);
  EXPECT_EQ(data->GetPlayerTask(L, 5).indexnum(), 7);
  data->SetPlayerTaskActive(L, 5, true);
  EXPECT_EQ(data->GetPlayerTask(L, 5).indexnum(), 7);
  EXPECT_EQ(data->GetLastTaskNum(), 8);

  // A level without a task answers -1, and asking for its node must not create the task, as the
  // next check shows.
  EXPECT_EQ(data->GetLevelTaskNodeId(L, 3), -1);
  EXPECT_FALSE(data->IsLevelTaskExists(L, 3));
  data->AddLevelTask(L, 3, 44);
  EXPECT_EQ(data->GetLevelTaskNodeId(L, 3), 44);

  data->SetFogActive(LocType::Loc01, 7, false);
  EXPECT_FALSE(data->IsFogActive(L, 7));  // found by id whatever its location
  EXPECT_TRUE(data->IsFogActive(L, 8));   // a new fog is shown

  data->AddPlayerItem(PlayerItemType::wild, 12);
  data->AddPlayerItem(PlayerItemType::coins, 40);
  // Moving to the next location drops the wild cards and the map entities, but the coins and the
  // level tasks stay. A new kind of record has to be placed on one side or the other.
  data->ClearPlayerDataOnNextLoc();
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), 0);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 40);
  EXPECT_TRUE(data->GetDataTable<PlayerEntityInfo>().empty());
  EXPECT_TRUE(data->IsLevelTaskExists(L, 3));

  EXPECT_TRUE(DataMgr::IsTaskResBetweenVal(5, "3-7", "-"));
  // The value 5 is below the lower bound of 6. The same 6 without a separator is no range and lets
  // 5 through, and a lower bound that is no number does not block it either.
  EXPECT_FALSE(DataMgr::IsTaskResBetweenVal(5, "6-7", "-"));
  EXPECT_TRUE(DataMgr::IsTaskResBetweenVal(5, "6", "-"));
  EXPECT_TRUE(DataMgr::IsTaskResBetweenVal(5, "a-7", "-"));

  engine::LogCapture cap;
  // The parts are path, x, y and scale. Blanks around 1.5 are accepted; the word in the y place
  // gives 0 with a logged error, and the scale after it is still read.
  auto info = DataMgr::GetCSVPersInfo("Pers/Next, 1.5 ,word,2");
  EXPECT_EQ(info.path, "Pers/Next");
  EXPECT_FLOAT_EQ(info.x, 1.5f);
  EXPECT_FLOAT_EQ(info.y, 0.0f);
  EXPECT_FLOAT_EQ(info.scale, 2.0f);
  EXPECT_TRUE(cap.Contains("can't pase word to float for CSVStageData"));
}

// Prices come from the row of the band that holds the player level (li + 1).
TEST_F(DataMgrTest, PricesFromTheCostsBands) {
  // The root has to point at the sample tables before the loads are requested, or other tables
  // would be read.
  engine::Resources::SetRoot(SampleTables());
  data->StartLoadCSVTable<CSVCostsData>("Tables/Costs");
  data->StartLoadCSVTable<CSVConstData>("Tables/Const");
  data->StartLoadCSVTable<CSVStageData>("Tables/Stages");
  data->CreateParseCSVJob();
  int* ready = Count(EventMsgType::TableCSVReady);
  // The three tables requested above end in one readiness message, so the wait is for exactly 1.
  ASSERT_TRUE(FramesUntil([&] { return *ready == 1; }));
  // Sample bands: levels up to 10, 30 and 60 cost 100, 200 and 300.
  const std::pair<int32_t, int32_t> cases[] = {{0, 100}, {9, 100}, {10, 200}, {29, 200}, {30, 300}, {59, 300}, {200, 300}};
  // Level index 9 is level 10, the last of the first band, and costs 100; index 10 is level 11 and
  // costs 200. Index 200 lies beyond the last band and takes the price of its row, 300.
  for (auto [li, price] : cases) {
    SCOPED_TRACE(li);
    data->SetPlayerLevelIndex(li);
    EXPECT_EQ(data->GetCostLevel(), price);
  }
  // Index 9 puts the player back on level 10, so the prices below all come from the first band.
  data->SetPlayerLevelIndex(9);
  EXPECT_EQ(data->GetCostUndo_1(), 100);
  EXPECT_EQ(data->GetCostUndo_3(), 300);
  EXPECT_EQ(data->GetCostCardPlus5_2(), 500);
  EXPECT_EQ(data->GetCostWild(), 400);
  EXPECT_EQ(data->GetCostRewardLevel(11), 250);
  EXPECT_EQ(data->GetConstVal(ConstType::chestStarAmount), 20);
  const CSVStageData* stage = data->GetStageDataCSV(LocType::Loc02);
  // The pointer is null when no row fits the location, and the next line dereferences it.
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(DataMgr::GetNextPers(*stage).path, "Pers/Next02");

  // A missing constant answers 0 after its error; an id present twice answers the first.
  CSVConstData a{ConstType::combo10Coins, 5}, b{ConstType::combo10Coins, 9};
  data->AddCSVTable<CSVConstData>({a, b});
  // Of the two rows with the same id the first one answers, so the 9 in the second is never seen.
  EXPECT_EQ(data->GetConstVal(ConstType::combo10Coins), 5);
  engine::LogCapture cap;
  EXPECT_EQ(data->GetConstVal(ConstType::ruMinStar), 0);
  // The table=2 in the message matches the two rows added just above and not the table loaded
  // earlier.
  EXPECT_TRUE(cap.Contains("can't find csv const value=ruMinStar, table=2"));
}

// A challenge drawn with a fixed clock and seed, played, completed and rewarded, then renewed.
TEST_F(DataMgrTest, ChallengeDrawnPlayedCompletedAndRenewed) {
  engine::SystemClock::SetFake(int64_t(1'700'000'000) * 1000);
  const int32_t now = static_cast<int32_t>(engine::SystemClock::NowLocalSeconds());
  // A seed whose first draw is not 0 (0 means no challenge for the period).
  int32_t seed = 1;
  // Each try seeds the generator anew and looks at its first draw only, stopping at the first seed
  // that does not give 0.
  for (;; ++seed) {
    engine::Random::InitState(seed);
    if (engine::Random::Range(0, 8) != 0) break;
  }
  // The search has used up the first draw, so the generator is seeded again with the same number.
  // The challenge then gets the very draw that was found not to be 0.
  engine::Random::InitState(seed);

  // The challenge is closed at level index 13 and open at 14. Asking while it is closed answers 0
  // but already creates the record, so its end time runs from this moment.
  data->SetPlayerLevelIndex(13);
  EXPECT_EQ(data->GetChallengeId(), 0);  // not open yet, but drawn
  ASSERT_EQ(data->GetDataTable<PlayerChallengeInfo>().size(), 1u);
  const int32_t id = data->GetPlayerChallengeInfo().chal_id();
  EXPECT_GT(id, 0);
  // The period is 223200 seconds, which is 62 hours, counted from the moment of the draw.
  EXPECT_EQ(data->GetPlayerChallengeInfo().chal_time(), now + 223200);
  data->SetPlayerLevelIndex(14);
  EXPECT_EQ(data->GetChallengeId(), id);
  EXPECT_TRUE(data->IsLocalChallengeActive());
  EXPECT_EQ(data->GetLocalChallengeTimeActive(), 223200);

  // Play set 1: row 1 has two levels. Lose one, then win both.
  EXPECT_FALSE(data->IsChallengeSetComplete(1));
  // The two row checks have similar names but answer differently before any level is won, so one
  // cannot be swapped for the other.
  EXPECT_TRUE(data->IsChalRowComplete(1, 1));
  EXPECT_FALSE(data->IsChallengeRowComplete(1, 1));
  data->AddChallengeLevelStart(1, 1, 0);
  data->AddChallengeLevelLose(1, 1, 0);
  data->SetChallengeLevelNextWild(1, 1, 0, 4);
  data->AddChallengeLevelStart(1, 1, 1);
  EXPECT_EQ(data->GetChallengeLevelLose(1, 1, 0), 1);
  data->SetChallengeComplete(1, 1, 0, 3);
  // One of the two levels is won, so the row stays open; the second win closes the row and with it
  // the set.
  EXPECT_FALSE(data->IsChallengeRowComplete(1, 1));
  data->SetChallengeComplete(1, 1, 1, 2);
  EXPECT_TRUE(data->IsChallengeRowComplete(1, 1));
  EXPECT_TRUE(data->IsChallengeSetComplete(1));
  bool complete = false;
  int32_t stars = 0;
  data->GetChallengeSetLevelInfo(1, 1, 0, complete, stars);
  EXPECT_TRUE(complete);
  EXPECT_EQ(stars, 3);
  // Completing the level cleared its start and loss counts, while the next wild number set earlier
  // stays at 4.
  EXPECT_EQ(data->GetChallengeLevelStart(1, 1, 0), 0);
  EXPECT_EQ(data->GetChallengeLevelLose(1, 1, 0), 0);
  EXPECT_EQ(data->GetChallengeLevelNextWild(1, 1, 0), 4);
  // The reward: the caller pays once the set completes and marks it.
  data->GetPlayerChallengeInfo().set_is_reward(true);
  EXPECT_TRUE(data->GetPlayerChallengeInfo().is_reward());
  // The record's own is_complete flag stays false, although the set reads as complete.
  EXPECT_FALSE(data->GetPlayerChallengeInfo().is_complete());

  data->SetChallengeAnalyticInfo(3, 2, 15);
  // The three numbers are packed in decimal: 3 * 10000 + 2 * 100 + 15 = 30215, so the last two
  // each have room for two digits.
  EXPECT_EQ(data->GetPlayerChallengeInfo().analytic_last_play_challenge_number(), 30215);
  EXPECT_EQ(DataMgr::ParseChallengeLevel(0, 1, 1), 101);

  // One second before the end it is active; at the end the next reader draws a new one.
  engine::SystemClock::AdvanceFake(223199);
  EXPECT_TRUE(data->IsLocalChallengeActive());
  engine::SystemClock::AdvanceFake(1);
  // Reading the record is what renews it. The new period starts at now + 223200, so it ends at now
  // + 2 * 223200, and the reward mark of the old one is gone.
  data->GetPlayerChallengeInfo();
  EXPECT_EQ(data->GetPlayerChallengeInfo().chal_time(), now + 2 * 223200);
  EXPECT_FALSE(data->GetPlayerChallengeInfo().is_reward());
  data->ClearPlayerChallenge();
  EXPECT_TRUE(data->GetDataTable<PlayerChallengeSetLevel>().empty());
}

TEST_F(DataMgrTest, MigrationsOfOlderFiles) {
  struct Case {
    int32_t v;
    int32_t li, levelsWon, happy;
    // The expected values are those after all the steps between the file's version and the current
    // one have run.
    int32_t expectLi, expectHappy, expectStars;
    bool bankEmptied;
  };
  // Stars are twice the level index. In the version 1 rows the index is first filled from the 7
  // levels won, so they get 14 stars and not 0. Lives are divided by 20 and rounded up: 45 gives 3
  // and 99 gives 5. As an unsigned number, -1 is larger than any version, so nothing runs.
  const Case cases[] = {
      {3, 5, 0, 5, 5, 5, 0, false},     // current: nothing
      {2, 5, 0, 5, 5, 5, 10, false},    // stars only
      {1, 0, 7, 45, 7, 3, 14, false},   // level index from the location, lives / 20
      {1, 0, 7, 99, 7, 5, 14, false},
      {0, 4, 0, 0, 4, 0, 8, true},      // also empties the bank
      {-1, 4, 0, 5, 4, 5, 0, false},    // compared unsigned: no step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // The wipe keeps stars or bank items of the case before from leaking into this one.
    data->ClearPlayerData();
    WrapData body;
    body.v = c.v;
    PlayerGeneralInfo g;
    g.set_level_index(c.li);
    g.set_playlocation(LocType::Loc01);
    body.pg = {g};
    PlayerLocInfo loc;
    loc.set_location(LocType::Loc01);
    loc.set_levels(c.levelsWon);
    body.ls = {loc};
    PlayerItemInfo happy;
    happy.set_playerType(PlayerItemType::happy);
    happy.set_count(c.happy);
    body.pi = {happy};
    PlayerBankItem bank;
    // One bank record is put in each time, so an empty table afterwards can only come from the
    // migration.
    bank.set_count(3);
    body.bi = {bank};
    // The migration runs inside this call and goes by the version in the body.
    data->SetCurrentWrapData(body);
    EXPECT_EQ(data->GetPlayerLevelIndex(), c.expectLi);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::happy), c.expectHappy);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star), c.expectStars);
    EXPECT_EQ(data->GetDataTable<PlayerBankItem>().empty(), c.bankEmptied);
  }
}

TEST_F(DataMgrTest, SaveCountersWrap) {
  // Both files must be loaded first, since a save before that is dropped and would not move the
  // counter.
  LoadBoth();
  data->savedataiter = 0xFFFFFFF5u;
  data->SaveData();
  EXPECT_EQ(data->savedataiter, 0xFFFFFFF6u);
  data->SaveData();
  // The player counter turns back before the end of the 32-bit range: the value after 0xFFFFFFF6
  // is 1. Zero is skipped, which is also the value before the first save.
  EXPECT_EQ(data->savedataiter, 1u);
  data->savesetiter = 0xFFFFFFFFu;
  data->SaveSettings();
  // The settings counter also goes to 1 and not to 0 after the largest 32-bit value.
  EXPECT_EQ(data->savesetiter, 1u);
}

}  // namespace
