/*
 * Plain data records with no methods, read and changed by the systems that own the work. Timed
 * records pair a duration with the time already spent, usually as tm fields beside cur fields.
 * Empty structs carry their message by being present at all. The enums are built from value lists,
 * each list macro being undefined right after use so that its name does not leak into including
 * files.
 */
#pragma once
// The location records: the live location, its resources, the two switches, the story queue, the
// entity animations, the map camera's requests and the challenge markers. Records are recycled by the
// world, so creators set every field they rely on.
#include <cstdint>
#include <string>

#include "data/records/DataEnums.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"
#include "framework/load/LoadTypes.h"
#include "framework/tween/Easing.h"
#include "framework/windows/WndTypes.h"
#include "match/touch/TouchComponents.h"  // TouchType, shared with the field's touch

class BaseLocation;
class BaseTaskNode;

namespace engine {
class SpriteRenderer;
}

namespace Velk::Utilites {

// BaseLocation::CheckStatus acts on show and the two unload values; the others are stored without
// calling a hook.
#define LOC_ACT_TYPE_VALUES(X) X(none, 0) X(loading) X(show) X(hide) X(close) X(unload_to_next) X(unload_to_challenge)
ENGINE_ENUM(LocActType, int32_t, LOC_ACT_TYPE_VALUES);
#undef LOC_ACT_TYPE_VALUES

// Shared by NextLocComponent and ChallengeLocComponent, which both start at waitwndclose.
#define START_NEXT_LOC_STATE_VALUES(X)                                                                \
  X(waitwndclose, 0) X(showchangescreen) X(unloadcurloc) X(unloadunusedassets) X(loadnextloc) X(waitnextloc) \
  X(closechangescreen)
ENGINE_ENUM(StartNextLocState, int32_t, START_NEXT_LOC_STATE_VALUES);
#undef START_NEXT_LOC_STATE_VALUES

#define LEVEL_TRIGGER_TYPE_VALUES(X) X(none, 0) X(start) X(complete)
ENGINE_ENUM(LevelTriggerType, int32_t, LEVEL_TRIGGER_TYPE_VALUES);
#undef LEVEL_TRIGGER_TYPE_VALUES

#define PERMISSION_TYPE_VALUES(X) X(none, 0) X(bank) X(chat) X(offer1) X(diff_assist) X(free_coins)
ENGINE_ENUM(PermissionType, int32_t, PERMISSION_TYPE_VALUES);
#undef PERMISSION_TYPE_VALUES

#define BALOON_PERS_ACT_VALUES(X) X(none, 0) X(left) X(right)
ENGINE_ENUM(BaloonPersAct, int32_t, BALOON_PERS_ACT_VALUES);
#undef BALOON_PERS_ACT_VALUES

// Which class a location is (the closed set of location scripts).
#define LOCATION_CLASS_VALUES(X) X(none, 0) X(MainLocation) X(ChallengeLocation)
// A new location script needs its own value here, as ChallengeLocation names its value through
// kClass.
ENGINE_ENUM(LocationClass, int32_t, LOCATION_CLASS_VALUES);
#undef LOCATION_CLASS_VALUES

struct LocationComponent {
  LocationClass stype = LocationClass::none;
  uint32_t locId = 0;
  engine::Ref<BaseLocation> obj;
  LocActType locActType = LocActType::none;
  // Defaults to end, while BaseLocation itself starts at none, so passing this default to a new
  // location still counts as a change and runs OnEndInteractive.
  InteractiveState interactiveState = InteractiveState::end;
  engine::Vector2 groundSize;
};

struct LocationGetGroundSizeComponent {};

// Booked through BaseLocation::AddResInfo and found again by location id, path and object type.
// The location casts obj to the type it expects, so a failed load or a wrong type both show up as
// null there.
struct LocationResInfoComponent {
  uint32_t locId = 0;
  LoadType loadType = LoadType::Resources;
  ObjectType objType = ObjectType::Default;
  std::string path;
  engine::Ref<engine::Object> obj;
  bool ready = false;
  std::string stype;  // engine type name of a bundle's main object; empty for none
};

struct NextLocComponent {
  LocType loctype = LocType::none;
  StartNextLocState state = StartNextLocState::waitwndclose;
  bool cleardata = false;
  float tmAct = 0.0f;
  float tmCurAct = 0.0f;
};

// Has the same step and timers as NextLocComponent but no loctype or cleardata.
struct ChallengeLocComponent {
  StartNextLocState state = StartNextLocState::waitwndclose;
  float tmAct = 0.0f;
  float tmCurAct = 0.0f;
};

struct TaskNodeQueueComponent {
  bool wait = false;
  bool activeed = false;
  bool complete = false;
  int32_t index = 0;
  int32_t node_id = 0;
  BaseTaskNode* node = nullptr;  // owned by the live location's graph, which outlives its queue
  float tmmove = 0.0f;
  float tmcur = 0.0f;
  LevelTriggerType trigger_type = LevelTriggerType::none;
};

// Moves an entity from gostate to gostate_end; a reused record needs both set, as well as tmcur
// back at 0.
struct LocEntityAnimationComponent {
  bool init = false;
  int32_t entity = 0;
  NodeGOState gostate = NodeGOState::S0;
  NodeGOState gostate_end = NodeGOState::S0;
  float tmmove = 0.0f;
  float tmcur = 0.0f;
  bool play_sound = false;
};

// Holds two timers, one for waiting and one for moving, and both elapsed values must start from 0.
struct ToPointScrollComponent {
  engine::Vector3 startpoint, endpoint;
  float tmMove = 0.0f, tmCurMove = 0.0f, tmWait = 0.0f, tmCurWait = 0.0f;
  float startZoom = 0.0f, endZoom = 0.0f;
  bool isUpZoom = false;
  float maxUpZoom = 0.0f;
  int32_t activateTaskId = -1;
  Easing::Ease ease = Easing::Ease::EaseInOut;
  int32_t deadend = 0;
  int32_t actentity = 0;
  bool start_actentity = false, ready_actentity = false;
  uint32_t id = 0;
};

struct ToPointImmidiantlyComponent {
  engine::Vector3 pos;
  bool check_pos = false;
};

struct ScrollLimitComponent {
  float world_pos_y = 0.0f;
};

struct StopScrollComponent {};

struct ChallengeRowCompleteComponent {
  int32_t set_id = 0, row_num = 0, reward_coins = 0;
};
// Unlike the row record above, this one also carries a state, which a creator must reset along
// with the coins.
struct ChallengeSetCompleteComponent {
  int32_t set_id = 0, reward_coins = 0, state = 0;
};

struct ArrowOnEntityComponent {
  engine::Ref<engine::SpriteRenderer> sr;
  int32_t entity = 0;
  bool enabled = false, isshow = false;
  // The 0.25 default holds only for a newly built record; a recycled one keeps its last values
  // until they are set.
  float tmCur = 0.0f, tmMove = 0.25f;
};

// ---- the map camera's records ----

struct CameraScrollComponent {
  TouchType type = TouchType::down;
  engine::Vector3 tapdownpos, taplastpos;
  float lastscrdist = 0.0f;
};

// A leftover init or curtmscroll from an earlier use would make a new scroll begin part way, so
// reset both.
struct ScrollBackComponent {
  bool init = false;
  float velocity = 0.0f;
  float tmscroll = 0.5f, curtmscroll = 0.0f;
  engine::Vector3 to_pos, cam_pos;
};
struct ScrollBackWaitComponent {};

struct TimeScaleComponent {
  // 1 is the neutral factor, leaving time unchanged.
  float timeScale = 1.0f;
};
struct CameraZoomComponent {
  float zoomval = 0.0f, camsize = 0.0f;
};
struct CameraZoomFeedBackComponent {
  // The default duration is 1 while both zoom ends are 0, so the ends must be filled in before
  // use.
  float fromzoom = 0.0f, tozoom = 0.0f, tmcountmove = 1.0f, curtmmove = 0.0f;
};

}  // namespace Velk::Utilites
