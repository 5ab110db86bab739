#pragma once
// Copy-on-change array helpers for records that keep their lists as arrays. Every operation that
// changes the length returns the new array; callers keep the result. std::vector has no "none":
// the std::optional overloads carry a missing array through unchanged.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Velk::Utilites {

class ArrayTool {
 public:
  template <class T>
  static std::vector<T> AddToArray(const std::vector<T>& target, const T& item) {
    std::vector<T> out;
    out.reserve(target.size() + 1);
    out = target;
    out.push_back(item);
    return out;
  }

  template <class T>
  static std::vector<T> AddToArray(const std::vector<T>& target, const std::vector<T>& items) {
    if (items.empty()) return target;
    std::vector<T> out(target);
    out.insert(out.end(), items.begin(), items.end());
    return out;
  }

  // 0 <= index <= length; any other index logs and gives the input unchanged.
  template <class T>
  static std::vector<T> InsertToArray(const std::vector<T>& target, const T& item, int32_t index) {
    if (!IndexIn(index, target.size(), true, "InsertToArray")) return target;
    std::vector<T> out(target);
    out.insert(out.begin() + index, item);
    return out;
  }

  template <class T>
  static std::vector<T> InsertToArray(const std::vector<T>& target, const std::vector<T>& items,
                                      int32_t index) {
    if (items.empty()) return target;
    if (!IndexIn(index, target.size(), true, "InsertToArray")) return target;
    std::vector<T> out(target);
    out.insert(out.begin() + index, items.begin(), items.end());
    return out;
  }

  // First occurrence by equality; the input unchanged when absent.
  template <class T>
  static std::vector<T> RemoveFromArray(const std::vector<T>& target, const T& item) {
    int32_t i = IndexOf(target, item);
    if (i < 0) return target;
    std::vector<T> out(target);
    out.erase(out.begin() + i);
    return out;
  }

  // -1 (IndexOf's not-found) gives the input unchanged; other bad indexes log and do the same.
  template <class T>
  static std::vector<T> RemoveFromArrayByIndex(const std::vector<T>& target, int32_t index) {
    if (index == -1) return target;
    if (!IndexIn(index, target.size(), false, "RemoveFromArrayByIndex")) return target;
    std::vector<T> out(target);
    out.erase(out.begin() + index);
    return out;
  }

  template <class T>
  static std::vector<T> ClearArray(const std::vector<T>&) {
    return {};
  }

  template <class T>
  static std::vector<T> ResizeArray(const std::vector<T>& target, int32_t size) {
    std::vector<T> out(target);
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return out;
  }

  template <class T>
  static std::vector<T> CopyArray(const std::vector<T>&, const std::vector<T>& orig) {
    return orig;
  }

  template <class T>
  static int32_t IndexOf(const std::vector<T>& target, const T& value) {
    auto it = std::find(target.begin(), target.end(), value);
    return it == target.end() ? -1 : static_cast<int32_t>(it - target.begin());
  }

  template <class T, class Pred>
  static T Find(const std::vector<T>& target, Pred match) {
    for (const T& v : target)
      if (match(v)) return v;
    return T{};
  }

  // cmp(a, b) < 0 puts a first (a C# comparison). Ties keep their order.
  template <class T, class Cmp>
  static void SortArray(std::vector<T>& target, Cmp cmp) {
    std::stable_sort(target.begin(), target.end(),
                     [&](const T& a, const T& b) { return cmp(a, b) < 0; });
  }

  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>& array) {
    return array.empty();
  }

  // Nullable arrays: none stays none.
  template <class T>
  static std::optional<std::vector<T>> AddToArray(const std::optional<std::vector<T>>& target, const T& item) {
    if (!target) return std::nullopt;
    return AddToArray(*target, item);
  }
  template <class T>
  static std::optional<std::vector<T>> AddToArray(const std::optional<std::vector<T>>& target,
                                                  const std::vector<T>& items) {
    if (!target) return std::nullopt;
    return AddToArray(*target, items);
  }
  template <class T>
  static std::optional<std::vector<T>> InsertToArray(const std::optional<std::vector<T>>& target, const T& item,
                                                     int32_t index) {
    if (!target) return std::nullopt;
    return InsertToArray(*target, item, index);
  }
  template <class T>
  static std::optional<std::vector<T>> RemoveFromArray(const std::optional<std::vector<T>>& target,
                                                       const T& item) {
    if (!target) return std::nullopt;
    return RemoveFromArray(*target, item);
  }
  template <class T>
  static std::optional<std::vector<T>> RemoveFromArrayByIndex(const std::optional<std::vector<T>>& target,
                                                              int32_t index) {
    if (!target) return std::nullopt;
    return RemoveFromArrayByIndex(*target, index);
  }
  template <class T>
  static bool IsNullOrEmpty(const std::optional<std::vector<T>>& array) {
    return !array || array->empty();
  }

 private:
  // endAllowed: the index may equal the length (an insert at the end).
  static bool IndexIn(int32_t index, size_t length, bool endAllowed, const char* op) {
    if (index >= 0 && (static_cast<size_t>(index) < length || (endAllowed && static_cast<size_t>(index) == length)))
      return true;
    engine::Log::Error(std::string("ArrayTool.") + op + " index out of range index=" + std::to_string(index) +
                       " length=" + std::to_string(length));
    return false;
  }
};

}  // namespace Velk::Utilites
