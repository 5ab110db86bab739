// DataMgr: the piggy bank, the timed offers and the grants of store purchases.
#include <algorithm>
#include <climits>

#include "data/manager/DataMgr.h"
#include "engine/device/SystemClock.h"

namespace Velk::Utilites {

namespace {
// Works out the state of the bank and of the timed offer from player records, balancing rows and
// the local clock, and turns bought rows into player items. Bank calls take their limits from the
// row GetCSVBankInfo picks and compare them with the summed bank items. Timers are kept as start
// seconds and the time left is worked out on each call, so nothing has to tick. The offer keeps an
// init time and a pause end; setting one zeroes the other, and comparing them tells the phase.
int32_t NowLocal() { return static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()); }

// Seconds of `period` left since `start`; 0 once it is over or when the clock reads before the start.
int32_t PeriodLeft(int32_t start, int32_t period) {
  // Held in 64 bits so that the subtraction below cannot overflow, even with a negative start.
  const int64_t now = NowLocal();
  if (now < start) return 0;
  // Period 3600 started at 1000 leaves 3000 at clock 1600 and 0 from 4600 on. As now is not before
  // the start, the result never exceeds the period and fits the cast.
  const int64_t left = int64_t(period) - (now - start);
  return left < 0 ? 0 : static_cast<int32_t>(left);
}
}  // namespace

// ---- bank ----------------------------------------------------------------------------------------------

const CSVBankData* DataMgr::GetCSVBankInfo() {
  const auto& rows = GetCSVTable<CSVBankData>();
  const int32_t bi = GetBankIndex();
  // Null stands for no bank, and the getters below turn it into 0. The sign is tested before the
  // cast to size_t, which would make a huge index of -1.
  if (bi < 0 || rows.empty()) return nullptr;
  if (static_cast<size_t>(bi) < rows.size()) return &rows[bi];
  // An index past the table still gets a bank (the last row); the bank getters run every frame the
  // main panel shows, so the fault is logged once per index and table size.
  const int64_t clamp_key = (int64_t(bi) << 32) | static_cast<uint32_t>(rows.size());
  // Index 7 with 5 rows gives 7 in the upper half of the key and 5 in the lower, so a change of
  // either number logs again. Only the last key is kept.
  if (bank_clamp_logged != clamp_key) {
    bank_clamp_logged = clamp_key;
    engine::Log::Error(engine::Format("bank problem: bank index={0} is past the bank table of {1} rows, the last row is used",
                                      bi, rows.size()));
  }
  return &rows.back();
}

int32_t DataMgr::GetBankMaxCount() {
  const CSVBankData* row = GetCSVBankInfo();
  return row ? row->coins_max : 0;
}

// The 0 given without a row also keeps IsBankActive false, since that asks for a permit above 0.
int32_t DataMgr::GetBankPermitCount() {
  const CSVBankData* row = GetCSVBankInfo();
  return row ? row->coins_permit : 0;
}

PlayerBankItem& DataMgr::GetPlayerBankItem(PlayerItemType type) {
  return FindOrCreate<PlayerBankItem>([type](const PlayerBankItem& r) { return r.playerType() == type; },
                                      [type](PlayerBankItem& r) {
                                        // The lookup matches on this type; a new row left without
                                        // it would not be found by the next call.
                                        r.set_playerType(type);
                                        r.set_count(0);
                                      });
}

// Adds up the items of all types, so 300 coins and 5 undo count as 305 against the bank limits.
int32_t DataMgr::GetPlayerBankCount() const {
  int64_t sum = 0;
  for (const PlayerBankItem& r : GetDataTable<PlayerBankItem>()) sum += r.count();
  // The sum is made in 64 bits and clamped, so that large counts stop at the int32 limit instead
  // of wrapping to a negative total.
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Reads only: a type without a row gives 0 and no row is made, unlike GetPlayerBankItem.
int32_t DataMgr::GetPlayerBankCount(PlayerItemType type) const {
  for (const PlayerBankItem& r : GetDataTable<PlayerBankItem>())
    if (r.playerType() == type) return r.count();
  return 0;
}

// Without a bank row there is no bank to be full: a missing table must not show a full bank.
bool DataMgr::IsBankFull() {
  if (!GetCSVBankInfo()) return false;
  // The limit itself counts as full: with a maximum of 1500, a total of 1500 is enough.
  return GetPlayerBankCount() >= GetBankMaxCount();
}

// With a permit of 500 a total of 499 is inactive and 500 is active. The test for a permit above 0
// keeps an empty bank from passing as 0 >= 0.
bool DataMgr::IsBankActive() {
  return GetBankIndex() >= 0 && GetBankPermitCount() > 0 && GetPlayerBankCount() >= GetBankPermitCount();
}

void DataMgr::SetBankOpenTime() { GetPlayerGeneralInfo().set_bank_time_open(NowLocal()); }
// Calling this again starts the whole period over, because only the start is stored.
void DataMgr::StartBankTimer() { GetPlayerGeneralInfo().set_bank_time_start(NowLocal()); }
void DataMgr::StartBankDisableTimer() { GetPlayerGeneralInfo().set_bank_disable_time_start(NowLocal()); }

// A result of 0 can mean that the period is over, that the clock reads before the start, or that
// there is no bank row.
int32_t DataMgr::GetBankTimeLeft() {
  const CSVBankData* row = GetCSVBankInfo();
  return row ? PeriodLeft(GetStartBankTime(), row->time_limit) : 0;
}

int32_t DataMgr::GetBankTimeDesableLeft() {
  const CSVBankData* row = GetCSVBankInfo();
  return row ? PeriodLeft(GetStartBankDisableTime(), row->time_cooldown) : 0;
}

void DataMgr::GetAllPlayerBank(const std::string&) {
  // Copied first: adding items never touches the bank table, but the copy keeps that obvious.
  const std::vector<PlayerBankItem> bank = GetDataTable<PlayerBankItem>();
  // The payout comes before ClearBank, which also advances the cycle count, so even a call with
  // nothing in the bank counts a cycle.
  for (const PlayerBankItem& r : bank) AddPlayerItem(r.playerType(), r.count(), false, false, true);
  ClearBank();
}

// Starts a new cycle: both level counters go back to 0, while the buy and activation counts run on
// across cycles. The cycle count is raised here already, so a caller that adds AddBankCycleCount
// counts the cycle twice.
void DataMgr::ClearBank() {
  AddDataTable<PlayerBankItem>();
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_cycle_count(s.bank_cycle_count() + 1);
  s.set_bank_levels_count_onfull(0);
  s.set_bank_levels_count(0);
}

void DataMgr::AddBankCycleCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_cycle_count(s.bank_cycle_count() + 1);
}
void DataMgr::AddBankBuyCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_buy_count(s.bank_buy_count() + 1);
}
void DataMgr::AddBankFullActivateCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_full_activate_count(s.bank_full_activate_count() + 1);
}
void DataMgr::AddBankActivateCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_activate_count(s.bank_activate_count() + 1);
}
void DataMgr::AddBankLevelsCountOnFull() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_levels_count_onfull(s.bank_levels_count_onfull() + 1);
}
void DataMgr::AddBankLevelsCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_bank_levels_count(s.bank_levels_count() + 1);
}

// ---- offers ----------------------------------------------------------------------------------------------

bool DataMgr::CheckOfferStart() {
  // An offer already started gives false, so true comes back only from the call that starts it and
  // the caller can react once.
  if (IsOfferStarted()) return false;
  // Level index 12 is the first that starts the offer.
  if (GetPlayerLevelIndex() > 11) SetOfferStarted(true);
  return IsOfferStarted();
}

// Init time 5000 with pause end 0 is active; init time 0 with pause end 9000 is not. If the two
// are equal, this and IsOfferInitTime can both be true.
bool DataMgr::IsOfferActive() {
  const PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  return g.isofferstarted() && g.offer_init_time() >= g.offer_paused_time();
}

// True once a pause has run out: with a pause end of 9000 it holds from clock 9000 until
// SetOfferInitTime zeroes the pause end.
bool DataMgr::IsOfferInitTime() {
  const PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  return g.isofferstarted() && g.offer_paused_time() >= g.offer_init_time() && NowLocal() >= g.offer_paused_time();
}

void DataMgr::SetOfferInitTime() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_offer_init_time(NowLocal());
  // A pause end still ahead of the clock would otherwise exceed the new init time and keep
  // IsOfferActive false.
  g.set_offer_paused_time(0);
}

// Stores the moment the pause ends, not the moment it begins; delay is in seconds.
void DataMgr::SetOfferPausedTime(int32_t delay) {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_offer_init_time(0);
  g.set_offer_paused_time(static_cast<int32_t>(std::clamp<int64_t>(int64_t(NowLocal()) + delay, INT32_MIN, INT32_MAX)));
}

// The first row with the stored pack wins; null means that no row carries it, and the time getters
// then give 0.
const CSVOffer* DataMgr::CurrentOffer() {
  const int32_t pack = GetPlayerGeneralInfo().offer_pack();
  for (const CSVOffer& r : GetCSVTable<CSVOffer>())
    if (r.pack == pack) return &r;
  return nullptr;
}

// On false, out is left untouched.
bool DataMgr::TryGetCurrentOfferData(CSVOffer& out) {
  const CSVOffer* row = CurrentOffer();
  if (!row) return false;
  out = *row;
  return true;
}

int32_t DataMgr::GetOfferActiveLeftTime() {
  const CSVOffer* row = CurrentOffer();
  if (!row) return 0;
  // Init time 5000 and duration 3600 leave 2600 at clock 6000. Unlike PeriodLeft, a clock before
  // the start is not cut to 0 but gives more than the duration.
  const int64_t left = int64_t(GetOfferInitTime()) + row->timeduration - NowLocal();
  return left < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

int32_t DataMgr::GetOfferActiveTime() {
  if (!CurrentOffer()) return 0;
  const int64_t t = int64_t(NowLocal()) - GetOfferInitTime();
  return t < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
}

int32_t DataMgr::GetOfferDelayTime() {
  const CSVOffer* row = CurrentOffer();
  return row ? row->timedelay : 0;
}

// Takes the duration from the first offer row, whichever pack is current. The last second is
// included: at exactly timeduration elapsed this is still true.
bool DataMgr::IsOfferActiveByTime() {
  const auto& rows = GetCSVTable<CSVOffer>();
  if (rows.empty()) return false;
  const int64_t now = NowLocal();
  const int64_t start = GetOfferInitTime();
  return now >= start && now - start <= rows.front().timeduration;
}

void DataMgr::AddOfferOpenCount() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_offer_open_count(g.offer_open_count() + 1);
}

int32_t DataMgr::CreatePlayerPackId() {
  GetPlayerGeneralInfo().set_offer_pack(-1);
  return -1;
}

// The argument is a position in the table, not a pack number. A position outside the table gives
// -1 and leaves the stored offer as it was.
int32_t DataMgr::CreateTestPlayerPackId(int32_t row) {
  const auto& rows = GetCSVTable<CSVOffer>();
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) {
    engine::Log::Error(engine::Format("Offer: no offer row index={0}, rows={1}", row, static_cast<int32_t>(rows.size())));
    return -1;
  }
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_offer_pack(rows[static_cast<size_t>(row)].pack);
  // Opens are counted per pack and restart here, while the activation count keeps growing over
  // packs.
  g.set_offer_open_count(0);
  g.set_offer_activate_count(g.offer_activate_count() + 1);
  return g.offer_pack();
}

// ---- purchases -------------------------------------------------------------------------------------------

void DataMgr::AddPurchase(const CSVStoreData& row) {
  CDebug::LogFormat("add purchase pack={0}, coins={1}", row.pack, row.coins);
  // The fourth argument is true for purchase grants and false for the payout in GetAllPlayerBank;
  // keep the two apart when copying such a call.
  AddPlayerItem(PlayerItemType::coins, row.coins, false, true, true);
}

void DataMgr::AddPurchaseBundle(const CSVStoreBundleData& row) {
  CDebug::LogFormat("add purchase pack={0}, coins={1}", row.pack, row.coins);
  AddPlayerItem(PlayerItemType::coins, row.coins, false, true, true);
  AddPlayerItem(PlayerItemType::undo, row.undo, false, true, true);
  AddPlayerItem(PlayerItemType::wild, row.wild, false, true, true);
  AddPlayerItem(PlayerItemType::free, row.free, false, true, true);
  AddPlayerItem(PlayerItemType::plus5, row.plus5, false, true, true);
}

// The number picks the column set of the row, 1 or 2; any other number grants nothing and logs
// nothing.
void DataMgr::AddPurchaseOffer(const CSVOffer& row, int32_t number) {
  if (number == 1) {
    AddPlayerItem(PlayerItemType::coins, row.coins1, false, true, true);
    AddPlayerItem(PlayerItemType::free, row.free1, false, true, true);
    AddPlayerItem(PlayerItemType::wild, row.wild1, false, true, true);
    // The columns plus1 and plus2 both feed the plus5 item; their digit is the set number, not an
    // amount.
    AddPlayerItem(PlayerItemType::plus5, row.plus1, false, true, true);
    AddPlayerItem(PlayerItemType::undo, row.undo1, false, true, true);
  } else if (number == 2) {
    AddPlayerItem(PlayerItemType::coins, row.coins2, false, true, true);
    AddPlayerItem(PlayerItemType::free, row.free2, false, true, true);
    AddPlayerItem(PlayerItemType::wild, row.wild2, false, true, true);
    AddPlayerItem(PlayerItemType::plus5, row.plus2, false, true, true);
    AddPlayerItem(PlayerItemType::undo, row.undo2, false, true, true);
  }
}

// Type and pack form the key together, so the same pack number under two types has two rows. A
// missing row is created.
PlayerPurchasePackInfo& DataMgr::GetPurchasePackInfo(PurchaseType type, int32_t pack) {
  return FindOrCreate<PlayerPurchasePackInfo>(
      [&](const PlayerPurchasePackInfo& r) { return r.type() == type && r.pack() == pack; },
      [&](PlayerPurchasePackInfo& r) {
        r.set_type(type);
        r.set_pack(pack);
      });
}

// Adding the same pair twice keeps one row, because the lookup finds the first.
void DataMgr::AddPurchasePackInfo(PurchaseType type, int32_t pack) {
  PlayerPurchasePackInfo& r = GetPurchasePackInfo(type, pack);
  r.set_type(type);
  r.set_pack(pack);
}

// Searches without creating. Asking through GetPurchasePackInfo instead would add the row and make
// this true from then on.
bool DataMgr::IsPurchasePackExists(PurchaseType type, int32_t pack) const {
  for (const PlayerPurchasePackInfo& r : GetDataTable<PlayerPurchasePackInfo>())
    if (r.type() == type && r.pack() == pack) return true;
  return false;
}

}  // namespace Velk::Utilites
