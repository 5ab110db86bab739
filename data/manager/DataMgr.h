/*
 * Keeps player records and balancing tables in two stores keyed by type and gives typed access to
 * both. Player lookups go through Rows, FindOrCreate and Singleton and may add a row, which is why
 * many getters are not const. Balancing tables are filled by parse jobs whose callback replaces
 * the table and marks it arrived; prices and constants read before that are 0. Settings sit apart
 * in one record, and ChangeSettings queues the changes made before that record is loaded.
 */
#pragma once
// The one owner of the player's records, the settings record and the parsed balancing tables. Its
// setters change memory only; callers ask for a save (SaveData, SaveSettings) when their step is done.
// Records are found by linear search in array order (the first match wins); get-or-create lookups
// append a record with its start values. References returned by lookups are valid until the next call
// that may add a record of the same type.
#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "data/backend/ServerData.h"
#include "data/records/DataEnums.h"
#include "data/records/SettingsData.h"
#include "data/records/WrapUserAction.h"
#include "data/records/WrapData.h"
#include "data/system/DataComponents.h"
#include "data/tables/CSVTables.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/ecs/Ecs.h"
#include "engine/util/Format.h"
#include "framework/core/BaseMgr.h"
#include "framework/core/IPlayerData.h"
#include "framework/events/EventMsgType.h"
#include "framework/log/CDebug.h"
#include "framework/utils/GlobalUtilites.h"

// The name is enough here because this header holds the type through shared_ptr; code that creates
// or reads one needs the full definition.
struct GameWrapData;

// Markers of the contest reward checks (nothing reads them in this build).
struct ContestChestRewardComponent {};
struct ContestGroupmentRewardComponent {};

namespace Velk::Utilites {

// The two managers appear below as pointers only, so their headers are not needed to include this
// one.
class EventMgr;
class LocalizationMgr;

// The class has no mutex, and its lookups may grow a store even when they look like reads, so two
// threads must not call it at the same time.
class DataMgr : public BaseMgr, public IPlayerData {
 public:
  static constexpr uint32_t kCounterWrap = 0xFFFFFFF6u;
  static constexpr int32_t kChallengeDuration = 223200;  // 62 hours

  explicit DataMgr(engine::ecs::World* world);
  void GetBroadCastMgr() override;
  void AfterInit() override;

  // ---- store --------------------------------------------------------------------------------------
  // The array of T (empty, and nothing registered, when T has none).
  template <class T>
  const std::vector<T>& GetDataTable() const {
    if (const auto* t = FindTable<T>(datadic)) return t->rows;
    // One empty vector per T, static so that the returned reference outlives the call. A caller
    // that keeps it will not see rows added later, because those go into a different vector.
    static const std::vector<T> empty;
    return empty;
  }
  // Resets the table when the type is known and registers it when it is not. The old vector is
  // destroyed, so references to it or to its records dangle. The empty array that comes back can
  // be filled directly.
  template <class T>
  std::vector<T>& AddDataTable() {
    return Register<T>(datadic).rows = {};
  }
  // Replaces the rows and does not merge them. The array is taken by value: a caller can move a
  // large one in, or pass its own and keep it.
  template <class T>
  void AddDataTable(std::vector<T> a) {
    Register<T>(datadic).rows = std::move(a);
  }
  // Appends without looking for a record with the same key. A duplicate stays hidden behind the
  // earlier record, since lookups stop at the first match. The caller has to set the key fields.
  template <class T>
  T& CreateDataTableItem() {
    auto* t = FindTable<T>(datadic);
    if (!t) t = &Register<T>(datadic);
    t->rows.emplace_back();
    return t->rows.back();
  }
  // Finds the record by its address and not by its content, so `item` has to be a reference into
  // this table; an equal copy removes nothing. Later records move down one place, and `item` must
  // not be used after the call.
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
  // Goes through CreateCopy for each record, so the record type decides what is duplicated. The
  // reserve avoids moving the copies while the array grows.
  template <class T>
  static std::vector<T> CreateCopyTable(const std::vector<T>& a) {
    std::vector<T> out;
    out.reserve(a.size());
    for (const T& r : a) out.push_back(r.CreateCopy());
    return out;
  }
  // An empty array can mean that the table was not requested, is still loading or came without
  // rows. The caller cannot tell these apart from the answer.
  template <class T>
  const std::vector<T>& GetCSVTable() const {
    if (const auto* t = FindTable<T>(tabledic)) return t->rows;
    static const std::vector<T> empty;
    return empty;
  }
  // Puts in a new table, so row pointers handed out earlier, for instance by GetCostsData or
  // GetStageDataCSV, dangle once a table is delivered again.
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
  // The slot is part of the file name, so saving to a slot again addresses the same file.
  static std::string GetUserActionLocalPath(int32_t slot);
  static std::string GetLevelLocalPath(const std::string& level);
  static std::string GetLevelLocalPath(LocType location, const std::string& level);

  // ---- settings ------------------------------------------------------------------------------------
  void SetSoundEnable(bool enable) override;
  void SetMusicEnable(bool enable) override;
  bool IsSoundEnable() const { return settings.soundEnable(); }
  bool IsMusicEnable() const { return settings.musicEnable(); }
  // The settings setters pass a lambda that captures its value by copy. That matters because
  // ChangeSettings may keep the lambda and it may run again long after the caller has returned.
  void SetEnergySaving(bool v) { ChangeSettings([v](SettingsData& s) { s.set_energySaving(v); }); }
  bool IsEnergySaving() const { return settings.energySaving(); }
  void SetLocalNotificationEnable(bool v) { ChangeSettings([v](SettingsData& s) { s.set_localNotifEnable(v); }); }
  bool IsLocalNotificationEnable() const { return settings.localNotifEnable(); }
  void SetSelectedLang(const std::string& lang);
  // A reference into the settings record: a later change of language alters the string behind it,
  // so copy it to compare old and new.
  const std::string& GetSelectedLang() const override { return settings.selectedLang(); }
  // The number is cast to OrientationType without a range check, so the caller has to pass one
  // that the enum defines.
  void SetAvalOrientation(int32_t v) {
    ChangeSettings([v](SettingsData& s) { s.set_orientation(static_cast<OrientationType>(v)); });
  }
  OrientationType GetAvalOrientation() const { return settings.orientation(); }
  // This form reads the running platform and the iPad test and hands them to the next one, whose
  // answer depends on its arguments alone.
  static OrientationType GetDefaultOrientation();
  static OrientationType GetDefaultOrientation(engine::RuntimePlatform platform, bool isIPad);
  void SetGdprConfirm(bool v) { ChangeSettings([v](SettingsData& s) { s.set_gdprconfirm(v); }); }
  bool IsGdprConfirm() const { return settings.gdprconfirm(); }
  void SetIdfaConfirm(bool v) { ChangeSettings([v](SettingsData& s) { s.set_idfa_confirm(v); }); }
  bool IsIdfaConfirm() const { return settings.idfa_confirm(); }
  void SetCanGameCenterConnect(bool v) { ChangeSettings([v](SettingsData& s) { s.set_gamecenterConnect(v); }); }
  // Answers false whatever SetCanGameCenterConnect has stored; that value stays in the settings
  // record.
  bool IsCanGameCenterConnect() const { return false; }
  void SetLastEditLoc(int32_t v) { ChangeSettings([v](SettingsData& s) { s.set_lastEditLoc(v); }); }
  int32_t GetLastEditLoc() const { return settings.lastEditLoc(); }
  void SetLastEditEntity(int32_t v) { ChangeSettings([v](SettingsData& s) { s.set_lastEditEntity(v); }); }
  int32_t GetLastEditEntity() const { return settings.lastEditEntity(); }
  void SetLastEditLevel(const std::string& v) { ChangeSettings([v](SettingsData& s) { s.set_lastEditLevel(v); }); }
  const std::string& GetLastEditLevel() const { return settings.lastEditLevel(); }

  // ---- items, lives, boosters ------------------------------------------------------------------------
  PlayerItemInfo& GetPlayerItemInfo(PlayerItemType type);
  int32_t GetPlayerItemCount(PlayerItemType type) override;
  void SetPlayerItemCount(PlayerItemType type, int32_t count);
  // `isstat` and `ispurchased` have no effect on the result. With `senduirefresh` false the count
  // changes without a message, so the interface keeps the old number until something else
  // refreshes it.
  void AddPlayerItem(PlayerItemType type, int32_t count, bool isstat = false, bool ispurchased = false,
                     bool senduirefresh = true);
  void RemovePlayerItem(PlayerItemType type, int32_t count, bool isstat = false);
  void LockPlayerItem(PlayerItemType type, bool lock);
  bool IsLockPlayerItem(PlayerItemType type);
  // IsMaxHappy compares the count with 4 and does not read this constant, so a new maximum has to
  // be changed in both places.
  static int32_t GetMaxHappy() { return kMaxHappy; }
  bool IsMaxHappy();
  static int32_t GetHappyRemoveCount() { return 1; }
  void SetHappyRemoveTime(int32_t t) { GetPlayerGeneralInfo().set_happyremovetime(t); }
  int32_t GetHappyRemoveTime() { return GetPlayerGeneralInfo().happyremovetime(); }
  // The coins waiting for SetGift, which pays them out and sets the amount to 0. Asking here pays
  // nothing.
  int32_t GetGiftCount() const { return gift_count; }
  void SetGift();
  static PlayerItemType StrToPlayerItem(const std::string& text);
  void AddPlayerLocScore(LocType location, int32_t count);

  // ---- general progress --------------------------------------------------------------------------
  PlayerGeneralInfo& GetPlayerGeneralInfo();
  // Level indexes start at 0, so indexes 0, 1 and 2 count as core gameplay and index 3 is the
  // first that does not.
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
  // A running total that a lost level leaves standing, so it can span several tries. AddPlayerWin
  // and ResetPlayerLevelCoins set it back to 0.
  void AddPlayerLevelCoins(int32_t coins);
  int32_t GetPlayerLevelCoins() { return GetPlayerGeneralInfo().level_coins_count(); }
  void ResetPlayerLevelCoins() { GetPlayerGeneralInfo().set_level_coins_count(0); }
  // 1 is the value that switches the counter on. Two wins after this call make it 3, while a
  // counter at 0 is not moved by wins.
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
  // The `levels` field is a number of wins, raised by one in AddPlayerLocLevelWin, and not the
  // index of a level.
  int32_t GetPlayerLocLevelWin(LocType location) { return GetPlayerLocInfo(location).levels(); }
  void AddPlayerLocLevelWin(LocType location);
  int32_t GetPlayerLocScore(LocType location) { return GetPlayerLocInfo(location).score(); }
  int32_t GetPlayerLocTask(LocType location) { return GetPlayerLocInfo(location).tasks(); }
  void AddPlayerLocTask(LocType location);
  int32_t GetPlayerLocSecret(LocType location) { return GetPlayerLocInfo(location).secret(); }
  void AddPlayerLocSecret(LocType location);
  PlayerLocScheme& GetPlayerLocScheme(LocType location);
  // Asking about a location without a scheme adds a row for it, and the answer is then the
  // record's default version.
  int32_t GetPlayerLocSchemeVersion(LocType location) { return GetPlayerLocScheme(location).version(); }
  void SetPlayerLocSchemeVersion(LocType location, int32_t v) { GetPlayerLocScheme(location).set_version(v); }
  const CSVStageData* GetStageDataCSV(LocType location) const;
  // Parses the row's text anew on each call and returns the parts by value, so the result stays
  // valid when the table is replaced.
  static CSVStageData::PersInfo GetNextPers(const CSVStageData& row) { return GetCSVPersInfo(row.stageNextPers); }
  static CSVStageData::PersInfo GetUncompPers(const CSVStageData& row) {
    return GetCSVPersInfo(row.stageUncompletePers);
  }
  static CSVStageData::PersInfo GetCSVPersInfo(const std::string& text);

  // ---- map entities ----------------------------------------------------------------------------------
  PlayerEntityInfo& GetPlayerEntityInfo(LocType location, int32_t entity);
  // The entity calls exchange enums as plain integers. The setters cast back without a check, so a
  // number outside the enum is stored as it comes.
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
  // GetPlayerEnityPos fills its outputs whether or not a position was stored, so ask this first to
  // know if they mean anything.
  bool IsPlayerEnityPos(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).isposset(); }
  void SetPlayerEnityNeighbors(LocType l, int32_t e, int32_t v) { GetPlayerEntityInfo(l, e).set_neighbors(v); }
  int32_t GetPlayerEnityNeighbors(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).neighbors(); }
  void SetPlayerOnEnity(LocType l, int32_t e) { GetPlayerEntityInfo(l, e).set_isplayerstate(true); }
  bool IsPlayerOnEnity(LocType l, int32_t e) { return GetPlayerEntityInfo(l, e).isplayerstate(); }
  int32_t GetPlayerOnEnity(LocType l) const;
  void AddPlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid);
  void RemovePlayerEntityTapNodeId(LocType l, int32_t e, int32_t nodeid);
  // A copy, so changing it leaves the record alone. AddPlayerEntityTapNodeId and
  // RemovePlayerEntityTapNodeId write the changed list back.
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
  // A task without a row gets one here, inactive, so the answer is false and the table has grown
  // by one.
  bool IsPlayerTaskActive(LocType location, int32_t id) { return GetPlayerTask(location, id).active(); }
  void SetPlayerTaskActive(LocType location, int32_t id, bool active);
  int32_t CreateNewTaskNum();
  int32_t GetLastTaskNum() { return GetPlayerGeneralInfo().lasttasknum(); }
  void AddLastTaskNum();
  PlayerLevelTaskInfo& GetLevelTaskInfo(LocType location, int32_t level);
  // A level leads to one node: a second call for the same location and level overwrites the node
  // id and adds no row.
  void AddLevelTask(LocType location, int32_t level, int32_t nodeid) { GetLevelTaskInfo(location, level).set_node_id(nodeid); }
  // Ask this before GetLevelTaskInfo and not after it, because that lookup creates the missing row
  // and the answer would then be true.
  bool IsLevelTaskExists(LocType location, int32_t level) const;
  int32_t GetLevelTaskNodeId(LocType location, int32_t level) const;
  PlayerFogInfo& GetFogInfo(LocType location, int32_t id);
  // A fog id that was never seen is created active, so the answer for it is true until
  // SetFogActive switches it off.
  bool IsFogActive(LocType location, int32_t id) { return GetFogInfo(location, id).active(); }
  void SetFogActive(LocType location, int32_t id, bool v) { GetFogInfo(location, id).set_active(v); }
  static bool IsTaskResBetweenVal(int32_t count, const std::string& text, const std::string& separators);
  void ClearPlayerDataOnNextLoc();
  void ClearPlayerDataOnUnlockTask();

  // ---- costs and prices ---------------------------------------------------------------------------
  int32_t GetConstVal(ConstType type) const;
  const std::vector<CSVConstData>& GetSyncConstData() const { return GetCSVTable<CSVConstData>(); }
  // Null when the table has no rows, so a direct caller has to check. Cost and GetCostRewardLevel
  // turn that null into 0.
  const CSVCostsData* GetCostsData(int32_t playerLevel) const;
  const CSVCostsData* GetCostsData();
  // The row of a player level in a costs table (the level checker prices with the same rule).
  static const CSVCostsData* SelectCostsRow(const std::vector<CSVCostsData>& rows, int32_t playerLevel);
  // The price getters look up the row of the player's current level at each call, so a price can
  // change with the next win. Read it once when the same amount has to be shown and then charged.
  int32_t GetCostLevel() { return Cost(&CSVCostsData::cost_level); }
  int32_t GetCostCardPlus5_1() { return Cost(&CSVCostsData::card_plus5_1); }
  int32_t GetCostCardPlus5_2() { return Cost(&CSVCostsData::card_plus5_2); }
  int32_t GetCostCardPlus5_3() { return Cost(&CSVCostsData::card_plus5_3); }
  int32_t GetCostUndo_1() { return Cost(&CSVCostsData::undo1); }
  int32_t GetCostUndo_2() { return Cost(&CSVCostsData::undo2); }
  int32_t GetCostUndo_3() { return Cost(&CSVCostsData::undo3); }
  int32_t GetCostWild() { return Cost(&CSVCostsData::wild); }
  // Takes the level from the caller, counted from 1 as in the cost table, so a level index needs
  // one added first.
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
  // Index 14 is the first that passes, which is the player's 15th level.
  bool IsChallengeLevel() { return GetPlayerLevelIndex() > 13; }
  int32_t GetChallengeId();
  // The window flag and the selected index are fields of the current challenge record, so both
  // return to their defaults when a new challenge is drawn.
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
  // The arguments are set, row and level in that order. Swapping two of them still compiles and
  // silently addresses, or creates, another record.
  int32_t GetChallengeLevelStart(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).start_count(); }
  void AddChallengeLevelLose(int32_t s, int32_t r, int32_t l);
  int32_t GetChallengeLevelLose(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).lose_count(); }
  int32_t GetChalLevelCoinsSpend(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).coins_spend(); }
  void AddChalLevelCoinsSpend(int32_t s, int32_t r, int32_t l, int32_t coins);
  // Stores the value where the start, lose and coin calls add to theirs. SetChallengeComplete sets
  // it back to 0.
  void SetChallengeLevelNoWild(int32_t s, int32_t r, int32_t l, int32_t v) { GetPlayerChallengeSetLevel(s, r, l).set_no_wild_count(v); }
  int32_t GetChallengeLevelNoWild(int32_t s, int32_t r, int32_t l) { return GetPlayerChallengeSetLevel(s, r, l).no_wild_count(); }
  // This value and its limit outlast SetChallengeComplete, so a caller that wants them fresh for
  // another try has to set them.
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

  // ---- daily bonus and clocks -------------------------------------------------------------------
  bool IsDailyBonus();
  void SetDailyBonusDay(int32_t day);
  uint32_t GetServerTime() const;
  void SetServerTime(uint32_t seconds);
  // After a reboot the uptime checkpoints lie in the future: they are reset. True when one was.
  bool CheckUptime();
  bool IsBonusEnabled();

  // ---- star chest ----------------------------------------------------------------------------------
  PlayerStarChestInfo& GetPlayerStarChestInfo() { return Singleton<PlayerStarChestInfo>(); }
  void SetStarChestCount(int32_t n) { GetPlayerStarChestInfo().set_star_count(n); }
  void AddStarChestCount(int32_t n);
  int32_t GetStarChestCount() { return GetPlayerStarChestInfo().star_count(); }
  void SetStarChestReadyLevel(int32_t level) { GetPlayerStarChestInfo().set_ready_level(level); }
  int32_t GetStarChestReadyLevel() { return GetPlayerStarChestInfo().ready_level(); }
  // The threshold is a row of the constants table. Before that table is loaded GetConstVal logs an
  // error and answers 0, and IsStarChestFull is then true even for an empty chest, so ask once the
  // tables are in.
  int32_t GetStarChestOpenCount() const { return GetConstVal(ConstType::chestStarAmount); }
  bool IsStarChestFull() { return GetStarChestCount() >= GetStarChestOpenCount(); }
  // The row the chest offers now; none (logged) when the rows are used up and none cycles.
  const CVSStarChestData* GetStarChestItems();
  // False (nothing paid, the chest kept) when there is no row to pay.
  bool MoveStarChestToPlayer();
  void CheckStarChestFistNoCycleOpenIndex(PlayerStarChestInfo& info);

  // ---- level chest ---------------------------------------------------------------------------------
  PlayerLevelChestInfo& GetPlayerLevelChestInfo();
  void SetLevelChestNextLevel(PlayerLevelChestInfo& info);
  // The next multiple of `step` strictly above `level`: with step 5, level 7 gives 7 + 5 - 2 = 10
  // and level 10 gives 15. A step of 0 answers 0, which also avoids a division by zero.
  static int32_t GetNextChestLevel(int32_t level, int32_t step) { return step == 0 ? 0 : level + step - level % step; }
  int32_t GetLevelChestOpenNum() { return GetPlayerLevelChestInfo().level_open(); }
  // The chest opens once its level has been won. For an open level of 10 the player at index 9 is
  // still playing level 10, and 10 < 10 is false; at index 10 the test is 10 < 11 and true.
  bool IsLevelChestFull() { return GetLevelChestOpenNum() < GetPlayerLevelIndex() + 1; }
  void SetLevelChestReadyLevel(int32_t level) { GetPlayerLevelChestInfo().set_ready_level(level); }
  int32_t GetLevelChestReadyLevel() { return GetPlayerLevelChestInfo().ready_level(); }
  const CSVLevelChestData* GetLevelChestItems();
  bool MoveLevelChestToPlayer();
  void CheckLevelChestFistNoCycleOpenIndex(PlayerLevelChestInfo& info);

  // ---- free coins ----------------------------------------------------------------------------------
  PlayerFreeCoinsInfo& GetPlayerFreeCoinsInfo() { return Singleton<PlayerFreeCoinsInfo>(); }
  int32_t GetTimeToFreeCoins();
  void SetTimeToFreeCoins();
  void AddLoseLevelFreeCoins();
  int32_t GetLoseLevelFreeCoins() { return GetPlayerFreeCoinsInfo().lose_levels_count(); }
  void ResetLoseLevelFreeCoins() { GetPlayerFreeCoinsInfo().set_lose_levels_count(0); }
  void SetFreeCoinsStarted(bool v = true) { GetPlayerGeneralInfo().set_isfreecoinsstarted(v); }
  bool IsFreeCoinsStarted() { return GetPlayerGeneralInfo().isfreecoinsstarted(); }

  // ---- treasures -------------------------------------------------------------------------------------
  int32_t GetTreasuresWinCount() { return GetPlayerGeneralInfo().trwincount(); }
  void SetTreasuresWinCount(int32_t v) { GetPlayerGeneralInfo().set_trwincount(v); }
  int32_t GetTreasuresLoseCount() { return GetPlayerGeneralInfo().trlosecount(); }
  void SetTreasuresLoseCount(int32_t v) { GetPlayerGeneralInfo().set_trlosecount(v); }
  int32_t GetTreasuresRewardIndex() { return GetPlayerGeneralInfo().trrewardindex(); }
  void SetTreasuresRewardIndex(int32_t v) { GetPlayerGeneralInfo().set_trrewardindex(v); }
  int32_t GetTreasuresShowStage() { return GetPlayerGeneralInfo().trshowstage(); }
  void SetTreasuresShowStage(int32_t v) { GetPlayerGeneralInfo().set_trshowstage(v); }
  int32_t GetTreasuresLastLevel1Index() { return GetPlayerGeneralInfo().trlevel1index(); }
  void SetTreasuresLastLevel1Index(int32_t v) { GetPlayerGeneralInfo().set_trlevel1index(v); }
  int32_t GetTreasuresLastLevel2Index() { return GetPlayerGeneralInfo().trlevel2index(); }
  void SetTreasuresLastLevel2Index(int32_t v) { GetPlayerGeneralInfo().set_trlevel2index(v); }
  int32_t GetTreasuresLastLevel3Index() { return GetPlayerGeneralInfo().trlevel3index(); }
  void SetTreasuresLastLevel3Index(int32_t v) { GetPlayerGeneralInfo().set_trlevel3index(v); }
  int32_t GetTreasuresLevel1Star() { return GetPlayerGeneralInfo().trlevel1star(); }
  void SetTreasuresLevel1Star(int32_t v) { GetPlayerGeneralInfo().set_trlevel1star(v); }
  int32_t GetTreasuresLevel2Star() { return GetPlayerGeneralInfo().trlevel2star(); }
  void SetTreasuresLevel2Star(int32_t v) { GetPlayerGeneralInfo().set_trlevel2star(v); }
  int32_t GetTreasuresLevel3Star() { return GetPlayerGeneralInfo().trlevel3star(); }
  void SetTreasuresLevel3Star(int32_t v) { GetPlayerGeneralInfo().set_trlevel3star(v); }
  int32_t GetTreasuresLevel1AssistCoins() { return GetPlayerGeneralInfo().trlevel1_assist_coints(); }
  void SetTreasuresLevel1AssistCoins(int32_t v) { GetPlayerGeneralInfo().set_trlevel1_assist_coints(v); }
  int32_t GetTreasuresLevel2AssistCoins() { return GetPlayerGeneralInfo().trlevel2_assist_coints(); }
  void SetTreasuresLevel2AssistCoins(int32_t v) { GetPlayerGeneralInfo().set_trlevel2_assist_coints(v); }
  int32_t GetTreasuresLevel3AssistCoins() { return GetPlayerGeneralInfo().trlevel3_assist_coints(); }
  void SetTreasuresLevel3AssistCoins(int32_t v) { GetPlayerGeneralInfo().set_trlevel3_assist_coints(v); }
  // The row at `index`; none (logged) when out of range or when its level name is no safe file name.
  const CSVTreasuresLevel* GetTreasuresLevel(int32_t index) const;
  // Pays the chosen reward row and the three levels' stars; none (nothing paid) without a valid row.
  const CSVTreasuresData* AddTreasuresReward();
  // A new run: counters 0, a reward row and one level per difficulty 0..2 drawn, assist coins drawn.
  void StartTreasuresRun();

  // ---- surprise ------------------------------------------------------------------------------------
  void SetSurpriceEntity(int32_t entity) { GetPlayerGeneralInfo().set_surpriseentity(entity); }
  int32_t GetSurpriceEntity() { return GetPlayerGeneralInfo().surpriseentity(); }
  // ClearPlayerDataOnNextLoc and ClearPlayerDataOnUnlockTask store 0, which switches the surprise
  // off, so a real entity needs a positive id.
  bool IsSurpriceEnabled() { return GetSurpriceEntity() > 0; }
  void SetSurpriceDay(int32_t v) { GetPlayerGeneralInfo().set_surpriceday(v); }
  int32_t GetSurpriceDay() { return GetPlayerGeneralInfo().surpriceday(); }
  void SetSurpriceCount(int32_t v) { GetPlayerGeneralInfo().set_surpricecount(v); }
  int32_t GetSurpriceCount() { return GetPlayerGeneralInfo().surpricecount(); }
  PlayerLocSurpriceInfo& GetCompleteSurpriceInfo(LocType location, int32_t entity);
  void SetCompleteSurprice(LocType location, int32_t entity, bool complete) {
    GetCompleteSurpriceInfo(location, entity).set_complete(complete);
  }
  bool IsCompleteSurprice(LocType location, int32_t entity) const;

  // ---- bank ------------------------------------------------------------------------------------------
  void SetBankIndex(int32_t index) { GetPlayerGeneralInfo().set_bankindex(index); }
  int32_t GetBankIndex() { return GetPlayerGeneralInfo().bankindex(); }
  // The default index is -1, so 0 already counts as a started bank.
  bool IsBankStart() override { return GetBankIndex() >= 0; }
  const CSVBankData* GetCSVBankInfo();
  int32_t GetBankMaxCount();
  int32_t GetBankPermitCount();
  PlayerBankItem& GetPlayerBankItem(PlayerItemType type);
  int32_t GetPlayerBankCount() const;
  int32_t GetPlayerBankCount(PlayerItemType type) const;
  bool IsBankFull();
  bool IsBankActive();
  void SetBankOpenTime();
  int32_t GetBankOpenTime() { return GetPlayerGeneralInfo().bank_time_open(); }
  void StartBankTimer();
  int32_t GetStartBankTime() { return GetPlayerGeneralInfo().bank_time_start(); }
  void StartBankDisableTimer();
  int32_t GetStartBankDisableTime() { return GetPlayerGeneralInfo().bank_disable_time_start(); }
  int32_t GetBankTimeLeft();
  int32_t GetBankTimeDesableLeft();
  bool IsBankDisable() { return GetBankTimeDesableLeft() > 0; }
  void GetAllPlayerBank(const std::string& storeId);
  void ClearBank();
  void AddBankCycleCount();
  // The bank counters are in the statistics record, while the index and the times are in the
  // general one. ClearPlayerData drops both.
  int32_t GetBankCycleCount() { return GetPlayerStatisticInfo().bank_cycle_count(); }
  void AddBankBuyCount();
  int32_t GetBankBuyCount() { return GetPlayerStatisticInfo().bank_buy_count(); }
  void AddBankFullActivateCount();
  int32_t GetBankFullActivateCount() { return GetPlayerStatisticInfo().bank_full_activate_count(); }
  void AddBankActivateCount();
  int32_t GetBankActivateCount() { return GetPlayerStatisticInfo().bank_activate_count(); }
  void AddBankLevelsCountOnFull();
  int32_t GetBankLevelsCountOnFull() { return GetPlayerStatisticInfo().bank_levels_count_onfull(); }
  void RsesetBankLevelsCountOnFull() { GetPlayerStatisticInfo().set_bank_levels_count_onfull(0); }
  void AddBankLevelsCount();
  int32_t GetBankLevelsCount() { return GetPlayerStatisticInfo().bank_levels_count(); }
  void RsesetBankLevelsCount() { GetPlayerStatisticInfo().set_bank_levels_count(0); }

  // ---- offers ----------------------------------------------------------------------------------------
  void SetOfferStarted(bool v = true) { GetPlayerGeneralInfo().set_isofferstarted(v); }
  bool IsOfferStarted() { return GetPlayerGeneralInfo().isofferstarted(); }
  bool CheckOfferStart();
  bool IsOfferActive();
  bool IsOfferInitTime();
  void SetOfferInitTime();
  int32_t GetOfferInitTime() { return GetPlayerGeneralInfo().offer_init_time(); }
  void SetOfferPausedTime(int32_t delay);
  bool TryGetCurrentOfferData(CSVOffer& out);
  int32_t GetOfferActiveLeftTime();
  int32_t GetOfferActiveTime();
  int32_t GetOfferDelayTime();
  bool IsOfferActiveByTime();
  void AddOfferOpenCount();
  int32_t GetOfferOpenCount() { return GetPlayerGeneralInfo().offer_open_count(); }
  int32_t GetOfferActivateCount() { return GetPlayerGeneralInfo().offer_activate_count(); }
  int32_t CreatePlayerPackId();
  // Packs of offer rows 0..3; a row the table lacks is refused (logged) and -1 answered.
  int32_t CreateTestPlayerPackId_1() { return CreateTestPlayerPackId(0); }
  int32_t CreateTestPlayerPackId_2() { return CreateTestPlayerPackId(1); }
  int32_t CreateTestPlayerPackId_3() { return CreateTestPlayerPackId(2); }
  int32_t CreateTestPlayerPackId_4() { return CreateTestPlayerPackId(3); }

  // ---- purchases (no store behind them on the desktop) -----------------------------------------------
  void AddPurchase(const CSVStoreData& row);
  void AddPurchaseBundle(const CSVStoreBundleData& row);
  void AddPurchaseOffer(const CSVOffer& row, int32_t number);
  // Const, so it registers no table when there is none and leaves the store as it was.
  bool IsPlayerPurchaseExists() const { return !GetDataTable<PlayerPurchaseInfo>().empty(); }
  PlayerPurchasePackInfo& GetPurchasePackInfo(PurchaseType type, int32_t pack);
  void AddPurchasePackInfo(PurchaseType type, int32_t pack);
  bool IsPurchasePackExists(PurchaseType type, int32_t pack) const;

  // ---- counters and profile --------------------------------------------------------------------------
  void AddProgressWin();
  int32_t GetProgressWin() { return GetPlayerGeneralInfo().pwincount(); }
  void AddProgressLose();
  int32_t GetProgressLose() { return GetPlayerGeneralInfo().plosecount(); }
  void AddProgressExit();
  int32_t GetProgressExit() { return GetPlayerGeneralInfo().pexitcount(); }
  void AddProgressPay(double amount);
  double GetProgressPay() { return GetPlayerGeneralInfo().ppaycount(); }
  void SetProgressTutorialId(int32_t id) { GetPlayerGeneralInfo().set_ptutorilaId(id); }
  int32_t GetProgressTutorialId() { return GetPlayerGeneralInfo().ptutorilaId(); }
  void SetD2DTutorialId(int32_t id) { GetPlayerGeneralInfo().set_d2dtutorilaId(id); }
  int32_t GetD2DTutorialId() { return GetPlayerGeneralInfo().d2dtutorilaId(); }
  void SetLastMsgId(uint32_t id) { GetPlayerGeneralInfo().set_last_msg_id(id); }
  uint32_t GetLastMsgId() { return GetPlayerGeneralInfo().last_msg_id(); }
  void AddApplicationStartCount();
  int32_t GetApplicationStartCount() { return GetPlayerGeneralInfo().appstartcount(); }
  void SetApplicationFistStartTime();
  int32_t GetApplicationFistStartTime() { return GetPlayerGeneralInfo().appstarttime(); }
  void SetApplicationPlayTime();
  void SetPlayerName(const std::string& name);
  // Set without a matching reset; ClearPlayerData brings the flag back to the record's default
  // together with the rest.
  void SetFistTeamJoined() { GetPlayerGeneralInfo().set_fistteamjoined(true); }
  bool IsFistTeamJoined() { return GetPlayerGeneralInfo().fistteamjoined(); }
  void SetSex(int32_t v) { GetPlayerGeneralInfo().set_sex(static_cast<SexType>(v)); }
  // A fixed 2. What SetSex stores is not read here, nor by GetPlayerSex, which forwards to this
  // call.
  static int32_t GetSex() { return 2; }
  int32_t GetPlayerSex() const override { return GetSex(); }
  void SetChatStarted() { GetPlayerGeneralInfo().set_ischatstarted(true); }
  bool IsChatStarted() { return GetPlayerGeneralInfo().ischatstarted(); }
  void SetFBLogined() { GetPlayerGeneralInfo().set_is_fb_login(true); }
  bool IsFBLogined() { return GetPlayerGeneralInfo().is_fb_login(); }

  // ---- team and social statistics --------------------------------------------------------------------
  PlayerStatisticInfo& GetPlayerStatisticInfo() { return Singleton<PlayerStatisticInfo>(); }
  void SetPlayerTeamId(uint32_t id);
  uint32_t GetPlayerTeamId() { return GetPlayerStatisticInfo().chat_room_id(); }
  void AddPlayerHelpSend();
  uint32_t GetPlayerHelpSend() { return GetPlayerStatisticInfo().chat_help_send(); }
  void AddPlayerHelpGet();
  uint32_t GetPlayerHelpGet() { return GetPlayerStatisticInfo().chat_help_get(); }
  void AddPlayerMsgCount();
  uint32_t GetPlayerMsgCount() { return GetPlayerStatisticInfo().chat_msg_count(); }
  void SetPlayerSocialId(const std::string& id) { GetPlayerStatisticInfo().set_social_id(id); }
  // A reference into the record, so it shows later changes by SetPlayerSocialId and dangles when
  // the table is replaced.
  const std::string& GetPlayerSocialId() { return GetPlayerStatisticInfo().social_id(); }
  void SetPlayerSocialType(int32_t v) { GetPlayerStatisticInfo().set_social_type(static_cast<SocialPlatform>(v)); }
  int32_t GetPlayerSocialType() { return static_cast<int32_t>(GetPlayerStatisticInfo().social_type()); }
  void SetPlayerSocialInGameFriends(int32_t v) { GetPlayerStatisticInfo().set_social_ingame_friend(v); }
  int32_t GetPlayerSocialInGameFriends() { return GetPlayerStatisticInfo().social_ingame_friend(); }
  void SetPlayerGlobalTopPlace(uint32_t v) { GetPlayerStatisticInfo().set_global_top_player(v); }
  uint32_t GetPlayerGlobalTopPlace() { return GetPlayerStatisticInfo().global_top_player(); }
  void SetTeamGlobalTopPlace(uint32_t v) { GetPlayerStatisticInfo().set_global_top_team(v); }
  uint32_t GetTeamGlobalTopPlace() { return GetPlayerStatisticInfo().global_top_team(); }

  // ---- tutorial tips, assists, rate-us, achievements ---------------------------------------------------
  PlayerCustomTipsInfo& GetCustomTips(int32_t id);
  bool IsCustomTipsActive(int32_t id) { return GetCustomTips(id).active(); }
  void SetCustomTipsActive(int32_t id) { GetCustomTips(id).set_active(true); }
  void SetCustomTipsComplete(int32_t id) { GetCustomTips(id).set_complete(true); }
  bool IsCustomTipsComplete(int32_t id) { return GetCustomTips(id).complete(); }
  void ActivateCustomTipsEditor(int32_t id);
  void StartDifficultAssist() { GetPlayerGeneralInfo().set_is_diff_assisten_started(true); }
  bool IsDifficultAssistStarted();
  int32_t GetDefaultAssistIndex() { return IsDifficultAssistStarted() ? 4 : 2; }
  bool IsRateUsShow();
  void SetRateUsShow();
  void SetRateUsVote() { GetPlayerGeneralInfo().set_rateusvote(true); }
  int32_t GatRateUsShowCount() { return GetPlayerGeneralInfo().rateusshowcount(); }
  PlayerAchievInfo& GetPlayerAchievInfo(AchievType type);
  void SetPlayerAchiev(AchievType type);
  bool IsPlayerAchievExists(AchievType type) const;
  std::optional<std::string> GetAchiewId(AchievType type) const;

  // ---- per-location statistics (memory only) ---------------------------------------------------------
  PlayerTotalStat& GetPlayerTotalStat(LocType location);
  bool IsPlayerLevelStatExists(LocType location, int32_t entity, int32_t level) const;
  PlayerLevelStat& GetPlayerLevelStat(LocType location, int32_t entity, const std::string& entityName, int32_t level,
                                      const std::string& levelName);
  std::vector<PlayerLevelStat> GetLevelStatTable();
  // The body is empty, so the figures are dropped. Callers can go on reporting wins, but must not
  // expect to find them in GetLevelStatTable because of this call.
  void AddStatLevelWin(LocType, int32_t, const std::string&, int32_t, const std::string&, int32_t, int32_t) {}
  void OnLoadStatistics(std::shared_ptr<WrapLocalStat> data, uint32_t iteration, bool success);
  void StartLoadLocalStatistic() {}
  void SaveStatistic() {}

  // ---- replays, editor level saves ---------------------------------------------------------------------
  // What a replay needs of the match: the build of the field model from a level, the editor state, and
  // the switch to replay, which takes the loaded record so that its taps are played.
  struct ReplayHost {
    // These functions let this class reach the match without including its headers. Each may be
    // empty, and calling an empty std::function throws, so test it before the call.
    std::function<void(std::shared_ptr<GameWrapData> level)> createField;
    int32_t editorState = 0;
    // The record is shared and const: the receiver may keep it as long as it likes but cannot
    // change it under another holder.
    std::function<void(const std::string& level, std::shared_ptr<const WrapUserAction> act)> startReplay;
  };
  static constexpr int32_t kEditorStateLoadReplay = 7;
  static constexpr uint32_t kReplaySlots = 5;
  // Level names that may become file paths: "gl_" and four or more digits.
  static bool IsLevelFileName(std::string_view name);
  // A table's level name: not empty, no path separator, no "..".
  static bool IsSafeLevelName(std::string_view name);
  void SaveUserAct(std::shared_ptr<WrapUserAction> data);
  void StartLoadUserActData(int32_t slot);
  void OnLoadUserActData(std::shared_ptr<WrapUserAction> data, bool success);
  void GetUserActInfo(int32_t slot, std::function<void(const std::string&)> callback);
  // False (nothing queued, logged) for a level id that is no level file name.
  bool SaveLevel(std::shared_ptr<GameWrapData> data, const std::string& levelid);

  // ---- cloud copy ------------------------------------------------------------------------------------
  bool IsNeedCopareData() const { return need_compare_data; }
  bool IsCanSaveServerData() const { return canServerSaveData; }
  // Reads the cloud copy that is waiting for the player's choice, not the current records. The
  // pointer passed on is null while no copy is held.
  int32_t GetCompareDtataPlayerItemCount(PlayerItemType type) const {
    return GetWrapDtataPlayerItemCount(from_server_data.get(), type);
  }
  int32_t GetCompareDtataPlayerLevelIndex() const { return GetWrapDtataPlayerLevelIndex(from_server_data.get()); }
  // False when there is no copy or it is older than this build's format (it would be migrated over newer
  // progress); the copy is then kept for the player's choice.
  bool SetComparedToCurrentData();
  void ClearCompareCmp();
  static int32_t GetWrapDtataPlayerItemCount(const WrapData* body, PlayerItemType type);
  static int32_t GetWrapDtataPlayerLevelIndex(const WrapData* body);
  static int32_t GetWrapDtataLastTaskNum(const WrapData* body);
  static int32_t CompareWrapData(const WrapData* a, const WrapData* b);
  static int32_t GetLoginSocialPlatform();

  // ---- server data -----------------------------------------------------------------------------------
  void StartGetTop() {}
  // The leaderboard answer: the player's place into `gtp`, the team's into `gtt`; a place missing from
  // the answer becomes 0.
  void OnGetTop(const std::vector<WrapServerTop>& entries);
  // The answer as the server's JSON text: a reply that does not read is logged and leaves both places as
  // they were. False then.
  bool OnGetTopReply(std::string_view text);
  void StartGetCurrentContest() {}
  // Contest rows are not taken in this build: the rows are ignored and `current_contest_data` stays.
  void OnContestStartCallback(const std::vector<StageRow>& rows);
  bool IsCurrentContestExists(uint32_t contestId) const;
  bool IsCurrentContestExists(uint32_t contestId, uint32_t stage) const;
  void RemoveContestData(uint32_t contestId);
  void StartGetChestTop(uint32_t) {}
  void StartGetCurrentChestTop() {}
  void StartGetCurrentGroupmentTop() {}
  void StartGetGroupmentTop(uint32_t) {}
  void StartChestTopById(uint32_t contestId);
  bool IsCurrentContestDataReady() const { return isget_chat_contest_sucess; }
  void CreateCheckChestReward();
  void CreateGroupmenChestReward();
  void AddChestTopCompleteCmp();
  void AddGroupmenTopCompleteCmp();
  void CreateQueryResult(DataResult result, bool success);
  bool IsCallbackExists(DataResult result) const;

  // ---- loading and saving ----------------------------------------------------------------------------
  void StartLoadSettings();
  void OnLoadSettings(std::shared_ptr<SettingsData> data, uint32_t iteration, bool success);
  // The permission to save doubles as the loaded flag. ChangeSettings relies on the same meaning
  // when it decides whether to queue, so the flag must not turn true before the record has been
  // read.
  bool IsLoadSettingsComplete() const { return canSaveSettings; }
  void StartLoadCSVTables();
  template <class T>
  void StartLoadCSVTable(const std::string& path);
  bool IsCSVStartLoading(const std::string& path);
  // Every requested table has arrived (a missing or empty one counts: it is logged and stays empty).
  bool IsCsvReady();
  bool IsMainCSVReady() const;
  // Needs both the main balancing tables and the player's record. Testing just one would let play
  // start with prices of 0 or with default progress.
  bool IsDataReady() const { return IsMainCSVReady() && canLocalSaveData; }
  JobCSVParseComponent& CreateParseCSVJob();
  template <class T>
  void StartLoadJsonTable(const std::string& path, std::function<void(std::shared_ptr<T>)> callback);
  void StartLoadLocalData();
  void OnLoadLocalData(std::shared_ptr<WrapData> data, uint32_t iteration, bool success);
  void SetCurrentWrapData(const WrapData& body);
  bool IsLocalDataLoadComplete() const { return canLocalSaveData; }
  void CheckDataVersion(int32_t version);
  void CheckSecondListTask(int32_t version) {
    // The cast decides what happens to negative versions: -1 becomes 4294967295 and is not below
    // 2. So versions 0 and 1 switch the main list on and others leave it alone.
    if (static_cast<uint32_t>(version) < 2) SetPlayerMainList(true);
  }
  std::shared_ptr<WrapData> GetCurrentWrapData() const;
  void SaveData();
  void SaveLocalData(std::shared_ptr<WrapData> body);
  void SaveSettings() override;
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
  // Null until GetBroadCastMgr has run, so code that can be called earlier has to check, as
  // SetSelectedLang does.
  LocalizationMgr* localizationMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  // The address of a filter that the world returned by reference in the constructor, so it is of
  // use only as long as that world exists.
  engine::ecs::Filter* _callback = nullptr;
  SettingsData settings;
  uint32_t server_time = 0;
  float connect_local_time = 0;
  int32_t gift_count = 0;
  std::shared_ptr<WrapData> from_server_data;
  bool need_compare_data = false;
  bool isget_chat_contest_sucess = false;
  std::vector<StageRow> current_contest_data;
  float lastsavetime = 0;
  int32_t rateus_level_1 = 12;
  int32_t rateus_level_2 = 40;
  int32_t rateus_level_3 = 70;
  bool isdblogin = false;
  int32_t last_db_time = 0;
  int32_t last_db_try = 0;
  bool last_db_result = false;
  // Calling it while it is unset throws std::bad_function_call, so it has to be tested first.
  std::function<ReplayHost()> replayHost;  // set by the match manager

 private:
  // Applies a settings change; one made before the settings file is read is kept and applied again
  // over the loaded record, so it is not lost.
  void ChangeSettings(std::function<void(SettingsData&)> change) {
    // Runs on the live record first, so the getters show the new value at once. It also has to
    // come before the move below, because a moved-from function must not be relied on.
    change(settings);
    if (!canSaveSettings) pendingSettings.push_back(std::move(change));
  }
  // Kept in call order. Applied from the front, the later of two changes to the same setting wins,
  // as it did in memory.
  std::vector<std::function<void(SettingsData&)>> pendingSettings;
  bool pendingSettingsSave = false;
  int64_t bank_clamp_logged = -1;  // (bank index, table size) of the last logged clamp
  int32_t CreateTestPlayerPackId(int32_t row);
  const CSVOffer* CurrentOffer();
  template <class Row, class Info>
  const Row* ChestRow(Info& info, const char* name);
  template <class Row>
  void PayChest(const Row& row, int32_t coins);
  void LoadUserAct(int32_t slot, DataLoadCallback<WrapUserAction> callback);

  // Lets one vector own arrays of different record types. The virtual destructor is required
  // because slots delete their table through a TableBase pointer.
  struct TableBase {
    virtual ~TableBase() = default;
    // Gives the number of rows to code that walks a store without knowing the record types.
    virtual size_t Size() const = 0;
  };
  // Lives on the heap, so `rows` keeps its address while the store itself grows. That ends when
  // Register replaces the table.
  template <class T>
  struct Table : TableBase {
    std::vector<T> rows;
    size_t Size() const override { return rows.size(); }
  };
  // `type` is the key that FindTable and Register compare. A store has at most one slot per type,
  // because Register reuses a slot that it finds.
  struct Slot {
    std::type_index type;
    std::string name;
    std::unique_ptr<TableBase> table;
    // True from the start, so a table filled directly through AddCSVTable does not count as
    // awaited. StartLoadCSVTable sets it to false until the rows come in.
    bool arrived = true;  // balancing tables: the load has delivered (rows or not)
  };
  using Store = std::vector<Slot>;
  Store tabledic;  // balancing tables, in request order
  Store datadic;   // player records, in registration order

  // Returns a mutable table from a const store, because the constness of a unique_ptr does not
  // reach what it points to. Const callers have to hand out const references themselves. The cast
  // holds because Register builds a Table<T> under the same type index.
  template <class T>
  static Table<T>* FindTable(const Store& store) {
    for (const Slot& s : store)
      if (s.type == std::type_index(typeid(T))) return static_cast<Table<T>*>(s.table.get());
    return nullptr;
  }
  // Always leaves an empty table, also when the type already had rows. Rows and
  // CreateDataTableItem therefore try FindTable first and come here only when nothing was found.
  template <class T>
  Table<T>& Register(Store& store) {
    for (Slot& s : store)
      if (s.type == std::type_index(typeid(T))) {
        // The slot keeps its place, its name and its arrival flag, so the registration order
        // survives a reset. The old rows are destroyed by this assignment.
        s.table = std::make_unique<Table<T>>();
        return *static_cast<Table<T>*>(s.table.get());
      }
    // Growing the vector moves the slots but not the tables they own, so references to records of
    // other types stay valid.
    store.push_back(Slot{std::type_index(typeid(T)), RecordJson::TypeNameOf<T>(), std::make_unique<Table<T>>()});
    return *static_cast<Table<T>*>(store.back().table.get());
  }
  // Registers a missing table, unlike GetDataTable, so that rows appended to the result end up in
  // the store. Existing rows are left alone.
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
    // `init` has to write the fields that `match` compares; otherwise the next lookup with the
    // same key would miss this record and append another. The reference is taken after the append
    // because growth may have moved the rows.
    rows.emplace_back();
    init(rows.back());
    return rows.back();
  }
  // Uses the first row and ignores further ones. A new record has just its type's defaults, so a
  // record that needs other start values has to set them itself, as GetPlayerGeneralInfo does.
  template <class T>
  T& Singleton() {
    std::vector<T>& rows = Rows<T>();
    if (rows.empty()) rows.emplace_back();
    return rows.front();
  }
  // An empty array leaves the present rows alone, so defaults set up earlier stay where the data
  // brings nothing. It also means that an empty array cannot be used to clear a table. Otherwise
  // the rows are copied and the source stays whole.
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

// Requests a table once per path: the slot is emptied and marked as awaited, then a request entity
// carries the job and the path into the world. The rows come back through the job's callback, so
// the table is still empty when this returns.
template <class T>
void DataMgr::StartLoadCSVTable(const std::string& path) {
  if (IsCSVStartLoading(path)) return;
  // Makes the slot before its flag is cleared. Registering on a known type also drops the old
  // rows, so a reload from another path starts from an empty table.
  Register<T>(tabledic);
  SetTableArrived(std::type_index(typeid(T)), false);
  auto job = std::make_shared<ParseCSVTableJobItem<T>>();
  // Captures `this`, so the manager has to outlive the job. The path is captured by copy, since
  // the caller's string may be gone when the job finishes.
  job->callback = [this, path](std::optional<std::vector<T>> rows) { OnParseCSVTableComplete<T>(path, std::move(rows)); };
  auto e = _world->NewEntity();
  auto& req = *_world->Add<LoadingCSVTableComponent>(e);
  req.job = job;
  req.path = path;
  _world->ProcessDelayedUpdates();
}

// Takes delivery of a parsed table. A failed parse and a table without rows are logged apart but
// stored alike, as an empty table that has arrived, so one bad file does not hold up the readiness
// of the rest.
template <class T>
void DataMgr::OnParseCSVTableComplete(const std::string& path, std::optional<std::vector<T>> rows) {
  if (!rows) engine::Log::Error(engine::Format("data is null for csv table=[{0}]", path));
  else if (rows->empty()) engine::Log::Error(engine::Format("data length is 0 for csv table=[{0}]", path));
  AddCSVTable<T>(rows ? std::move(*rows) : std::vector<T>{});
  // Has to come before the test below; otherwise the last table to arrive would still count as
  // missing and the ready message would not be sent.
  SetTableArrived(std::type_index(typeid(T)), true);
  // Sent when nothing is awaited any more. A table requested after that clears its flag again, so
  // receivers have to cope with more than one message.
  if (IsCsvReady()) SendTableCSVReady();
}

// Loads one JSON object for the caller instead of for the store: no slot is registered and
// repeated paths are not filtered, so two calls queue two requests.
template <class T>
void DataMgr::StartLoadJsonTable(const std::string& path, std::function<void(std::shared_ptr<T>)> callback) {
  auto job = std::make_shared<ParseJsonDataJobItem<T>>();
  job->callback = [path, callback](std::shared_ptr<T> data) {
    // A failed load is logged and still passed on as null, so the callback is told about the end
    // of the request and has to check its argument.
    if (!data) engine::Log::Error(engine::Format("data is null for json table=[{0}]", path));
    if (callback) callback(std::move(data));
  };
  auto e = _world->NewEntity();
  auto& req = *_world->Add<LoadingJsonDataComponent>(e);
  req.job = job;
  req.path = path;
  CreateParseCSVJob();
}

}  // namespace Velk::Utilites
