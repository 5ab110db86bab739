/*
 * Defines small rows of plain values that name what they describe by stored ids, such as a
 * location with an entity, task or fog id. Nothing here looks a row up or stops two rows from
 * sharing the same ids; that is left to the code that holds them. A macro property sets its one
 * field and leaves related ones alone, while the position and order setters of PlayerEntityInfo
 * also raise a shared flag. JSON reading fills the fields directly and so skips that side effect.
 */
#pragma once
// Keyed records of the player file: map and level progress, inventory and purchases.
// Keys are private stored fields (JSON keys in this order); the properties are the only access.
// Flags are int keys: any non-zero value reads as true and is kept until the flag is set.
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseData.h"
#include "data/records/DataEnums.h"
#include "engine/math/Vector.h"

class PlayerItemInfo : public BaseDataT<PlayerItemInfo> {
 public:
  // The item type is stored by its number, so existing PlayerItemType values must keep theirs for
  // old files to read correctly.
  RECORD_ENUM(playerType, pt, Velk::Utilites::PlayerItemType)
  RECORD_INT(count, c)
  RECORD_FLAG(islock, l)

 private:
  int32_t pt = 0;
  int32_t c = 0;
  int32_t l = 0;
  FIELDS_FRIEND(PlayerItemInfo, F(pt), F(c), F(l));
};

// The three loss counters are independent: setting losecount changes neither totallosecount nor
// assist_losecount, so a caller that records a loss must update each one it wants moved.
class PlayerLevelInfo : public BaseDataT<PlayerLevelInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(entity, en)
  RECORD_INT(levelId, id)
  RECORD_INT(wincount, wc)
  RECORD_INT(totallosecount, tlos)
  RECORD_INT(losecount, los)
  RECORD_INT(assist_losecount, alos)

 private:
  int32_t lc = 0;
  int32_t en = 0;
  int32_t id = 0;
  int32_t wc = 0;
  int32_t tlos = 0;
  int32_t los = 0;
  int32_t alos = 0;
  FIELDS_FRIEND(PlayerLevelInfo, F(lc), F(en), F(id), F(wc), F(tlos), F(los), F(alos));
};

// Combines an entity's progress with its placement on the map. The placement fields pos and ord
// share the flag pset, which tells a value that was set from one that merely has its initial
// value.
class PlayerEntityInfo : public BaseDataT<PlayerEntityInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(entity, en)
  RECORD_ENUM(active, act, Velk::Utilites::NodeEntityAction)
  RECORD_ENUM(gostate, gos, Velk::Utilites::NodeGOState)
  RECORD_INT(levelindex, li)
  RECORD_INT(wincount, wc)
  RECORD_INT(losecount, los)
  // Story-graph nodes of the tap-on-point kind attached to this entity; empty when none is stored.
  const std::vector<int32_t>& taponpointnode() const { return tpn; }
  // Replaces the whole list. To add one node, copy the current list, append to the copy and pass
  // it back; a reference obtained earlier from the getter then shows the new contents.
  void set_taponpointnode(const std::vector<int32_t>& v) { tpn = v; }
  // Both setters below turn this flag on, so code that wants it off must clear it after calling
  // them, not before.
  RECORD_FLAG(isposset, pset)
  engine::Vector2 position() const { return pos; }
  // Marks the placement as set even when v equals the initial position, so isposset, and not a
  // comparison of coordinates, tells whether a position was given.
  void set_position(engine::Vector2 v) {
    pos = v;
    pset = 1;
  }
  int32_t order() const { return ord; }
  // Raises the same flag as set_position, so isposset means that a position or an order was set;
  // set_order(0) raises it too.
  void set_order(int32_t v) {
    ord = v;
    pset = 1;
  }
  RECORD_FLAG(isplayerstate, ps)
  RECORD_INT(neighbors, nbh)

 private:
  int32_t lc = 0;
  int32_t en = 0;
  int32_t act = 0;
  int32_t gos = 0;
  int32_t li = 0;
  int32_t wc = 0;
  int32_t los = 0;
  std::vector<int32_t> tpn;
  // Stored under its own key and not worked out from pos or ord on loading: a text that holds pos
  // but no pset leaves this at its earlier value.
  int32_t pset = 0;
  engine::Vector2 pos;
  int32_t ord = 0;
  int32_t ps = 0;
  int32_t nbh = 0;
  FIELDS_FRIEND(PlayerEntityInfo, F(lc), F(en), F(act), F(gos), F(li), F(wc), F(los), F(tpn), F(pset), F(pos),
                F(ord), F(ps), F(nbh));
};

class PlayerLocInfo : public BaseDataT<PlayerLocInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(levels, l)
  RECORD_INT(tasks, t)
  RECORD_INT(score, s)
  RECORD_INT(secret, sc)

 private:
  int32_t lc = 0;
  int32_t l = 0;
  int32_t t = 0;
  int32_t s = 0;
  int32_t sc = 0;
  FIELDS_FRIEND(PlayerLocInfo, F(lc), F(l), F(t), F(s), F(sc));
};

class PlayerLocScheme : public BaseDataT<PlayerLocScheme> {
 public:
  // The location is under the key l here, whereas in PlayerLocInfo l is the levels value and the
  // location is under lc.
  RECORD_ENUM(location, l, Velk::Utilites::LocType)
  RECORD_INT(version, v)

 private:
  int32_t l = 0;
  int32_t v = 0;
  FIELDS_FRIEND(PlayerLocScheme, F(l), F(v));
};

class PlayerTaskInfo : public BaseDataT<PlayerTaskInfo> {
 public:
  // The flags active, isreward and isnotify are stored separately and do not affect each other, so
  // a change of task state may need several set calls.
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(taskid, id)
  RECORD_FLAG(active, act)
  RECORD_FLAG(isreward, rwd)
  RECORD_INT(indexnum, num)
  RECORD_FLAG(isnotify, inf)

 private:
  int32_t lc = 0;
  int32_t id = 0;
  int32_t act = 0;
  int32_t rwd = 0;
  int32_t num = 0;
  int32_t inf = 0;
  FIELDS_FRIEND(PlayerTaskInfo, F(lc), F(id), F(act), F(rwd), F(num), F(inf));
};

class PlayerLevelTaskInfo : public BaseDataT<PlayerLevelTaskInfo> {
 public:
  // Links a level number within a location to a node id; all three values start at 0, so a fresh
  // row does not differ from one set to zeros.
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(level_number, l)
  RECORD_INT(node_id, nid)

 private:
  int32_t lc = 0;
  int32_t l = 0;
  int32_t nid = 0;
  FIELDS_FRIEND(PlayerLevelTaskInfo, F(lc), F(l), F(nid));
};

class PlayerFogInfo : public BaseDataT<PlayerFogInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(fogid, id)
  RECORD_FLAG(active, act)

 private:
  int32_t lc = 0;
  int32_t id = 0;
  int32_t act = 0;
  FIELDS_FRIEND(PlayerFogInfo, F(lc), F(id), F(act));
};

class PlayerPurchaseInfo : public BaseDataT<PlayerPurchaseInfo> {
 public:
  // storeCount is a double and keeps fractions, unlike the int32_t count of PlayerItemInfo.
  RECORD_INT(datePurchase, dp)
  RECORD_DOUBLE(storeCount, sc)
  RECORD_TEXT(orderid, oi)

 private:
  int32_t dp = 0;
  double sc = 0;
  std::string oi;
  FIELDS_FRIEND(PlayerPurchaseInfo, F(dp), F(sc), F(oi));
};

class PlayerPurchasePackInfo : public BaseDataT<PlayerPurchasePackInfo> {
 public:
  RECORD_ENUM(type, pt, Velk::Utilites::PurchaseType)
  RECORD_INT(pack, p)

 private:
  int32_t pt = 0;
  int32_t p = 0;
  FIELDS_FRIEND(PlayerPurchasePackInfo, F(pt), F(p));
};

class PlayerLocSurpriceInfo : public BaseDataT<PlayerLocSurpriceInfo> {
 public:
  RECORD_ENUM(location, lc, Velk::Utilites::LocType)
  RECORD_INT(entity, en)
  RECORD_FLAG(complete, com)

 private:
  int32_t lc = 0;
  int32_t en = 0;
  int32_t com = 0;
  FIELDS_FRIEND(PlayerLocSurpriceInfo, F(lc), F(en), F(com));
};

class PlayerBankItem : public BaseDataT<PlayerBankItem> {
 public:
  // Uses the same keys pt and c as PlayerItemInfo but has no lock flag, and it is a separate type
  // that cannot stand in for it.
  RECORD_ENUM(playerType, pt, Velk::Utilites::PlayerItemType)
  RECORD_INT(count, c)

 private:
  int32_t pt = 0;
  int32_t c = 0;
  FIELDS_FRIEND(PlayerBankItem, F(pt), F(c));
};

class PlayerAchievInfo : public BaseDataT<PlayerAchievInfo> {
 public:
  // A row carries nothing but the achievement id, so its presence is all it can tell.
  RECORD_ENUM(achievId, id, Velk::Utilites::AchievType)

 private:
  int32_t id = 0;
  FIELDS_FRIEND(PlayerAchievInfo, F(id));
};

class PlayerCustomTipsInfo : public BaseDataT<PlayerCustomTipsInfo> {
 public:
  // active and complete are separate keys: setting complete does not clear active.
  RECORD_INT(tipsid, id)
  RECORD_FLAG(active, act)
  RECORD_FLAG(complete, cmp)

 private:
  int32_t id = 0;
  int32_t act = 0;
  int32_t cmp = 0;
  FIELDS_FRIEND(PlayerCustomTipsInfo, F(id), F(act), F(cmp));
};

// Two int keys that nothing creates.
class TaskData : public JsonRecord<TaskData> {
 public:
  // Public fields without properties; the base is JsonRecord, so the class is paired with the
  // _JSON macros at the end and in the .cpp.
  int32_t t = 0;
  int32_t c = 0;
  FIELDS_FRIEND(TaskData, F(t), F(c));
};

// Three int keys that nothing uses.
class EnableJemData : public JsonRecord<EnableJemData> {
 public:
  int32_t jt = 0;
  int32_t mc = 0;
  int32_t rjc = 0;
  FIELDS_FRIEND(EnableJemData, F(jt), F(mc), F(rjc));
};

// The macro form must follow the base class: RECORD_EXTERN for BaseDataT records,
// RECORD_EXTERN_JSON for JsonRecord ones, with the matching line in ProgressRecords.cpp.
RECORD_EXTERN(PlayerItemInfo)
RECORD_EXTERN(PlayerLevelInfo)
RECORD_EXTERN(PlayerEntityInfo)
RECORD_EXTERN(PlayerLocInfo)
RECORD_EXTERN(PlayerLocScheme)
RECORD_EXTERN(PlayerTaskInfo)
RECORD_EXTERN(PlayerLevelTaskInfo)
RECORD_EXTERN(PlayerFogInfo)
RECORD_EXTERN(PlayerPurchaseInfo)
RECORD_EXTERN(PlayerPurchasePackInfo)
RECORD_EXTERN(PlayerLocSurpriceInfo)
RECORD_EXTERN(PlayerBankItem)
RECORD_EXTERN(PlayerAchievInfo)
RECORD_EXTERN(PlayerCustomTipsInfo)
RECORD_EXTERN_JSON(TaskData)
RECORD_EXTERN_JSON(EnableJemData)
