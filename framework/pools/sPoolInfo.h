#pragma once
// Growable list of values with in-place access; the backing array never shrinks.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/pools/PoolTypeName.h"

template <class T>
class sPoolInfo {
 public:
  std::vector<T> arr;
  int32_t _count = 0;
  int32_t addcount = 16;

  sPoolInfo() = default;
  explicit sPoolInfo(int32_t capacity) : arr(capacity > 0 ? capacity : 0) {}

  int32_t Count() const { return _count; }

  void AddItem(const T& value) {
    if (_count >= static_cast<int32_t>(arr.size())) arr.resize(arr.size() + addcount);
    arr[_count++] = value;
  }

  void RemoveItem(int32_t index) {
    if (index < 0 || index >= _count) return;
    std::move(arr.begin() + index + 1, arr.end(), arr.begin() + index);
    arr.back() = T{};
    --_count;
  }

  // A copy, or the default value outside the live range.
  T GetItem(int32_t index) const {
    return index >= 0 && index < _count ? arr[index] : T{};
  }
  T operator[](int32_t index) const { return GetItem(index); }

  // Valid until the array next grows; nullptr (logged) outside the live range.
  T* GetByRefItem(int32_t index) {
    if (index < 0 || index >= _count) {
      engine::Log::Error("sPoolInfo index error index=" + std::to_string(index) + " count=" +
                         std::to_string(_count) + ", T=" + pooldetail::TypeName<T>());
      return nullptr;
    }
    return &arr[index];
  }

  void SetItem(int32_t index, const T& value) {
    if (index >= 0 && index < _count) arr[index] = value;
  }

  // Resets the live slots (dropping what the records hold), last to first.
  void Clear() {
    for (int32_t i = _count - 1; i >= 0; --i) arr[i] = T{};
    _count = 0;
  }

  // cmp(a, b) < 0 puts a first (a C# comparison). Ties keep their order.
  template <class Cmp>
  void Sort(Cmp cmp) {
    std::stable_sort(arr.begin(), arr.begin() + _count,
                     [&](const T& a, const T& b) { return cmp(a, b) < 0; });
  }
};
