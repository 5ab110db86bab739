#pragma once
// The map of one location type: its art from three bundles and its story graph, the entity and level
// points, the fog line, the walking character, ambient sound areas; the camera on the next level; the
// default windows of the map; the level start from the map; the gameplay background around a match;
// the migration of a player's progress when the map's scheme version changes.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/records/DataEnums.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "match/MatchMgr.h"
#include "meta/location/BaseLocation.h"

using Velk::Utilites::LocType;
using Velk::Utilites::NodeEntityAction;
using Velk::Utilites::NodeGOState;
using Velk::Utilites::SexType;

namespace engine {
class Transform;
class GameObject;
class SpriteRenderer;
class SpriteAtlas;
class Sprite;
}  // namespace engine

namespace Velk::Utilites {
class TweenMgr;
class DataMgr;
class MatchMgr;
class SoundMgr;
class SoundArea;
}  // namespace Velk::Utilites

class LocNodeGraph;
class RootPath;
class LevelTriggerNode;
class StateNode;
class EndNode;
class PermissionNode;
class TipsNode;
class BaseTaskNode;
struct CustomTipsData;
namespace engine {
class Node;
}

class MainLocation : public BaseLocation, public Velk::Utilites::IMatchLocation {
 public:
  static constexpr Velk::Utilites::LocationClass kClass = Velk::Utilites::LocationClass::MainLocation;

  struct PointSpriteInfo {
    engine::Ref<engine::SpriteRenderer> sr;
    int32_t startOrder = 0;
  };
  struct PointInfo {
    int32_t entity = -1;
    int32_t level_num = -1;
    engine::Ref<engine::Transform> maintr, tr, stay_tr;
    engine::Ref<engine::GameObject> glintgo, enabledgo, disabledgo;
    engine::Ref<engine::GameObject> level_complete_go, level_uncomplete_go, level_current_go, level_task_go,
        level_number_go;
    std::string delockey, en_name_key, en_task_key;
    std::unordered_map<int32_t, engine::Ref<engine::GameObject>> godic;
    std::unordered_map<int32_t, engine::Ref<Velk::Utilites::SoundArea>> sadic;
    std::vector<PointSpriteInfo> srinfoarr;
    bool createui = false, issurprice = false;
    SexType sex = SexType::none;
  };

  Velk::Utilites::TweenMgr* tweenMgr = nullptr;
  Velk::Utilites::DataMgr* dataMgr = nullptr;
  Velk::Utilites::MatchMgr* matchMgr = nullptr;
  Velk::Utilites::SoundMgr* soundMgr = nullptr;
  LocType locType = LocType::none;
  int32_t persEntity = 1;
  engine::Ref<engine::Transform> backTr, gamebacktr, fog_tr, pointTr, forUITr;
  engine::Ref<engine::SpriteAtlas> baloon_atlas;
  std::vector<PointInfo> pointarr;
  engine::Ref<LocNodeGraph> taskGraph;
  engine::Ref<RootPath> rootPath;
  bool init = false;
  bool startCamMove = false, waitunlock = false;
  bool fist_check_ml = true;
  std::string particle_asset_path;
  bool isfist_start_wnd_show = false;
  int32_t scheme_version = 5;
  bool is_wait_location_ready = false;
  float tmready = 0.0f;

  // ---- location operations ----
  void SetParam(uint32_t id, engine::ecs::World* world) override;
  void SetSettings() override;
  void Init() override;
  void OnUpdate() override;
  void FistStart() override;
  void BeforeStart() override;
  void OnStartInteractive() override;
  void OnEndInteractive() override {}
  void OnUnload() override;
  void OnChangeOrientation(engine::GameObject* sender, const std::any& data) override;
  void ShowPanel() override;
  engine::SpriteRenderer* GetGameFrontSR() override;

  // ---- gameplay background ----
  void ShowBack(float tmShow) override;
  void HideBack(float tmShow) override;
  void ScaleBack();
  // The scale "Back01" takes on a screen of that size.
  static engine::Vector3 BackScale(float width, float height);

  // ---- level start ----
  void OnPlayNext();
  // A tap on the map at a world point: on the next level's point (within its radius) it starts the level.
  bool OnMapTap(engine::Vector3 world);
  static constexpr float kPointTapRadius = 90.0f;
  void ShowLevelStart();
  bool IsNoLevelStart();
  bool StartCoreLevelOnStart();

  // ---- default windows ----
  bool ShowDefaultWindows();
  bool ShowDefaultGameWindows();
  bool IsReadyToDefaultWnd();
  bool ActivateCustomTips();
  bool ShowDailyBonus();

  // ---- migration ----
  void CheckUnlockTask();
  void MoveToLevel(int32_t to_level);
  void EditorMoveToLevel(int32_t to_level);
  void EditorStartLevel(int32_t level_num);

  engine::Transform* GetForUIChild(const std::string& path);
  engine::Sprite* GetBaloonSprite(const std::string& name);
  void ClearChestRewardCheck();
  bool IsPlayerTeamChestWndSatrt() { return false; }
  void ShowPlayerTeamChestWnd() {}
  void RunPlayerChest() {}
  void ShowRateUs() {}

  // ---- points ----
  void PreparePoint();
  void PrepareLevelsPoint();
  PointInfo* CreatePoint(const std::string& pathtoview, int32_t entity, const std::string& delockey,
                         const std::string& en_name_key, const std::string& en_task_key, bool createui,
                         bool issurprice, SexType sex);
  PointInfo* CreatePoint(engine::Transform* obj, int32_t entity, int32_t level_num, const std::string& delockey,
                         const std::string& en_name_key, const std::string& en_task_key, bool createui,
                         bool issurprice, SexType sex);
  // The level number a level point's name carries (its first run of digits), -1 for none or too many.
  static int32_t LevelNumberOfName(const std::string& name);
  void CreateNumbers(engine::Transform* number, int32_t level);
  PointInfo* GetPoint(int32_t entity);
  void EntityEnable(PointInfo& point, NodeGOState state);
  void EntityEnable(int32_t entity, NodeGOState state);
  void SetEntityParam(int32_t entity, NodeGOState state);
  void SetEntityParam(PointInfo& point, NodeGOState state);
  void EntityAnimate(int32_t entity, NodeGOState state);
  void SetPersEntityPos(int32_t persentity, NodeGOState gostate, float stayPos_x, float stayPos_y, int32_t stayDepth);
  void CheckEntityState();
  void CheckPersEntityPos();
  void CheckLevelPoints();
  int32_t GetTaslLevelNum();
  void SetLevelToTaskPoint(PointInfo& p);
  void SetLevelPointComplete(PointInfo& p);
  void SetLevelPointCurrent(PointInfo& p);
  void SetLevelPointUnComplete(PointInfo& p);
  PointInfo* GetLocScrollPoint();
  PointInfo* GetLastLevelPoint();
  PointInfo* GetFistLevelPoint();
  PointInfo* GetCurrentLevelPoint();
  PointInfo* GetNextPointInfo();
  PointInfo* GetLevelPoint(int32_t level_num);
  int32_t GetLastLevelPointNumber();
  engine::Vector3 GetPointWorldPos(const PointInfo* point);
  engine::Vector3 GetPointWorldPos(int32_t entity);
  std::string GetEntityPointNameLocKey(int32_t entity);
  void CheckFogPos();
  void PreparePersPointLevel();
  void PreparePersPointLevel(PointInfo* pers_point, PointInfo* level_point);
  void SetPers0LevelPos(Velk::Utilites::ExitGameResult result) override;
  void MoveCameraToFistPlayPointImmideantly();
  void SetEntityNewNeighbors(int32_t entity, int32_t neighbor);
  void SetPlayerOnEntity(int32_t entity);
  void PrepareFreeSoundArea();
  void CreateSoundArea(Velk::Utilites::SoundArea* area);
  void OnRunLocAnimation();

  // ---- story runner ----
  LevelTriggerNode* GetLevelTrigger(int32_t level_num, Velk::Utilites::LevelTriggerType trigger_type);
  bool PrepareLevelGraph(int32_t level_num, Velk::Utilites::LevelTriggerType trigger_type);
  bool PrepareLevelGraph(int32_t level_num, int32_t trigger_type) override {
    return PrepareLevelGraph(level_num, static_cast<Velk::Utilites::LevelTriggerType>(trigger_type));
  }
  void OnRunLevelGraph();
  void CompleteLevelGraph(int32_t level_num, Velk::Utilites::LevelTriggerType trigger_type);
  void ActivateFistActiveNode();
  void ActivateByPermissionType(Velk::Utilites::PermissionType permission);
  void PrepareStateNode(StateNode* node);
  void SetNodeActiveComplete(BaseTaskNode* node);
  bool ActivateEndLoc(EndNode* node);
  bool ActivatePermission(PermissionNode* node);
  CustomTipsData TipsNodeToCustom(const TipsNode& node);
  BaseTaskNode* GetTaskNode(int32_t node_id);
  EndNode* GetEndNode();

 private:
  void PlaceOnMapLayer(engine::Transform& tr);
  engine::ecs::Filter* _chestReward = nullptr;
  engine::ecs::Filter* _taskQueue = nullptr;
  engine::ecs::Filter* _entityAnim = nullptr;
  bool readySent_ = false;
  // The story walk's buffer, kept between calls.
  std::vector<engine::Node*> storyNodes_;
  // The player's records of this location by node id, taken once per walk: 0 none, 1 not reached,
  // 2 reached (the first record of an id decides, as the player data's own lookup does).
  std::vector<uint8_t> reachedIds_;
  void TakeReachedIds();
  bool IsNodeReached(const BaseTaskNode& node) const;
  // Inside a migration's fast-forward: the location's end marks only, opening and saving nothing.
  bool fastForward_ = false;
  void RunTaskEntry(engine::ecs::Entity entry);
  // The least progress, gift and daily-bonus windows change no data: each opens once per map.
  std::vector<Velk::Utilites::WndClass> openedDefaults_;
};

// The layer the map's objects are drawn on: only the map camera looks at it.
inline constexpr int32_t kMapLayer = 8;
