/*
 * Callers drive loading by polling. After CreateLocation they register resources under the new id,
 * start them, and call GetLoadResources until IsResourceReady is true. The tables are started
 * separately and brought in by TakeTables until IsStructReady is true. Many lookups return
 * pointers into component storage or table rows, so these are for immediate use and not for
 * keeping across a reload.
 */
#pragma once
// The location manager: creates the one live location, keeps the resources each location needs, loads
// the map location's two tables, and offers the operations the game uses on the live location
// (scripted camera moves, the story queue, entity animations, the after-play check, challenge markers,
// level coin values, stage readiness, the two switch sequences).
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/DataEnums.h"
#include "data/tables/CSVTables.h"
#include "data/tables/LocationTables.h"
#include "engine/ecs/Ecs.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseMgr.h"
#include "match/MatchMgr.h"
#include "match/flow/ILocationMgr.h"
#include "meta/location/BaseLocation.h"
#include "meta/location/LocationComponents.h"

// Declared outside the namespace because both are global classes. Inside it, these lines would
// introduce different types.
class MainLocation;
class BaseTaskNode;

namespace Velk::Utilites {

class LoadMgr;
class DataMgr;
class EventMgr;
class WindowMgr;
class SoundMgr;

// The overrides taken from ILocationMgr let the match code report a win, an after-play check or a
// challenge result without depending on this class. The table rows, flags and manager pointers are
// public, so code outside can change them too.
class LocationMgr : public BaseMgr, public ILocationMgr {
 public:
  explicit LocationMgr(engine::ecs::World* world);
  void GetBroadCastMgr() override;

  // The last location id given out. 0 means that none has been created yet.
  uint32_t lid = 0;
  LoadMgr* loadMgr = nullptr;
  DataMgr* dataMgr = nullptr;
  EventMgr* eventMgr = nullptr;
  WindowMgr* wndMgr = nullptr;
  SoundMgr* soundMgr = nullptr;
  LocationMgr* locMgr = nullptr;
  std::vector<CSVLocStructure> structure;
  std::vector<CSVLocLevels> levels;
  // Set by TakeTables once the rows are copied, not when the loader finishes, so true means that
  // structure can be read.
  bool isStructLoaded = false;
  bool isLevelLoaded = false;
  // Filled together with structure. GetEntityInfo and the entity data getters return pointers into
  // it, which a new structure load invalidates.
  std::vector<LocEntityInfo> entityInfoArr;
  // -1 means no entity. 0 cannot serve for that, as it is a valid row number.
  int32_t freetapentity = -1;
  int32_t entity_point_task = -1;
  bool ismainlist = true;
  bool stopline = false;
  // The last camera move id, raised by MoveCameraToPoint for each new move.
  uint32_t psid = 0;

  // ---- locations ----
  BaseLocation* CreateLocation(LocationClass type);
  template <class T>
  T* CreateLocation() {
    // Null when creation failed, or when the object is not a T.
    return dynamic_cast<T*>(CreateLocation(T::kClass));
  }
  BaseLocation* CreateLocation(const std::string& name);
  LocationComponent* GetLocation(LocationClass type);
  LocationComponent* GetLocation(uint32_t id);
  BaseLocation* GetCurrentLocObj();
  template <class T>
  T* GetCurrentLocObj() {
    // Null when the current location is of another class, which is how the camera methods find out
    // whether the map is the live one.
    return dynamic_cast<T*>(GetCurrentLocObj());
  }
  uint32_t GetCurrentLocId();
  void PrepareLocationGroundSize(uint32_t id);

  // ---- resources ----
  LocationResInfoComponent* AddResInfo(uint32_t locId, LoadType loadType, const std::string& path, ObjectType objType,
                                       const std::string& stype);
  LocationResInfoComponent* GetResInfo(uint32_t locId, LoadType loadType, const std::string& path, ObjectType objType);
  LocationResInfoComponent* GetResInfo(uint32_t locId, const std::string& path, ObjectType objType);
  bool IsResourceReady(uint32_t locId);
  void StartLoadResources(uint32_t locId);
  void GetLoadResources(uint32_t locId);
  bool IsWaitingResources(const LocationResInfoComponent& rec);
  void UnloadResources(uint32_t locId);
  void UnloadLocationToNext(uint32_t locId);
  void UnloadLocationToChallenge(uint32_t locId);

  // ---- tables ----
  void StartLoadCSVStructure(LocType loc);
  void StartLoadCSVLevels(LocType loc);
  // Does not fetch anything itself: without calls to TakeTables the flags stay false even after
  // the loads have finished. The entity test comes last because it is also true for an empty list.
  bool IsStructReady() { return isStructLoaded && isLevelLoaded && IsEntityReady(); }
  bool IsEntityReady();
  const std::vector<CSVLocStructure>& GetStructure() const { return structure; }
  const std::vector<CSVLocLevels>& GetLocalLevelsData() const { return levels; }
  std::string GetEntityLabel(int32_t entity);
  LocEntityInfo* GetEntityInfo(int32_t entity);
  std::vector<CSVLocEntity> GetEntityData(int32_t entity);
  // Null when the entity list is empty, so the result needs a test before use.
  const CSVLocEntity* GetFistEntityData();
  const CSVLocEntity* GetCurLocEntity(int32_t entity);
  int32_t GetLevelCoinsCount(int32_t level) override;
  // The row of the level in the level table (by its `id` column), -1 when it has none.
  int32_t GetLevelRow(int32_t level) const;

  // ---- camera ----
  void SetScrollLimit(float world_pos_y);
  ToPointScrollComponent* MoveCameraToPoint(float pos_x, float pos_y, float zoomSize, int32_t taskId, float tmWait,
                                            float tmMove);
  ToPointScrollComponent* MoveCameraToEntity(int32_t entity, float dx, float dy, float zoomSize, int32_t taskid,
                                             float tmWait, float tmMove);
  void MoveCameraToEntity(int32_t entity, float zoomSize, int32_t taskid, float tmWait);
  void CameraToEntity(int32_t entity, float dx, float dy);
  void CameraToEntity(float x, float y, float z, bool check_pos);
  bool IsToPointScrollTaskExists(int32_t taskId);
  bool IsToPointScroll();
  static float GetDefaultCamMoveTm() { return 1.0f; }
  static float GetDefaultCamSize() { return 500.0f; }
  static float GetDefaultCamMoveSize() { return 500.0f; }
  // MoveCameraToEntity uses the same offset as literal numbers, so a change here has to be made
  // there as well.
  static engine::Vector2 GetPosForNoCenterEntity() { return {0.0f, -170.0f}; }
  static std::string GetDefaultGamePlayAnim() { return "Anim01Win"; }
  void SetStopScroll();
  void ClearStopScroll();
  void SetCompleteByWin() override;

  void ResetFreeTapEntity() { freetapentity = -1; }
  int32_t GetFreeTapEntity() const { return freetapentity; }
  void SetFreeTapEntity(int32_t v) { freetapentity = v; }
  void ResetEntityPointTask() { entity_point_task = -1; }
  int32_t GetEntityPointTask() const { return entity_point_task; }
  void SetEntityPointTask(int32_t v) { entity_point_task = v; }
  void SetStopLine(bool v) { stopline = v; }
  bool IsStopLine() const { return stopline; }

  // ---- stages and switches ----
  bool IsNextStageReady();
  static LocType GetNextLoc(LocType cur);
  // Returns null when another switch is running, so the result must be tested before it is used.
  NextLocComponent* StartNextLocation(LocType loctype, bool cleardata);
  void SetNextLocState(StartNextLocState state, float tmAct);
  void StartChallengeLocation();
  void SetChallengeLocState(StartNextLocState state, float tmAct);
  bool IsSwitchRunning();

  // ---- after play ----
  AfterPlayMoveComponent* SetCheckAfterPlay() override;
  bool IsCheckAftrePlay() override;
  void StartInteractiveAftrePlay(float time) override;
  void ClearCheckAfterPlay() override;
  // False both when no check is pending and when the pending one is not waiting for a level start.
  bool IsWaitAfterPlayStartLevel();
  bool IsCameraScroll();

  // ---- story queue, entity animations ----
  void SetTaskNodeQueue(int32_t index, float tmmove, BaseTaskNode* node, LevelTriggerType trigger_type);
  bool ActivateTaskNodeQueue();
  void SetCompleteTaskNodeQueue(int32_t node_id);
  // The dialogue of that node has closed: its waiting entry completes (a later entry of the same node,
  // queued along another path, still runs).
  void SetBaloonComplete(int32_t node_id);
  void ClearLocalGraphOnLoadProgress();
  void SetLocAnimationComponent(int32_t entity, NodeGOState gostate, NodeGOState gostate_end, float tm_switch);

  // ---- challenge markers ----
  void CreateChalRowComplete(int32_t set_id, int32_t row_num, int32_t reward) override;
  bool IsChalRow();
  void ClearChalRowComplete();
  void CreateChalSetComplete(int32_t set_id, int32_t reward) override;
  bool IsChalSet();
  void ClearSetComplete();

  // Empty when there is no match manager or when the player is still at the first level.
  std::string GetStatLastWinLevel();

 private:
  engine::Vector3 CameraPos();
  float CameraSize();
  // The filters are borrowed from the world and not owned here. The constructor sets them all, so
  // the null defaults do not outlast construction.
  engine::ecs::Filter* _cameras = nullptr;
  engine::ecs::Filter* _toPoint = nullptr;
  engine::ecs::Filter* _locations = nullptr;
  engine::ecs::Filter* _res = nullptr;
  engine::ecs::Filter* _nextLoc = nullptr;
  engine::ecs::Filter* _chalLoc = nullptr;
  engine::ecs::Filter* _afterPlay = nullptr;
  engine::ecs::Filter* _scroll = nullptr;
  engine::ecs::Filter* _taskQueue = nullptr;
  engine::ecs::Filter* _entityAnim = nullptr;
  engine::ecs::Filter* _scrollLimit = nullptr;
  engine::ecs::Filter* _stopScroll = nullptr;
  engine::ecs::Filter* _chalRow = nullptr;
  engine::ecs::Filter* _chalSet = nullptr;
  // Created by the first table load. Until then it is null, and TakeTables returns without doing
  // anything.
  std::unique_ptr<LocationTables> tables_;
  // One flag per table, true once the current load has been copied. Starting a load resets the
  // flag of its own table and leaves the other alone.
  bool structTaken_ = false, levelsTaken_ = false;
  // Gives LocationProcessing direct access to the private filters and camera helpers.
  friend class LocationProcessing;

 public:
  // Copies a finished table load into the manager's rows (the loads run through LocationTables).
  void TakeTables();
};

}  // namespace Velk::Utilites
