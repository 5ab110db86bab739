/*
 * Keeps the live location, its resources, scripted camera moves, the story queue and the location
 * switches as components on ECS entities, and works on them through filters cached in the
 * constructor. A new location gets an id, and that id ties its resource records together from
 * AddResInfo through StartLoadResources and GetLoadResources to UnloadResources. The tables take
 * another path: LocationTables loads them and TakeTables copies the finished rows in. Many calls
 * here just leave a record or set a state, and the move, switch or unload itself is carried out by
 * whoever reads that record. Entities that are added or deleted are flushed with
 * ProcessDelayedUpdates before the method returns.
 */
#include "meta/location/LocationMgr.h"

#include <algorithm>
#include <cmath>

#include "data/manager/DataMgr.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/util/Format.h"
#include "engine/util/Strings.h"
#include "framework/core/WorldModelLocator.h"
#include "framework/events/EventMgr.h"
#include "framework/load/LoadMgr.h"
#include "framework/log/CDebug.h"
#include "framework/sound/SoundMgr.h"
#include "framework/windows/WindowMgr.h"
#include "framework/windows/WndTypes.h"
#include "meta/challenge/ChallengeLocation.h"
#include "meta/map/MainLocation.h"
#include "meta/map/RootPath.h"
#include "meta/windows/LocationWindows.h"
#include "meta/story/LocNodeGraph.h"

namespace Velk::Utilites {

// The filters are taken once and used below without a null check, so a method that works on a new
// component kind needs its filter cached here first.
LocationMgr::LocationMgr(engine::ecs::World* world) : BaseMgr(world) {
  RegisterStoryTypes();
  RegisterMapTypes();
  RegisterLocationWindows();
  _cameras = &_world->GetFilter<CameraComponent>();
  _toPoint = &_world->GetFilter<ToPointScrollComponent>();
  _locations = &_world->GetFilter<LocationComponent>();
  _res = &_world->GetFilter<LocationResInfoComponent>();
  _nextLoc = &_world->GetFilter<NextLocComponent>();
  _chalLoc = &_world->GetFilter<ChallengeLocComponent>();
  _afterPlay = &_world->GetFilter<AfterPlayMoveComponent>();
  _scroll = &_world->GetFilter<CameraScrollComponent>();
  _taskQueue = &_world->GetFilter<TaskNodeQueueComponent>();
  _entityAnim = &_world->GetFilter<LocEntityAnimationComponent>();
  _scrollLimit = &_world->GetFilter<ScrollLimitComponent>();
  _stopScroll = &_world->GetFilter<StopScrollComponent>();
  _chalRow = &_world->GetFilter<ChallengeRowCompleteComponent>();
  _chalSet = &_world->GetFilter<ChallengeSetCompleteComponent>();
}

// The manager pointers stay null until this has run, which is why the methods below test loadMgr,
// dataMgr, wndMgr and soundMgr before using them.
void LocationMgr::GetBroadCastMgr() {
  loadMgr = WorldModelLocator::InitModelInstance<LoadMgr>(_world);
  dataMgr = WorldModelLocator::InitModelInstance<DataMgr>(_world);
  eventMgr = WorldModelLocator::InitModelInstance<EventMgr>(_world);
  wndMgr = WorldModelLocator::InitModelInstance<WindowMgr>(_world);
  soundMgr = WorldModelLocator::InitModelInstance<SoundMgr>(_world);
  locMgr = WorldModelLocator::InitModelInstance<LocationMgr>(_world);
}

// ---- locations --------------------------------------------------------------------------------------

LocationComponent* LocationMgr::GetLocation(LocationClass type) {
  // The search runs from the last index down, so if two records shared a type, the one with the
  // higher index would win. The result points at the component itself, so a caller's changes go
  // straight into the record.
  for (int i = _locations->Count() - 1; i >= 0; --i) {
    auto& r = _locations->Get<LocationComponent>(i);
    if (r.stype == type) return &r;
  }
  return nullptr;
}

LocationComponent* LocationMgr::GetLocation(uint32_t id) {
  for (int i = _locations->Count() - 1; i >= 0; --i) {
    auto& r = _locations->Get<LocationComponent>(i);
    if (r.locId == id) return &r;
  }
  return nullptr;
}

// At most one location of a class is made: a second call hands back the object of the existing
// record and uses up no id.
BaseLocation* LocationMgr::CreateLocation(LocationClass type) {
  if (LocationComponent* live = GetLocation(type)) return live->obj.get();
  BaseLocation* script = nullptr;
  // The id is raised before it is used, so the first location gets 1 and 0 stays free to mean "no
  // location". A creation that fails further down has still used up its id.
  ++lid;
  engine::GameObject* go = engine::GameObject::Create(std::string(engine::EnumToString(type)));
  if (type == LocationClass::MainLocation) script = go->AddComponent<MainLocation>();
  if (type == LocationClass::ChallengeLocation) script = go->AddComponent<ChallengeLocation>();
  // A class without a branch above ends here. The game object already exists by then, so it is
  // destroyed before null is returned.
  if (!script) {
    engine::Log::Error(engine::Format("cant find class [{0}]", engine::EnumToString(type)));
    engine::Object::Destroy(go);
    return nullptr;
  }
  auto& rec = *_world->Add<LocationComponent>(_world->NewEntity());
  rec.obj = script;
  rec.stype = type;
  rec.locId = lid;
  rec.locActType = LocActType::none;
  rec.interactiveState = InteractiveState::end;
  rec.groundSize = {0.0f, 0.0f};
  // The record is flushed before SetParam, so the location can already be found by its id or class
  // when the script receives that id and the world.
  _world->ProcessDelayedUpdates();
  script->SetParam(lid, _world);
  return script;
}

BaseLocation* LocationMgr::CreateLocation(const std::string& name) {
  // The name is compared with the enum names without regard to ASCII case, and a match goes
  // through the typed overload, so the one-per-class rule holds here too.
  for (LocationClass c : {LocationClass::MainLocation, LocationClass::ChallengeLocation})
    if (engine::EqualsIgnoreCaseAscii(name, engine::EnumToString(c))) return CreateLocation(c);
  engine::Log::Error(engine::Format("cant find class [{0}]", name));
  return nullptr;
}

// The current location is the record at index 0 of the filter, and null means that there is none.
BaseLocation* LocationMgr::GetCurrentLocObj() {
  if (_locations->IsEmpty()) return nullptr;
  return _locations->Get<LocationComponent>(0).obj.get();
}

uint32_t LocationMgr::GetCurrentLocId() {
  return _locations->IsEmpty() ? 0 : _locations->Get<LocationComponent>(0).locId;
}

// Marks the location's entity with a request component. The Has test keeps a repeated call from
// adding it twice, and an unknown id changes nothing.
void LocationMgr::PrepareLocationGroundSize(uint32_t id) {
  for (int i = _locations->Count() - 1; i >= 0; --i) {
    if (_locations->Get<LocationComponent>(i).locId != id) continue;
    const engine::ecs::Entity e = _locations->GetEntity(i);
    if (!_world->Has<LocationGetGroundSizeComponent>(e)) _world->Add<LocationGetGroundSizeComponent>(e);
    _world->ProcessDelayedUpdates();
    return;
  }
}

// ---- resources --------------------------------------------------------------------------------------

LocationResInfoComponent* LocationMgr::AddResInfo(uint32_t id, LoadType loadType, const std::string& path,
                                                  ObjectType objType, const std::string& stype) {
  // A record is identified by location, load type, object type and path. stype is not compared, so
  // asking again with another stype returns the existing record with its first stype unchanged.
  for (int i = _res->Count() - 1; i >= 0; --i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId == id && r.loadType == loadType && r.objType == objType && r.path == path) return &r;
  }
  auto& r = *_world->Add<LocationResInfoComponent>(_world->NewEntity());
  r = LocationResInfoComponent{id, loadType, objType, path, nullptr, false, stype};
  _world->ProcessDelayedUpdates();
  return &r;
}

LocationResInfoComponent* LocationMgr::GetResInfo(uint32_t id, LoadType loadType, const std::string& path,
                                                  ObjectType objType) {
  for (int i = _res->Count() - 1; i >= 0; --i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId == id && r.loadType == loadType && r.objType == objType && r.path == path) return &r;
  }
  return nullptr;
}

LocationResInfoComponent* LocationMgr::GetResInfo(uint32_t id, const std::string& path, ObjectType objType) {
  // This overload ignores the load type. If one path is registered under two load types, the
  // record with the higher index is returned.
  for (int i = _res->Count() - 1; i >= 0; --i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId == id && r.objType == objType && r.path == path) return &r;
  }
  return nullptr;
}

// A location with no resource records counts as ready, so its records have to be added before this
// is asked.
bool LocationMgr::IsResourceReady(uint32_t id) {
  for (int i = 0; i < _res->Count(); ++i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId == id && !r.ready) return false;
  }
  return true;
}

void LocationMgr::StartLoadResources(uint32_t id) {
  if (!loadMgr) return;
  for (int i = 0; i < _res->Count(); ++i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId != id) continue;
    // The request is tied to the entity of the resource record itself. GetLoadResources depends on
    // that, since it looks for the LoadActComponent on the same entity.
    LoadActComponent& act = loadMgr->PrepareDefLoadActComponent(r.loadType, r.path, r.objType, _res->GetEntity(i));
    act.bundle_type = r.stype;
  }
}

// Meant to be called repeatedly while loading: each call collects the requests that have finished
// since the last one and leaves the pending ones alone. Records that are already ready are
// skipped.
void LocationMgr::GetLoadResources(uint32_t id) {
  for (int i = 0; i < _res->Count(); ++i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId != id || r.ready) continue;
    auto* act = _world->TryGet<LoadActComponent>(_res->GetEntity(i));
    if (!act || !act->ready) continue;
    if (!act->obj) {
      // A request that finished without its object: a missing bundle keeps the location loading (its
      // map cannot be built); a missing or broken story graph gives a map without story. Said once.
      if (act->acttype != LoadActType::used) {
        engine::Log::Error(engine::Format("location resource is missing: type={0} path=[{1}]",
                                          engine::EnumToString(r.objType), r.path));
        act->acttype = LoadActType::used;
        // A bundle keeps ready at false here, so IsResourceReady goes on returning false for this
        // location.
        if (r.objType != ObjectType::Bundle) r.ready = true;
      }
      continue;
    }
    r.obj = act->obj;
    act->acttype = LoadActType::used;
    r.ready = true;
  }
}

// Tells whether another location has a record for the same resource. The ready flag is not looked
// at, so a resource that is still loading counts as well.
bool LocationMgr::IsWaitingResources(const LocationResInfoComponent& rec) {
  for (int i = 0; i < _res->Count(); ++i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId != rec.locId && r.objType == rec.objType && r.loadType == rec.loadType && r.path == rec.path)
      return true;
  }
  return false;
}

// Hands each resource of the location to the load manager for unloading and deletes its record.
// Going backwards keeps the indices still to be visited valid when a deletion shrinks the filter.
// Afterwards IsResourceReady returns true for this id, because no record is left to say otherwise.
void LocationMgr::UnloadResources(uint32_t id) {
  for (int i = _res->Count() - 1; i >= 0; --i) {
    auto& r = _res->Get<LocationResInfoComponent>(i);
    if (r.locId != id) continue;
    CDebug::Log(engine::Format("unload loc resource type={0} path=[{1}]", engine::EnumToString(r.objType), r.path));
    if (loadMgr) loadMgr->CreateUnloadActComponent(r.loadType, r.path, r.objType);
    r.obj = nullptr;
    r.stype.clear();
    _world->DelEntity(_res->GetEntity(i));
  }
  _world->ProcessDelayedUpdates();
}

void LocationMgr::UnloadLocationToNext(uint32_t id) {
  LocationComponent* rec = GetLocation(id);
  if (!rec) {
    engine::Log::Error(engine::Format("can't find location for unload id={0}", id));
    return;
  }
  if (!rec->obj) engine::Log::Error(engine::Format("can't find location OBJECT for unload id={0}", id));
  // Unloading is just requested here, by setting the state on the record. A record whose object is
  // gone is logged above but still gets the state.
  rec->locActType = LocActType::unload_to_next;
}

void LocationMgr::UnloadLocationToChallenge(uint32_t id) {
  LocationComponent* rec = GetLocation(id);
  if (!rec) {
    engine::Log::Error(engine::Format("can't find location for unload id={0}", id));
    return;
  }
  if (!rec->obj) engine::Log::Error(engine::Format("can't find location OBJECT for unload id={0}", id));
  // Differs from UnloadLocationToNext in the state it sets, which tells the reader of the record
  // which kind of switch the unload belongs to.
  rec->locActType = LocActType::unload_to_challenge;
}

// ---- tables -----------------------------------------------------------------------------------------

void LocationMgr::StartLoadCSVStructure(LocType loc) {
  // The old rows and the flag go first, so IsStructReady turns false at once and no caller reads
  // the previous location's rows during the load. Pointers taken earlier from GetEntityInfo or
  // GetCurLocEntity are invalid from here on.
  isStructLoaded = false;
  structure.clear();
  entityInfoArr.clear();
  if (!tables_) tables_ = std::make_unique<LocationTables>(_world);
  // Lets TakeTables copy once more. Left at true from an earlier load, it would keep the new rows
  // from ever reaching the manager.
  structTaken_ = false;
  tables_->StartLoadCSVStructure(loc);
}

void LocationMgr::StartLoadCSVLevels(LocType loc) {
  isLevelLoaded = false;
  levels.clear();
  // Both table loads share one LocationTables object, and whichever load is started first creates
  // it.
  if (!tables_) tables_ = std::make_unique<LocationTables>(_world);
  levelsTaken_ = false;
  tables_->StartLoadCSVLevels(loc);
}

// Has to be called until both loads are through. The two tables are handled separately, so either
// may finish first. The taken flags limit the copy to once per load, so changes made later to the
// manager's own rows, such as isLoadded, are not overwritten by another poll.
void LocationMgr::TakeTables() {
  if (!tables_) return;
  if (!structTaken_ && tables_->isStructLoaded) {
    structTaken_ = true;
    structure = tables_->structure;
    entityInfoArr = tables_->entityInfoArr;
    isStructLoaded = true;
  }
  if (!levelsTaken_ && tables_->isLevelLoaded) {
    levelsTaken_ = true;
    levels = tables_->levels;
    isLevelLoaded = true;
  }
}

// An empty list gives true, so this alone does not prove that the table has arrived. IsStructReady
// therefore tests the two loaded flags first.
bool LocationMgr::IsEntityReady() {
  return std::all_of(entityInfoArr.begin(), entityInfoArr.end(), [](const LocEntityInfo& e) { return e.isLoadded; });
}

std::string LocationMgr::GetEntityLabel(int32_t entity) {
  // The entity number serves directly as a row index into structure, unlike in GetEntityInfo,
  // which searches by the entity field. Numbers outside the table give an empty label.
  if (entity < 0 || static_cast<size_t>(entity) >= structure.size()) return "";
  return structure[static_cast<size_t>(entity)].label;
}

LocEntityInfo* LocationMgr::GetEntityInfo(int32_t entity) {
  for (auto& e : entityInfoArr)
    if (e.entity == entity) return &e;
  return nullptr;
}

// The vector holds a copy of the single record, or nothing when the entity is unknown.
std::vector<CSVLocEntity> LocationMgr::GetEntityData(int32_t entity) {
  LocEntityInfo* info = GetEntityInfo(entity);
  if (!info) return {};
  return {info->data};
}

const CSVLocEntity* LocationMgr::GetFistEntityData() {
  return entityInfoArr.empty() ? nullptr : &entityInfoArr.front().data;
}

// Looks like a plain read but can write player data: a stored level index of 2, for example, is
// set back to 0, while 0 itself is left alone. Without a data manager the same record is returned
// and nothing is written.
const CSVLocEntity* LocationMgr::GetCurLocEntity(int32_t entity) {
  LocEntityInfo* info = GetEntityInfo(entity);
  if (!info) return nullptr;
  if (dataMgr) {
    const LocType loc = dataMgr->GetPlayerLoc();
    // Every entity has exactly one record: a stored index past it is put back to the first.
    if (dataMgr->GetPlayerEntityLevelIndex(loc, entity) >= 1) dataMgr->SetPlayerEntityLevelIndex(loc, entity, 0);
  }
  return &info->data;
}

// The level table of a location names each row with its game-wide level number (`id`); a level is
// looked up by that number, and a table that names no level (every id 0) counts from level 1.
int32_t LocationMgr::GetLevelRow(int32_t level) const {
  if (level < 1) return -1;
  bool named = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].id == level) return static_cast<int32_t>(i);
    // Remembers whether the table names any level, which decides how a failed search ends below.
    named = named || levels[i].id > 0;
  }
  if (named) return -1;
  // With ids 21, 22 and 23, level 22 gives row 1 and level 2 gives -1. With three rows whose ids
  // are all 0, level 2 gives row 1 and level 4 gives -1.
  return static_cast<size_t>(level) <= levels.size() ? level - 1 : -1;
}

int32_t LocationMgr::GetLevelCoinsCount(int32_t level) {
  // Picks up a level table that has finished loading but has not been copied yet. Otherwise the
  // cost would read as 0 until the next poll.
  TakeTables();
  const int32_t row = GetLevelRow(level);
  return row >= 0 ? levels[static_cast<size_t>(row)].cost : 0;
}

// ---- camera -----------------------------------------------------------------------------------------

engine::Vector3 LocationMgr::CameraPos() {
  if (_cameras->IsEmpty()) return {};
  auto& c = _cameras->Get<CameraComponent>(0);
  // The separate transform takes precedence over the camera's own one. With neither, the position
  // is the origin.
  if (engine::Transform* t = c.camera3dTr.get()) return t->position();
  if (engine::Camera* cam = c.camera3d.get()) return cam->transform().position();
  return {};
}

float LocationMgr::CameraSize() {
  if (_cameras->IsEmpty()) return 0.0f;
  engine::Camera* cam = _cameras->Get<CameraComponent>(0).camera3d.get();
  return cam ? cam->orthographicSize : 0.0f;
}

void LocationMgr::SetScrollLimit(float world_pos_y) {
  // One limit record is kept: the first call creates it and later calls overwrite its value.
  if (_scrollLimit->IsEmpty()) {
    _world->Add<ScrollLimitComponent>(_world->NewEntity())->world_pos_y = world_pos_y;
    _world->ProcessDelayedUpdates();
    return;
  }
  _scrollLimit->Get<ScrollLimitComponent>(0).world_pos_y = world_pos_y;
}

// Queues a scripted move as a record that starts from the camera's present position and zoom. The
// duration and the zoom shape are settled here from the distance, and the returned record lets the
// caller fill in further fields.
ToPointScrollComponent* LocationMgr::MoveCameraToPoint(float pos_x, float pos_y, float zoomSize, int32_t taskId,
                                                       float tmWait, float tmMove) {
  const engine::Vector3 p = CameraPos();
  auto& r = *_world->Add<ToPointScrollComponent>(_world->NewEntity());
  // Restarts the counter before it can overflow, so ids run from 1 to 4294967294 and 0 is not
  // given out.
  if (psid >= 4294967294u) psid = 0;
  r = ToPointScrollComponent{};
  r.id = ++psid;
  r.startpoint = p;
  // The camera's own z is kept, so the move changes x and y alone.
  r.endpoint = {pos_x, pos_y, p.z};
  r.tmMove = tmMove;
  r.tmWait = tmWait;
  r.startZoom = CameraSize();
  r.endZoom = zoomSize;
  r.activateTaskId = taskId;
  r.ease = Easing::Ease::EaseInOut;
  r.isUpZoom = true;
  const float d = std::sqrt((pos_x - p.x) * (pos_x - p.x) + (pos_y - p.y) * (pos_y - p.y));
  // Below 400 units the camera moves without the extra zoom out, and the time shrinks with the
  // distance: with tmMove 1, a distance of 200 takes 0.5.
  if (d < 400.0f) {
    r.isUpZoom = false;
    float t = tmMove * d / 400.0f;
    // When the zoom changes by more than 50, its size sets the time instead of the distance. From
    // 500 to 400 with tmMove 1 this gives 100 / 500 = 0.2, which the next step raises to 0.3.
    if (tmMove > 0.05f && r.endZoom > 0.0f && std::fabs(r.startZoom - r.endZoom) > 50.0f)
      t = tmMove * std::min(1.0f, std::fabs(r.startZoom - r.endZoom) / 500.0f);
    // The lower bound of 0.3 applies just when the caller asked for more than that. A requested
    // 0.2 over half the distance stays at 0.1, and a requested 0 stays 0.
    r.tmMove = (t < 0.3f && tmMove > 0.3f) ? 0.3f : t;
  } else {
    // The value is the zoom added on top of the start zoom, with the sum capped at 900. From 500,
    // a distance of 750 adds 100, while 4500 would reach 1100 and so adds 400.
    r.maxUpZoom = std::min(d / 7.5f + r.startZoom, 900.0f) - r.startZoom;
  }
  // Moves that take visible time lock the main panel. A move of almost no length skips this block
  // and keeps its wait.
  if (r.tmMove > 0.01f && wndMgr) {
    wndMgr->SetWndInteractable<MainPanel>(false);
    wndMgr->BlockMainPanel(TopOnStart::top_on_end, false, false);
    // The wait is dropped for every move that is played: a move always starts at once (kept so: the
    // story's camera steps were tuned with it).
    r.tmWait = 0.0f;
  }
  _world->ProcessDelayedUpdates();
  return &r;
}

ToPointScrollComponent* LocationMgr::MoveCameraToEntity(int32_t entity, float dx, float dy, float zoomSize,
                                                        int32_t taskid, float tmWait, float tmMove) {
  engine::Vector3 p;
  // Without a map location the point stays at the origin, so the camera is sent to the bare
  // offset.
  if (MainLocation* map = GetCurrentLocObj<MainLocation>()) p = map->GetPointWorldPos(entity);
  return MoveCameraToPoint(p.x + dx, p.y + dy, zoomSize, taskid, tmWait, tmMove);
}

// Uses a fixed offset and a duration of 1, then adds the entity to the record, which is why the
// move has to be created first.
void LocationMgr::MoveCameraToEntity(int32_t entity, float zoomSize, int32_t taskid, float tmWait) {
  ToPointScrollComponent* r = MoveCameraToEntity(entity, 0.0f, -170.0f, zoomSize, taskid, tmWait, 1.0f);
  if (!r) return;
  r->actentity = entity;
  if (dataMgr) {
    const int32_t act = dataMgr->GetPlayerEntityActive(dataMgr->GetPlayerLoc(), entity);
    r->start_actentity = act == 1 || act == 3;
  }
}

void LocationMgr::CameraToEntity(int32_t entity, float dx, float dy) {
  engine::Vector3 p;
  if (MainLocation* map = GetCurrentLocObj<MainLocation>()) p = map->GetPointWorldPos(entity);
  CameraToEntity(p.x + dx, p.y + dy, p.z, false);
}

// Jumps at once instead of queueing a move. The third parameter is unnamed and ignored, since the
// camera keeps its own z. Without a camera object nothing happens and no record is left.
void LocationMgr::CameraToEntity(float x, float y, float, bool check_pos) {
  if (_cameras->IsEmpty()) return;
  auto& c = _cameras->Get<CameraComponent>(0);
  engine::Transform* t = c.camera3d ? &c.camera3d->transform() : nullptr;
  if (!t) return;
  const engine::Vector3 cur = t->position();
  t->SetPosition({x, y, cur.z});
  // The camera has already moved by now. This record passes on the new position and whether it is
  // to be checked.
  auto& r = *_world->Add<ToPointImmidiantlyComponent>(_world->NewEntity());
  r.pos = {x, y, cur.z};
  r.check_pos = check_pos;
  _world->ProcessDelayedUpdates();
}

bool LocationMgr::IsToPointScrollTaskExists(int32_t taskId) {
  for (int i = 0; i < _toPoint->Count(); ++i)
    if (_toPoint->Get<ToPointScrollComponent>(i).activateTaskId == taskId) return true;
  return false;
}

bool LocationMgr::IsToPointScroll() { return !_toPoint->IsEmpty(); }

// Each call adds another marker, and ClearStopScroll deletes them all, so one clear undoes any
// number of sets.
void LocationMgr::SetStopScroll() {
  _world->Add<StopScrollComponent>(_world->NewEntity());
  _world->ProcessDelayedUpdates();
}

void LocationMgr::ClearStopScroll() {
  for (int i = _stopScroll->Count() - 1; i >= 0; --i) _world->DelEntity(_stopScroll->GetEntity(i));
  _world->ProcessDelayedUpdates();
}

void LocationMgr::SetCompleteByWin() {
  // Does nothing unless the current location is the map.
  if (MainLocation* map = GetCurrentLocObj<MainLocation>()) map->MoveCameraToFistPlayPointImmideantly();
}

// ---- stages and switches ----------------------------------------------------------------------------

LocType LocationMgr::GetNextLoc(LocType cur) {
  // Locations follow each other by enum value: 8 leads to 9, and 9 leads to none.
  const int32_t next = static_cast<int32_t>(cur) + 1;
  return next < 10 ? static_cast<LocType>(next) : LocType::none;
}

// True when the location after the player's present one has a stage row marked ready. Each other
// outcome is logged with its cause, except a missing data manager.
bool LocationMgr::IsNextStageReady() {
  if (!dataMgr) return false;
  const LocType cur = dataMgr->GetPlayerLoc();
  const LocType next = GetNextLoc(cur);
  if (next == LocType::none) {
    CDebug::LogFormat(LogColor::yellow, "IsNextStageComplete: cant find LocType after {0}", engine::EnumToString(cur));
    return false;
  }
  const CSVStageData* row = dataMgr->GetStageDataCSV(next);
  if (!row) {
    CDebug::LogFormat(LogColor::yellow, "IsNextStageComplete: can't finde stage data for {0}", engine::EnumToString(next));
    return false;
  }
  if (!row->ready) {
    CDebug::LogFormat(LogColor::yellow, "IsNextStageComplete: stage {0} not ready", engine::EnumToString(next));
    return false;
  }
  return true;
}

// Both kinds of switch count, so each one blocks the start of the other for as long as its record
// exists.
bool LocationMgr::IsSwitchRunning() { return !_nextLoc->IsEmpty() || !_chalLoc->IsEmpty(); }

NextLocComponent* LocationMgr::StartNextLocation(LocType loctype, bool cleardata) {
  // A second switch while one runs would unload the location the first one is making: refused.
  if (IsSwitchRunning()) {
    engine::Log::Error(engine::Format("StartNextLocation loctype={0} refused: a location switch is running",
                                      engine::EnumToString(loctype)));
    return nullptr;
  }
  CDebug::Log(engine::Format("StartNextLocation loctype={0}", engine::EnumToString(loctype)));
  // Story entries point at nodes of the location being left, so they are dropped before the switch
  // begins.
  ClearLocalGraphOnLoadProgress();
  auto& r = *_world->Add<NextLocComponent>(_world->NewEntity());
  r = NextLocComponent{loctype, StartNextLocState::waitwndclose, cleardata, 0.0f, 0.0f};
  _world->ProcessDelayedUpdates();
  if (soundMgr) soundMgr->PauseSoundArea(true);
  if (wndMgr) {
    // Releases the panel again, because a camera move may have locked it in MoveCameraToPoint.
    wndMgr->SetWndInteractable<MainPanel>(true);
    wndMgr->BlockMainPanel(TopOnStart::none, false, false);
    wndMgr->CreateWindow<ChangeScreen>(WndType::window);
  }
  return &r;
}

void LocationMgr::SetNextLocState(StartNextLocState state, float tmAct) {
  if (_nextLoc->IsEmpty()) return;
  auto& r = _nextLoc->Get<NextLocComponent>(0);
  r.state = state;
  r.tmAct = tmAct;
  // The elapsed time restarts with each state, so tmAct is measured from the moment the state was
  // set.
  r.tmCurAct = 0.0f;
}

void LocationMgr::StartChallengeLocation() {
  // A repeated request is ignored without a log entry, while a running switch to the next location
  // is reported as an error. Unlike StartNextLocation, this leaves the story queue and the sound
  // area as they are.
  if (!_chalLoc->IsEmpty()) return;
  if (!_nextLoc->IsEmpty()) {
    engine::Log::Error("StartChallengeLocation refused: a location switch is running");
    return;
  }
  auto& r = *_world->Add<ChallengeLocComponent>(_world->NewEntity());
  r = ChallengeLocComponent{StartNextLocState::waitwndclose, 0.0f, 0.0f};
  _world->ProcessDelayedUpdates();
  if (wndMgr) {
    wndMgr->SetWndInteractable<MainPanel>(true);
    wndMgr->BlockMainPanel(TopOnStart::none, false, false);
    wndMgr->CreateWindow<ChangeScreenToChallenge>(WndType::window, std::string("ChangeScreen"));
  }
}

void LocationMgr::SetChallengeLocState(StartNextLocState state, float tmAct) {
  if (_chalLoc->IsEmpty()) return;
  auto& r = _chalLoc->Get<ChallengeLocComponent>(0);
  r.state = state;
  r.tmAct = tmAct;
  r.tmCurAct = 0.0f;
}

// ---- after play -------------------------------------------------------------------------------------

AfterPlayMoveComponent* LocationMgr::SetCheckAfterPlay() {
  // No existing record is looked for. The other after-play methods read the record at index 0, and
  // ClearCheckAfterPlay removes all of them.
  auto& r = *_world->Add<AfterPlayMoveComponent>(_world->NewEntity());
  r = AfterPlayMoveComponent{};
  _world->ProcessDelayedUpdates();
  return &r;
}

bool LocationMgr::IsCheckAftrePlay() { return !_afterPlay->IsEmpty(); }

// Arms the timer on the pending check and restarts its elapsed time. Without a pending check the
// call has no effect.
void LocationMgr::StartInteractiveAftrePlay(float time) {
  if (_afterPlay->IsEmpty()) return;
  auto& r = _afterPlay->Get<AfterPlayMoveComponent>(0);
  r.tmstart_interactive = time;
  r.start_interactive = true;
  r.curtmstart_interactive = 0.0f;
}

void LocationMgr::ClearCheckAfterPlay() {
  for (int i = _afterPlay->Count() - 1; i >= 0; --i) _world->DelEntity(_afterPlay->GetEntity(i));
  _world->ProcessDelayedUpdates();
}

bool LocationMgr::IsWaitAfterPlayStartLevel() {
  return !_afterPlay->IsEmpty() && _afterPlay->Get<AfterPlayMoveComponent>(0).wait_levelstart;
}

// A pending after-play check counts as scrolling even while the camera stands still.
bool LocationMgr::IsCameraScroll() { return !_scroll->IsEmpty() || !_toPoint->IsEmpty() || !_afterPlay->IsEmpty(); }

// ---- story queue, entity animations -----------------------------------------------------------------

void LocationMgr::SetTaskNodeQueue(int32_t index, float tmmove, BaseTaskNode* node, LevelTriggerType trigger_type) {
  auto& r = *_world->Add<TaskNodeQueueComponent>(_world->NewEntity());
  r = TaskNodeQueueComponent{};
  r.index = index;
  r.tmmove = tmmove;
  r.node = node;
  // The id is copied so that entries can be matched without touching the node. An entry without a
  // node gets 0.
  r.node_id = node ? node->id : 0;
  r.trigger_type = trigger_type;
  _world->ProcessDelayedUpdates();
}

bool LocationMgr::ActivateTaskNodeQueue() {
  bool any = false;
  for (int i = 0; i < _taskQueue->Count(); ++i) {
    auto& r = _taskQueue->Get<TaskNodeQueueComponent>(i);
    // The old flag has to be read before it is set. The result is true when at least one entry was
    // still inactive, so a second call straight after gives false.
    any = any || !r.activeed;
    r.activeed = true;
  }
  return any;
}

// Completes all entries of the node, including those not yet activated, whereas SetBaloonComplete
// stops after the first waiting one.
void LocationMgr::SetCompleteTaskNodeQueue(int32_t node_id) {
  for (int i = 0; i < _taskQueue->Count(); ++i) {
    auto& r = _taskQueue->Get<TaskNodeQueueComponent>(i);
    if (r.node_id != node_id) continue;
    r.complete = true;
    r.wait = false;
    r.activeed = true;
  }
}

void LocationMgr::SetBaloonComplete(int32_t node_id) {
  for (int i = 0; i < _taskQueue->Count(); ++i) {
    auto& r = _taskQueue->Get<TaskNodeQueueComponent>(i);
    if (r.node_id != node_id || !r.wait) continue;
    r.complete = true;
    r.wait = false;
    return;
  }
}

void LocationMgr::ClearLocalGraphOnLoadProgress() {
  for (int i = _taskQueue->Count() - 1; i >= 0; --i) {
    // The node pointer is cleared before the entity is deleted, so the record keeps no link to a
    // graph that is going away.
    _taskQueue->Get<TaskNodeQueueComponent>(i).node = nullptr;
    _world->DelEntity(_taskQueue->GetEntity(i));
  }
  for (int i = _entityAnim->Count() - 1; i >= 0; --i) _world->DelEntity(_entityAnim->GetEntity(i));
  _world->ProcessDelayedUpdates();
  if (wndMgr) {
    wndMgr->ClearStartInteractiveMainPanel();
    wndMgr->ClearMaunPanelPlayBtn();
    wndMgr->CompleteCoinsToMainPanel();
  }
}

// Each call adds a record of its own. One already present for the same entity is neither replaced
// nor merged.
void LocationMgr::SetLocAnimationComponent(int32_t entity, NodeGOState gostate, NodeGOState gostate_end,
                                           float tm_switch) {
  auto& r = *_world->Add<LocEntityAnimationComponent>(_world->NewEntity());
  r = LocEntityAnimationComponent{false, entity, gostate, gostate_end, tm_switch, 0.0f, false};
  _world->ProcessDelayedUpdates();
}

// ---- challenge markers ------------------------------------------------------------------------------

void LocationMgr::CreateChalRowComplete(int32_t set_id, int32_t row_num, int32_t reward) {
  *_world->Add<ChallengeRowCompleteComponent>(_world->NewEntity()) = {set_id, row_num, reward};
  // Flushed at once so that IsChalRow can report the marker as soon as this returns.
  _world->ProcessDelayedUpdates();
}
bool LocationMgr::IsChalRow() { return !_chalRow->IsEmpty(); }
void LocationMgr::ClearChalRowComplete() {
  if (_chalRow->IsEmpty()) return;
  for (int i = _chalRow->Count() - 1; i >= 0; --i) _world->DelEntity(_chalRow->GetEntity(i));
  _world->ProcessDelayedUpdates();
}
void LocationMgr::CreateChalSetComplete(int32_t set_id, int32_t reward) {
  *_world->Add<ChallengeSetCompleteComponent>(_world->NewEntity()) = {set_id, reward, 0};
  _world->ProcessDelayedUpdates();
}
bool LocationMgr::IsChalSet() { return !_chalSet->IsEmpty(); }
// Deletes all markers of this kind, and with none present it returns without flushing the world.
void LocationMgr::ClearSetComplete() {
  if (_chalSet->IsEmpty()) return;
  for (int i = _chalSet->Count() - 1; i >= 0; --i) _world->DelEntity(_chalSet->GetEntity(i));
  _world->ProcessDelayedUpdates();
}

std::string LocationMgr::GetStatLastWinLevel() {
  auto* match = WorldModelLocator::GetInstance<MatchMgr>();
  if (!match) return "";
  const int32_t n = match->GetLevelNum();
  // The last won level is taken as the one before the current number: at level 8 the name of level
  // 7 is returned, and at level 1 there is none, so the text is empty.
  return n > 1 ? MatchMgr::GetLevelName(n - 1) : "";
}

}  // namespace Velk::Utilites
