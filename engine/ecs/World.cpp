/*
 * Carries component changes from the pools to the filters and recycles the ids of dead entities.
 * Applying a change copies the live state into the entry's listed flag, lets the filters on that
 * type re-evaluate the entity, and only then destroys a removed record. Filters match on listed
 * flags alone, which is why they hold still during a locked run. While applying_ is set, further
 * changes are queued instead of nesting, and the outermost call drains them before it returns.
 */
#include "engine/ecs/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ecs {

namespace detail {

int NextComponentTypeId() {
  // Ids are shared by all worlds, so a world's pools_ can hold null gaps for types it has not
  // used.
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Filter

Entity Filter::GetEntitySlow(int i) const {
  if (i < 0 || i >= Count()) {
    Log::Error("ecs: Filter::GetEntity index " + std::to_string(i) + " out of range (count " +
               std::to_string(Count()) + ")");
    return NoEntity;
  }
  // With dense_ {7, -1, 9} Count() is 2 and index 1 is the hole; closing it first makes index 1
  // read 9.
  if (holes_ != 0 && i >= firstHole_) Compact();
  return dense_[static_cast<size_t>(i)];
}

bool Filter::Matches(Entity e) const {
  for (const detail::PoolBase* p : inc_) {
    if (!p->Listed(e)) return false;
  }
  for (const detail::PoolBase* p : exc_) {
    if (p->Listed(e)) return false;
  }
  return true;
}

void Filter::Append(Entity e) {
  // Grows by half the old size beyond the need: 8 places and entity 8 give 8 + 1 + 4 = 13. New
  // places hold -1, meaning not listed.
  if (static_cast<size_t>(e) >= pos_.size()) pos_.resize(static_cast<size_t>(e) + 1 + pos_.size() / 2, -1);
  pos_[static_cast<size_t>(e)] = static_cast<int32_t>(dense_.size());
  dense_.push_back(e);
  seqs_.push_back(++nextSeq_);
}

void Filter::Update(Entity e) {
  bool match = Matches(e);
  int32_t idx = static_cast<size_t>(e) < pos_.size() ? pos_[static_cast<size_t>(e)] : -1;
  if (match && idx < 0) {
    Append(e);
  } else if (!match && idx >= 0) {
    pos_[static_cast<size_t>(e)] = -1;
    ++version_;
    if (static_cast<size_t>(idx) + 1 == dense_.size()) {
      // The last entry: drop it and any holes before it.
      dense_.pop_back();
      seqs_.pop_back();
      // From {4, 5, 6}, erasing 5 leaves a hole; erasing 6 then pops both, so {4} remains with no
      // holes and needs no compaction.
      while (!dense_.empty() && dense_.back() == NoEntity) {
        dense_.pop_back();
        seqs_.pop_back();
        --holes_;
      }
    } else {
      dense_[static_cast<size_t>(idx)] = NoEntity;
      if (holes_ == 0 || idx < firstHole_) firstHole_ = idx;
      ++holes_;
    }
  }
}

void Filter::Compact() const {
  // Entries before the first hole keep their index. version_ needs no bump here, as it rose when
  // the entries left.
  size_t w = static_cast<size_t>(firstHole_);
  for (size_t r = w; r < dense_.size(); ++r) {
    Entity e = dense_[r];
    if (e == NoEntity) continue;
    dense_[w] = e;
    seqs_[w] = seqs_[r];
    pos_[static_cast<size_t>(e)] = static_cast<int32_t>(w);
    ++w;
  }
  dense_.resize(w);
  seqs_.resize(w);
  holes_ = 0;
}

bool Filter::Cursor::Next() {
  if (!filter_) return false;
  filter_->Sync();
  const std::vector<uint64_t>& seqs = filter_->seqs_;
  int n = static_cast<int>(seqs.size());
  int idx;
  // Appends do not bump version_, so equal versions mean that no entry has left and the
  // neighbouring index is right.
  if (version_ == filter_->version_) {
    idx = backward_ ? index_ - 1 : index_ + 1;
  } else {
    version_ = filter_->version_;
    if (backward_) {
      // After visiting 3 in {1, 2, 3, 4} and losing 2, the search in {1, 3, 4} finds 3 at index 1
      // and steps back to 1. It also works when 3 itself has left.
      idx = static_cast<int>(std::lower_bound(seqs.begin(), seqs.end(), seq_) - seqs.begin()) - 1;
    } else {
      idx = static_cast<int>(std::upper_bound(seqs.begin(), seqs.end(), seq_) - seqs.begin());
    }
  }
  if (idx < 0 || idx >= n) {
    filter_ = nullptr;
    index_ = -1;
    entity_ = NoEntity;
    return false;
  }
  index_ = idx;
  seq_ = seqs[static_cast<size_t>(idx)];
  entity_ = filter_->dense_[static_cast<size_t>(idx)];
  return true;
}

// ---------------------------------------------------------------------------------------------
// World

World::World() = default;

World::~World() {
  // Filters hold raw pool pointers; pools destroy their records.
  filters_.clear();
  pools_.clear();
}

Entity World::NewEntity() {
  Entity e;
  if (freeHead_ < freeIds_.size()) {
    e = freeIds_[freeHead_++];
    if (freeHead_ == freeIds_.size()) {
      freeIds_.clear();
      freeHead_ = 0;
    }
  } else {
    e = static_cast<Entity>(entities_.size());
    entities_.emplace_back();
  }
  // Taken only after emplace_back, which may move the whole array.
  EntityData& ed = entities_[static_cast<size_t>(e)];
  ed.alive = true;
  ed.released = false;
  ed.liveComponents = 0;
  ed.created = ++createStamp_;
  ed.firstType = -1;
  ++aliveCount_;
  return e;
}

// Must run before Changed: an unlocked change is applied at once, and that drain recycles the ids
// it finds in deadPending_.
void World::EntityDied(Entity e) {
  EntityData& ed = entities_[static_cast<size_t>(e)];
  ed.alive = false;
  ed.liveComponents = 0;
  --aliveCount_;
  deadPending_.push_back(e);
}

void World::DelEntity(Entity e) {
  if (!IsAlive(e)) return;
  // Records are only marked here; their slots and links stay, so ApplyEntityRemoval can still walk
  // them.
  for (int32_t t = entities_[static_cast<size_t>(e)].firstType; t >= 0;) {
    detail::SparseEntry& s = Sparse(e, t);
    s.removed = true;
    t = s.nextType;
  }
  EntityDied(e);
  Changed(e, -1);
}

void World::ApplyComponentNow(Entity e, int32_t type) {
  applying_ = true;
  ApplyComponent(e, type);
  applying_ = false;
  // An unlocked Del of the last component fills deadPending_ without queuing an op, so that list
  // is tested too.
  if (!ops_.empty() || !retiredPools_.empty() || !deadPending_.empty()) ProcessDelayedUpdates();
}

void World::UnlinkType(Entity e, int32_t type) {
  EntityData& ed = entities_[static_cast<size_t>(e)];
  int32_t prev = -1;
  for (int32_t t = ed.firstType; t >= 0;) {
    detail::SparseEntry& s = Sparse(e, t);
    if (t == type) {
      // Unlinking 2 from 5, 2, 7 makes the entry of type 5 point to 7; with no predecessor, the
      // entity's head moves instead.
      if (prev < 0) ed.firstType = s.nextType;
      else Sparse(e, prev).nextType = s.nextType;
      s.nextType = -1;
      return;
    }
    prev = t;
    t = s.nextType;
  }
}

void World::Unlock() {
  if (lock_ <= 0) {
    Log::Error("ecs: World::Unlock without Lock");
    lock_ = 0;
    return;
  }
  if (--lock_ == 0) ProcessDelayedUpdates();
}

// Empties and unlinks the entry before the destructor runs. The entry must hold a record, since
// its slot goes straight to Destroy.
void World::ReleaseRecord(Entity e, int32_t type) {
  detail::PoolBase& pool = *pools_[static_cast<size_t>(type)];
  int32_t slot;
  {
    detail::SparseEntry& s = *pool.Find(e);
    slot = s.slot;
    s.slot = -1;
    s.removed = false;
  }
  UnlinkType(e, type);
  pool.Destroy(slot);  // may run arbitrary destructors: nothing is held across it
}

void World::ApplyComponent(Entity e, int32_t type) {
  detail::PoolBase& pool = *pools_[static_cast<size_t>(type)];
  detail::SparseEntry* s = pool.Find(e);
  if (!s) return;
  // Judged by the state now, not when the op was queued. After Add then Del in one run, the first
  // op finds live and listed both false and releases the record; the second finds no slot.
  bool actual = s->slot >= 0 && !s->removed;
  if (actual != s->listed) {
    s->listed = actual;
    s->stamp = ++changeStamp_;
    for (Filter* f : filtersByType_[static_cast<size_t>(type)]) f->Update(e);
  }
  s = pool.Find(e);
  if (s->slot >= 0 && s->removed) ReleaseRecord(e, type);
}

void World::ApplyEntityRemoval(Entity e) {
  EntityData& ed = entities_[static_cast<size_t>(e)];
  if (ed.alive) return;  // cannot happen: ids are not reused before the removal is applied
  // First drop every listed flag, then re-evaluate filters once, then release the records.
  for (int32_t t = ed.firstType; t >= 0; t = Sparse(e, t).nextType) {
    detail::SparseEntry& s = Sparse(e, t);
    if (s.listed) {
      s.listed = false;
      s.stamp = ++changeStamp_;
    }
  }
  // Filters run only once every flag is down. Otherwise a filter over A without B could briefly
  // match an entity holding both, after B was cleared but not A, and append it.
  for (int32_t t = ed.firstType; t >= 0; t = Sparse(e, t).nextType) {
    for (Filter* f : filtersByType_[static_cast<size_t>(t)]) f->Update(e);
  }
  // Re-read each time: a record destructor may touch the world.
  while (entities_[static_cast<size_t>(e)].firstType >= 0) ReleaseRecord(e, entities_[static_cast<size_t>(e)].firstType);
}

// Replays the queue, destroys records replaced during the lock, then recycles ids. Ids come last,
// because one handed out earlier could still have records or filter places.
void World::ProcessDelayedUpdates() {
  if (applying_) return;  // re-entered from a record's destructor: the running loop takes the new ops
  applying_ = true;
  do {
    // The size is re-read each time, so ops queued during the loop are taken in this pass.
    for (size_t i = 0; i < ops_.size(); ++i) {
      Op op = ops_[i];  // copy: a destructor run below may queue more
      if (op.type < 0) ApplyEntityRemoval(op.e);
      else ApplyComponent(op.e, op.type);
    }
    ops_.clear();
    std::vector<int32_t> retiredPools;
    retiredPools.swap(retiredPools_);
    for (int32_t type : retiredPools) {
      detail::PoolBase& pool = *pools_[static_cast<size_t>(type)];
      std::vector<int32_t> slots;
      // Takes all retired slots at once, so a type listed twice finds none the second time.
      slots.swap(pool.retired_);
      for (int32_t slot : slots) pool.Destroy(slot);
    }
  } while (!ops_.empty() || !retiredPools_.empty());
  for (Entity e : deadPending_) {
    EntityData& ed = entities_[static_cast<size_t>(e)];
    if (ed.alive || ed.released) continue;
    if (ed.firstType >= 0) continue;  // cannot happen: every held record has a queued change
    ed.released = true;
    // With 3 of 5 ids taken, 6 >= 5 and the two waiting move to the front; a trim never moves more
    // ids than it drops.
    if (freeHead_ > 0 && freeHead_ * 2 >= freeIds_.size()) {
      // Mostly taken: drop the taken front, so the list stays as long as the ids it holds.
      freeIds_.erase(freeIds_.begin(), freeIds_.begin() + static_cast<std::ptrdiff_t>(freeHead_));
      freeHead_ = 0;
    }
    freeIds_.push_back(e);
  }
  deadPending_.clear();
  applying_ = false;
}

// Order and repeats do not matter: includes {3, 1, 1} and exclude {4} give the key {1, 3, -1, 4}.
// The pools must already exist, which GetFilter ensures.
Filter& World::FindOrCreateFilter(std::span<const int> incTypes, std::span<const int> excTypes) {
  // The key: the sorted include types, -1, the sorted exclude types (built in kept memory).
  std::vector<int>& key = filterKey_;
  key.assign(incTypes.begin(), incTypes.end());
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  const auto incEnd = static_cast<std::ptrdiff_t>(key.size());
  key.push_back(-1);
  key.insert(key.end(), excTypes.begin(), excTypes.end());
  std::sort(key.begin() + incEnd + 1, key.end());
  key.erase(std::unique(key.begin() + incEnd + 1, key.end()), key.end());
  auto found = filterIndex_.find(key);
  if (found != filterIndex_.end()) return *found->second;

  const std::vector<int> inc(key.begin(), key.begin() + incEnd);
  const std::vector<int> exc(key.begin() + incEnd + 1, key.end());

  std::vector<detail::PoolBase*> incPools, excPools;
  for (int t : inc) incPools.push_back(pools_[static_cast<size_t>(t)].get());
  for (int t : exc) excPools.push_back(pools_[static_cast<size_t>(t)].get());
  std::unique_ptr<Filter> filter(new Filter(this, incPools, excPools));
  Filter* f = filter.get();
  filters_.push_back(std::move(filter));
  filterIndex_.emplace(key, f);
  for (int t : inc) filtersByType_[static_cast<size_t>(t)].push_back(f);
  // Excluded types are registered too, because losing one can make an entity match.
  for (int t : exc) filtersByType_[static_cast<size_t>(t)].push_back(f);

  // Initial fill, in the order the entities would have entered: the latest change among the types
  // the filter looks at is the one that made the entity match.
  std::vector<std::pair<uint64_t, Entity>> found_entities;
  // Matches reads listed flags, so changes still queued are left out and reach the new filter when
  // applied.
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity e = static_cast<Entity>(i);
    if (!f->Matches(e)) continue;
    uint64_t stamp = 0;
    for (const detail::PoolBase* p : incPools) stamp = std::max(stamp, p->Find(e)->stamp);
    for (const detail::PoolBase* p : excPools) {
      const detail::SparseEntry* s = p->Find(e);
      // An excluded type's pool may not reach e yet, hence the null test.
      if (s) stamp = std::max(stamp, s->stamp);
    }
    found_entities.emplace_back(stamp, e);
  }
  // With A applied at 5, B at 9 and an excluded C dropped at 12, the entity sorts at 12.
  std::sort(found_entities.begin(), found_entities.end());
  for (const auto& [stamp, e] : found_entities) f->Append(e);
  return *f;
}

// NoEntity turns into a huge index in the cast, so it is reported as not existing.
void World::LogDead(const char* op, const std::string& type, Entity e) const {
  Log::Error(std::string("ecs: ") + op + "<" + type + "> on entity " + std::to_string(e) +
             (static_cast<size_t>(e) < entities_.size() ? " that has no such record or is not alive"
                                                        : " that does not exist"));
}

void World::LogPresent(const std::string& type, Entity e) const {
  Log::Error("ecs: Add<" + type + "> on entity " + std::to_string(e) + " that already has it");
}

}  // namespace engine::ecs
