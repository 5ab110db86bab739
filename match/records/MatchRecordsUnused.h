/*
 * Plain data records and enumerations for a match: bonus and booster effects, a flying image, a
 * task counter and a cell of the tile-field editor. There is no behaviour here; numbers, flags and
 * enumeration members start at zero, false or none, and scene objects are held through
 * engine::Ref. The structs are aggregates, so code that fills one by position depends on the
 * member order. The first records sit in Velk::Utilites and the later ones at global scope, which
 * is why the two sides qualify each other's types.
 */
#pragma once
// Records of the match that the data model declares and no operation fills; the game system only
// removes GameBankBonusComponent records when it clears a match.
#include <cstdint>

#include "data/records/DataEnums.h"
#include "data/records/UserActRecords.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/util/Enum.h"

namespace engine {
// Forward declarations are enough because the records only hold these as engine::Ref; code that
// reaches into a pointee needs its full header.
class Transform;
class RectTransform;
class SpriteRenderer;
class Image;
class GameObject;
}  // namespace engine

namespace Velk::Utilites {

// Entries without a number count on from the one before: CollectJem1 is 1, BreakBlock0 is 10, and
// after CollectHoneyRec at 20 comes CollectCampFireRec at 21. Inserting a name in the middle
// shifts the values that follow, so stored numbers would change meaning; 12 to 19 are unassigned.
#define LEVEL_TASK_TYPE_VALUES(X)                                                                      \
  X(none, 0) X(CollectJem1) X(CollectJem2) X(CollectJem3) X(CollectJem4) X(CollectJem5) X(CollectBerry) \
  X(CollectFish) X(CollectCactus) X(CollectBamboo) X(BreakBlock0) X(CollectCarrot, 11)                  \
  X(CollectHoneyRec, 20) X(CollectCampFireRec) X(CollectFog) X(CollectLeaf) X(CollectBear)              \
  X(CollectBober) X(CollectCroc) X(CollectRabbit) X(BreakBark) X(BreakLeaves) X(BreakStone)             \
  X(CollectObsidian) X(DestroyAllMushroom) X(CollectCrab) X(CollectEvilFlower) X(CollectWater)          \
  X(CollectPurpleBlock) X(CollectOwl) X(CollectHoneyMove) X(DestroyAllZele) X(CollectCactusBlock2)      \
  X(CollectFlower2) X(BreakBlockColor0) X(CollectColorFlowers) X(CollectCrab2) X(CollectColorBlock)     \
  X(CollectPeach) X(BreakStoneBlock) X(CollectChicken) X(CollectPurpleJem)
ENGINE_ENUM(LevelTaskType, int32_t, LEVEL_TASK_TYPE_VALUES);
#undef LEVEL_TASK_TYPE_VALUES

// BlockType and JemType are the replay records' enumerations (data/records/UserActRecords.h).

struct Task {
  LevelTaskType type = LevelTaskType::none;
  int32_t count = 0;
  int32_t usercount = 0;
};

struct HitInfo {
  // Unsigned: subtracting 1 at 0 wraps to 4294967295, and comparing it with a signed cycle, as in
  // FlyResComponent, converts the signed side.
  uint32_t cycle = 0;
  int32_t initx = 0;
  int32_t inity = 0;
  float tmmove = 0.0f;
  float tmcurmove = 0.0f;
  ::BlockType block_type = ::BlockType::none;
  ::JemType jem_type = ::JemType::none;
};

}  // namespace Velk::Utilites

struct GameBankBonusComponent {
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::SpriteRenderer> lightsr;
  float tmMove = 0.0f;
  float tmCur = 0.0f;
  float tmWait = 0.0f;
  float tmWaitCur = 0.0f;
  engine::Vector3 startpos;
  engine::Vector3 endpos;
  int32_t cellsy = 0;
};

struct GameBankComponent {
  engine::Ref<engine::Transform> bodytr;
  engine::Ref<engine::Transform> tr;
  float tmMove = 0.0f;
  float tmCur = 0.0f;
  engine::Vector3 endpos;
};

struct GameBoosterComponent {
  Velk::Utilites::PlayerItemType booster = Velk::Utilites::PlayerItemType::none;
  float tmStart = 0.0f;
  bool istips = false;
};

struct SeeGameComponent {
  float tmcountwait = 0.0f;
  float curtmwait = 0.0f;
  bool init = false;
  engine::Ref<engine::GameObject> label_go;
};

struct FlyResComponent {
  bool stay = false;
  int32_t cycle = 0;
  int32_t curcycle = 0;
  engine::Ref<engine::Transform> tr;
  engine::Ref<engine::RectTransform> rt;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Transform> consoleTr;
  // Two-dimensional, unlike totalPos, so a path between the two has to take its z from elsewhere.
  engine::Vector2 startPos;
  engine::Vector3 totalPos;
  engine::Vector2 size;
  float dir = 0.0f;
  float radius = 0.0f;
  float firingAngle = 0.0f;
  float tmWait = 0.0f;
  float tmWaitCur = 0.0f;
  float tmMove = 0.0f;
  float tmCur = 0.0f;
  float durk = 0.0f;
  bool hide = false;
};

// WaitConsoleComponent lives with the window records (framework/windows/WndTypes.h).
struct GameMovePersOnEntity {
  float tmcountmove = 0.0f;
  float curtmmove = 0.0f;
};


#define REC_TYPE_VALUES(X) X(none, 0) X(rec0) X(rec1)
ENGINE_ENUM(RecType, int32_t, REC_TYPE_VALUES);
#undef REC_TYPE_VALUES
// Counts up from none at 0: fog 1, leaf 2, leaf_2 3.
#define CONTENT_TYPE_VALUES(X) X(none, 0) X(fog) X(leaf) X(leaf_2)
ENGINE_ENUM(ContentType, int32_t, CONTENT_TYPE_VALUES);
#undef CONTENT_TYPE_VALUES

// A cell of a tile-field editor: filtered and removed by the match, never created.
struct EditConsoleCellInfoComponent {
  // Zero is also the default, so a cell at 0,0 cannot be told from one whose coordinates were
  // never set.
  int32_t x = 0;
  int32_t y = 0;
  int32_t px = 0;
  int32_t py = 0;
  float cyclecollapse = 0.0f;
  float cyclemove = 0.0f;
  float cyclemoveend = 0.0f;
  float cyclewait = 0.0f;
  uint32_t cycleglobalnum = 0;
  float cyclewaitbonusclear = 0.0f;
  float cyclewaitbonuscollapse = 0.0f;
  int32_t scorecount = 0;
  ::JemType jem = ::JemType::none;
  ::JemType block_recipient = ::JemType::none;
  ::JemType jem_block_recipient = ::JemType::none;
  ::BonusType bonus = ::BonusType::none;
  ::BlockType block = ::BlockType::none;
  RecType rec = RecType::none;
  ContentType content = ContentType::none;
  int32_t hitcount = 0;
  bool isJemView = false;
  bool isBonusView = false;
  bool isrjem = false;
};
