#pragma once
// ComponentCast<T>(c): dynamic_cast<T*>(c) for per-frame code. dynamic_cast walks the class tree
// comparing type names; the offset from a Component to its T part is the same for every object of one
// dynamic type, so it is worked out once per type (per thread) and then only looked up.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {

template <class T>
T* ComponentCast(Component* c) {
  if (c == nullptr) return nullptr;
  struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;  // kNone: not a T
  };
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  constexpr int kSlots = 48;
  thread_local Entry table[kSlots];
  thread_local int used = 0;
  const std::type_info* type = &typeid(*c);
  for (int i = 0; i < used; ++i) {
    if (table[i].type == type) {
      if (table[i].offset == kNone) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + table[i].offset);
    }
  }
  T* t = dynamic_cast<T*>(c);
  if (used < kSlots)
    table[used++] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone};
  return t;
}

template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
