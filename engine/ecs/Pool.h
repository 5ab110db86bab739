#pragma once
// Component storage (internal to the ECS). One pool per component type and world.
// Records live in fixed-size pages that never move, so a record's address is stable from Add until
// the removal is applied (see World.h). A sparse array maps entity -> record slot and carries the
// "listed" view that the filters see.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/ecs/Entity.h"

namespace engine::ecs::detail {

struct SparseEntry {
  uint64_t stamp = 0;      // world change counter at the last change of `listed`
  int32_t slot = -1;       // current record, -1 when none
  int32_t nextType = -1;   // the entity's next type holding a record (a list through the pools)
  bool removed = false;    // Del'd while locked: Has() is false, the record stays valid until applied
  bool listed = false;     // the filters' view: true once the add is applied, false once the removal is
};

class PoolBase {
 public:
  PoolBase(int typeId, const std::string& name) : typeId_(typeId), name_(name) {}
  virtual ~PoolBase() = default;
  PoolBase(const PoolBase&) = delete;
  PoolBase& operator=(const PoolBase&) = delete;

  virtual void Destroy(int32_t slot) = 0;
  virtual void* RecordPtr(int32_t slot) = 0;

  int TypeId() const { return typeId_; }
  const std::string& Name() const { return name_; }

  SparseEntry* Find(Entity e) {
    return static_cast<size_t>(e) < sparse_.size() ? &sparse_[static_cast<size_t>(e)] : nullptr;
  }
  const SparseEntry* Find(Entity e) const {
    return static_cast<size_t>(e) < sparse_.size() ? &sparse_[static_cast<size_t>(e)] : nullptr;
  }
  SparseEntry& Ensure(Entity e) {
    if (static_cast<size_t>(e) >= sparse_.size()) sparse_.resize(static_cast<size_t>(e) + 1 + sparse_.size() / 2);
    return sparse_[static_cast<size_t>(e)];
  }
  bool Listed(Entity e) const {
    return static_cast<size_t>(e) < sparse_.size() && sparse_[static_cast<size_t>(e)].listed;
  }
  bool HasLive(Entity e) const {
    const SparseEntry* s = Find(e);
    return s && s->slot >= 0 && !s->removed;
  }

  std::vector<int32_t> retired_;  // records replaced while locked (Del then Add); freed at the flush

 protected:
  std::vector<SparseEntry> sparse_;
  int typeId_;
  std::string name_;
};

template <class T>
class Pool final : public PoolBase {
 public:
  // At most about 16 KiB per page, at least 16 records; a power of two, so a slot's page and place are
  // a shift and a mask (every record access computes them).
  static constexpr size_t kPageRecords = sizeof(T) * 16 >= 16384 ? 16 : std::bit_floor(16384 / sizeof(T));
  static constexpr unsigned kPageShift = static_cast<unsigned>(std::countr_zero(kPageRecords));

  using PoolBase::PoolBase;
  ~Pool() override {
    for (size_t i = 0; i < live_.size(); ++i) {
      if (live_[i]) Ptr(static_cast<int32_t>(i))->~T();
    }
  }

  // A new value-initialised record.
  int32_t Alloc() {
    int32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<int32_t>(live_.size());
      if ((static_cast<size_t>(slot) >> kPageShift) >= pages_.size()) pages_.push_back(std::unique_ptr<Page>(new Page));
      live_.push_back(0);
    }
    new (Raw(slot)) T();
    live_[static_cast<size_t>(slot)] = 1;
    return slot;
  }

  void Destroy(int32_t slot) override {
    live_[static_cast<size_t>(slot)] = 0;
    Ptr(slot)->~T();
    free_.push_back(slot);
  }

  void* RecordPtr(int32_t slot) override { return Ptr(slot); }
  T* Ptr(int32_t slot) { return std::launder(reinterpret_cast<T*>(Raw(slot))); }

 private:
  struct Page {
    alignas(T) unsigned char data[kPageRecords * sizeof(T)];
  };
  unsigned char* Raw(int32_t slot) {
    size_t s = static_cast<size_t>(slot);
    return pages_[s >> kPageShift]->data + (s & (kPageRecords - 1)) * sizeof(T);
  }

  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<uint8_t> live_;
  std::vector<int32_t> free_;
};

}  // namespace engine::ecs::detail
