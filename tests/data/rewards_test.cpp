// The map's recurring rewards on a fixed clock: daily bonus, star and level chests, free coins,
// treasure run and surprise.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kDayD = 20000;  // a day number

// Local time = UTC here (offset 0): seconds into day `day`, with the device uptime given.
void At(int64_t day, int64_t secondOfDay, double uptime) {
  // The fake clock takes milliseconds of wall time but plain seconds of uptime. At(20000, 36000,
  // 1000) sets (1728000000 + 36000) * 1000 ms and leaves the uptime at 1000. The two are set
  // apart, so a test can move one without the other and play a reboot or a changed clock.
  engine::SystemClock::SetFake((day * kDay + secondOfDay) * 1000, 0, uptime);
}

class RewardsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The clock is set before StartWorld, so the world starts at 10:00 on day D and not at the
    // real time of the machine.
    At(kDayD, 36000, 1000);
    StartWorld();
    CDebug::loglevel = LogLevel::level0;  // the traces are part of what is checked
    // These numbers carry the expectations below: a star chest fills at 20 stars, a level chest
    // comes every 10 levels and free coins take 3600 seconds.
    data->AddCSVTable<CSVConstData>({{ConstType::chestStarAmount, 20},
                                      {ConstType::chestFunAmount, 10},
                                      {ConstType::freeCoinsButtonSeconds, 3600}});
    // The two chest prices differ from each other and from the row amounts used in the tests, so a
    // coin balance tells which source was paid.
    CSVCostsData costs;
    costs.level = 100;
    costs.chest_star_coins = 250;
    costs.chest_fun_coins = 350;
    data->AddCSVTable<CSVCostsData>({costs});
  }
  int32_t Coins() { return data->GetPlayerItemCount(PlayerItemType::coins); }
};

// One player goes through all the steps in order, and each claim changes what the later steps
// compare with. A step cannot be moved or dropped without working out the uptimes again.
TEST_F(RewardsTest, DailyBonusDaysAndReboots) {
  engine::LogCapture cap;
  PlayerGeneralInfo& g = data->GetPlayerGeneralInfo();
  // It records the first start from the clock that SetUp left on day D, which is why the first
  // step, still on day D, is not due.
  data->SetApplicationFistStartTime();  // first start on day D
  struct Step {
    const char* name;
    int64_t day;
    double uptime;
    bool claim;  // claim after asking
    bool due;
  };
  // Claims at uptimes 500 (day D+1) and 1000 (day D+2): the second compares with 500.
  const Step steps[] = {
      {"the first day never pays", kDayD, 1000, false, false},
      {"the next day pays when never claimed", kDayD + 1, 400, false, true},
      {"claimed on D+1 at uptime 500", kDayD + 1, 500, true, true},
      {"the claim day is over for today", kDayD + 1, 600, false, false},
      {"D+2, claimed at uptime 1000", kDayD + 2, 1000, true, true},
      {"D+3, uptime 500 + 86398 is not a day after the claim before", kDayD + 3, 500 + 86398, false, false},
      {"D+3, one second more is", kDayD + 3, 500 + 86399, false, true},
      {"D+3 after a reboot (uptime below 500) the new day is enough", kDayD + 3, 100, false, true},
  };
  // Each step sets the clock, asks, and only then claims, so a claim shows its effect from the
  // next step on. The wait is measured from the claim before the last: on D+3 that is uptime 500,
  // so 86898 is too early and 86899 is enough.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    At(s.day, 36000, s.uptime);
    EXPECT_EQ(data->IsDailyBonus(), s.due);
    if (s.claim) data->SetDailyBonusDay(GlobalUtilites::GetTotalDay());
  }
  // The D+3 steps only ask, so the fields still hold the two claims: day D+2, its uptime 1000, and
  // the uptime 500 that the second claim pushed into the previous slot.
  EXPECT_EQ(g.dailybonusday(), kDayD + 2);
  EXPECT_EQ(g.dailybonus_chek_time(), 1000);
  EXPECT_EQ(g.dailybonus_prew_check_time(), 500);
  // A known server time takes over from the uptime.
  g.set_dailybonus_prew_check_server_time(5000);
  // At this uptime the bonus was due in the steps above. The refusal that follows therefore comes
  // from the server time, which is only 86000 seconds past the stored 5000. At 86399 it is due.
  At(kDayD + 3, 36000, 500 + 86399);
  data->SetServerTime(5000 + 86000);
  EXPECT_FALSE(data->IsDailyBonus());
  data->SetServerTime(5000 + 86399);
  EXPECT_TRUE(data->IsDailyBonus());
  data->server_time = 0;
  EXPECT_EQ(data->GetServerTime(), 0u);
}

// Uptime starts again at boot, so a stored checkpoint above the current uptime must date from
// before a reboot. The two checkpoints are judged separately, and the call returns true when at
// least one was reset.
TEST_F(RewardsTest, UptimeCheckpointsResetAfterAReboot) {
  struct Case {
    int32_t oct, dbcc;
    double uptime;
    bool reset;
    int32_t octAfter, dbccAfter;
  };
  const Case cases[] = {
      {900, 800, 1000, false, 900, 800},
      {1200, 800, 1000, true, 0, 800},
      {900, 1200, 1000, true, 900, 0},
      {1200, 1300, 1000, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number for the trace: 900 and 800 show as 9000800.
    SCOPED_TRACE(c.oct * 10000 + c.dbcc);
    At(kDayD, 0, c.uptime);
    data->GetPlayerFreeCoinsInfo().set_open_check_time(c.oct);
    data->GetPlayerGeneralInfo().set_dailybonus_prew_check_time(c.dbcc);
    // The call does the resetting itself, so it has to come before the fields are read back.
    EXPECT_EQ(data->CheckUptime(), c.reset);
    EXPECT_EQ(data->GetPlayerFreeCoinsInfo().open_check_time(), c.octAfter);
    EXPECT_EQ(data->GetPlayerGeneralInfo().dailybonus_prew_check_time(), c.dbccAfter);
  }
}

TEST_F(RewardsTest, StarChestFillsPaysAndCycles) {
  // The first slot pays as many wilds as the row's id, so the total at the end also proves which
  // rows were paid.
  auto row = [](int32_t id, PlayerItemType b2, int32_t a2, bool cycle) {
    CVSStarChestData r;
    r.id = id;
    r.bonus1 = PlayerItemType::wild;
    r.amount1 = id;
    r.bonus2 = b2;
    r.amount2 = a2;
    r.cycle = cycle;
    return r;
  };
  // The second row cycles: rows are used 0, 1, 2, 1, 2, 1.
  data->AddCSVTable<CVSStarChestData>(
      {row(1, PlayerItemType::undo, 1, false), row(2, PlayerItemType::coins, 999, true), row(3, PlayerItemType::undo, 1, false)});
  EXPECT_EQ(data->GetStarChestOpenCount(), 20);
  // 19 of 20 stars is the last count that is not full; one more star reaches the limit exactly.
  data->AddStarChestCount(19);
  EXPECT_FALSE(data->IsStarChestFull());
  data->AddStarChestCount(1);
  EXPECT_TRUE(data->IsStarChestFull());

  // After the last row the sequence returns to the row marked as cycling, not to the first. Row 1
  // is therefore paid once, and rows 2 and 3 keep alternating.
  std::vector<int32_t> order;
  // Only 20 stars were added, yet six chests open: MoveStarChestToPlayer does not ask whether the
  // chest is full. That check is left to the caller, and the star count ends at 0 instead of going
  // negative.
  for (int i = 0; i < 6; ++i) {
    // The row is fetched before the move, because the move advances to the next one. It is read
    // again afterwards, so the pointer has to stay valid across the payout.
    const CVSStarChestData* items = data->GetStarChestItems();
    ASSERT_TRUE(items);
    order.push_back(items->id - 1);
    const int32_t coins = Coins();
    ASSERT_TRUE(data->MoveStarChestToPlayer());
    // A coins slot pays the chest price, not its amount.
    EXPECT_EQ(Coins() - coins, items->id == 2 ? 250 : 0);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 1, 2, 1}));
  EXPECT_EQ(data->GetStarChestCount(), 0);
  EXPECT_EQ(data->GetPlayerStarChestInfo().open_count(), 6);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), 1 + 2 + 3 + 2 + 3 + 2);
}

TEST_F(RewardsTest, ChestWithNothingLeftToOfferPaysNothingAndKeepsTheStars) {
  struct Case {
    const char* name;
    std::vector<CVSStarChestData> rows;
    int32_t opens;  // chests that pay before the table runs dry
  };
  CVSStarChestData once;
  once.bonus1 = PlayerItemType::undo;
  once.amount1 = 1;
  const Case cases[] = {{"empty table", {}, 0}, {"rows used up, none cycles", {once, once}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one player, so the progress of the case before must go before the table is
    // replaced.
    data->ClearPlayerData();
    data->AddCSVTable<CVSStarChestData>(c.rows);
    for (int i = 0; i < c.opens; ++i) EXPECT_TRUE(data->MoveStarChestToPlayer());
    // The stars are set after the paying opens, since opening empties the count. The refused
    // opening must then leave all 20 in place.
    data->SetStarChestCount(20);
    // Taken after the paying opens, so the comparison covers the refused one alone.
    const int32_t undo = data->GetPlayerItemCount(PlayerItemType::undo);
    engine::LogCapture cap;
    EXPECT_FALSE(data->GetStarChestItems());
    EXPECT_FALSE(data->MoveStarChestToPlayer());
    EXPECT_TRUE(cap.Contains("Chest: star chest has no row to offer"));
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::undo), undo);
    EXPECT_EQ(data->GetStarChestCount(), 20);
  }
  // The level chest the same.
  data->AddCSVTable<CSVLevelChestData>({});
  // The captures made in the loop ended with their iterations, so the level chest needs its own.
  engine::LogCapture cap;
  EXPECT_FALSE(data->MoveLevelChestToPlayer());
  EXPECT_TRUE(cap.Contains("Chest: level chest has no row to offer"));
}

TEST_F(RewardsTest, LevelChestOpensEveryTenLevels) {
  // The result is the next multiple strictly above the level: 10 gives 20, not 10. A step of 0
  // gives 0 instead of a division by zero.
  EXPECT_EQ(DataMgr::GetNextChestLevel(10, 10), 20);
  EXPECT_EQ(DataMgr::GetNextChestLevel(11, 10), 20);
  EXPECT_EQ(DataMgr::GetNextChestLevel(11, 0), 0);
  CSVLevelChestData r;
  r.bonus1 = PlayerItemType::coins;
  r.amount1 = 1;
  r.bonus2 = PlayerItemType::free;
  r.amount2 = 2;
  r.cycle = true;
  data->AddCSVTable<CSVLevelChestData>({r});
  EXPECT_EQ(data->GetLevelChestOpenNum(), 10);  // li 0: player level 1
  // Indexes count from 0, so index 9 is player level 10, and that is not enough yet. The chest is
  // full from index 10.
  data->SetPlayerLevelIndex(9);
  EXPECT_FALSE(data->IsLevelChestFull());
  data->SetPlayerLevelIndex(10);
  EXPECT_TRUE(data->IsLevelChestFull());
  ASSERT_TRUE(data->MoveLevelChestToPlayer());
  // The coins slot pays the chest price of 350 and not its amount of 1, while the second slot pays
  // its own amount.
  EXPECT_EQ(Coins(), 350);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::free), 2);
  // Opening moves the target from 10 to 20, so the same level index no longer counts as full.
  EXPECT_EQ(data->GetLevelChestOpenNum(), 20);
  EXPECT_FALSE(data->IsLevelChestFull());
  EXPECT_EQ(data->GetPlayerLevelChestInfo().reward_index(), 0);  // one cycling row
}

TEST_F(RewardsTest, FreeCoinsTimer) {
  EXPECT_EQ(data->GetTimeToFreeCoins(), 0);  // never started
  // The start is recorded both as uptime 5000 and as second 0 of day D. Uptime 5100 leaves 3600 -
  // 100 = 3500. With uptime 10, below the recorded start, the wall clock is used: second 1000
  // leaves 2600.
  At(kDayD, 0, 5000);
  data->SetTimeToFreeCoins();
  struct Step {
    const char* name;
    int64_t second;  // of day D
    double uptime;
    int32_t left;
  };
  const Step steps[] = {
      {"100 s by uptime", 100, 5100, 3500},
      {"uptime wins over a clock set forward", 3000, 5100, 3500},
      {"over: 0, not negative", 9000, 9000, 0},
      {"rebooted: the wall clock counts", 1000, 10, 2600},
      {"rebooted and the clock set back: the timer restarts", 0 - 50, 10, 3600},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    At(kDayD, s.second, s.uptime);
    EXPECT_EQ(data->GetTimeToFreeCoins(), s.left);
  }
  // With no uptime checkpoint and a negative wall clock start, the timer reads like one that was
  // never started.
  data->GetPlayerFreeCoinsInfo().set_open_check_time(0);
  data->GetPlayerFreeCoinsInfo().set_open_local_time(-5);
  EXPECT_EQ(data->GetTimeToFreeCoins(), 0);
  data->AddLoseLevelFreeCoins();
  data->AddLoseLevelFreeCoins();
  EXPECT_EQ(data->GetLoseLevelFreeCoins(), 2);
  data->ResetLoseLevelFreeCoins();
  EXPECT_EQ(data->GetLoseLevelFreeCoins(), 0);
}

TEST_F(RewardsTest, TreasureRunStagesAndReward) {
  data->AddCSVTable<CSVTreasuresData>({{1, PlayerItemType::coins, 1500}, {2, PlayerItemType::wild, 3}});
  // The last column sorts levels by stage. Rows 3 and 4 share stage 2, so the third level has two
  // candidates and the path-like one must lose each time.
  data->AddCSVTable<CSVTreasuresLevel>({{1, "gl_0005", 0}, {2, "gl_0014", 1}, {3, "gl_0033", 2}, {4, "../../x", 2}});
  // A fixed seed makes the draws of the twenty runs repeat, so a failure can be reproduced.
  engine::Random::InitState(7);
  for (int run = 0; run < 20; ++run) {
    data->StartTreasuresRun();
    PlayerGeneralInfo& g = data->GetPlayerGeneralInfo();
    EXPECT_EQ(g.trwincount(), 0);
    EXPECT_EQ(g.trshowstage(), 0);
    // The reward is a row index into the two-row table, so 0 and 1 are the valid draws.
    EXPECT_GE(g.trrewardindex(), 0);
    EXPECT_LT(g.trrewardindex(), 2);
    EXPECT_EQ(g.trlevel1index(), 0);
    EXPECT_EQ(g.trlevel2index(), 1);
    EXPECT_EQ(g.trlevel3index(), 2);  // never the row with a path-like name
    EXPECT_TRUE(g.trlevel1_assist_coints() == 0 || g.trlevel1_assist_coints() == 300);
    EXPECT_GE(g.trlevel2_assist_coints(), 1000);
    EXPECT_LE(g.trlevel2_assist_coints(), 2000);
    EXPECT_GE(g.trlevel3_assist_coints(), 2000);
    EXPECT_LE(g.trlevel3_assist_coints(), 3000);
  }
  // Levels by index; out of range and path-like names are refused.
  {
    engine::LogCapture cap;
    // Lookup is by row index, not by the id column: index 1 is the row with id 2. Index 4 is one
    // past the end, while index 3 exists and is refused for its name.
    ASSERT_TRUE(data->GetTreasuresLevel(1));
    EXPECT_EQ(data->GetTreasuresLevel(1)->levelname, "gl_0014");
    EXPECT_FALSE(data->GetTreasuresLevel(4));
    EXPECT_TRUE(cap.Contains("GetTreasuresLevel: index out of bounds index=4"));
    EXPECT_FALSE(data->GetTreasuresLevel(-1));
    EXPECT_FALSE(data->GetTreasuresLevel(3));
    EXPECT_TRUE(cap.Contains("refused level name [../../x]"));
  }
  // Three wins: the row and the stars of the three levels.
  struct Case {
    // With two reward rows, 2 is the first index out of range, and -1 is what ResetTreasuresVal
    // leaves. Both must hold back the stars as well as the row.
    int32_t tri;
    bool pays;
  };
  for (const Case& c : {Case{0, true}, Case{2, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.tri);
    data->SetTreasuresRewardIndex(c.tri);
    // The stars are set anew for each case, so none depends on what the previous payout left. 1 +
    // 2 + 3 gives the 6 expected below.
    data->SetTreasuresLevel1Star(1);
    data->SetTreasuresLevel2Star(2);
    data->SetTreasuresLevel3Star(3);
    const int32_t coins = Coins(), stars = data->GetPlayerItemCount(PlayerItemType::star);
    const CSVTreasuresData* paid = data->AddTreasuresReward();
    EXPECT_EQ(paid != nullptr, c.pays);
    EXPECT_EQ(Coins() - coins, c.pays ? 1500 : 0);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::star) - stars, c.pays ? 6 : 0);
  }
  data->ResetTreasuresVal();
  // A started run has 0 wins, so -1 tells no run from a run without wins. The shown stage is 0 in
  // both states and cannot tell them apart.
  EXPECT_EQ(data->GetTreasuresWinCount(), -1);
  EXPECT_EQ(data->GetTreasuresRewardIndex(), -1);
  EXPECT_EQ(data->GetTreasuresLastLevel2Index(), -1);
  EXPECT_EQ(data->GetTreasuresShowStage(), 0);
}

TEST_F(RewardsTest, SurpriseRecords) {
  EXPECT_FALSE(data->IsSurpriceEnabled());
  data->SetSurpriceEntity(4);
  EXPECT_TRUE(data->IsSurpriceEnabled());
  // IsCompleteSurprice looks only for a record, whereas GetCompleteSurpriceInfo creates a missing
  // one. The order of these calls matters: after the getter has run, the first function answers
  // true although the flag is off.
  EXPECT_FALSE(data->IsCompleteSurprice(LocType::Loc02, 4));
  EXPECT_TRUE(data->GetDataTable<PlayerLocSurpriceInfo>().empty());  // asking creates nothing
  EXPECT_FALSE(data->GetCompleteSurpriceInfo(LocType::Loc02, 4).complete());
  EXPECT_TRUE(data->IsCompleteSurprice(LocType::Loc02, 4));  // a record, flag off
  data->SetCompleteSurprice(LocType::Loc02, 4, true);
  EXPECT_TRUE(data->GetCompleteSurpriceInfo(LocType::Loc02, 4).complete());
  // Setting the flag reuses the record the getter made, so there is still just one.
  EXPECT_EQ(data->GetDataTable<PlayerLocSurpriceInfo>().size(), 1u);
  data->SetSurpriceDay(kDayD);
  data->SetSurpriceCount(2);
  EXPECT_EQ(data->GetSurpriceDay(), kDayD);
  EXPECT_EQ(data->GetSurpriceCount(), 2);
}

TEST_F(RewardsTest, BonusEnabled) {
  EXPECT_FALSE(data->IsBonusEnabled());
  data->SetCustomTipsComplete(5);
  EXPECT_TRUE(data->IsBonusEnabled());
  data->ActivateCustomTipsEditor(5);
  data->SetPlayerLevelIndex(11);
  EXPECT_TRUE(data->IsBonusEnabled());
  // Index 0 was not enough for the bonus at the start, so the level is ruled out as the reason
  // before the location is tried.
  data->SetPlayerLevelIndex(0);
  data->SetPlayerPlayLoc(LocType::Loc02);
  EXPECT_TRUE(data->IsBonusEnabled());
}

}  // namespace
