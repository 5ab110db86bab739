// DataMgr: the recurring rewards of the map (daily bonus, chests, free coins, treasure run, surprise).
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/device/Random.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "framework/utils/SystemUptime.h"

namespace Velk::Utilites {

namespace {
// Follows the device's clock setting, so the free coins timer uses it only when the uptime reading
// cannot serve.
int32_t NowLocal() { return static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()); }
constexpr int32_t kDaySeconds = 86398;  // a day less the rounding of two clock reads
}  // namespace

// ---- daily bonus and clocks ----------------------------------------------------------------------------

bool DataMgr::IsDailyBonus() {
  // Two tests are combined: a calendar rule, and, once a bonus has been taken, more than
  // kDaySeconds on a clock that does not follow the device's date. Server time is preferred for
  // the second test, then device uptime.
  const PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  const int32_t now = NowLocal();
  const int32_t today = GlobalUtilites::GetTotalDay();
  // Calendar days since the first start, not full 24-hour spans: a start at 23:50 gives 1 at
  // 00:10. A first start that is not in the past gives 0, and therefore no bonus.
  const int32_t days = g.appstarttime() < now ? GlobalUtilites::GetTotalDays(now) - GlobalUtilites::GetTotalDays(g.appstarttime()) : 0;
  const bool base = days > 0 && g.dailybonusday() < today;
  // Day 0 means no bonus was taken yet, so there is no earlier reading to measure from and the
  // calendar rule decides alone.
  if (g.dailybonusday() == 0) return base;
  // Widened to a signed 64-bit value so that the subtraction below can go negative instead of
  // wrapping around.
  const int64_t server = GetServerTime();
  if (g.dailybonus_prew_check_server_time() > 0 && server > 0)
    return base && server - g.dailybonus_prew_check_server_time() > kDaySeconds;
  const int32_t uptime = SystemUptime::GetDeviceUptime();
  // With no stored reading, or an uptime below it because the counter started over, the difference
  // would mean nothing; the calendar rule is used alone.
  if (g.dailybonus_prew_check_time() <= 0 || uptime < g.dailybonus_prew_check_time()) return base;
  return base && uptime - g.dailybonus_prew_check_time() > kDaySeconds;
}

void DataMgr::SetDailyBonusDay(int32_t day) {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_dailybonusday(day);
  // The last reading moves to the prew field before the new one replaces it; in the other order
  // both would hold the new value. With 1000 stored and an uptime of 90000, prew becomes 1000 and
  // chek 90000. The server pair below works the same way, and IsDailyBonus measures from the prew
  // values.
  g.set_dailybonus_prew_check_time(g.dailybonus_chek_time());
  g.set_dailybonus_chek_time(SystemUptime::GetDeviceUptime());
  g.set_dailybonus_prew_check_server_time(g.dailybonus_chek_server_time());
  g.set_dailybonus_chek_server_time(static_cast<int32_t>(GetServerTime()));
}

uint32_t DataMgr::GetServerTime() const {
  // Zero means that no server time is known, and callers test for it.
  if (server_time == 0) return 0;
  const float since = engine::Time::realtimeSinceStartup();
  // A clock reading before the connection would make the unsigned sum fall below the received
  // time, so that time is returned unchanged.
  if (since < connect_local_time) return server_time;
  // Both readings are cut to whole seconds: 1000 received at 5.9 and asked for at 8.1 gives 1000 +
  // 8 - 5 = 1003.
  return server_time + static_cast<uint32_t>(std::floor(since)) - static_cast<uint32_t>(std::floor(connect_local_time));
}

void DataMgr::SetServerTime(uint32_t seconds) {
  server_time = seconds;
  // Has to be taken together with server_time, since GetServerTime adds the time passed since this
  // reading.
  connect_local_time = engine::Time::realtimeSinceStartup();
}

bool DataMgr::CheckUptime() {
  const int32_t uptime = SystemUptime::GetDeviceUptime();
  bool reset = false;
  PlayerFreeCoinsInfo& fc = GetPlayerFreeCoinsInfo();
  // A stored reading above the current uptime comes from before the counter started over, for
  // example 5000 against 40. Zero marks it as unusable, so the free coins timer turns to local
  // time and the daily bonus to its calendar rule. The return value tells whether either was
  // cleared.
  if (uptime < fc.open_check_time()) {
    fc.set_open_check_time(0);
    reset = true;
  }
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  if (uptime < g.dailybonus_prew_check_time()) {
    g.set_dailybonus_prew_check_time(0);
    reset = true;
  }
  return reset;
}

bool DataMgr::IsBonusEnabled() {
  // The level number is the index plus one, so this opens from index 11 on: 11 + 1 = 12 is above
  // 11. Either of the other two conditions opens it earlier.
  return GetPlayerLevelIndex() + 1 > 11 || IsCustomTipsComplete(5) ||
         static_cast<int32_t>(GetPlayerLoc()) > 1;
}

// ---- chests --------------------------------------------------------------------------------------------

void DataMgr::AddStarChestCount(int32_t n) {
  PlayerStarChestInfo& c = GetPlayerStarChestInfo();
  c.set_star_count(c.star_count() + n);
}

// Rows are used in order once, then from the first cycling row on. A table with no row left to offer
// gives none: the chest then pays nothing rather than reading past the end.
template <class Row, class Info>
const Row* DataMgr::ChestRow(Info& info, const char* name) {
  const std::vector<Row>& rows = GetCSVTable<Row>();
  const int32_t ri = info.reward_index();
  // The pointer leads into the loaded table, which keeps ownership. Callers first run the index
  // check for their chest, so an index that still lies outside means that no row cycles or the
  // table is empty.
  if (ri >= 0 && ri < static_cast<int32_t>(rows.size())) return &rows[static_cast<size_t>(ri)];
  engine::Log::Error(engine::Format("Chest: {0} has no row to offer index={1}, rows={2}", name, ri,
                                    static_cast<int32_t>(rows.size())));
  return nullptr;
}

template <class Row>
void DataMgr::PayChest(const Row& row, int32_t coins) {
  const std::pair<PlayerItemType, int32_t> slots[] = {
      {row.bonus1, row.amount1}, {row.bonus2, row.amount2}, {row.bonus3, row.amount3}};
  for (const auto& [item, amount] : slots) {
    if (item == PlayerItemType::none) continue;  // an empty slot
    // Coins are paid by the argument, not by the row: a slot with coins and 50 pays 200 when the
    // caller passes 200. The other items use the row's own amount.
    AddPlayerItem(item, item == PlayerItemType::coins ? coins : amount, false, false, true);
  }
}

// Keeps the index on a row that can be offered. With five rows, the first cycling one at index 3,
// the chests go 0, 1, 2, 3, 4, then 3, 4 again, because 5 is past the end. Without a cycling row
// the index stays past the end and ChestRow returns null.
void DataMgr::CheckStarChestFistNoCycleOpenIndex(PlayerStarChestInfo& info) {
  if (info.reward_index() < 0) info.set_reward_index(0);
  const auto& rows = GetCSVTable<CVSStarChestData>();
  if (info.reward_index() < static_cast<int32_t>(rows.size())) return;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cycle) {
      info.set_reward_index(static_cast<int32_t>(i));
      CDebug::LogFormat("Chest: star chest move to index {0}", static_cast<int32_t>(i));
      return;
    }
}

// Shows the next reward without using it up: repeated calls give the same row until
// MoveStarChestToPlayer advances the index.
const CVSStarChestData* DataMgr::GetStarChestItems() {
  PlayerStarChestInfo& info = GetPlayerStarChestInfo();
  CheckStarChestFistNoCycleOpenIndex(info);
  return ChestRow<CVSStarChestData>(info, "star chest");
}

// Does not check whether enough stars were collected; the caller decides that. With no row to
// offer it returns false and leaves stars, index and open count alone.
bool DataMgr::MoveStarChestToPlayer() {
  const CVSStarChestData* row = GetStarChestItems();
  if (!row) return false;
  PayChest(*row, GetCostChestStarCoins());
  PlayerStarChestInfo& info = GetPlayerStarChestInfo();
  info.set_reward_index(info.reward_index() + 1);
  // Wraps the index right after the step, so the stored value already names the next chest's row.
  CheckStarChestFistNoCycleOpenIndex(info);
  // The count starts again from zero; stars beyond what the chest needed are not carried over.
  info.set_star_count(0);
  info.set_open_count(info.open_count() + 1);
  return true;
}

PlayerLevelChestInfo& DataMgr::GetPlayerLevelChestInfo() {
  std::vector<PlayerLevelChestInfo>& rows = Rows<PlayerLevelChestInfo>();
  // A new row gets its opening level at once, so callers do not meet a chest without a target.
  if (rows.empty()) SetLevelChestNextLevel(rows.emplace_back());
  return Rows<PlayerLevelChestInfo>().front();
}

void DataMgr::SetLevelChestNextLevel(PlayerLevelChestInfo& info) {
  const int32_t step = GetConstVal(ConstType::chestFunAmount);
  // The target is worked out from the player's present level number, not from the previous target,
  // so a chest opened late does not leave a target behind the player.
  info.set_level_open(GetNextChestLevel(GetPlayerLevelIndex() + 1, step));
}

// Same index rule as for the star chest, on the level chest table; a change to one usually belongs
// in the other.
void DataMgr::CheckLevelChestFistNoCycleOpenIndex(PlayerLevelChestInfo& info) {
  if (info.reward_index() < 0) info.set_reward_index(0);
  const auto& rows = GetCSVTable<CSVLevelChestData>();
  if (info.reward_index() < static_cast<int32_t>(rows.size())) return;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cycle) {
      info.set_reward_index(static_cast<int32_t>(i));
      CDebug::LogFormat("Chest: level chest move to index {0}", static_cast<int32_t>(i));
      return;
    }
}

const CSVLevelChestData* DataMgr::GetLevelChestItems() {
  PlayerLevelChestInfo& info = GetPlayerLevelChestInfo();
  CheckLevelChestFistNoCycleOpenIndex(info);
  return ChestRow<CSVLevelChestData>(info, "level chest");
}

// As with the star chest, the caller decides whether the chest may be opened, and false means that
// nothing was paid or changed.
bool DataMgr::MoveLevelChestToPlayer() {
  const CSVLevelChestData* row = GetLevelChestItems();
  if (!row) return false;
  PayChest(*row, GetCostChestFunCoins());
  PlayerLevelChestInfo& info = GetPlayerLevelChestInfo();
  info.set_reward_index(info.reward_index() + 1);
  CheckLevelChestFistNoCycleOpenIndex(info);
  info.set_open_count(info.open_count() + 1);
  // Sets the next opening level; without it the target just reached would stay in place.
  SetLevelChestNextLevel(info);
  return true;
}

// ---- free coins ----------------------------------------------------------------------------------------

int32_t DataMgr::GetTimeToFreeCoins() {
  PlayerFreeCoinsInfo& fc = GetPlayerFreeCoinsInfo();
  // Zero seconds left means that the coins are ready, which also holds for a timer that was never
  // started.
  if (fc.open_local_time() == 0) return 0;
  const int32_t uptime = SystemUptime::GetDeviceUptime();
  int64_t elapsed = 0;
  // Uptime is preferred because changing the device's clock does not move it. It serves only if a
  // reading was stored and the counter has not started over since.
  if (fc.open_check_time() > 0 && uptime >= fc.open_check_time()) {
    elapsed = int64_t(uptime) - fc.open_check_time();
  } else {
    if (fc.open_local_time() < 0) return 0;
    const int32_t now = NowLocal();
    if (now < fc.open_local_time()) {
      // This query can therefore change the record; the full waiting time is returned in that
      // case.
      SetTimeToFreeCoins();  // the clock was set back: the timer starts again
      elapsed = 0;
    } else {
      elapsed = int64_t(now) - fc.open_local_time();
    }
  }
  // Worked in 64 bits so that a large gap cannot overflow. With a wait of 3600, a stored uptime of
  // 4000 and 5000 now, 1000 has passed and 2600 is left; past the end the result stays at 0.
  const int64_t left = int64_t(GetConstVal(ConstType::freeCoinsButtonSeconds)) - elapsed;
  return left < 0 ? 0 : static_cast<int32_t>(left);
}

void DataMgr::SetTimeToFreeCoins() {
  CDebug::Log("free coins: SetTimeToFreeCoins");
  PlayerFreeCoinsInfo& fc = GetPlayerFreeCoinsInfo();
  // Both clocks are stored, since GetTimeToFreeCoins needs the local one once the uptime counter
  // has started over.
  fc.set_open_check_time(SystemUptime::GetDeviceUptime());
  fc.set_open_local_time(NowLocal());
}

void DataMgr::AddLoseLevelFreeCoins() {
  PlayerFreeCoinsInfo& fc = GetPlayerFreeCoinsInfo();
  fc.set_lose_levels_count(fc.lose_levels_count() + 1);
}

// ---- treasures ---------------------------------------------------------------------------------------

const CSVTreasuresLevel* DataMgr::GetTreasuresLevel(int32_t index) const {
  const auto& rows = GetCSVTable<CSVTreasuresLevel>();
  // Also catches the -1 that StartTreasuresRun stores when a difficulty has no usable level.
  if (index < 0 || index >= static_cast<int32_t>(rows.size())) {
    engine::Log::Error(engine::Format("GetTreasuresLevel: index out of bounds index={0}", index));
    return nullptr;
  }
  const CSVTreasuresLevel& row = rows[static_cast<size_t>(index)];
  // StartTreasuresRun filters by the same test, but the index is kept in the player's record and
  // may meet a different table later.
  if (!IsSafeLevelName(row.levelname)) {
    engine::Log::Error(engine::Format("GetTreasuresLevel: refused level name [{0}] index={1}", row.levelname, index));
    return nullptr;
  }
  return &row;
}

const CSVTreasuresData* DataMgr::AddTreasuresReward() {
  const auto& rows = GetCSVTable<CSVTreasuresData>();
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  const int32_t tri = g.trrewardindex();
  // An index of -1, stored when the reward table was empty, ends here: neither the bonus nor the
  // stars are paid.
  if (tri < 0 || tri >= static_cast<int32_t>(rows.size())) return nullptr;
  const CSVTreasuresData& row = rows[static_cast<size_t>(tri)];
  const int32_t stars[] = {g.trlevel1star(), g.trlevel2star(), g.trlevel3star()};
  // Nothing here marks the reward as paid, so call this once per run.
  AddPlayerItem(row.bonus, row.amount, false, false, true);
  for (int32_t s : stars) AddPlayerItem(PlayerItemType::star, s, false, false, true);
  return &row;
}

void DataMgr::StartTreasuresRun() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_trwincount(0);
  g.set_trlosecount(0);
  g.set_trshowstage(0);
  g.set_trlevel1star(0);
  g.set_trlevel2star(0);
  g.set_trlevel3star(0);
  const auto& rewards = GetCSVTable<CSVTreasuresData>();
  // The upper bound is exclusive, so the result is a valid row index.
  g.set_trrewardindex(rewards.empty() ? -1 : engine::Random::Range(0, static_cast<int32_t>(rewards.size())));
  const auto& levels = GetCSVTable<CSVTreasuresLevel>();
  int32_t picked[3] = {-1, -1, -1};
  // Difficulties 0, 1 and 2 fill the first, second and third level of the run. One with no usable
  // row keeps -1, which GetTreasuresLevel answers with null.
  for (int32_t diff = 0; diff < 3; ++diff) {
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i].diff == diff && IsSafeLevelName(levels[i].levelname)) candidates.push_back(static_cast<int32_t>(i));
    if (!candidates.empty())
      picked[diff] = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
  }
  g.set_trlevel1index(picked[0]);
  g.set_trlevel2index(picked[1]);
  g.set_trlevel3index(picked[2]);
  // Range(0, 2) gives 0 or 1, so the first level gets either 0 or 300. The next two are drawn from
  // 1000 to 2000 and from 2000 to 3000, both ends included.
  g.set_trlevel1_assist_coints(engine::Random::Range(0, 2) == 0 ? 0 : 300);
  g.set_trlevel2_assist_coints(engine::Random::Range(1000, 2001));
  g.set_trlevel3_assist_coints(engine::Random::Range(2000, 3001));
}

// ---- surprise ----------------------------------------------------------------------------------------

PlayerLocSurpriceInfo& DataMgr::GetCompleteSurpriceInfo(LocType location, int32_t entity) {
  return FindOrCreate<PlayerLocSurpriceInfo>(
      [&](const PlayerLocSurpriceInfo& r) { return r.location() == location && r.entity() == entity; },
      [&](PlayerLocSurpriceInfo& r) {
        r.set_location(location);
        r.set_entity(entity);
        r.set_complete(false);
      });
}

bool DataMgr::IsCompleteSurprice(LocType location, int32_t entity) const {
  // Scans instead of calling GetCompleteSurpriceInfo, which would add a missing row.
  for (const PlayerLocSurpriceInfo& r : GetDataTable<PlayerLocSurpriceInfo>())
    if (r.location() == location && r.entity() == entity) return true;
  return false;
}

}  // namespace Velk::Utilites
