#pragma once
// Filter: the entities that have every include component and none of the exclude components,
// in the order they entered the filter, newest last. Made by World::GetFilter (see World.h for when
// a filter changes). Two ways to walk it:
//
// 1. By index: `for (int i = f.Count() - 1; i >= 0; --i) { Entity e = f.GetEntity(i); auto& c = f.Get<C>(i); }`
//    Indices change only when the filter changes, i.e. when delayed updates are applied (at the end of a
//    system's run, at an explicit World::ProcessDelayedUpdates(), or at once when the world is unlocked):
//    - an entity that enters is appended at the end (index Count() - 1): indices below do not move;
//    - an entity that leaves is erased keeping the order: every entry after it moves down by one.
//    So a walk from the last entry to the first stays correct when, at a change, only the current entry
//    and entries already walked leave, and when entries are appended (they are not met). A walk from the
//    first entry that removes the current entry must not advance the index after a change. When code
//    inside the walk may remove entries not yet walked and apply the updates (handlers, callbacks), use
//    a Cursor.
// 2. With a Cursor, robust against any change during the walk:
//    `for (auto c = f.Backward(); c.Next();) { Entity e = c.GetEntity(); auto& x = f.Get<C>(c.Index()); }`
//    Backward() visits, from the last to the first, each entry listed when the walk began that is still
//    listed when reached; entries appended during the walk are not visited.
//    Forward() visits, from the first, each entry once while it is still listed, including entries appended
//    during the walk (like an index walk that re-reads Count()).
//    Each entry gets a sequence number when it enters; a cursor remembers the last one it visited and
//    finds its place again (binary search) after a change.
#include <cstdint>
#include <vector>

#include "engine/ecs/Entity.h"

namespace engine::ecs {

class World;
namespace detail {
class PoolBase;
}

class Filter {
 public:
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Number of entities listed.
  int Count() const { return static_cast<int>(dense_.size()) - holes_; }
  bool IsEmpty() const { return Count() == 0; }
  // Entity at index i (0 = the oldest entry). Out of range: logs an error and returns NoEntity.
  Entity GetEntity(int i) const {
    if (static_cast<size_t>(i) < dense_.size() && (holes_ == 0 || i < firstHole_)) [[likely]] {
      return dense_[static_cast<size_t>(i)];
    }
    return GetEntitySlow(i);
  }
  // The record of type T of entity i. After the entity's T (or the entity) has been removed during a
  // locked run, this is still the removed record, valid until the removal is applied. Works for any T
  // the entity has (not only include types); otherwise logs an error and returns a scratch record.
  template <class T>
  T& Get(int i);
  // Whether e is listed, and where (-1 when not listed).
  bool Contains(Entity e) const { return IndexOf(e) >= 0; }
  int IndexOf(Entity e) const {
    if (static_cast<size_t>(e) >= pos_.size()) return -1;
    int32_t raw = pos_[static_cast<size_t>(e)];
    if (raw > firstHole_ && holes_ != 0) {
      Compact();
      raw = pos_[static_cast<size_t>(e)];
    }
    return raw;
  }
  World& GetWorld() const { return *world_; }

  class Cursor {
   public:
    // Moves to the next entry; false when the walk is over.
    bool Next();
    int Index() const { return index_; }
    Entity GetEntity() const { return entity_; }

   private:
    friend class Filter;
    Cursor(const Filter* f, bool backward, uint64_t startSeq, int startIndex)
        : filter_(f), backward_(backward), seq_(startSeq), index_(startIndex), version_(f->version_) {}
    const Filter* filter_;
    bool backward_;
    uint64_t seq_;  // sequence number of the entry last visited (or the start bound)
    int index_;
    uint64_t version_;
    Entity entity_ = NoEntity;
  };
  Cursor Backward() const {
    Sync();
    return Cursor(this, true, nextSeq_ + 1, static_cast<int>(dense_.size()));
  }
  Cursor Forward() const {
    Sync();
    return Cursor(this, false, 0, -1);
  }

 private:
  friend class World;
  Filter(World* world, std::vector<detail::PoolBase*> inc, std::vector<detail::PoolBase*> exc)
      : world_(world), inc_(std::move(inc)), exc_(std::move(exc)) {}

  Entity GetEntitySlow(int i) const;
  bool Matches(Entity e) const;
  // Re-evaluates membership of e (after a change of one of its listed flags).
  void Update(Entity e);
  void Append(Entity e);
  void Sync() const {
    if (holes_ != 0) Compact();
  }
  void Compact() const;  // closes the holes from firstHole_ on

  World* world_;
  std::vector<detail::PoolBase*> inc_;
  std::vector<detail::PoolBase*> exc_;
  // Entries in entry order; an erased entry is a hole (-1) until a read at or past the first hole
  // compacts (so a walk from the end that erases as it goes never compacts).
  mutable std::vector<Entity> dense_;
  mutable std::vector<uint64_t> seqs_;  // entry sequence numbers, increasing
  mutable std::vector<int32_t> pos_;    // entity -> index in dense_, -1
  mutable int holes_ = 0;
  mutable int32_t firstHole_ = 0;       // lowest hole index (meaningful when holes_ > 0)
  uint64_t version_ = 0;                // bumped when an entry leaves (indices after it shift)
  uint64_t nextSeq_ = 0;
};

}  // namespace engine::ecs

#include "engine/ecs/World.h"  // Filter::Get
