/*
 * Lends out shared objects and takes them back, scanning a vector of entries whose flag tells
 * whether an object is out. The methods add entries only in Recycle, so the cache fills as objects
 * come back: on an empty cache Get makes A, Recycle(A) stores it as free, and the next Get returns
 * that same A, not reset.
 */
#pragma once
// Cache of recycled objects with used flags. Get() on a full cache hands out a new object
// the cache only learns about when it is recycled; shared ownership keeps both cases safe.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/log/CDebug.h"
#include "framework/pools/PoolTypeName.h"

template <class T>
class PoolCache {
 public:
  struct Entry {
    std::shared_ptr<T> item;
    bool used = false;
  };
  std::vector<Entry> _items;

  explicit PoolCache(int32_t capacity = 0) {
    if (capacity > 0) _items.reserve(capacity);
  }

  std::shared_ptr<T> Get() {
    for (auto& e : _items) {
      if (!e.used) {
        e.used = true;
        return e.item;
      }
    }
    return std::make_shared<T>();
  }

  void Recycle(const std::shared_ptr<T>& item) {
    if (!item) {
      Velk::Utilites::CDebug::Log("PoolCache Recycle item is null type=" + pooldetail::TypeName<T>());
      return;
    }
    for (auto& e : _items) {
      if (e.item == item) {
        e.used = false;
        return;
      }
    }
    _items.push_back(Entry{item, false});
  }

  // Frees the entries no matter who still holds the objects, so call it once the borrowers are
  // done: the next Get hands the same objects out again.
  void Recycle() {
    for (auto& e : _items) e.used = false;
  }

  int32_t GetPoolLength() const { return static_cast<int32_t>(_items.size()); }

  // The result is the used flag: false with an object means a free entry, false with null an index
  // out of range.
  bool GetPoolItem(int32_t index, std::shared_ptr<T>& item) const {
    if (index < 0 || index >= GetPoolLength()) {
      item = nullptr;
      return false;
    }
    item = _items[index].item;
    return _items[index].used;
  }

  // Unlike Recycle, does not add an unknown object; it only answers false.
  bool BackUsed(const std::shared_ptr<T>& item) {
    for (auto& e : _items) {
      if (e.item == item) {
        e.used = false;
        return true;
      }
    }
    return false;
  }

  bool GetNotUsed(std::shared_ptr<T>& item) {
    for (auto& e : _items) {
      if (!e.used) {
        e.used = true;
        item = e.item;
        return true;
      }
    }
    item = nullptr;
    return false;
  }
};
