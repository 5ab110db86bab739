#pragma once
// Pool of reusable instances. Slots at and beyond Count hold spares (removed items or objects
// made ahead by growth); every slot holds an object, so a pool that once held n items hands out
// n items again without constructing. Handed-out objects are not reset: callers set what they use.
// Objects never move in memory, so pointers to them stay valid while the pool lives.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/pools/IlPool.h"
#include "framework/pools/PoolTypeName.h"

template <class T>
class lPoolInfo : public IlPool {
 public:
  std::vector<std::shared_ptr<T>> arr;
  int32_t _count = 0;
  int32_t addcount = 3;
  // Moves with every change made through the methods (writes into arr do not count), so a reader
  // that keeps something derived from the list knows with one compare whether it still stands.
  uint64_t version = 0;

  lPoolInfo() = default;
  explicit lPoolInfo(int32_t count) { Resize(count); }
  // Copies would share objects with the original; pools are moved or rebuilt instead.
  lPoolInfo(const lPoolInfo&) = delete;
  lPoolInfo& operator=(const lPoolInfo&) = delete;
  lPoolInfo(lPoolInfo&&) = default;
  lPoolInfo& operator=(lPoolInfo&&) = default;

  int32_t Count() const override { return _count; }
  bool Changed() const override { return changed_; }
  void SetChanged(bool value) override { changed_ = value; }

  T* AddItem() {
    if (_count >= static_cast<int32_t>(arr.size())) [[unlikely]]
      Grow();
    ++version;
    return arr[_count++].get();
  }

  // The removed object goes to the last slot and stays as a spare; the slots after it, spares
  // included, move one place to the front (the spares are handed out in that order).
  void RemoveItem(int32_t index) {
    if (index < 0 || index >= _count) return;
    RotateOutSlot(static_cast<size_t>(index));
    --_count;
    ++version;
  }

  void RemoveItem(const T* item) {
    for (int32_t i = 0; i < _count; ++i) {
      if (arr[i].get() == item) {
        RemoveItem(i);
        return;
      }
    }
  }

  T* GetItem(int32_t index) const {
    if (index < 0 || index >= _count) {
      engine::Log::Error("lPoolInfo index error index=" + std::to_string(index) +
                         ", T=" + pooldetail::TypeName<T>() + " count=" + std::to_string(_count));
      return nullptr;
    }
    return arr[index].get();
  }
  T* operator[](int32_t index) const { return GetItem(index); }

  void SetItem(int32_t index, std::shared_ptr<T> value) {
    if (index < 0 || index >= _count) {
      engine::Log::Error("lPoolInfo SetItem error index=" + std::to_string(index) +
                         ", t=" + pooldetail::TypeName<T>());
      return;
    }
    arr[index] = std::move(value);
    ++version;
  }

  void Resize(int32_t n) override {
    Clear();
    for (int32_t i = 0; i < n; ++i) AddItem();
  }

  // Empties the list without moving a slot: for a list whose readers never see which spare serves
  // next (every writer sets each field of the item it takes).
  void DropItems() {
    _count = 0;
    ++version;
  }

  // Same slot order as removing the live items one by one from the last to the first:
  // the spares move to the front, the former live items follow in reverse.
  void Clear() override {
    if (_count > 0) {
      std::rotate(arr.begin(), arr.begin() + _count, arr.end());
      std::reverse(arr.end() - _count, arr.end());
    }
    _count = 0;
    ++version;
  }

  // cmp(a, b) < 0 puts a first (a C# comparison). Ties keep their order.
  template <class Cmp>
  void Sort(Cmp cmp) {
    ++version;
    std::stable_sort(arr.begin(), arr.begin() + _count,
                     [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
                       return cmp(a.get(), b.get()) < 0;
                     });
  }

  // Every object of the backing array, spares included, that satisfies match.
  template <class Pred>
  std::vector<T*> FindAll(Pred match) const {
    std::vector<T*> out;
    for (const auto& p : arr)
      if (match(p.get())) out.push_back(p.get());
    return out;
  }

 private:
  // The rotation by one slot that std::rotate does, as one move of the slots' bytes: a shared_ptr
  // holds two pointers and nothing that points at itself, so its bytes may change place (the swaps
  // of a rotation cost ten times as much over a card list with its spares).
  void RotateOutSlot(size_t index) {
    using Slot = std::shared_ptr<T>;
    static_assert(sizeof(Slot) == 2 * sizeof(void*), "a slot is a pointer and a control block");
    Slot* const slots = arr.data();
    const size_t after = arr.size() - index - 1;
    alignas(Slot) unsigned char gone[sizeof(Slot)];
    std::memcpy(gone, static_cast<void*>(slots + index), sizeof(Slot));
    std::memmove(static_cast<void*>(slots + index), static_cast<const void*>(slots + index + 1), after * sizeof(Slot));
    std::memcpy(static_cast<void*>(slots + index + after), gone, sizeof(Slot));
  }
  // Rare (a pool grows to its level's size once): out of the writers' line.
  [[gnu::noinline, gnu::cold]] void Grow() {
    for (int32_t i = 0; i < addcount; ++i) arr.push_back(std::make_shared<T>());
  }
  bool changed_ = false;
};
