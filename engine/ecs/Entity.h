#pragma once
// Basic ECS vocabulary: entity ids, the exclude-list tag and component type ids. See World.h for the
// semantics of the whole framework.
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/util/TypeName.h"

namespace engine::ecs {

// An entity is an int32 id; -1 means "none". Ids are recycled after the entity has died and its
// removal has been applied to every filter (see World.h, "Entity ids").
using Entity = int32_t;
inline constexpr Entity NoEntity = -1;

// Exclude list of a filter: world.GetFilter<A, B>(Exc<C, D>{}).
template <class... T>
struct Exc {};

namespace detail {

int NextComponentTypeId();

// Process-wide dense id per component type (first use order). Worlds index their pools with it.
template <class T>
int ComponentTypeId() {
  static_assert(std::is_same_v<T, std::remove_cv_t<std::remove_reference_t<T>>>,
                "component types are plain (non-const, non-reference) types");
  static const int id = NextComponentTypeId();
  return id;
}

template <class T>
const std::string& ComponentTypeName() {
  return engine::TypeNameOf<T>();
}

}  // namespace detail
}  // namespace engine::ecs
