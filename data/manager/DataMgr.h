#pragma once
// The one owner of the player's records, the settings record and the parsed balancing tables. Its
// setters change memory only; callers ask for a save (SaveData, SaveSettings) when their step is done.
// Records are found by linear search in array order (the first match wins); get-or-create lookups
// append a record with its start values. References returned by lookups are valid until the next call
// that may add a record of the same type.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "data/records/DataEnums.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapData.h"
#include "data/system/DataComponents.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"
#include "engine/ecs/Ecs.h"
#include "engine/util/Format.h"
#include "framework/core/BaseMgr.h"
#include "framework/events/EventMsgType.h"
#include "framework/log/CDebug.h"
#include "framework/utils/GlobalUtilites.h"

// Tells the item labels that the count of `itemtype` changed (read and removed by the window system).
struct UIDataRefreshComponent {
  Velk::Utilites::PlayerItemType itemtype = Velk::Utilites::PlayerItemType::none;
};

namespace Velk::Utilites {

class EventMgr;
class LocalizationMgr;

class DataMgr : public BaseMgr {
 public:
  static constexpr uint32_t kCounterWrap = 0xFFFFFFF6u;
  static constexpr int32_t kChallengeDuration = 223200;  // 62 hours
  static constexpr int32_t kMaxHappy = 5;

  explicit DataMgr(engine::ecs::World* world);
  void GetBroadCastMgr() override;
  void AfterInit() override;

  // ---- store --------------------------------------------------------------------------------------
  // The array of T (empty, and nothing registered, when T has none).
  template <class T>
  const std::vector<T>& GetDataTable() const {
    if (const auto* t = FindTable<T>(datadic)) return t->rows;
    static const std::vector<T> empty;
    return empty;
  }
  template <class T>
  std::vector<T>& AddDataTable() {
    return Register<T>(datadic).rows = {};
  }
  template <class T>
  void AddDataTable(std::vector<T> a) {
    Register<T>(datadic).rows = std::move(a);
  }
  template <class T>
  T& CreateDataTableItem() {
    auto* t = FindTable<T>(datadic);
    if (!t) t = &Register<T>(datadic);
    t->rows.emplace_back();
    return t->rows.back();
  }
  template <class T>
  void RemoveDataTableItem(const T& item) {
    auto* t = FindTable<T>(datadic);
    if (!t) return;
    for (size_t i = 0; i < t->rows.size(); ++i)
      if (&t->rows[i] == &item) {
        t->rows.erase(t->rows.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  template <class T>
  static std::vector<T> CreateCopyTable(const std::vector<T>& a) {
    std::vector<T> out;
    out.reserve(a.size());
    for (const T& r : a) out.push_back(r.CreateCopy());
    return out;
  }
  template <class T>
  const std::vector<T>& GetCSVTable() const {
    if (const auto* t = FindTable<T>(tabledic)) return t->rows;
    static const std::vector<T> empty;
    return empty;
  }
  template <class T>
  void AddCSVTable(std::vector<T> a) {
    Register<T>(tabledic).rows = std::move(a);
  }

  // ---- construction, wipe, cipher, paths -------------------------------------------------------------
  void InitTables();
  void InitDefaultValues();
  void InitDefaultServerInfo();
  void ClearPlayerData();
  static bool Encrypt(const std::string& text, std::string& out, std::string& error);
  static bool Decrypt(const std::string& text, std::string& out, std::string& error);

  static std::string GetSettingsLocalPath();
  static std::string GetDataLocalPath();
  static std::string GetServerChasheLocalPath();
  static std::string GetStatLocalPath();
  static std::string GetUserActionLocalPath(int32_t slot);
  static std::string GetLevelLocalPath(const std::string& level);
  static std::string GetLevelLocalPath(LocType location, const std::string& level);

  // ---- settings ------------------------------------------------------------------------------------
  void SetSoundEnable(bool enable);
  void SetMusicEnable(bool enable);
  bool IsSoundEnable() const { return settings.soundEnable(); }
  bool IsMusicEnable() const { return settings.musicEnable(); }
  void SetEnergySaving(bool v) { settings.set_energySaving(v); }
  bool IsEnergySaving() const { return settings.energySaving(); }
  void SetLocalNotificationEnable(bool v) { settings.set_localNotifEnable(v); }
  bool IsLocalNotificationEnable() const { return settings.localNotifEnable(); }
  void SetSelectedLang(const std::string& lang);
  const std::string& GetSelectedLang() const { return settings.selectedLang(); }
  void SetAvalOrientation(int32_t v) { settings.set_orientation(static_cast<OrientationType>(v)); }
  OrientationType GetAvalOrientation() const { return settings.orientation(); }
  static OrientationType GetDefaultOrientation();
  void SetGdprConfirm(bool v) { settings.set_gdprconfirm(v); }
  bool IsGdprConfirm() const { return settings.gdprconfirm(); }
  void SetIdfaConfirm(bool v) { settings.set_idfa_confirm(v); }
  bool IsIdfaConfirm() const { return settings.idfa_confirm(); }
  void SetCanGameCenterConnect(bool v) { settings.set_gamecenterConnect(v); }
  bool IsCanGameCenterConnect() const { return false; }
  void SetLastEditLoc(int32_t v) { settings.set_lastEditLoc(v); }
  int32_t GetLastEditLoc() const { return settings.lastEditLoc(); }
  void SetLastEditEntity(int32_t v) { settings.set_lastEditEntity(v); }
  int32_t GetLastEditEntity() const { return settings.lastEditEntity(); }
  void SetLastEditLevel(const std::string& v) { settings.set_lastEditLevel(v); }
  const std::string& GetLastEditLevel() const { return settings.lastEditLevel(); }

  // ---- items, lives, boosters ------------------------------------------------------------------------
  PlayerItemInfo& GetPlayerItemInfo(PlayerItemType type);
  int32_t GetPlayerItemCount(PlayerItemType type);
  void SetPlayerItemCount(PlayerItemType type, int32_t count);
  void AddPlayerItem(PlayerItemType type, int32_t count, bool isstat = false, bool ispurchased = false,
                     bool senduirefresh = true);
  void RemovePlayerItem(PlayerItemType type, int32_t count, bool isstat = false);
  void LockPlayerItem(PlayerItemType type, bool lock);
  bool IsLockPlayerItem(PlayerItemType type);
  static int32_t GetMaxHappy() { return kMaxHappy; }
  bool IsMaxHappy();
  static int32_t GetHappyRemoveCount() { return 1; }
  void SetHappyRemoveTime(int32_t t) { GetPlayerGeneralInfo().set_happyremovetime(t); }
  int32_t GetHappyRemoveTime() { return GetPlayerGeneralInfo().happyremovetime(); }
  int32_t GetGiftCount() const { return gift_count; }
  void SetGift();
  static PlayerItemType StrToPlayerItem(const std::string& text);
  void AddPlayerLocScore(LocType location, int32_t count);

  // ---- general progress --------------------------------------------------------------------------
  PlayerGeneralInfo& GetPlayerGeneralInfo();
  bool IsCoreGameplay() { return GetPlayerLevelIndex() < 3; }
  static bool IsCoreGameplay(int32_t level) { return level < 3; }
  int32_t GetPlayerLevelIndex() { return GetPlayerGeneralInfo().level_index(); }
  void SetPlayerLevelIndex(int32_t index);
  void AddPlayerLevelIndex();
  void AddPlayerWin(LocType location, int32_t stars);
  void AddPlayerLose() { AddPlayerLevelLose(); }
  void AddPlayerLevelLose();
  int32_t GetPlayerLevelLose() { return GetPlayerGeneralInfo().level_lose_count(); }
  void ResetPlayerLevelLose() { GetPlayerGeneralInfo().set_level_lose_count(0); }
  void AddPlayerLevelCoins(int32_t coins);
  int32_t GetPlayerLevelCoins() { return GetPlayerGeneralInfo().level_coins_count(); }
  void ResetPlayerLevelCoins() { GetPlayerGeneralInfo().set_level_coins_count(0); }
  void SetPlayerErrorLevelNumToStart() { GetPlayerGeneralInfo().set_error_level_num(1); }
  void AddPlayerErrorLevelNum();
  int32_t GetPlayerErrorLevelNum() { return GetPlayerGeneralInfo().error_level_num(); }
  LocType GetPlayerLoc() { return GetPlayerGeneralInfo().playlocation(); }
  void SetPlayerPlayLoc(LocType location) { GetPlayerGeneralInfo().set_playlocation(location); }
  bool IsPlayerLocComplete() { return GetPlayerGeneralInfo().isloccomplete(); }
  void SetPlayerLocComplete(bool v) { GetPlayerGeneralInfo().set_isloccomplete(v); }
  int32_t GetPlayerProgress() { return GetPlayerGeneralInfo().playerprogress(); }
  void SetPlayerProgress(int32_t v) { GetPlayerGeneralInfo().set_playerprogress(v); }
  bool IsPlayerMainList() { return GetPlayerGeneralInfo().mainlist(); }
  void SetPlayerMainList(bool v);
  PlayerLevelInfo& GetPlayerLevel(LocType location, int32_t entity, int32_t id);
  void ResetTreasuresVal();

  // ---- locations --------------------------------------------------------------------------------------
  PlayerLocInfo& GetPlayerLocInfo(LocType location);
  int32_t GetPlayerLocLevelWin(LocType location) { return GetPlayerLocInfo(location).levels(); }
  void AddPlayerLocLevelWin(LocType location);
  int32_t GetPlayerLocScore(LocType location) { return GetPlayerLocInfo(location).score(); }
  int32_t GetPlayerLocTask(LocType location) { return GetPlayerLocInfo(location).tasks(); }
  void AddPlayerLocTask(LocType location);
  int32_t GetPlayerLocSecret(LocType location) { return GetPlayerLocInfo(location).secret(); }
  void AddPlayerLocSecret(LocType location);
  PlayerLocScheme& GetPlayerLocScheme(LocType location);
  int32_t GetPlayerLocSchemeVersion(LocType location) { return GetPlayerLocScheme(location).version(); }
  void SetPlayerLocSchemeVersion(LocType location, int32_t v) { GetPlayerLocScheme(location).set_version(v); }
  const CSVStageData* GetStageDataCSV(LocType location) const;
  static CSVStageData::PersInfo GetNextPers(const CSVStageData& row) { return GetCSVPersInfo(row.stageNextPers); }
  static CSVStageData::PersInfo GetUncompPers(const CSVStageData& row) {
    return GetCSVPersInfo(row.stageUncompletePers);
  }
  static CSVStageData::PersInfo GetCSVPersInfo(const std::string& text);

  // ---- map entities ----------------------------------------------------------------------------------
  PlayerEntityInfo& GetPlayerEntityInfo(LocType location, int32_t entity);
  int32_t GetPlayerEntityActive(LocType l, int32_t e) { return static_cast<int32_t>(GetPlayerEntityInfo(l, e).active()); }
  void SetPlayerEntityActive(LocType l, int32_t e, int32_t v) {
    GetPlayerEntityInfo(l, e).set_active(static_cast<NodeEntityAction>(v));
  }
  int32_t GetPlayerEntityGoState(LocType l, int32_t e) {
    return static_cast<int32_t>(GetPlayerEntityInfo(l, e).gostate());
  }
  void SetPlayerEntityGOState(LocType l, int32_t e, int32_t v) {
    GetPlayerEntityInfo(l, e).set_gostate(static_cast<NodeGOState>(v));
  }
  void SetPlayerEnityPos(LocType l, int32_t e, float x, float y, int32_t order);
  void GetPlayerEnityPos(LocType l, int32_t e, engine::Vector2& pos, int32_t& order);
  bool IsPlayerEnityPos(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).isposset(); }
  void SetPlayerEnityNeighbors(LocType l, int32_t e, int32_t v) { GetPlayerEntityInfo(l, e).set_neighbors(v); }
  int32_t GetPlayerEnityNeighbors(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).neighbors(); }
  void SetPlayerOnEnity(LocType l, int32_t e) { GetPlayerEntityInfo(l, e).set_isplayerstate(true); }
  bool IsPlayerOnEnity(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).isplayerstate(); }
  int32_t GetPlayerOnEnity(LocType l) const;
  void AddPlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid);
  void RemovePlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid);
  std::vector<int32_t> GetPlayerEntityTapNodeId(LocType l, int32_t e) {
    return GetPlayerEntityInfo(l, e).taponpointnode();
  }
  int32_t GetPlayerEntityLevelIndex(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).levelindex(); }
  void SetPlayerEntityLevelIndex(LocType l, int32_t e, int32_t v) { GetPlayerEntityInfo(l, e).set_levelindex(v); }
  int32_t GetPlayerEntityWin(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).wincount(); }
  void AddPlayerEntityWin(LocType l, int32_t e);
  int32_t GetPlayerEntityLose(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).losecount(); }
  void AddPlayerEntityLose(LocType l, int32_t e);

  // ---- tasks, level tasks, fog ----------------------------------------------------------------------
  PlayerTaskInfo& GetPlayerTask(LocType location, int32_t id);
  bool IsPlayerTaskActive(LocType location, int32_t id) { return GetPlayerTask(location, id).active(); }
  void SetPlayerTaskActive(LocType location, int32_t id, bool active);
  int32_t CreateNewTaskNum();
  int32_t GetLastTaskNum() { return GetPlayerGeneralInfo().lasttasknum(); }
  void AddLastTaskNum();
  PlayerLevelTaskInfo& GetLevelTaskInfo(LocType location, int32_t level);
  void AddLevelTask(LocType location, int32_t level, int32_t nodeid) { GetLevelTaskInfo(location, level).set_node_id(nodeid); }
  bool IsLevelTaskExists(LocType location, int32_t level) const;
  int32_t GetLevelTaskNodeId(LocType location, int32_t level) const;
  PlayerFogInfo& GetFogInfo(LocType location, int32_t id);
  bool IsFogActive(LocType location, int32_t id) { return GetFogInfo(location, id).active(); }
  void SetFogActive(LocType location, int32_t id, bool v) { GetFogInfo(location, id).set_active(v); }
  static bool IsTaskResBetweenVal(int32_t count, const std::string& text, const std::string& separators);
  void ClearPlayerDataOnNextLoc();
  void ClearPlayerDataOnUnlockTask();

  // ---- costs and prices ---------------------------------------------------------------------------
  int32_t GetConstVal(ConstType type) const;
  const std::vector<CSVConstData>& GetSyncConstData() const { return GetCSVTable<CSVConstData>(); }
  const CSVCostsData* GetCostsData(int32_t playerLevel) const;
  const CSVCostsData* GetCostsData();
  int32_t GetCostLevel() { return Cost(&CSVCostsData::cost_level); }
  int32_t GetCostCardPlus5_1() { return Cost(&CSVCostsData::card_plus5_1); }
  int32_t GetCostCardPlus5_2() { return Cost(&CSVCostsData::card_plus5_2); }
  int32_t GetCostCardPlus5_3() { return Cost(&CSVCostsData::card_plus5_3); }
  int32_t GetCostUndo_1() { return Cost(&CSVCostsData::undo1); }
  int32_t GetCostUndo_2() { return Cost(&CSVCostsData::undo2); }
  int32_t GetCostUndo_3() { return Cost(&CSVCostsData::undo3); }
  int32_t GetCostWild() { return Cost(&CSVCostsData::wild); }
  int32_t GetCostRewardLevel(int32_t playerLevel) const;
  int32_t GetCostFreeCoinsLevel() { return Cost(&CSVCostsData::free_coins); }
  int32_t GetCostJackpot_1() { return Cost(&CSVCostsData::jackpot1); }
  int32_t GetCostJackpot_2() { return Cost(&CSVCostsData::jackpot2); }
  int32_t GetCostJackpot_500() { return Cost(&CSVCostsData::jackpot_500); }
  int32_t GetCostJackpot_1000() { return Cost(&CSVCostsData::jackpot_1000); }
  int32_t GetCostJackpot_1500() { return Cost(&CSVCostsData::jackpot_1500); }
  int32_t GetCostChestStarCoins() { return Cost(&CSVCostsData::chest_star_coins); }
  int32_t GetCostChestFunCoins() { return Cost(&CSVCostsData::chest_fun_coins); }
  int32_t GetCostChallenge() { return Cost(&CSVCostsData::challenge); }

  // ---- challenge ----------------------------------------------------------------------------------
  PlayerChallengeInfo& GetPlayerChallengeInfo();
  bool IsLocalChallengeActive();
  int32_t GetLocalChallengeTimeActive();
  bool IsChallengeLevel() { return GetPlayerLevelIndex() > 13; }
  int32_t GetChallengeId();
  bool IsChallengeStartWndShow() { return GetPlayerChallengeInfo().is_start_wnd_show(); }
  void SetChallengeStartWndShow(bool v) { GetPlayerChallengeInfo().set_is_start_wnd_show(v); }
  void SetChalSelectedIndex(int32_t v) { GetPlayerChallengeInfo().set_selected_index(v); }
  int32_t GetChalSelectedIndex() { return GetPlayerChallengeInfo().selected_index(); }
  void ClearPlayerChallenge();
  void CheckLocalChallengeOnStart();
  PlayerChallengeSetLevel& GetPlayerChallengeSetLevel(int32_t set, int32_t row, int32_t level);
  void GetChallengeSetLevelInfo(int32_t set, int32_t row, int32_t level, bool& complete, int32_t& stars);
  void SetChallengeComplete(int32_t set, int32_t row, int32_t level, int32_t stars);
  void AddChallengeLevelStart(int32_t s, int32_t r, int32_t l);
  int32_t GetChallengeLevelStart(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).start_count(); }
  void AddChallengeLevelLose(int32_t s, int32_t r, int32_t l);
  int32_t GetChallengeLevelLose(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).lose_count(); }
  int32_t GetChalLevelCoinsSpend(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).coins_spend(); }
  void AddChalLevelCoinsSpend(int32_t s, int32_t r, int32_t l, int32_t coins);
  void SetChallengeLevelNoWild(int32_t s, int32_t r, int32_t l, int32_t v) { GetPlayerChallengeSetLevel(s, r, l).set_no_wild_count(v); }
  int32_t GetChallengeLevelNoWild(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).no_wild_count(); }
  void SetChallengeLevelNextWild(int32_t s, int32_t r, int32_t l, int32_t v) { GetPlayerChallengeSetLevel(s, r, l).set_next_wild_start(v); }
  int32_t GetChallengeLevelNextWild(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).next_wild_start(); }
  void SetChallengeLevelNextWildLimit(int32_t s, int32_t r, int32_t l, int32_t v) {
    GetPlayerChallengeSetLevel(s, r, l).set_next_wild_start_limit(v);
  }
  int32_t GetChallengeLevelNextWildLimit(int32_t s, int32_t r, int32_t l) {
    return GetPlayerChallengeSetLevel(s, r, l).next_wild_start_limit();
  }
  bool IsChalRowComplete(int32_t set, int32_t row) const;
  bool IsChallengeRowComplete(int32_t set, int32_t row) const;
  bool IsChallengeSetComplete(int32_t set) const;
  void SetChallengeAnalyticInfo(int32_t challenge, int32_t set, int32_t level);
  static int32_t ParseChallengeLevel(int32_t challenge, int32_t set, int32_t level);
  int32_t GetChallengeAnalyticNum();

  // ---- loading and saving ----------------------------------------------------------------------------
  void StartLoadSettings();
  void OnLoadSettings(std::shared_ptr<SettingsData> data, uint32_t iteration, bool success);
  bool IsLoadSettingsComplete() const { return canSaveSettings; }
  void StartLoadCSVTables();
  template <class T>
  void StartLoadCSVTable(const std::string& path);
  bool IsCSVStartLoading(const std::string& path);
  // Every requested table has arrived (a missing or empty one counts: it is logged and stays empty).
  bool IsCsvReady();
  bool IsMainCSVReady() const;
  bool IsDataReady() const { return IsMainCSVReady() && canLocalSaveData; }
  JobCSVParseComponent& CreateParseCSVJob();
  template <class T>
  void StartLoadJsonTable(const std::string& path, std::function<void(std::shared_ptr<T>)> callback);
  void StartLoadLocalData();
  void OnLoadLocalData(std::shared_ptr<WrapData> data, uint32_t iteration, bool success);
  void SetCurrentWrapData(const WrapData& body);
  bool IsLocalDataLoadComplete() const { return canLocalSaveData; }
  void CheckDataVersion(int32_t version);
  std::shared_ptr<WrapData> GetCurrentWrapData() const;
  void SaveData();
  void SaveLocalData(std::shared_ptr<WrapData> body);
  void SaveSettings();
  // The last load found a player (settings) file that exists but did not load: why, else "". The failed
  // files are kept aside by the next save before it writes a fresh file.
  const std::string& LocalDataLoadFailure() const { return localDataLoadFailure; }
  const std::string& SettingsLoadFailure() const { return settingsLoadFailure; }

  // ---- fields ---------------------------------------------------------------------------------------
  uint32_t savedataiter = 0;
  uint32_t savesetiter = 0;
  uint32_t saveuaiter = 0;
  bool canSaveSettings = false;
  bool canLocalSaveData = false;
  bool canServerSaveData = false;
  std::string localDataLoadFailure;
  std::string settingsLoadFailure;
  LocalizationMgr* localizationMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  engine::ecs::Filter* _callback = nullptr;
  SettingsData settings;
  uint32_t server_time = 0;
  float connect_local_time = 0;
  int32_t gift_count = 0;
  std::shared_ptr<WrapData> from_server_data;
  bool need_compare_data = false;
  bool isget_chat_contest_sucess = false;
  float lastsavetime = 0;
  int32_t rateus_level_1 = 12;
  int32_t rateus_level_2 = 40;
  int32_t rateus_level_3 = 70;
  bool isdblogin = false;
  int32_t last_db_time = 0;
  int32_t last_db_try = 0;
  bool last_db_result = false;

 private:
  struct TableBase {
    virtual ~TableBase() = default;
    virtual size_t Size() const = 0;
  };
  template <class T>
  struct Table : TableBase {
    std::vector<T> rows;
    size_t Size() const override { return rows.size(); }
  };
  struct Slot {
    std::type_index type;
    std::string name;
    std::unique_ptr<TableBase> table;
    bool arrived = true;  // balancing tables: the load has delivered (rows or not)
  };
  using Store = std::vector<Slot>;
  Store tabledic;  // balancing tables, in request order
  Store datadic;   // player records, in registration order

  template <class T>
  static Table<T>* FindTable(const Store& store) {
    for (const Slot& s : store)
      if (s.type == std::type_index(typeid(T))) return static_cast<Table<T>*>(s.table.get());
    return nullptr;
  }
  template <class T>
  Table<T>& Register(Store& store) {
    for (Slot& s : store)
      if (s.type == std::type_index(typeid(T))) {
        s.table = std::make_unique<Table<T>>();
        return *static_cast<Table<T>*>(s.table.get());
      }
    store.push_back(Slot{std::type_index(typeid(T)), RecordJson::TypeNameOf<T>(), std::make_unique<Table<T>>()});
    return *static_cast<Table<T>*>(store.back().table.get());
  }
  template <class T>
  std::vector<T>& Rows() {
    auto* t = FindTable<T>(datadic);
    if (!t) t = &Register<T>(datadic);
    return t->rows;
  }
  // The first record matching `match`; else a new one set up by `init`.
  template <class T, class Match, class Init>
  T& FindOrCreate(Match match, Init init) {
    std::vector<T>& rows = Rows<T>();
    for (T& r : rows)
      if (match(r)) return r;
    rows.emplace_back();
    init(rows.back());
    return rows.back();
  }
  template <class T>
  T& Singleton() {
    std::vector<T>& rows = Rows<T>();
    if (rows.empty()) rows.emplace_back();
    return rows.front();
  }
  template <class T>
  void TakeArray(const std::vector<T>& a) {
    if (!a.empty()) AddDataTable(a);
  }
  template <class T>
  void OnParseCSVTableComplete(const std::string& path, std::optional<std::vector<T>> rows);
  void SetTableArrived(std::type_index type, bool arrived);
  void SendTableCSVReady();
  void SendRefresh(PlayerItemType type);
  int32_t Cost(int32_t CSVCostsData::*column);
};

template <class T>
void DataMgr::StartLoadCSVTable(const std::string& path) {
  if (IsCSVStartLoading(path)) return;
  Register<T>(tabledic);
  SetTableArrived(std::type_index(typeid(T)), false);
  auto job = std::make_shared<ParseCSVTableJobItem<T>>();
  job->callback = [this, path](std::optional<std::vector<T>> rows) { OnParseCSVTableComplete<T>(path, std::move(rows)); };
  auto e = _world->NewEntity();
  auto& req = _world->Add<LoadingCSVTableComponent>(e);
  req.job = job;
  req.path = path;
  _world->ProcessDelayedUpdates();
}

template <class T>
void DataMgr::OnParseCSVTableComplete(const std::string& path, std::optional<std::vector<T>> rows) {
  if (!rows) engine::Log::Error(engine::Format("data is null for csv table=[{0}]", path));
  else if (rows->empty()) engine::Log::Error(engine::Format("data length is 0 for csv table=[{0}]", path));
  AddCSVTable<T>(rows ? std::move(*rows) : std::vector<T>{});
  SetTableArrived(std::type_index(typeid(T)), true);
  if (IsCsvReady()) SendTableCSVReady();
}

template <class T>
void DataMgr::StartLoadJsonTable(const std::string& path, std::function<void(std::shared_ptr<T>)> callback) {
  auto job = std::make_shared<ParseJsonDataJobItem<T>>();
  job->callback = [path, callback](std::shared_ptr<T> data) {
    if (!data) engine::Log::Error(engine::Format("data is null for json table=[{0}]", path));
    if (callback) callback(std::move(data));
  };
  auto e = _world->NewEntity();
  auto& req = _world->Add<LoadingJsonDataComponent>(e);
  req.job = job;
  req.path = path;
  CreateParseCSVJob();
}

}  // namespace Velk::Utilites
