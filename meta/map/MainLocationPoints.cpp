// The map's points: entity points from the structure table, level points from the map back, their
// states, the fog line, the character and the entity animations.
#include <algorithm>
#include <string>

#include "data/manager/DataMgr.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundComponents.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "meta/location/LocationMgr.h"
#include "meta/map/MainLocation.h"
#include "meta/map/RootPath.h"
#include "meta/story/LocNodeGraph.h"

using namespace Velk::Utilites;
using engine::Vector3;

namespace {
// Builds one PointInfo record per map object and switches its child objects to match the player's
// saved progress. PreparePoint and PrepareLevelsPoint fill pointarr, and the Check methods then
// read dataMgr and apply states, positions and the scroll limit to those records, so the points
// must exist first. Entity points are found by their id and carry level number -1; level points
// are found by level number and carry entity id -1. Setters for entities also write to dataMgr,
// which lets a later Check call restore the same picture. OnRunLocAnimation works over several
// frames, through components that hold the timing of each entity animation.
constexpr int32_t kStates = 21;
std::string StateName(int32_t s) { return "S" + std::to_string(s); }
// Both a null parent and a missing child give null, so callers can look up optional children
// without testing first.
engine::GameObject* ChildGo(engine::Transform* t, std::string_view name) {
  engine::Transform* c = t ? t->Find(name) : nullptr;
  return c ? &c->gameObject() : nullptr;
}
// Counts from the order each sprite had when its point was created, not from its present one, so
// repeated calls don't add up and the sprites keep their order among themselves. With depth 20,
// sprites that started at 0 and 3 end at 20 and 23.
void SetDepth(MainLocation::PointInfo& p, int32_t depth) {
  for (auto& s : p.srinfoarr)
    if (engine::SpriteRenderer* sr = s.sr.get()) sr->sortingOrder = depth + s.startOrder;
}
}  // namespace

// The row index becomes the entity id, under which dataMgr keeps the entity's state and position.
// Inserting or reordering rows would therefore attach saved progress to other objects. A row with
// an empty path makes no point but still uses up its index.
void MainLocation::PreparePoint() {
  if (!locMgr) return;
  const auto& rows = locMgr->GetStructure();
  for (size_t i = 0; i < rows.size(); ++i) {
    const CSVLocStructure& r = rows[i];
    CreatePoint(r.pathtoview, static_cast<int32_t>(i), r.delockey, r.en_name_key, r.en_task_key, r.createui,
                r.issurprice, static_cast<SexType>(r.sex));
  }
}

// Resolves the path below backTr, so the map's back has to be set before this runs. An empty path
// is a normal case and returns null silently; a path that finds nothing is logged.
MainLocation::PointInfo* MainLocation::CreatePoint(const std::string& pathtoview, int32_t entity,
                                                   const std::string& delockey, const std::string& en_name_key,
                                                   const std::string& en_task_key, bool createui, bool issurprice,
                                                   SexType sex) {
  if (pathtoview.empty()) return nullptr;
  engine::Transform* obj = backTr ? backTr->Find(pathtoview) : nullptr;
  if (!obj) {
    engine::Log::Error(engine::Format("CreatePoint: can,t find go pathtoview={0}", pathtoview));
    return nullptr;
  }
  return CreatePoint(obj, entity, -1, delockey, en_name_key, en_task_key, createui, issurprice, sex);
}

// Skips to the first digit and reads until the digits stop: "Level12_3" gives 12, "Level007" gives
// 7, and "Level" alone gives -1.
int32_t MainLocation::LevelNumberOfName(const std::string& name) {
  size_t i = 0;
  while (i < name.size() && !(name[i] >= '0' && name[i] <= '9')) ++i;
  if (i == name.size()) return -1;
  // Wider than the result, so the multiplication can't overflow before the limit is tested. The
  // limit lets eight digits through and stops at a ninth significant one.
  int64_t v = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    v = v * 10 + (name[i] - '0');
    // More digits than a level number can have: no point rather than a wrapped number.
    if (v > 99999999) return -1;
  }
  return static_cast<int32_t>(v);
}

// Scans only the direct children of "Entity". Names without "Level" belong to other objects and
// are passed over silently, while a "Level" name without a usable number is logged and skipped.
void MainLocation::PrepareLevelsPoint() {
  engine::Transform* entity = backTr ? backTr->Find("Entity") : nullptr;
  if (!entity) {
    engine::Log::Error("can't find entity transform");
    return;
  }
  for (engine::Transform* c : entity->children()) {
    const std::string& name = c->gameObject().name;
    if (name.find("Level") == std::string::npos) continue;
    const int32_t n = LevelNumberOfName(name);
    if (n < 0) {
      engine::Log::Error(engine::Format("level point {0} has no level number", name));
      continue;
    }
    CreatePoint(c, -1, n, "", "", "", false, false, SexType::none);
  }
}

MainLocation::PointInfo* MainLocation::CreatePoint(engine::Transform* obj, int32_t entity, int32_t level_num,
                                                   const std::string& delockey, const std::string& en_name_key,
                                                   const std::string& en_task_key, bool createui, bool issurprice,
                                                   SexType sex) {
  // A repeated positive id returns the existing point unchanged; the new arguments are ignored.
  // Level points arrive with -1 and so never match here.
  if (entity > 0)
    if (PointInfo* p = GetPoint(entity)) return p;
  PointInfo p;
  if (level_num >= 0) {
    // A level point the map cannot show its state on is left out (its level still plays).
    if (!obj->Find("Task") || !obj->Find("Number")) {
      engine::Log::Error(engine::Format("level point {0} has no Task or Number: skipped", obj->gameObject().name));
      return nullptr;
    }
  }
  p.entity = entity;
  p.level_num = level_num;
  p.maintr = obj;
  p.delockey = delockey;
  p.en_name_key = en_name_key;
  p.en_task_key = en_task_key;
  p.createui = createui;
  p.issurprice = issurprice;
  p.sex = sex;
  // Passing true takes in inactive children as well, so state objects hidden now still get the
  // right depth when shown later. This runs before CreateNumbers, which leaves the digit sprites
  // out of the list: SetDepth doesn't move them.
  for (auto* sr : obj->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    p.srinfoarr.push_back({sr, sr->sortingOrder});
  // Collects whichever of the children S0 to S20 exist; gaps are allowed. The sound entry may be
  // null for a state without an area, which EntityEnable checks for.
  for (int32_t s = 0; s < kStates; ++s) {
    engine::GameObject* go = ChildGo(obj, StateName(s));
    if (!go) continue;
    p.godic[s] = go;
    SoundArea* area = go->GetComponent<SoundArea>();
    p.sadic[s] = area;
    if (area && soundMgr) soundMgr->CreateSoundArea(area);
  }
  if (createui) {
    p.enabledgo = ChildGo(obj, "Enable");
    p.disabledgo = ChildGo(obj, "Disable");
    // A point with this UI starts as disabled, whatever the scene had active.
    if (engine::GameObject* g = p.enabledgo.get()) g->SetActive(false);
    if (engine::GameObject* g = p.disabledgo.get()) g->SetActive(true);
  }
  if (level_num >= 0) {
    p.level_uncomplete_go = ChildGo(obj, "Uncomplete");
    p.level_complete_go = ChildGo(obj, "Complete");
    p.level_current_go = ChildGo(obj, "Current");
    p.level_task_go = ChildGo(obj, "Task");
    p.level_number_go = ChildGo(obj, "Number");
    p.stay_tr = obj->Find("PersPos");
    if (engine::GameObject* n = p.level_number_go.get()) CreateNumbers(&n->transform(), level_num);
  }
  // The returned pointer refers to an element of the vector. Adding another point may reallocate
  // the storage, so don't keep the pointer across a later CreatePoint call.
  pointarr.push_back(std::move(p));
  return &pointarr.back();
}

// Builds the number from one sprite per digit, laid left to right and then centred on the parent.
// Widths of 40 and 50 put the digit centres at 20 and 65; the total is 90, so shifting by 45
// leaves them at -25 and 20.
void MainLocation::CreateNumbers(engine::Transform* number, int32_t level) {
  if (!number) return;
  const std::string digits = std::to_string(level);
  float x = 0.0f;
  for (char d : digits) {
    engine::GameObject* go = engine::GameObject::Create(std::string("LevelNumbers_") + d);
    // The digits take the parent's layer so that they are drawn by the same camera as the rest of
    // the point.
    go->layer = number->gameObject().layer;
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder = -99;
    sr->sprite = wndMgr ? wndMgr->GetSpriteCashe(std::string("LevelNumbers_") + d) : nullptr;
    go->transform().SetParent(number, false);
    // A digit without a sprite takes no width, so the others close up over it.
    const float w = sr->sprite ? sr->sprite->bounds().width : 0.0f;
    go->transform().SetLocalPosition({x + w / 2.0f, 0.0f, 0.0f});
    x += w;
  }
  // The shift applies to every child of the parent, not just the digits made here, so calling this
  // twice on one object would move the earlier digits again.
  for (engine::Transform* c : number->children()) c->SetLocalPosition(c->localPosition() - Vector3{x / 2.0f, 0.0f, 0.0f});
  // Numbers of four or more digits are drawn smaller to limit their width.
  const float s = digits.size() <= 3 ? 0.5f : 0.4f;
  number->SetLocalScale({s, s, 1.0f});
}

MainLocation::PointInfo* MainLocation::GetPoint(int32_t entity) {
  for (auto& p : pointarr)
    if (p.entity == entity) return &p;
  return nullptr;
}

// Activates the child of the requested state and deactivates the others, with their sound areas
// following along.
void MainLocation::EntityEnable(PointInfo& point, NodeGOState state) {
  int32_t s = static_cast<int32_t>(state);
  // A state the object has no child for falls back to S0: with only S0 and S1 present, asking for
  // S3 shows S0. If S0 is missing too, every state child ends up hidden.
  if (!point.godic.count(s) || !point.godic[s]) s = 0;
  for (auto& [k, go] : point.godic) {
    const bool on = k == s;
    if (engine::GameObject* g = go.get()) g->SetActive(on);
    auto it = point.sadic.find(k);
    if (it != point.sadic.end() && it->second && soundMgr) soundMgr->EnableSoundArea(it->second.get(), on);
  }
}

void MainLocation::EntityEnable(int32_t entity, NodeGOState state) {
  PointInfo* p = GetPoint(entity);
  if (!p) {
    engine::Log::Error(engine::Format("can't find entity point {0}", entity));
    return;
  }
  EntityEnable(*p, state);
}

// Saves the requested state, not the S0 fallback that EntityEnable may show in its place.
void MainLocation::SetEntityParam(PointInfo& point, NodeGOState state) {
  if (dataMgr) dataMgr->SetPlayerEntityGOState(locType, point.entity, static_cast<int32_t>(state));
  EntityEnable(point, state);
}

void MainLocation::SetEntityParam(int32_t entity, NodeGOState state) {
  if (PointInfo* p = GetPoint(entity)) SetEntityParam(*p, state);
}

// Only fires the animator trigger on the state's child; it neither switches nor saves the state.
// OnRunLocAnimation applies the end state once the time is up.
void MainLocation::EntityAnimate(int32_t entity, NodeGOState state) {
  PointInfo* p = GetPoint(entity);
  if (!p) {
    engine::Log::Error(engine::Format("can't get point for entity={0}", entity));
    return;
  }
  auto it = p->godic.find(static_cast<int32_t>(state));
  if (it == p->godic.end() || !it->second) return;
  if (auto* anim = it->second->GetComponent<engine::Animator>()) {
    CDebug::Log(engine::Format("play animation on enity={0}, state={1}, name={2}", entity,
                               engine::EnumToString(state), it->second->name));
    anim->SetTrigger("StartAnim1");
  }
}

void MainLocation::SetPersEntityPos(int32_t persentity, NodeGOState gostate, float x, float y, int32_t depth) {
  // Id 0 stands for no character here, so the call is dropped without a log.
  if (persentity == 0) return;
  // The state is saved before the point is looked up, so it is kept even when the map has no such
  // point. The position is saved at the end, only after it has been applied.
  if (dataMgr) dataMgr->SetPlayerEntityGOState(locType, persentity, static_cast<int32_t>(gostate));
  PointInfo* p = GetPoint(persentity);
  if (!p) {
    engine::Log::Error(engine::Format("can't find point for entity={0}", persentity));
    return;
  }
  engine::Transform* t = p->maintr.get();
  if (!t) {
    engine::Log::Error(engine::Format("point have no maintr for entity={0}", persentity));
    return;
  }
  t->SetLocalPosition({x, y, t->localPosition().z});
  SetDepth(*p, depth);
  EntityEnable(persentity, gostate);
  if (dataMgr) dataMgr->SetPlayerEnityPos(locType, persentity, x, y, depth);
}

// Entity 0 and the level points are left out; the latter get their look from CheckLevelPoints.
void MainLocation::CheckEntityState() {
  if (!dataMgr) return;
  for (auto& p : pointarr) {
    if (p.entity <= 0) continue;
    EntityEnable(p, static_cast<NodeGOState>(dataMgr->GetPlayerEntityGoState(locType, p.entity)));
  }
}

void MainLocation::CheckPersEntityPos() {
  if (!dataMgr) return;
  for (auto& p : pointarr) {
    // Entities without a saved position stay where the map's art placed them.
    if (p.entity < 0 || !dataMgr->IsPlayerEnityPos(locType, p.entity)) continue;
    engine::Vector2 pos;
    int32_t order = 0;
    dataMgr->GetPlayerEnityPos(locType, p.entity, pos, order);
    if (engine::Transform* t = p.maintr.get()) t->SetLocalPosition({pos.x, pos.y, 0.0f});
    SetDepth(p, order);
  }
}

// ---- level points -------------------------------------------------------------------------------

int32_t MainLocation::GetTaslLevelNum() {
  int32_t task = -1;
  if (!dataMgr) return task;
  for (const auto& p : pointarr)
    if (p.level_num >= 0 && dataMgr->IsLevelTaskExists(locType, p.level_num)) task = std::max(task, p.level_num);
  return task;
}

namespace {
// Shows exactly one of a level point's four state children; false (logged) when one is missing.
bool ShowLevelState(MainLocation::PointInfo& p, engine::GameObject* on) {
  if (!p.level_complete_go) {
    engine::Log::Error(engine::Format("can't get complete go for point level {0} name {1}", p.level_num,
                                      p.maintr ? p.maintr->gameObject().name : std::string()));
    return false;
  }
  // The task child isn't tested because CreatePoint already refuses a level point without one.
  if (!p.level_uncomplete_go || !p.level_current_go) {
    engine::Log::Error(engine::Format("can't get uncomplete go for point level {0} name {1}", p.level_num,
                                      p.maintr ? p.maintr->gameObject().name : std::string()));
    return false;
  }
  // Compares by pointer, so the argument must be one of this point's own four children.
  for (engine::GameObject* g : {p.level_task_go.get(), p.level_complete_go.get(), p.level_current_go.get(),
                                p.level_uncomplete_go.get()})
    if (g) g->SetActive(g == on);
  return true;
}
}  // namespace

void MainLocation::SetLevelToTaskPoint(PointInfo& p) { ShowLevelState(p, p.level_task_go.get()); }
void MainLocation::SetLevelPointComplete(PointInfo& p) { ShowLevelState(p, p.level_complete_go.get()); }
void MainLocation::SetLevelPointCurrent(PointInfo& p) { ShowLevelState(p, p.level_current_go.get()); }
void MainLocation::SetLevelPointUnComplete(PointInfo& p) { ShowLevelState(p, p.level_uncomplete_go.get()); }

// The saved index counts from 0 and level numbers from 1, hence the added one. With index 4 and a
// task on level 8, levels 1 to 4 show complete, 5 current, 6 to 8 task, and 9 onwards uncomplete.
void MainLocation::CheckLevelPoints() {
  const int32_t cur = (dataMgr ? dataMgr->GetPlayerLevelIndex() : 0) + 1;
  const int32_t task = GetTaslLevelNum();
  CDebug::Log(engine::Format("Check level's: cur play level {0}, task level {1}", cur, task));
  for (auto& p : pointarr) {
    const int32_t n = p.level_num;
    if (n < 0) continue;
    if (n > cur && n <= task)
      SetLevelToTaskPoint(p);
    else if (n < cur)
      SetLevelPointComplete(p);
    else if (n == cur)
      SetLevelPointCurrent(p);
    else
      SetLevelPointUnComplete(p);
  }
}

// Looks through all points because pointarr follows the order of the scene's children, which
// needn't be the order of level numbers.
MainLocation::PointInfo* MainLocation::GetFistLevelPoint() {
  PointInfo* best = nullptr;
  for (auto& p : pointarr)
    if (p.level_num >= 0 && (!best || p.level_num < best->level_num)) best = &p;
  return best;
}

MainLocation::PointInfo* MainLocation::GetLastLevelPoint() {
  PointInfo* best = nullptr;
  for (auto& p : pointarr)
    if (p.level_num >= 0 && (!best || p.level_num > best->level_num)) best = &p;
  return best;
}

int32_t MainLocation::GetLastLevelPointNumber() {
  PointInfo* p = GetLastLevelPoint();
  return p ? p->level_num : -1;
}

MainLocation::PointInfo* MainLocation::GetLevelPoint(int32_t level_num) {
  for (auto& p : pointarr)
    if (p.level_num >= 0 && p.level_num == level_num) return &p;
  return nullptr;
}

MainLocation::PointInfo* MainLocation::GetCurrentLevelPoint() {
  return GetLevelPoint((dataMgr ? dataMgr->GetPlayerLevelIndex() : 0) + 1);
}

// Chooses the point where the character stands and the camera goes. A finished location, or a next
// level beyond the last point, gives the last point: with points up to 40 and next level 41, that
// is 40. A gap in the numbering falls back to the first point. The result is null only when the
// map has no level points.
MainLocation::PointInfo* MainLocation::GetNextPointInfo() {
  const int32_t next = (dataMgr ? dataMgr->GetPlayerLevelIndex() : 0) + 1;
  PointInfo* p = nullptr;
  if ((dataMgr && dataMgr->IsPlayerLocComplete()) || GetLastLevelPointNumber() < next)
    p = GetLastLevelPoint();
  else
    p = GetCurrentLevelPoint();
  return p ? p : GetFistLevelPoint();
}

// Finds the nearest level after the next one whose completion trigger has scroll_lock set. With
// next level 5 and locks on 5, 9 and 14 the answer is 9; a lock on the next level itself doesn't
// count. Null means nothing ahead is locked.
MainLocation::PointInfo* MainLocation::GetLocScrollPoint() {
  const int32_t next = (dataMgr ? dataMgr->GetPlayerLevelIndex() : 0) + 1;
  PointInfo* best = nullptr;
  for (auto& p : pointarr) {
    if (p.level_num <= next) continue;
    LevelTriggerNode* t = GetLevelTrigger(p.level_num, LevelTriggerType::complete);
    if (t && t->scroll_lock && (!best || p.level_num < best->level_num)) best = &p;
  }
  return best;
}

// Failure is reported as the zero vector, which a caller can't tell from a point that really lies
// at the origin.
Vector3 MainLocation::GetPointWorldPos(const PointInfo* point) {
  if (!point || !point->maintr) {
    engine::Log::Error("can't get poit main tr");
    return Vector3::zero;
  }
  return point->maintr->position();
}

Vector3 MainLocation::GetPointWorldPos(int32_t entity) {
  PointInfo* p = GetPoint(entity);
  if (!p) {
    engine::Log::Error(engine::Format("can't find entity={0}", entity));
    return Vector3::zero;
  }
  return GetPointWorldPos(p);
}

// An unknown entity gives an empty string, while a known one without a key of its own gives
// "en_default".
std::string MainLocation::GetEntityPointNameLocKey(int32_t entity) {
  PointInfo* p = GetPoint(entity);
  if (!p) return "";
  return p->en_name_key.empty() ? "en_default" : p->en_name_key;
}

// Without a lock ahead, the last level point sets the limit. The result depends on the player's
// level index and the story triggers, so it has to be run again after either changes.
void MainLocation::CheckFogPos() {
  PointInfo* p = GetLocScrollPoint();
  if (!p) p = GetLastLevelPoint();
  if (!p) return;
  const Vector3 v = GetPointWorldPos(p);
  float h = 0.0f;
  auto& cams = _world->GetFilter<CameraComponent>();
  if (!cams.IsEmpty())
    if (engine::Camera* c = cams.Get<CameraComponent>(0).camera3d.get()) h = c->orthographicSize;
  // The fog is raised above the point by the camera's orthographic size, which is half the view
  // height, while the scroll limit stays at the point itself. For a point at y 1200 and a size of
  // 640, the fog goes to 1840 and the limit to 1200. Without a camera both are at 1200.
  if (engine::Transform* f = fog_tr.get()) f->SetPosition({0.0f, v.y + h, v.z});
  if (locMgr) locMgr->SetScrollLimit(v.y);
}

// ---- the character ------------------------------------------------------------------------------

void MainLocation::PreparePersPointLevel() { PreparePersPointLevel(GetPoint(persEntity), GetNextPointInfo()); }

void MainLocation::PreparePersPointLevel(PointInfo* pers_point, PointInfo* level_point) {
  if (!level_point) return;
  engine::Transform* stay = level_point->stay_tr.get();
  if (!stay) {
    engine::Log::Error(engine::Format("can't find level point stay_tr level {0}", level_point->level_num));
    return;
  }
  if (!pers_point || !pers_point->maintr) return;
  // The character becomes a child of the stay transform and so follows the level point. Zeroing
  // the local position afterwards puts it exactly on the spot, wherever the change of parent left
  // it.
  pers_point->maintr->SetParent(stay, true);
  pers_point->maintr->SetLocalPosition(Vector3::zero);
  SetDepth(*pers_point, 20);
}

// Moves the character to the next level's point and picks its state from the match result and the
// side it stands on. Any result other than a win takes the second pair of states.
void MainLocation::SetPers0LevelPos(ExitGameResult result) {
  PointInfo* level_point = GetNextPointInfo();
  if (!level_point) return;
  engine::Transform* stay = level_point->stay_tr.get();
  if (!stay) {
    engine::Log::Error(engine::Format("can't find level point stay_tr level {0}", level_point->level_num));
    return;
  }
  PointInfo* pers = GetPoint(persEntity);
  PreparePersPointLevel(pers, level_point);
  if (!pers) return;
  // The side comes from the stay transform's offset within its level point, with 0 counted as
  // left. A win at x -30 gives S0, a win at 45 gives S2, and a loss at 45 gives S5.
  const bool left = stay->localPosition().x <= 0.0f;
  NodeGOState s = result == ExitGameResult::win ? (left ? NodeGOState::S0 : NodeGOState::S2)
                                                : (left ? NodeGOState::S4 : NodeGOState::S5);
  SetEntityParam(*pers, s);
}

// If the map has no level points, the position is the zero vector and the camera is sent to the
// origin.
void MainLocation::MoveCameraToFistPlayPointImmideantly() {
  if (!locMgr) return;
  const Vector3 p = GetPointWorldPos(GetNextPointInfo());
  locMgr->CameraToEntity(p.x, p.y, p.z, true);
}

void MainLocation::SetEntityNewNeighbors(int32_t entity, int32_t neighbor) {
  // Neighbour 0 means the link is to stay as it is.
  if (neighbor == 0) return;
  PointInfo* p = GetPoint(entity);
  if (!p) {
    engine::Log::Error(engine::Format("can't get point for entity {0}", entity));
    return;
  }
  PointInfo* n = GetPoint(neighbor);
  if (!n) {
    engine::Log::Error(engine::Format("can't get point for neighbor entity={0} neibor={1}", entity, neighbor));
    return;
  }
  if (!p->maintr || !n->maintr) {
    engine::Log::Error(engine::Format("can't get maintr for point={0}", entity));
    return;
  }
  if (!rootPath) {
    engine::Log::Error("root path is null");
    return;
  }
  // Every lookup has succeeded by now, so a failed call changes neither the path nor the saved
  // links.
  rootPath->SetNodeNewNeighbors(&p->maintr->gameObject(), &n->maintr->gameObject());
  if (dataMgr) dataMgr->SetPlayerEnityNeighbors(locType, entity, neighbor);
}

void MainLocation::SetPlayerOnEntity(int32_t entity) {
  // Saved first, so the player's place is kept even if the path or the point isn't there to move
  // on.
  if (dataMgr) dataMgr->SetPlayerOnEnity(locType, entity);
  PointInfo* p = GetPoint(entity);
  if (rootPath && p && p->maintr) rootPath->SetPers(&p->maintr->gameObject());
}

// These areas belong to no entity state: they are switched on here, and EntityEnable doesn't touch
// them. Each is registered with soundMgr before it is enabled.
void MainLocation::PrepareFreeSoundArea() {
  engine::Transform* sound = backTr ? backTr->Find("Sound") : nullptr;
  if (!sound) return;
  for (engine::Transform* c : sound->children()) {
    SoundArea* area = c->gameObject().GetComponent<SoundArea>();
    if (!area) continue;
    CreateSoundArea(area);
    if (soundMgr) soundMgr->EnableSoundArea(area, true);
  }
}

void MainLocation::CreateSoundArea(SoundArea* area) {
  if (area && soundMgr) soundMgr->CreateSoundArea(area);
}

void MainLocation::OnRunLocAnimation() {
  const float dt = engine::Time::deltaTime();
  // Goes backwards because finished entries are deleted inside the loop, and removing the current
  // one must not disturb those still to be visited.
  for (auto c = _entityAnim->Backward(); c.Next();) {
    auto& r = _entityAnim->Get<LocEntityAnimationComponent>(c.Index());
    // The trigger fires once, on the entry's first frame; later frames only add time.
    if (!r.init) {
      r.init = true;
      EntityAnimate(r.entity, r.gostate);
    }
    r.tmcur += dt;
    // The sound comes once, after half a second, and is tested before the end of the entry so that
    // a long frame crossing both marks still plays it. An entry of 0.3 seconds normally ends
    // before reaching it.
    if (r.tmcur > 0.5f && !r.play_sound && r.tmmove > 0.01f) {
      r.play_sound = true;
      if (soundMgr) soundMgr->PlaySound(SoundName::getres, 1.0f);
    }
    // An entry with zero duration goes to its end state on its first frame. The component
    // reference mustn't be used after the entity is deleted.
    if (r.tmcur >= r.tmmove) {
      EntityEnable(r.entity, r.gostate_end);
      _world->DelEntity(c.GetEntity());
    }
  }
}
