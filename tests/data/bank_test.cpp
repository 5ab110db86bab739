// The piggy bank, the timed offers and the purchase grants on a fixed clock.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/data/world_fixture.h"

using namespace datatest;
using namespace Velk::Utilites;

namespace {

constexpr int64_t kT0 = 1'800'000'000;  // local Unix seconds at the start of each test

// Time stands still unless a test calls Now, so durations can be compared exactly. The data system
// is reached through data once the world has started.
class BankTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The clock is fixed before the world starts, so nothing done at startup can pick up the real
    // time.
    Now(kT0);
    StartWorld();
    CDebug::loglevel = LogLevel::level0;  // the traces are part of what is checked
  }
  // Callers give seconds and the fake clock takes milliseconds, hence the factor of 1000.
  static void Now(int64_t t) { engine::SystemClock::SetFake(t * 1000, 0, 1000.0); }
  static CSVBankData BankRow(int32_t permit, int32_t max, int32_t limit, int32_t cooldown) {
    CSVBankData r;
    r.coins_permit = permit;
    r.coins_max = max;
    r.time_limit = limit;
    r.time_cooldown = cooldown;
    return r;
  }
  // Adds to what is already banked rather than setting it. The record is written through the
  // reference, which also works for a type that had nothing banked before.
  void Bank(PlayerItemType t, int32_t n) {
    PlayerBankItem& b = data->GetPlayerBankItem(t);
    b.set_count(b.count() + n);
  }
};

TEST_F(BankTest, NewPlayerHasNoBank) {
  EXPECT_FALSE(data->IsBankStart());
  EXPECT_FALSE(data->GetCSVBankInfo());
  // No bank row: not full (a missing table must not show a full bank), not active, no timers.
  EXPECT_FALSE(data->IsBankFull());
  EXPECT_FALSE(data->IsBankActive());
  EXPECT_EQ(data->GetBankTimeLeft(), 0);
  EXPECT_FALSE(data->IsBankDisable());
  EXPECT_EQ(data->GetBankMaxCount(), 0);
  // A bank index with an empty table is no row either.
  data->SetBankIndex(0);
  EXPECT_FALSE(data->GetCSVBankInfo());
  EXPECT_FALSE(data->IsBankFull());
}

TEST_F(BankTest, FillActivateAndPayOut) {
  // The three rows differ in permit and max, so the values read back tell which row is in use.
  data->AddCSVTable<CSVBankData>({BankRow(100, 500, 600, 300), BankRow(200, 1000, 600, 300), BankRow(300, 2000, 600, 300)});
  {
    // An index past the end uses the last row and logs the fault once, however often it is read.
    engine::LogCapture cap;
    // Index 5 with 3 rows falls back to row 2, hence max 2000 and permit 300. The row is looked up
    // three times here, but the fault is logged once.
    data->SetBankIndex(5);
    ASSERT_TRUE(data->GetCSVBankInfo());
    EXPECT_EQ(data->GetBankMaxCount(), 2000);
    EXPECT_EQ(data->GetBankPermitCount(), 300);
    EXPECT_EQ(cap.Count("bank index=5 is past the bank table of 3 rows"), 1);
    data->SetBankIndex(2);  // the last row itself is no fault
    EXPECT_EQ(data->GetBankMaxCount(), 2000);
    EXPECT_EQ(cap.Errors().size(), 1u);
  }
  // From here row 0 applies: the bank becomes active at 100 and full at 500.
  data->SetBankIndex(0);
  struct Step {
    int32_t add;
    bool active, full;
  };
  // The additions give running totals of 0, 99, 100, 499 and 500. Both limits are inclusive: 99 is
  // not active and 100 is, 499 is not full and 500 is. A full bank is still active.
  const Step steps[] = {{0, false, false}, {99, false, false}, {1, true, false}, {399, true, false}, {1, true, true}};
  for (const Step& s : steps) {
    Bank(PlayerItemType::coins, s.add);
    SCOPED_TRACE(data->GetPlayerBankCount());
    EXPECT_EQ(data->IsBankActive(), s.active);
    EXPECT_EQ(data->IsBankFull(), s.full);
  }
  // A type never banked answers 0 and creates nothing.
  const size_t records = data->GetDataTable<PlayerBankItem>().size();
  EXPECT_EQ(data->GetPlayerBankCount(PlayerItemType::wild), 0);
  EXPECT_EQ(data->GetDataTable<PlayerBankItem>().size(), records);
  Bank(PlayerItemType::wild, 2);
  // Without a type the count is the sum over the banked types: 500 coins and 2 wild make 502.
  EXPECT_EQ(data->GetPlayerBankCount(), 502);

  // Both level counters are raised first, so that the zeros at the end show a reset by the payout
  // and not counters that never moved.
  data->AddBankLevelsCount();
  data->AddBankLevelsCountOnFull();
  const int32_t cycles = data->GetBankCycleCount();
  // The payout moves every banked type to the player's items, empties the bank, adds one cycle and
  // clears both level counters.
  data->GetAllPlayerBank("bank_1");
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 500);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), 2);
  EXPECT_EQ(data->GetPlayerBankCount(), 0);
  EXPECT_EQ(data->GetBankCycleCount(), cycles + 1);
  EXPECT_EQ(data->GetBankLevelsCount(), 0);
  EXPECT_EQ(data->GetBankLevelsCountOnFull(), 0);
}

TEST_F(BankTest, PeriodAndCoolDown) {
  data->AddCSVTable<CSVBankData>({BankRow(100, 500, 600, 300)});
  data->SetBankIndex(0);
  // Both timers start at kT0, the period with 600 seconds and the cooldown with 300, and they run
  // side by side.
  data->StartBankTimer();
  data->StartBankDisableTimer();
  struct Case {
    int64_t after;
    int32_t left, cooldownLeft;
  };
  // What is left is the duration minus the time passed, never below 0: after 100 seconds 500 and
  // 200 remain. The cooldown is over at exactly 300. A clock set back by 10 seconds gives 0, not
  // 610 and 310.
  const Case cases[] = {{0, 600, 300}, {100, 500, 200}, {300, 300, 0}, {700, 0, 0}, {-10, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    Now(kT0 + c.after);
    EXPECT_EQ(data->GetBankTimeLeft(), c.left);
    EXPECT_EQ(data->GetBankTimeDesableLeft(), c.cooldownLeft);
    EXPECT_EQ(data->IsBankDisable(), c.cooldownLeft > 0);
  }
}

TEST_F(BankTest, OffersStartRunPauseAndResume) {
  CSVOffer a;
  a.pack = 11;
  a.timeduration = 3600;
  a.timedelay = 7200;
  // The offers differ only in their pack, so the pack number alone shows which row was chosen.
  CSVOffer b = a;
  b.pack = 12;
  data->AddCSVTable<CSVOffer>({a, b});

  EXPECT_FALSE(data->CheckOfferStart());  // li 0
  data->SetPlayerLevelIndex(12);
  // The check starts the offer as well as answering, so it returns true once and then false
  // although the level has not changed.
  EXPECT_TRUE(data->CheckOfferStart());
  EXPECT_FALSE(data->CheckOfferStart());  // already started
  // The numbered helpers pick a row by position: 2 takes the second row, pack 12, and 4 in the
  // next test asks for row index 3.
  EXPECT_EQ(data->CreateTestPlayerPackId_2(), 12);
  EXPECT_EQ(data->GetOfferActivateCount(), 1);
  CSVOffer current;
  ASSERT_TRUE(data->TryGetCurrentOfferData(current));
  EXPECT_EQ(current.pack, 12);
  EXPECT_EQ(data->GetOfferDelayTime(), 7200);

  // The running time counts from this call. After 600 seconds of the 3600 there are 3000 left, and
  // after 4000 the remainder stops at 0 instead of going to -400.
  data->SetOfferInitTime();
  EXPECT_TRUE(data->IsOfferActive());
  Now(kT0 + 600);
  EXPECT_EQ(data->GetOfferActiveLeftTime(), 3000);
  EXPECT_EQ(data->GetOfferActiveTime(), 600);
  EXPECT_TRUE(data->IsOfferActiveByTime());
  Now(kT0 + 4000);
  EXPECT_EQ(data->GetOfferActiveLeftTime(), 0);
  EXPECT_FALSE(data->IsOfferActiveByTime());

  // The pause is set at kT0 + 4000 for 300 seconds, so it ends at kT0 + 4300, and that second
  // already counts as ended. The offer becomes active again only through a new SetOfferInitTime,
  // not by the pause running out.
  data->SetOfferPausedTime(300);
  EXPECT_FALSE(data->IsOfferActive());
  EXPECT_FALSE(data->IsOfferInitTime());  // the pause runs
  Now(kT0 + 4300);
  EXPECT_TRUE(data->IsOfferInitTime());
  data->SetOfferInitTime();
  EXPECT_TRUE(data->IsOfferActive());

  // No row for the pack: no data, no times.
  EXPECT_EQ(data->CreatePlayerPackId(), -1);
  EXPECT_FALSE(data->TryGetCurrentOfferData(current));
  EXPECT_EQ(data->GetOfferActiveLeftTime(), 0);
  EXPECT_EQ(data->GetOfferActiveTime(), 0);
}

TEST_F(BankTest, OfferRowsOutsideTheTableAreRefused) {
  CSVOffer a;
  a.pack = 11;
  data->AddCSVTable<CSVOffer>({a});
  // A known pack is stored first, so the refused row can be seen to leave it alone. A refusal
  // answers -1, logs the index and the row count, and does not count as an activation.
  data->GetPlayerGeneralInfo().set_offer_pack(11);
  engine::LogCapture cap;
  EXPECT_EQ(data->CreateTestPlayerPackId_4(), -1);
  EXPECT_TRUE(cap.Contains("Offer: no offer row index=3, rows=1"));
  EXPECT_EQ(data->GetPlayerGeneralInfo().offer_pack(), 11);  // unchanged
  EXPECT_EQ(data->GetOfferActivateCount(), 0);
  EXPECT_EQ(data->CreateTestPlayerPackId_1(), 11);
}

TEST_F(BankTest, PurchaseGrants) {
  CSVOffer offer;
  // Every field has its own value, so an amount granted to the wrong item type would show.
  offer.coins1 = 100, offer.free1 = 1, offer.wild1 = 2, offer.plus1 = 3, offer.undo1 = 4;
  offer.coins2 = 1000, offer.free2 = 10, offer.wild2 = 20, offer.plus2 = 30, offer.undo2 = 40;
  struct Case {
    int32_t number;
    int32_t coins, free, wild, plus5, undo;
  };
  // The number selects the first or the second set of columns in the offer. Any other number, such
  // as 3 or 0, grants nothing.
  const Case cases[] = {{1, 100, 1, 2, 3, 4}, {2, 1000, 10, 20, 30, 40}, {3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Grants add to what the player owns, so the items are cleared before each case.
    data->ClearPlayerData();
    data->AddPurchaseOffer(offer, c.number);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), c.coins);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::free), c.free);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::wild), c.wild);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::plus5), c.plus5);
    EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::undo), c.undo);
  }
  data->ClearPlayerData();
  CSVStoreData store;
  store.pack = 2;
  store.coins = 5500;
  CSVStoreBundleData bundle;
  bundle.pack = 1;
  bundle.coins = 3000, bundle.undo = 3, bundle.wild = 2, bundle.free = 1, bundle.plus5 = 4;
  engine::LogCapture cap;
  data->AddPurchase(store);
  data->AddPurchaseBundle(bundle);
  EXPECT_TRUE(cap.Contains("add purchase pack=2, coins=5500"));
  // The two purchases add up: 5500 coins from the store and 3000 from the bundle make 8500. The
  // plus5 items come from the bundle alone.
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::coins), 8500);
  EXPECT_EQ(data->GetPlayerItemCount(PlayerItemType::plus5), 4);

  // Granting items does not record a purchase. The record is a separate call, so code that sells
  // something has to make both.
  EXPECT_FALSE(data->IsPlayerPurchaseExists());
  EXPECT_FALSE(data->IsPurchasePackExists(PurchaseType::bundle, 1));
  data->AddPurchasePackInfo(PurchaseType::bundle, 1);
  // A repeated entry changes nothing: one record is kept for each pair of type and pack, and the
  // same pack number under another type is a different purchase.
  data->AddPurchasePackInfo(PurchaseType::bundle, 1);
  EXPECT_TRUE(data->IsPurchasePackExists(PurchaseType::bundle, 1));
  EXPECT_FALSE(data->IsPurchasePackExists(PurchaseType::store, 1));
  EXPECT_EQ(data->GetDataTable<PlayerPurchasePackInfo>().size(), 1u);
}

}  // namespace
