// DataMgr: counters, profile, team statistics, tutorial tips, assists, rate-us, achievements and the
// per-location statistics kept in memory.
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "framework/utils/CommonExtensions.h"

namespace Velk::Utilites {

// ---- counters and profile ------------------------------------------------------------------------------

void DataMgr::AddProgressWin() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_pwincount(g.pwincount() + 1);
}

void DataMgr::AddProgressLose() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_plosecount(g.plosecount() + 1);
}

void DataMgr::AddProgressExit() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_pexitcount(g.pexitcount() + 1);
}

// Adds the amount itself rather than one, so ppaycount is a running sum: payments of 5 and 10
// raise it by 15, while the win, lose and exit counters move by one per call.
void DataMgr::AddProgressPay(double amount) {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_ppaycount(g.ppaycount() + amount);
}

void DataMgr::AddApplicationStartCount() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_appstartcount(g.appstartcount() + 1);
}

// Stored once: later calls keep the first value, because IsDailyBonus counts days from it. Zero or
// a negative value counts as not set yet.
void DataMgr::SetApplicationFistStartTime() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  if (g.appstarttime() <= 0) g.set_appstarttime(static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()));
}

void DataMgr::SetApplicationPlayTime() {
  const float now = engine::Time::realtimeSinceStartup();
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  // The stretch since the last call is rounded up to whole seconds: from 10.0 to 12.2 is 2.2,
  // which adds 3.
  g.set_appplaytime(g.appplaytime() + static_cast<int32_t>(std::ceil(now - lastsavetime)));
  // Moving the mark to the same reading used above keeps the next call from counting this stretch
  // again.
  lastsavetime = now;
}

// The record holds the name as Base64 text, so code that reads playername directly has to decode
// it before showing or comparing it.
void DataMgr::SetPlayerName(const std::string& name) {
  GetPlayerGeneralInfo().set_playername(CommonExtensions::EncodingToBase64(name));
}

// ---- team and social statistics ----------------------------------------------------------------------

void DataMgr::SetPlayerTeamId(uint32_t id) {
  GetPlayerStatisticInfo().set_chat_room_id(id);
  CDebug::LogFormat("PlayerTeam: SetPlayerTeamId={0}", id);
}

void DataMgr::AddPlayerHelpSend() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_chat_help_send(s.chat_help_send() + 1);
}

void DataMgr::AddPlayerHelpGet() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_chat_help_get(s.chat_help_get() + 1);
}

void DataMgr::AddPlayerMsgCount() {
  PlayerStatisticInfo& s = GetPlayerStatisticInfo();
  s.set_chat_msg_count(s.chat_msg_count() + 1);
}

// ---- tips, assists, rate-us, achievements -------------------------------------------------------------

PlayerCustomTipsInfo& DataMgr::GetCustomTips(int32_t id) {
  // Asking for a tip is enough to add its row: an id not seen before gets one that is neither
  // active nor complete.
  return FindOrCreate<PlayerCustomTipsInfo>([id](const PlayerCustomTipsInfo& r) { return r.tipsid() == id; },
                                            [id](PlayerCustomTipsInfo& r) {
                                              r.set_tipsid(id);
                                              r.set_active(false);
                                              r.set_complete(false);
                                            });
}

// Puts the tip back to the state of a newly created row, adding the row if the id has none.
void DataMgr::ActivateCustomTipsEditor(int32_t id) {
  PlayerCustomTipsInfo& r = GetCustomTips(id);
  r.set_active(false);
  r.set_complete(false);
}

bool DataMgr::IsDifficultAssistStarted() {
  // Above location value 1 the assist counts as started whatever the stored flag says; the flag
  // decides only for values up to 1.
  if (static_cast<int32_t>(GetPlayerLoc()) > 1) return true;
  return GetPlayerGeneralInfo().is_diff_assisten_started();
}

// Each of the three level thresholds has its own shown flag. The answer is true while at least one
// threshold is reached and its flag is still clear; SetRateUsShow sets those flags.
bool DataMgr::IsRateUsShow() {
  const PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  // A recorded vote outranks the thresholds, so no later level asks again.
  if (g.rateusvote()) return false;
  const int32_t li = g.level_index();
  return (!g.is_rateus_level_1() && li >= rateus_level_1) || (!g.is_rateus_level_2() && li >= rateus_level_2) ||
         (!g.is_rateus_level_3() && li >= rateus_level_3);
}

void DataMgr::SetRateUsShow() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_rateusshowcount(g.rateusshowcount() + 1);
  g.set_rateusdayshow(GlobalUtilites::GetTotalDay());
  const int32_t li = g.level_index();
  // All thresholds reached so far are marked, not just one. A player who passes two of them before
  // the first prompt sees one prompt, not two in a row.
  if (li >= rateus_level_1) g.set_is_rateus_level_1(true);
  if (li >= rateus_level_2) g.set_is_rateus_level_2(true);
  if (li >= rateus_level_3) g.set_is_rateus_level_3(true);
}

// The row itself is the mark that the achievement was earned, so calling this for a type without a
// row grants it. Use IsPlayerAchievExists to ask without granting.
PlayerAchievInfo& DataMgr::GetPlayerAchievInfo(AchievType type) {
  return FindOrCreate<PlayerAchievInfo>([type](const PlayerAchievInfo& r) { return r.achievId() == type; },
                                        [type](PlayerAchievInfo& r) { r.set_achievId(type); });
}

void DataMgr::SetPlayerAchiev(AchievType type) {
  // Called for its side effect of creating the row; a repeated call finds the existing row and
  // adds no second one. The test for none keeps a row for no achievement out of the table.
  if (type != AchievType::none) GetPlayerAchievInfo(type);
}

bool DataMgr::IsPlayerAchievExists(AchievType type) const {
  // Scans the table directly, since GetPlayerAchievInfo would add the missing row and make the
  // answer true.
  for (const PlayerAchievInfo& r : GetDataTable<PlayerAchievInfo>())
    if (r.achievId() == type) return true;
  return false;
}

// Gives the id from the first table row of this type, or nullopt if the type has no row, so
// callers must test the result before using it.
std::optional<std::string> DataMgr::GetAchiewId(AchievType type) const {
  const auto& rows = GetCSVTable<CSVAchievementData>();
  CDebug::LogFormat("GAME_SERVICE: ChackAllPlayerAchievSended GetAchiewId table={0} achievType={1}",
                    static_cast<int32_t>(rows.size()), engine::EnumToString(type));
  for (const CSVAchievementData& r : rows)
    if (r.achiev == type) return r.achivid_android;
  return std::nullopt;
}

// ---- per-location statistics ------------------------------------------------------------------------

PlayerTotalStat& DataMgr::GetPlayerTotalStat(LocType location) {
  return FindOrCreate<PlayerTotalStat>([location](const PlayerTotalStat& r) { return r.location() == location; },
                                       [location](PlayerTotalStat& r) { r.set_location(location); });
}

bool DataMgr::IsPlayerLevelStatExists(LocType location, int32_t entity, int32_t level) const {
  // A level is identified by location, entity and level index together; the same index under
  // another entity is a different row. GetPlayerLevelStat matches on the same three values, so
  // change both together.
  for (const PlayerLevelStat& r : GetDataTable<PlayerLevelStat>())
    if (r.location() == location && r.entity() == entity && r.levelindex() == level) return true;
  return false;
}

// The two names are used only when the row is created. A call with the same key and other names
// returns the existing row with its old names.
PlayerLevelStat& DataMgr::GetPlayerLevelStat(LocType location, int32_t entity, const std::string& entityName,
                                             int32_t level, const std::string& levelName) {
  return FindOrCreate<PlayerLevelStat>(
      [&](const PlayerLevelStat& r) { return r.location() == location && r.entity() == entity && r.levelindex() == level; },
      [&](PlayerLevelStat& r) {
        // This assignment replaces the whole row, so the three key values have to be set after it;
        // set earlier, they would be lost and the next lookup would not find the row.
        r = PlayerLevelStat(entityName, levelName);
        r.set_location(location);
        r.set_entity(entity);
        r.set_levelindex(level);
      });
}

std::vector<PlayerLevelStat> DataMgr::GetLevelStatTable() {
  const LocType cl = GetPlayerLoc();
  // The result holds copies of the current location's rows: changing them does not change the
  // stored statistics.
  std::vector<PlayerLevelStat> out;
  for (const PlayerLevelStat& r : GetDataTable<PlayerLevelStat>())
    if (r.location() == cl) out.push_back(r);
  return out;
}

void DataMgr::OnLoadStatistics(std::shared_ptr<WrapLocalStat> data, uint32_t, bool success) {
  // A failed load, or one without a body, leaves the statistics in memory as they are and only
  // reaches the log line.
  if (success && data) {
    TakeArray(data->p);
    TakeArray(data->l);
  }
  CDebug::LogFormat("OnLoadStatistics success={0}", success ? "True" : "False");
}

}  // namespace Velk::Utilites
