/*
 * Implements how player records are created, read and changed, together with the balancing lookups
 * and the local challenge. AfterInit empties the tables and then writes the defaults; from then on
 * a player lookup finds its row or appends one, unless the method is const. Some changes cascade:
 * a win also moves the location's win count, the level index and the error-level counter, and
 * added score also raises the current location's score. Challenge calls go through
 * GetPlayerChallengeInfo, which replaces an expired challenge as a side effect of being read.
 */
#include "data/manager/DataMgr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "data/local/Cipher.h"
#include "engine/device/Application.h"
#include "engine/device/Random.h"
#include "engine/device/SystemClock.h"
#include "engine/device/Time.h"
#include "engine/util/Strings.h"
#include "framework/core/WorldMgr.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/localization/LocalizationMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/sound/SoundMgr.h"
#include "framework/tween/TweenMgr.h"
#include "framework/windows/WindowMgr.h"
#include "data/tables/LocationTables.h"

namespace Velk::Utilites {

namespace {

// The casts to unsigned char are needed because std::isspace is undefined for negative values,
// which plain char can give for non-ASCII bytes. Blank input ends with both positions equal and
// yields an empty string.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Each character of `separators` splits on its own, and runs of them collapse: "a,,b" with ","
// gives "a" and "b". Pieces are not trimmed here.
std::vector<std::string> SplitNonEmpty(const std::string& text, const std::string& separators) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Succeeds when the whole text is one number, so "1.5x" fails. The plus sign is skipped by hand
// because std::from_chars does not accept one. `out` may already hold a partial value on failure,
// so use it only after true.
bool ParseFloat(const std::string& s, float& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

// Blanks at both ends are allowed, so " +7 " gives 7, while "7x", an empty text or a number beyond
// 32 bits gives false.
bool ParseInt(const std::string& s, int32_t& out) {
  const std::string t = Trim(s);
  const char* b = t.data();
  const char* e = b + t.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && b != e;
}

int32_t NowLocal() { return static_cast<int32_t>(engine::SystemClock::NowLocalSeconds()); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------------

DataMgr::DataMgr(engine::ecs::World* world) : BaseMgr(world) {
  // The key material exists before any file job; the password and salt are a settings asset.
  if (!Cipher::CurrentKey()) Cipher::LoadSettings(engine::Application::resourcesPath());
  _callback = &_world->GetFilter<DataCallbackComponernt>();
  // The save permissions start as false. Until canSaveSettings turns true, ChangeSettings also
  // queues what it applies.
  savedataiter = savesetiter = saveuaiter = 0;
  canSaveSettings = canLocalSaveData = canServerSaveData = false;
  gift_count = 0;
}

void DataMgr::GetBroadCastMgr() {
  localizationMgr = WorldModelLocator::InitModelInstance<LocalizationMgr>(_world);
  eventMgr = WorldModelLocator::InitModelInstance<EventMgr>(_world);
}

void DataMgr::AfterInit() {
  // Has to come before the defaults: AddDataTable replaces a table with an empty one, so the other
  // order would wipe the values just set.
  InitTables();
  InitDefaultValues();
  InitDefaultServerInfo();
}

// Types that already have a slot keep their place in the store and lose their rows. The challenge
// and statistics records are not listed here; their tables are registered on first use.
void DataMgr::InitTables() {
  AddDataTable<PlayerItemInfo>();
  AddDataTable<PlayerEntityInfo>();
  AddDataTable<PlayerLevelInfo>();
  AddDataTable<PlayerTaskInfo>();
  AddDataTable<PlayerLocInfo>();
  AddDataTable<PlayerLevelTaskInfo>();
  AddDataTable<PlayerFogInfo>();
  AddDataTable<PlayerPurchaseInfo>();
  AddDataTable<PlayerPurchasePackInfo>();
  AddDataTable<PlayerGeneralInfo>();
  AddDataTable<PlayerLocSurpriceInfo>();
  AddDataTable<PlayerBankItem>();
  AddDataTable<PlayerAchievInfo>();
  AddDataTable<PlayerCustomTipsInfo>();
  AddDataTable<PlayerContestInfo>();
  AddDataTable<PlayerContestReward>();
  AddDataTable<PlayerLocScheme>();
  AddDataTable<PlayerStarChestInfo>();
  AddDataTable<PlayerLevelChestInfo>();
  AddDataTable<PlayerFreeCoinsInfo>();
  AddDataTable<PlayerAttributionData>();
}

void DataMgr::InitDefaultValues() {
  for (PlayerItemType t : {PlayerItemType::booster1, PlayerItemType::booster2, PlayerItemType::booster3,
                           PlayerItemType::booster4})
    LockPlayerItem(t, true);
  // This adds to the current count, so the result is 5 because the item table was emptied just
  // before. IsMaxHappy is then true, and a refresh goes out to the interface.
  AddPlayerItem(PlayerItemType::happy, 5, false, false, true);
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_playlocation(LocType::Loc01);
  g.set_isloccomplete(false);
  g.set_surpriseentity(0);
  ResetTreasuresVal();
  // A negative index means that no bank is started, see IsBankStart.
  GetPlayerGeneralInfo().set_bankindex(-1);
  // Written straight to the record and not through ChangeSettings, so these defaults are not
  // queued for replay. ClearPlayerData comes through here as well and thereby resets both settings
  // in memory.
  settings.set_orientation(GetDefaultOrientation());
  settings.set_localNotifEnable(true);
}

void DataMgr::InitDefaultServerInfo() {
  isdblogin = false;
  last_db_time = 0;
  last_db_try = 0;
  last_db_result = false;
}

// Drops the slots themselves, so tables that InitTables does not list, such as the challenge ones,
// disappear too. References to player records dangle afterwards. The balancing tables are in the
// other store and stay.
void DataMgr::ClearPlayerData() {
  datadic.clear();
  InitTables();
  InitDefaultValues();
}

bool DataMgr::Encrypt(const std::string& text, std::string& out, std::string& error) {
  return Cipher::Encrypt(text, out, error);
}

bool DataMgr::Decrypt(const std::string& text, std::string& out, std::string& error) {
  return Cipher::Decrypt(text, out, error);
}

std::string DataMgr::GetSettingsLocalPath() {
  return engine::Format("{0}/{1}{2}", engine::Application::persistentDataPath(), "settings", ".data");
}
std::string DataMgr::GetDataLocalPath() {
  return engine::Format("{0}/{1}{2}", engine::Application::persistentDataPath(), "player", ".data");
}
std::string DataMgr::GetServerChasheLocalPath() {
  return engine::Format("{0}/{1}{2}", engine::Application::persistentDataPath(), "cashe_data", ".data");
}
std::string DataMgr::GetStatLocalPath() {
  return engine::Format("{0}/{1}{2}", engine::Application::persistentDataPath(), "statistic", ".data");
}
// Slot 2 gives the file UserAct/useract_2.data below the persistent data path.
std::string DataMgr::GetUserActionLocalPath(int32_t slot) {
  return engine::Format("{0}/UserAct/{1}_{2}{3}", engine::Application::persistentDataPath(), "useract", slot, ".data");
}
std::string DataMgr::GetLevelLocalPath(const std::string& level) {
  return engine::Format("{0}/To_Resources/Levels/{1}{2}", engine::Application::dataPath(), level, ".json");
}
// The enum's name is the folder, so renaming a LocType value changes where its levels are looked
// for.
std::string DataMgr::GetLevelLocalPath(LocType location, const std::string& level) {
  return engine::Format("{0}/To_Resources/Levels/{1}/{2}.json", engine::Application::dataPath(),
                        engine::EnumToString(location), level);
}

// ---- settings ----------------------------------------------------------------------------------------

void DataMgr::SetSoundEnable(bool enable) {
  ChangeSettings([enable](SettingsData& s) { s.set_soundEnable(enable); });
  engine::Log::Info(engine::Format("SetSoundEnable enable={0}", enable ? "True" : "False"));
}

void DataMgr::SetMusicEnable(bool enable) {
  ChangeSettings([enable](SettingsData& s) { s.set_musicEnable(enable); });
  engine::Log::Info(engine::Format("SetMusicEnable enable={0}", enable ? "True" : "False"));
}

void DataMgr::SetSelectedLang(const std::string& lang) {
  ChangeSettings([lang](SettingsData& s) { s.set_selectedLang(lang); });
  // The pointer is null before GetBroadCastMgr has run; the language is then stored without
  // loading a dictionary.
  if (localizationMgr) localizationMgr->LoadDictionary(lang);
}

OrientationType DataMgr::GetDefaultOrientation() {
  return GetDefaultOrientation(engine::Application::platform(), GlobalUtilites::IsIPad());
}

OrientationType DataMgr::GetDefaultOrientation(engine::RuntimePlatform platform, bool isIPad) {
  switch (platform) {
    // `isIPad` counts for this platform alone: an Android tablet gets vertical like an Android
    // phone.
    case engine::RuntimePlatform::IPhonePlayer: return isIPad ? OrientationType::horizontal : OrientationType::vertical;
    case engine::RuntimePlatform::Android: return OrientationType::vertical;
    default: return OrientationType::auto_;
  }
}

// ---- items -------------------------------------------------------------------------------------------

PlayerItemInfo& DataMgr::GetPlayerItemInfo(PlayerItemType type) {
  return FindOrCreate<PlayerItemInfo>([type](const PlayerItemInfo& r) { return r.playerType() == type; },
                                      [type](PlayerItemInfo& r) { r.set_playerType(type); });
}

int32_t DataMgr::GetPlayerItemCount(PlayerItemType type) { return GetPlayerItemInfo(type).count(); }

void DataMgr::SetPlayerItemCount(PlayerItemType type, int32_t count) { GetPlayerItemInfo(type).set_count(count); }

// The message is a component on a new entity, so two changes of the same type send two separate
// messages.
void DataMgr::SendRefresh(PlayerItemType type) {
  _world->Add<UIDataRefreshComponent>(_world->NewEntity())->itemtype = type;
}

void DataMgr::AddPlayerItem(PlayerItemType type, int32_t count, bool, bool, bool senduirefresh) {
  if (count < 0)
    engine::Log::Error(engine::Format("PlayerData: AddPlayerItem count for {0} < 0", engine::EnumToString(type)));
  PlayerItemInfo& item = GetPlayerItemInfo(type);
  // Added in 64 bits and then clamped to the range 0 to INT32_MAX: 2147483640 plus 100 is stored
  // as 2147483647 instead of overflowing.
  const int64_t sum = int64_t(item.count()) + count;
  item.set_count(sum < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
  // Score is kept twice, as an item and per location. The location is the one being played at this
  // moment, so a change of location has to come after the score of the old one is added.
  if (type == PlayerItemType::score) {
    CDebug::LogFormat("Contest Score: add player count={0}", count);
    AddPlayerLocScore(GetPlayerLoc(), count);
  }
  if (senduirefresh) SendRefresh(type);
}

// Takes what is there and stops at 0: removing 5 from a stock of 3 leaves 0. The caller is not
// told about the shortfall, so it has to compare the count with the price first.
void DataMgr::RemovePlayerItem(PlayerItemType type, int32_t count, bool) {
  if (count < 0) {
    // Removing a negative amount would raise the stock: refused.
    engine::Log::Error(engine::Format("PlayerData: RemovePlayerItem count for {0} < 0", engine::EnumToString(type)));
    return;
  }
  PlayerItemInfo& item = GetPlayerItemInfo(type);
  const int64_t left = int64_t(item.count()) - count;
  item.set_count(left < 0 ? 0 : static_cast<int32_t>(left));
  SendRefresh(type);
}

void DataMgr::LockPlayerItem(PlayerItemType type, bool lock) { GetPlayerItemInfo(type).set_islock(lock); }

bool DataMgr::IsLockPlayerItem(PlayerItemType type) { return GetPlayerItemInfo(type).islock(); }

bool DataMgr::IsMaxHappy() { return GetPlayerItemCount(PlayerItemType::happy) > 4; }

// Zeroing the amount after the payment makes a second call add 0 coins; it still sends a refresh.
void DataMgr::SetGift() {
  AddPlayerItem(PlayerItemType::coins, gift_count, false, false, true);
  gift_count = 0;
}

// Compares with the enum's names while ignoring ASCII case. Unknown text gives `none`, which
// callers have to check before they use the result.
PlayerItemType DataMgr::StrToPlayerItem(const std::string& text) {
  for (const auto& entry : engine::EnumEntries<PlayerItemType>())
    if (engine::EqualsIgnoreCaseAscii(entry.name, text)) return entry.value;
  return PlayerItemType::none;
}

void DataMgr::AddPlayerLocScore(LocType location, int32_t count) {
  PlayerLocInfo& loc = GetPlayerLocInfo(location);
  loc.set_score(loc.score() + count);
}

// ---- general progress ------------------------------------------------------------------------------

PlayerGeneralInfo& DataMgr::GetPlayerGeneralInfo() {
  std::vector<PlayerGeneralInfo>& rows = Rows<PlayerGeneralInfo>();
  if (rows.empty()) {
    PlayerGeneralInfo& g = rows.emplace_back();
    g.set_appstartcount(0);
    g.set_dailybonusday(0);
    g.set_surpriseentity(0);
    g.set_lasttasknum(0);
    g.set_level_index(0);
  }
  return rows.front();
}

// A negative index is logged and stored as 0, so the level index never becomes negative through
// this call.
void DataMgr::SetPlayerLevelIndex(int32_t index) {
  if (index < 0) {
    engine::Log::Error("DataMgr: SetPlayerLevelIndex index less then 0");
    index = 0;
  }
  GetPlayerGeneralInfo().set_level_index(index);
}

void DataMgr::AddPlayerLevelIndex() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_level_index(g.level_index() + 1);
  CDebug::LogFormat("AddPlayerLevelIndex {0}", g.level_index());
}

// Closes a level: the lose and coin counters belong to the level just won and are cleared before
// the index moves on. The second argument has no effect. Calling this twice for one win advances
// the player by two levels.
void DataMgr::AddPlayerWin(LocType location, int32_t) {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_level_lose_count(0);
  g.set_level_coins_count(0);
  AddPlayerLocLevelWin(location);
  AddPlayerLevelIndex();
  AddPlayerErrorLevelNum();
}

void DataMgr::AddPlayerLevelLose() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_level_lose_count(g.level_lose_count() + 1);
}

void DataMgr::AddPlayerLevelCoins(int32_t coins) {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_level_coins_count(g.level_coins_count() + coins);
}

void DataMgr::AddPlayerErrorLevelNum() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  // 0 means the counter is off, and a win leaves it off. Once SetPlayerErrorLevelNumToStart has
  // set 1, the following wins make it 2, 3 and so on.
  if (g.error_level_num() > 0) g.set_error_level_num(g.error_level_num() + 1);
}

void DataMgr::SetPlayerMainList(bool v) {
  GetPlayerGeneralInfo().set_mainlist(v);
  CDebug::LogFormat("Second Task: SetPlayerMainList={0}", v ? "True" : "False");
}

PlayerLevelInfo& DataMgr::GetPlayerLevel(LocType location, int32_t entity, int32_t id) {
  return FindOrCreate<PlayerLevelInfo>(
      [&](const PlayerLevelInfo& r) { return r.location() == location && r.entity() == entity && r.levelId() == id; },
      [&](PlayerLevelInfo& r) {
        r.set_location(location);
        r.set_entity(entity);
        r.set_levelId(id);
      });
}

// The markers use -1 because 0 is a real value for a counter or an index. The star and assist-coin
// fields are not touched.
void DataMgr::ResetTreasuresVal() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_trwincount(-1);
  g.set_trlosecount(-1);
  g.set_trrewardindex(-1);
  g.set_trlevel1index(-1);
  g.set_trlevel2index(-1);
  g.set_trlevel3index(-1);
  g.set_trshowstage(0);
}

// ---- locations -------------------------------------------------------------------------------------

PlayerLocInfo& DataMgr::GetPlayerLocInfo(LocType location) {
  return FindOrCreate<PlayerLocInfo>([location](const PlayerLocInfo& r) { return r.location() == location; },
                                     [location](PlayerLocInfo& r) { r.set_location(location); });
}

void DataMgr::AddPlayerLocLevelWin(LocType location) {
  PlayerLocInfo& r = GetPlayerLocInfo(location);
  r.set_levels(r.levels() + 1);
}

void DataMgr::AddPlayerLocTask(LocType location) {
  PlayerLocInfo& r = GetPlayerLocInfo(location);
  r.set_tasks(r.tasks() + 1);
}

void DataMgr::AddPlayerLocSecret(LocType location) {
  PlayerLocInfo& r = GetPlayerLocInfo(location);
  r.set_secret(r.secret() + 1);
}

PlayerLocScheme& DataMgr::GetPlayerLocScheme(LocType location) {
  return FindOrCreate<PlayerLocScheme>([location](const PlayerLocScheme& r) { return r.location() == location; },
                                       [location](PlayerLocScheme& r) { r.set_location(location); });
}

// The pointer leads into the balancing table: null without a matching row, and no longer usable
// after the table is replaced.
const CSVStageData* DataMgr::GetStageDataCSV(LocType location) const {
  for (const CSVStageData& row : GetCSVTable<CSVStageData>())
    if (row.stage == location) return &row;
  return nullptr;
}

// Reads path, x, y and scale in that order: "hero, 1.5, 2" sets the path, x to 1.5 and y to 2 and
// leaves the scale at its default. A number that does not parse is logged and also keeps its
// default. Pieces after the fourth are ignored.
CSVStageData::PersInfo DataMgr::GetCSVPersInfo(const std::string& text) {
  CSVStageData::PersInfo info;
  if (text.empty()) return info;
  std::vector<std::string> pieces;
  for (const std::string& p : SplitNonEmpty(text, ",")) pieces.push_back(Trim(p));
  // Text made of commas alone is not empty but has no pieces, so this check protects the access to
  // the first one.
  if (pieces.empty()) return info;
  info.path = pieces[0];
  float* fields[3] = {&info.x, &info.y, &info.scale};
  for (size_t i = 1; i < pieces.size() && i <= 3; ++i) {
    float v = 0;
    if (ParseFloat(pieces[i], v)) *fields[i - 1] = v;
    else engine::Log::Error(engine::Format("can't pase {0} to float for CSVStageData", pieces[i]));
  }
  return info;
}

// ---- map entities --------------------------------------------------------------------------------

PlayerEntityInfo& DataMgr::GetPlayerEntityInfo(LocType location, int32_t entity) {
  return FindOrCreate<PlayerEntityInfo>(
      [&](const PlayerEntityInfo& r) { return r.location() == location && r.entity() == entity; },
      [&](PlayerEntityInfo& r) {
        r.set_location(location);
        r.set_entity(entity);
      });
}

// The flag set last is what tells a stored position from a default one, since a position of 0, 0
// is valid too.
void DataMgr::SetPlayerEnityPos(LocType l, int32_t e, float x, float y, int32_t order) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  r.set_position(engine::Vector2{x, y});
  r.set_order(order);
  r.set_isposset(true);
}

void DataMgr::GetPlayerEnityPos(LocType l, int32_t e, engine::Vector2& pos, int32_t& order) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  pos = r.position();
  order = r.order();
}

// Answers the first flagged entity in array order, or 0 when the location has none. It is const
// and creates no row.
int32_t DataMgr::GetPlayerOnEnity(LocType l) const {
  for (const PlayerEntityInfo& r : GetDataTable<PlayerEntityInfo>())
    if (r.location() == l && r.isplayerstate()) return r.entity();
  return 0;
}

// The node list works as a set: it is copied out, left alone when the id is present, and written
// back whole otherwise.
void DataMgr::AddPlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  std::vector<int32_t> ids = r.taponpointnode();
  if (std::find(ids.begin(), ids.end(), nodeid) != ids.end()) return;
  ids.push_back(nodeid);
  r.set_taponpointnode(ids);
}

void DataMgr::RemovePlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  std::vector<int32_t> ids = r.taponpointnode();
  auto it = std::find(ids.begin(), ids.end(), nodeid);
  if (it == ids.end()) return;
  ids.erase(it);
  r.set_taponpointnode(ids);
}

void DataMgr::AddPlayerEntityWin(LocType l, int32_t e) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  r.set_wincount(r.wincount() + 1);
}

void DataMgr::AddPlayerEntityLose(LocType l, int32_t e) {
  PlayerEntityInfo& r = GetPlayerEntityInfo(l, e);
  r.set_losecount(r.losecount() + 1);
}

// ---- tasks, level tasks, fog ---------------------------------------------------------------------

PlayerTaskInfo& DataMgr::GetPlayerTask(LocType location, int32_t id) {
  return FindOrCreate<PlayerTaskInfo>(
      [&](const PlayerTaskInfo& r) { return r.location() == location && r.taskid() == id; },
      [&](PlayerTaskInfo& r) {
        r.set_location(location);
        r.set_taskid(id);
        r.set_active(false);
        r.set_indexnum(-1);
        r.set_isnotify(true);
      });
}

void DataMgr::SetPlayerTaskActive(LocType location, int32_t id, bool active) {
  GetPlayerTask(location, id);
  // A task that is already active keeps its number. With lasttasknum at 4, activating a new task
  // gives it number 4 and moves the counter to 5; switching it off and on again later gives it a
  // new number.
  if (!GetPlayerTask(location, id).active()) {
    const int32_t num = CreateNewTaskNum();
    GetPlayerTask(location, id).set_indexnum(num);
  }
  GetPlayerTask(location, id).set_active(active);
}

// Answers the value before the increase, so the first number handed out is 0.
int32_t DataMgr::CreateNewTaskNum() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  const int32_t n = g.lasttasknum();
  g.set_lasttasknum(n + 1);
  return n;
}

void DataMgr::AddLastTaskNum() {
  PlayerGeneralInfo& g = GetPlayerGeneralInfo();
  g.set_lasttasknum(g.lasttasknum() + 1);
}

PlayerLevelTaskInfo& DataMgr::GetLevelTaskInfo(LocType location, int32_t level) {
  return FindOrCreate<PlayerLevelTaskInfo>(
      [&](const PlayerLevelTaskInfo& r) { return r.location() == location && r.level_number() == level; },
      [&](PlayerLevelTaskInfo& r) {
        r.set_location(location);
        r.set_level_number(level);
      });
}

bool DataMgr::IsLevelTaskExists(LocType location, int32_t level) const {
  for (const PlayerLevelTaskInfo& r : GetDataTable<PlayerLevelTaskInfo>())
    if (r.location() == location && r.level_number() == level) return true;
  return false;
}

// Answers -1 when the level has no task, and unlike GetLevelTaskInfo it does not add one.
int32_t DataMgr::GetLevelTaskNodeId(LocType location, int32_t level) const {
  for (const PlayerLevelTaskInfo& r : GetDataTable<PlayerLevelTaskInfo>())
    if (r.location() == location && r.level_number() == level) return r.node_id();
  return -1;
}

PlayerFogInfo& DataMgr::GetFogInfo(LocType location, int32_t id) {
  // Matches by id alone; the location is written just when the row is made. Fogs of two locations
  // with the same id therefore share a row until the table is emptied.
  return FindOrCreate<PlayerFogInfo>([id](const PlayerFogInfo& r) { return r.fogid() == id; },
                                     [&](PlayerFogInfo& r) {
                                       r.set_location(location);
                                       r.set_fogid(id);
                                       r.set_active(true);
                                     });
}

// Both ends belong to the range: "3-5" split at "-" accepts 3, 4 and 5 and rejects 6. Text that is
// not exactly two whole numbers sets no limit, so the answer is true.
bool DataMgr::IsTaskResBetweenVal(int32_t count, const std::string& text, const std::string& separators) {
  std::vector<std::string> pieces = SplitNonEmpty(text, separators);
  int32_t a = 0, b = 0;
  if (pieces.size() == 2 && ParseInt(pieces[0], a) && ParseInt(pieces[1], b)) return a <= count && count <= b;
  return true;
}

void DataMgr::ClearPlayerDataOnNextLoc() {
  CDebug::Log("PlayerProgress: ClearPlayerDataOnNextLoc");
  for (PlayerItemInfo& item : Rows<PlayerItemInfo>()) {
    const int32_t t = static_cast<int32_t>(item.playerType());
    // The item types listed by number keep their count, the others drop to 0. Lock flags stay as
    // they are. A new type whose count should survive a change of location has to be added here.
    const bool keep = (t >= 10 && t <= 12) || (t >= 20 && t <= 23) || t == 30 || t == 31 || t == 100 || t == 101;
    if (!keep) item.set_count(0);
  }
  // Each call swaps in an empty table, so references to entities, levels, tasks or fogs taken
  // earlier must not be used afterwards.
  AddDataTable<PlayerEntityInfo>();
  AddDataTable<PlayerLevelInfo>();
  AddDataTable<PlayerTaskInfo>();
  AddDataTable<PlayerFogInfo>();
  AddDataTable<PlayerLocSurpriceInfo>();
  GetPlayerGeneralInfo().set_surpriseentity(0);
}

// Milder than ClearPlayerDataOnNextLoc: item counts and map entities are kept.
void DataMgr::ClearPlayerDataOnUnlockTask() {
  CDebug::Log("PlayerProgress: ClearPlayerDataOnUnlockTask");
  AddDataTable<PlayerLevelInfo>();
  AddDataTable<PlayerTaskInfo>();
  AddDataTable<PlayerFogInfo>();
  AddDataTable<PlayerLocSurpriceInfo>();
  GetPlayerGeneralInfo().set_surpriseentity(0);
}

// ---- costs -------------------------------------------------------------------------------------------

int32_t DataMgr::GetConstVal(ConstType type) const {
  const auto& rows = GetCSVTable<CSVConstData>();
  for (const CSVConstData& r : rows)
    if (r.id == type) return r.amount;
  // The row count in the message tells a missing id from a table that has not been loaded, which
  // shows as 0. The answer 0 looks the same as a row holding 0.
  engine::Log::Error(engine::Format("can't find csv const value={0}, table={1}", engine::EnumToString(type),
                                    static_cast<int32_t>(rows.size())));
  return 0;
}

const CSVCostsData* DataMgr::GetCostsData(int32_t playerLevel) const {
  const auto& rows = GetCSVTable<CSVCostsData>();
  if (rows.empty()) {
    engine::Log::Error("CSVCostsData is empty");
    return nullptr;
  }
  return SelectCostsRow(rows, playerLevel);
}

// The first row whose band reaches the player level; beyond the last band, the last row.
const CSVCostsData* DataMgr::SelectCostsRow(const std::vector<CSVCostsData>& rows, int32_t playerLevel) {
  if (rows.empty()) return nullptr;
  // Relies on rows sorted by rising level. With bands 10, 20 and 30, level 10 gets the first row,
  // 11 the second and 45 falls through to the last.
  for (const CSVCostsData& r : rows)
    if (r.level >= playerLevel) return &r;
  return &rows.back();
}

// The stored index starts at 0 and the table counts levels from 1, hence the added one.
const CSVCostsData* DataMgr::GetCostsData() { return GetCostsData(GetPlayerLevelIndex() + 1); }

// The column comes as a pointer to member, so one lookup serves all the price getters. Without a
// table the price is 0, so the costs have to be loaded before anything is sold.
int32_t DataMgr::Cost(int32_t CSVCostsData::*column) {
  const CSVCostsData* row = GetCostsData();
  return row ? row->*column : 0;
}

int32_t DataMgr::GetCostRewardLevel(int32_t playerLevel) const {
  const CSVCostsData* row = GetCostsData(playerLevel);
  return row ? row->reward_level : 0;
}

// ---- challenge -------------------------------------------------------------------------------------

PlayerChallengeInfo& DataMgr::GetPlayerChallengeInfo() {
  std::vector<PlayerChallengeInfo>& rows = Rows<PlayerChallengeInfo>();
  const int32_t now = NowLocal();
  if (!rows.empty() && now < rows.front().chal_time()) return rows.front();
  PlayerChallengeInfo fresh;
  fresh.set_chal_id(engine::Random::Range(0, 8));
  fresh.set_duration(kChallengeDuration);
  fresh.set_chal_time(now + kChallengeDuration);
  rows.assign(1, fresh);
  return rows.front();
}

bool DataMgr::IsLocalChallengeActive() {
  PlayerChallengeInfo& c = GetPlayerChallengeInfo();
  // Id 0 stands for no challenge, so a record that drew 0 is inactive although its time still
  // runs.
  return c.chal_id() > 0 && NowLocal() < c.chal_time();
}

int32_t DataMgr::GetLocalChallengeTimeActive() {
  PlayerChallengeInfo& c = GetPlayerChallengeInfo();
  if (c.chal_id() <= 0) return 0;
  return std::max(0, c.chal_time() - NowLocal());
}

int32_t DataMgr::GetChallengeId() {
  // Read before the level test, so the challenge record and its clock start even for a player
  // whose level is too low to be given the id.
  const int32_t id = std::max(0, GetPlayerChallengeInfo().chal_id());
  return IsChallengeLevel() ? id : 0;
}

void DataMgr::ClearPlayerChallenge() {
  CDebug::Log("clear challenge data");
  // Both tables go together; otherwise the level progress of the old challenge would count for the
  // next one.
  AddDataTable<PlayerChallengeInfo>();
  AddDataTable<PlayerChallengeSetLevel>();
}

// A record that drew id 0 is cleared here as well, so the next lookup draws again instead of
// waiting for its time to run out.
void DataMgr::CheckLocalChallengeOnStart() {
  if (!IsLocalChallengeActive()) ClearPlayerChallenge();
}

PlayerChallengeSetLevel& DataMgr::GetPlayerChallengeSetLevel(int32_t set, int32_t row, int32_t level) {
  return FindOrCreate<PlayerChallengeSetLevel>(
      [&](const PlayerChallengeSetLevel& r) { return r.set_id() == set && r.row() == row && r.level_index() == level; },
      [&](PlayerChallengeSetLevel& r) {
        r.set_set_id(set);
        r.set_row(row);
        r.set_level_index(level);
        r.set_complete(false);
      });
}

void DataMgr::GetChallengeSetLevelInfo(int32_t set, int32_t row, int32_t level, bool& complete, int32_t& stars) {
  PlayerChallengeSetLevel& r = GetPlayerChallengeSetLevel(set, row, level);
  complete = r.complete();
  stars = r.star_count();
}

// Keeps the result and zeroes the counters of the attempts. The next-wild values are left as they
// were.
void DataMgr::SetChallengeComplete(int32_t set, int32_t row, int32_t level, int32_t stars) {
  PlayerChallengeSetLevel& r = GetPlayerChallengeSetLevel(set, row, level);
  r.set_complete(true);
  r.set_star_count(stars);
  r.set_start_count(0);
  r.set_no_wild_count(0);
  r.set_coins_spend(0);
  r.set_lose_count(0);
}

void DataMgr::AddChallengeLevelStart(int32_t s, int32_t r, int32_t l) {
  PlayerChallengeSetLevel& rec = GetPlayerChallengeSetLevel(s, r, l);
  rec.set_start_count(rec.start_count() + 1);
}

void DataMgr::AddChallengeLevelLose(int32_t s, int32_t r, int32_t l) {
  PlayerChallengeSetLevel& rec = GetPlayerChallengeSetLevel(s, r, l);
  rec.set_lose_count(rec.lose_count() + 1);
}

void DataMgr::AddChalLevelCoinsSpend(int32_t s, int32_t r, int32_t l, int32_t coins) {
  PlayerChallengeSetLevel& rec = GetPlayerChallengeSetLevel(s, r, l);
  rec.set_coins_spend(rec.coins_spend() + coins);
}

// Looks for an unfinished record, so a row without any record counts as complete. Levels that were
// never looked up have no record and are not noticed.
bool DataMgr::IsChalRowComplete(int32_t set, int32_t row) const {
  for (const PlayerChallengeSetLevel& r : GetDataTable<PlayerChallengeSetLevel>())
    if (r.set_id() == set && r.row() == row && !r.complete()) return false;
  return true;
}

// The stricter twin of IsChalRowComplete: at least one record must exist, so an untouched row is
// not complete.
bool DataMgr::IsChallengeRowComplete(int32_t set, int32_t row) const {
  bool any = false;
  for (const PlayerChallengeSetLevel& r : GetDataTable<PlayerChallengeSetLevel>()) {
    if (r.set_id() != set || r.row() != row) continue;
    if (!r.complete()) return false;
    any = true;
  }
  return any;
}

bool DataMgr::IsChallengeSetComplete(int32_t set) const {
  const auto& rows = GetDataTable<PlayerChallengeSetLevel>();
  // This covers an entirely empty table. Below it the test is the absence of an unfinished record
  // of this set.
  if (rows.empty()) return false;
  for (const PlayerChallengeSetLevel& r : rows)
    if (r.set_id() == set && !r.complete()) return false;
  return true;
}

void DataMgr::SetChallengeAnalyticInfo(int32_t challenge, int32_t set, int32_t level) {
  const int32_t number = ParseChallengeLevel(challenge, set, level);
  GetPlayerChallengeInfo().set_analytic_last_play_challenge_number(number);
  CDebug::LogFormat("set last play challenge ch_id={0}, set_id={1}, level_number={2}, number={3}", challenge, set,
                    level, number);
}

// Joins the numbers as digits, with set and level padded to two: challenge 3, set 2, level 7
// becomes "30207" and so 30207. Set and level have to stay below 100 to keep their own columns. A
// result beyond 32 bits does not parse and gives 0.
int32_t DataMgr::ParseChallengeLevel(int32_t challenge, int32_t set, int32_t level) {
  const std::string text = engine::Format("{0}{1:D2}{2:D2}", challenge, set, level);
  int32_t v = 0;
  if (!ParseInt(text, v)) {
    engine::Log::Error(engine::Format("DataMgr: cant parse challege num: {0}", text));
    return 0;
  }
  return v;
}

int32_t DataMgr::GetChallengeAnalyticNum() {
  // GetChallengeId is 0 below the challenge level, so the stored number is withheld there too.
  if (GetChallengeId() > 0 && IsLocalChallengeActive())
    return GetPlayerChallengeInfo().analytic_last_play_challenge_number();
  return 0;
}

}  // namespace Velk::Utilites
