#pragma once
// Growable list of references (non-owning pointers); the backing array never shrinks.
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
class cPoolInfo {
 public:
  std::vector<T*> arr;
  int32_t _count = 0;
  int32_t addcount = 8;
  // Moves with every change made through the methods (writes into arr do not count), so a reader
  // that keeps something derived from the list knows with one compare whether it still stands.
  uint64_t version = 0;

  cPoolInfo() = default;
  explicit cPoolInfo(int32_t capacity) : arr(capacity > 0 ? capacity : 0, nullptr) {}

  int32_t Count() const { return _count; }

  // Out of line, with the growth apart: the usual add is a few instructions and no frame, and its
  // many callers stay as small as before (inlined everywhere, it cost more in branch and cache
  // misses than the calls it saved).
  [[gnu::noinline]] void AddItem(T* item) {
    if (_count >= static_cast<int32_t>(arr.size())) [[unlikely]]
      Grow();
    arr[_count++] = item;
    ++version;
  }

  // Order kept: later slots move one place to the front.
  void RemoveItem(int32_t index) {
    if (index < 0 || index >= _count) return;
    std::move(arr.begin() + index + 1, arr.end(), arr.begin() + index);
    arr.back() = nullptr;
    --_count;
    ++version;
  }

  T* GetItem(int32_t index) const {
    return index >= 0 && index < _count ? arr[index] : nullptr;
  }
  T* operator[](int32_t index) const { return GetItem(index); }

  int32_t GetIndex(const T* value) const {
    for (int32_t i = 0; i < _count; ++i)
      if (arr[i] == value) return i;
    return -1;
  }

  void SetItem(int32_t index, T* value) {
    if (index >= 0 && index < _count) {
      arr[index] = value;
      ++version;
    }
  }

  // Slots keep their references.
  void Clear() {
    _count = 0;
    ++version;
  }

  // cmp(a, b) < 0 puts a first (a C# comparison). Ties keep their order.
  template <class Cmp>
  void Sort(Cmp cmp) {
    ++version;
    // Short lists (the usual case) by insertion, which is stable and needs no temporary buffer.
    if (_count <= 48) {
      for (int32_t i = 1; i < _count; ++i) {
        T* x = arr[i];
        int32_t j = i;
        for (; j > 0 && cmp(x, arr[j - 1]) < 0; --j) arr[j] = arr[j - 1];
        arr[j] = x;
      }
      return;
    }
    std::stable_sort(arr.begin(), arr.begin() + _count,
                     [&](T* a, T* b) { return cmp(a, b) < 0; });
  }

 private:
  // Rare (a list grows to its level's size once).
  [[gnu::noinline, gnu::cold]] void Grow() { arr.resize(arr.size() + addcount, nullptr); }
};
