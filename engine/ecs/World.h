#pragma once
// The ECS world: entities, typed component records, filters and delayed updates.
//
// Entities and components
// - An entity is an int32 id (NoEntity = -1). NewEntity() makes a live entity with no components.
// - An entity has any number of components, at most one of each type T (any default-constructible type).
//   Add<T>(e) makes a new value-initialised record (T()) and returns it; adding a T the entity already has
//   logs an error and returns the existing record. Get<T>(e) is get-or-add. TryGet<T>(e) returns the
//   record or nullptr (no log),
//   Has<T>(e) tells whether e has a T, Del<T>(e) removes it (nothing when absent).
// - An entity dies with its last component (Del of the last one) or with DelEntity(e); IsAlive(e) turns false
//   at once, also inside a run. Add or Get on a dead entity logs an error and returns nullptr (on a new
//   entity they never fail). (To swap an entity's only component, Add the new one before Del of the old.)
//   NewEntity() without any Add leaves a live empty entity until DelEntity.
// - Records never move: a record's address is valid from its Add until its removal is applied (below),
//   however many records are added meanwhile (records are kept in fixed pages).
//
// Filters and delayed updates
// - GetFilter<A, B>(Exc<C>{}) returns the world's one filter over "has A and B, has no C" (the same object
//   on every call). It lists its entities in the order they entered it, newest last; an entity that leaves
//   is erased keeping the order of the others. Walking rules: see Filter.h.
// - Structural changes (components added or removed, entities removed) reach the filters only when the
//   world applies its delayed updates. While the world is locked (Systems locks it around each system's
//   Init, Run and Destroy step):
//   - Has/TryGet/IsAlive change at once; a new entity is alive and its new records readable at once;
//   - filters do not change: a new record appears in filters only when the updates are applied, and a
//     removed record (or the records of a removed entity) stays listed, its memory valid, until then.
//   Applying (ProcessDelayedUpdates(), called by Unlock() when the last lock is released, or explicitly by
//   code in a run, which then carries on with the filters changed) replays the queued changes in order and
//   evaluates each against the entity's state at that moment: e.g. Del<T> then Add<T> in one run leaves
//   the entity where it was in the filters over T (with the new record); Add then Del leaves no trace.
// - When the world is not locked (no system step running: UI callbacks, behaviours, routines, tests),
//   every change is applied at once.
// - A filter made after entities exist is filled in the order the entities would have entered it, had it
//   existed from the start (each entity/type pair keeps a 64-bit stamp of its last applied change).
//
// Entity ids
// - A dead entity's id is recycled only after its removal has been applied (its records released and the
//   entity erased from every filter). A recycled id starts with no components and no filter places. Code
//   that keeps an entity id across frames must check IsAlive (and may meet a recycled id: keep a record of
//   your own when that matters).
//
// Not thread-safe: main thread only. Record constructors and destructors must not call the world.
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"

namespace engine::ecs {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Entity NewEntity();
  // Removes the entity and all its components (nothing when it is not alive).
  void DelEntity(Entity e);
  bool IsAlive(Entity e) const {
    return static_cast<size_t>(e) < entities_.size() && entities_[static_cast<size_t>(e)].alive;
  }
  // Number of components the entity has (0 when dead).
  int GetComponentsCount(Entity e) const {
    return IsAlive(e) ? entities_[static_cast<size_t>(e)].liveComponents : 0;
  }
  // Stamp of the entity's creation (increasing over the world's life; 0 when dead).
  uint64_t GetCreationStamp(Entity e) const { return IsAlive(e) ? entities_[static_cast<size_t>(e)].created : 0; }
  // Number of live entities.
  int GetEntitiesCount() const { return aliveCount_; }

  template <class T>
  T* Add(Entity e);
  // NewEntity() then Add<T>() in one step, as cheap as the pair can be (a new entity holds nothing, so
  // none of Add's checks apply): the most common way to make a request or queue entry. Returns the new
  // record (never nullptr); `made`, when given, receives the entity.
  template <class T>
  T* NewEntityWith(Entity* made = nullptr);
  template <class T>
  T* Get(Entity e);
  template <class T>
  T* TryGet(Entity e);
  template <class T>
  const T* TryGet(Entity e) const {
    return const_cast<World*>(this)->TryGet<T>(e);
  }
  template <class T>
  bool Has(Entity e) const;
  template <class T>
  void Del(Entity e);

  template <class... Inc, class... ExcT>
  Filter& GetFilter(Exc<ExcT...> = {});

  // "Apply the world's delayed updates": brings every filter up to date now.
  void ProcessDelayedUpdates();
  // Lock()/Unlock() nest; the last Unlock() applies the delayed updates. A LockScope unlocks on any
  // way out of its scope, exceptions included.
  void Lock() { ++lock_; }
  void Unlock();
  bool IsLocked() const { return lock_ > 0; }
  class LockScope {
   public:
    explicit LockScope(World& world) : world_(world) { world_.Lock(); }
    ~LockScope() { world_.Unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

   private:
    World& world_;
  };
  // Number of queued changes not yet applied.
  int PendingCount() const { return static_cast<int>(ops_.size()); }

 private:
  friend class Filter;

  struct EntityData {
    bool alive = false;
    bool released = true;
    int32_t liveComponents = 0;  // components Has() sees
    uint64_t created = 0;
    int32_t firstType = -1;      // list of the types holding a record (live or removed-pending),
                                 // linked through SparseEntry::nextType
  };
  struct Op {
    Entity e;
    int32_t type;  // component type id, or -1: entity removed
  };

  template <class T>
  detail::Pool<T>& EnsurePool();
  template <class T>
  [[gnu::noinline]] detail::Pool<T>& MakePool();  // the first use of T in this world
  template <class T>
  detail::Pool<T>* FindPool() const;
  // A record that belongs to nothing, for Filter::Get on an entry without one (a caller's index error).
  template <class T>
  T& Scratch();
  // The record the filters see for (e, T): the current record even when removed-pending.
  template <class T>
  T& ListedRecord(Entity e);

  void Changed(Entity e, int32_t type) {  // queue (locked) or apply at once
    if (lock_ == 0 && !applying_ && type >= 0) {
      ApplyComponentNow(e, type);
      return;
    }
    ops_.push_back(Op{e, type});
    if (lock_ == 0) ProcessDelayedUpdates();
  }
  // A record was just added: listed at once when unlocked and nothing is being applied (nothing is
  // pending then, so the change needs no queue), else queued.
  void RecordAdded(Entity e, int32_t type, detail::SparseEntry& entry) {
    if (lock_ == 0 && !applying_) {
      entry.listed = true;
      entry.stamp = ++changeStamp_;
      for (Filter* f : filtersByType_[static_cast<size_t>(type)]) f->Update(e);
      return;
    }
    Changed(e, type);
  }
  void ApplyComponentNow(Entity e, int32_t type);
  void ApplyComponent(Entity e, int32_t type);
  void ApplyEntityRemoval(Entity e);
  void ReleaseRecord(Entity e, int32_t type);
  void EntityDied(Entity e);
  void LinkType(Entity e, int32_t type, detail::SparseEntry& entry) {
    EntityData& ed = entities_[static_cast<size_t>(e)];
    entry.nextType = ed.firstType;
    ed.firstType = type;
  }
  void UnlinkType(Entity e, int32_t type);
  detail::SparseEntry& Sparse(Entity e, int32_t type) { return *pools_[static_cast<size_t>(type)]->Find(e); }
  Filter& FindOrCreateFilter(std::span<const int> inc, std::span<const int> exc);
  void LogDead(const char* op, const std::string& type, Entity e) const;
  void LogPresent(const std::string& type, Entity e) const;

  std::vector<std::unique_ptr<detail::PoolBase>> pools_;  // by component type id
  std::vector<std::vector<Filter*>> filtersByType_;       // filters that include or exclude the type
  std::vector<std::unique_ptr<Filter>> filters_;
  std::map<std::vector<int>, Filter*> filterIndex_;
  std::vector<int> filterKey_;  // lookup key scratch: systems ask for their filters every frame
  std::vector<EntityData> entities_;
  // Released ids, oldest first from freeHead_ (a recycled id is the one that died longest ago).
  std::vector<Entity> freeIds_;
  size_t freeHead_ = 0;
  std::vector<Entity> deadPending_;
  std::vector<int32_t> retiredPools_;
  std::vector<Op> ops_;
  int lock_ = 0;
  bool applying_ = false;
  int aliveCount_ = 0;
  uint64_t createStamp_ = 0;
  uint64_t changeStamp_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Template definitions.

template <class T>
detail::Pool<T>* World::FindPool() const {
  size_t id = static_cast<size_t>(detail::ComponentTypeId<T>());
  return id < pools_.size() ? static_cast<detail::Pool<T>*>(pools_[id].get()) : nullptr;
}

template <class T>
detail::Pool<T>& World::EnsurePool() {
  const size_t i = static_cast<size_t>(detail::ComponentTypeId<T>());
  if (i < pools_.size() && pools_[i]) [[likely]] return *static_cast<detail::Pool<T>*>(pools_[i].get());
  return MakePool<T>();
}

template <class T>
detail::Pool<T>& World::MakePool() {
  int id = detail::ComponentTypeId<T>();
  size_t i = static_cast<size_t>(id);
  if (i >= pools_.size()) {
    pools_.resize(i + 1);
    filtersByType_.resize(i + 1);
  }
  if (!pools_[i]) pools_[i] = std::make_unique<detail::Pool<T>>(id, detail::ComponentTypeName<T>());
  return *static_cast<detail::Pool<T>*>(pools_[i].get());
}

template <class T>
T& World::Scratch() {
  alignas(T) static unsigned char buffer[sizeof(T)];
  static bool made = false;
  T* p = std::launder(reinterpret_cast<T*>(buffer));
  if (made) p->~T();
  new (buffer) T();
  made = true;
  return *std::launder(reinterpret_cast<T*>(buffer));
}

template <class T>
T* World::Add(Entity e) {
  if (!IsAlive(e)) {
    LogDead("Add", detail::ComponentTypeName<T>(), e);
    return nullptr;
  }
  detail::Pool<T>& pool = EnsurePool<T>();
  const int32_t type = pool.TypeId();
  detail::SparseEntry* s = pool.Find(e);
  if (s && s->slot >= 0 && !s->removed) {
    LogPresent(pool.Name(), e);
    return pool.Ptr(s->slot);
  }
  int32_t slot = pool.Alloc();
  detail::SparseEntry& entry = pool.Ensure(e);
  if (entry.slot >= 0) {
    // Removed earlier in this locked run: the old record stays valid until the updates are applied.
    pool.retired_.push_back(entry.slot);
    retiredPools_.push_back(type);
  } else {
    LinkType(e, type, entry);
  }
  entry.slot = slot;
  entry.removed = false;
  ++entities_[static_cast<size_t>(e)].liveComponents;
  T* record = pool.Ptr(slot);
  RecordAdded(e, type, entry);
  return record;
}

template <class T>
T* World::NewEntityWith(Entity* made) {
  const Entity e = NewEntity();
  if (made) *made = e;
  detail::Pool<T>& pool = EnsurePool<T>();
  const int32_t type = pool.TypeId();
  const int32_t slot = pool.Alloc();
  // A new id, or one whose records were all released: its entry holds no record and no place in a list.
  detail::SparseEntry& entry = pool.Ensure(e);
  EntityData& ed = entities_[static_cast<size_t>(e)];
  entry.nextType = -1;
  ed.firstType = type;
  entry.slot = slot;
  entry.removed = false;
  ed.liveComponents = 1;
  T* record = pool.Ptr(slot);
  RecordAdded(e, type, entry);
  return record;
}

template <class T>
T* World::Get(Entity e) {
  if (T* p = TryGet<T>(e)) return p;
  return Add<T>(e);
}

template <class T>
T* World::TryGet(Entity e) {
  detail::Pool<T>* pool = FindPool<T>();
  if (!pool) return nullptr;
  const detail::SparseEntry* s = pool->Find(e);
  if (!s || s->slot < 0 || s->removed) return nullptr;
  return pool->Ptr(s->slot);
}

template <class T>
bool World::Has(Entity e) const {
  detail::Pool<T>* pool = FindPool<T>();
  return pool && pool->HasLive(e);
}

template <class T>
void World::Del(Entity e) {
  detail::Pool<T>* pool = FindPool<T>();
  if (!pool) return;
  detail::SparseEntry* s = pool->Find(e);
  if (!s || s->slot < 0 || s->removed) return;
  s->removed = true;
  const int32_t type = pool->TypeId();
  EntityData& ed = entities_[static_cast<size_t>(e)];
  if (--ed.liveComponents == 0) EntityDied(e);
  Changed(e, type);
}

template <class T>
inline T& World::ListedRecord(Entity e) {
  detail::Pool<T>* pool = FindPool<T>();
  const detail::SparseEntry* s = pool ? pool->Find(e) : nullptr;
  if (!s || s->slot < 0) [[unlikely]] {
    LogDead("Filter::Get", detail::ComponentTypeName<T>(), e);
    return Scratch<T>();
  }
  return *pool->Ptr(s->slot);
}

template <class... Inc, class... ExcT>
Filter& World::GetFilter(Exc<ExcT...>) {
  static_assert(sizeof...(Inc) > 0, "a filter needs at least one include type");
  (EnsurePool<Inc>(), ...);
  (EnsurePool<ExcT>(), ...);
  const int inc[] = {detail::ComponentTypeId<Inc>()...};
  if constexpr (sizeof...(ExcT) == 0) {
    return FindOrCreateFilter(inc, {});
  } else {
    const int exc[] = {detail::ComponentTypeId<ExcT>()...};
    return FindOrCreateFilter(inc, exc);
  }
}

template <class T>
inline T& Filter::Get(int i) {
  return world_->ListedRecord<T>(GetEntity(i));
}

}  // namespace engine::ecs
