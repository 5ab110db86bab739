#pragma once
// Enumerations with name tables (X-macros), for printing names and parsing exact names.
//
//   #define LOC_TYPE_VALUES(X) X(none, 0) X(Loc01, 1) X(Loc02)   // value optional: follows the previous
//   ENGINE_ENUM(LocType, int32_t, LOC_TYPE_VALUES)                // at namespace scope
//   ENGINE_ENUM_MEMBER(State, int32_t, STATE_VALUES)              // inside a class body
//
//   engine::EnumName(LocType::Loc01)        -> "Loc01"  (empty view for an undefined value)
//   engine::EnumToString(LocType(42))       -> "42"     (name, or the number when undefined)
//   engine::EnumParse("Loc01", v)           -> true     (exact name, case counts)
//   engine::EnumEntries<LocType>()          -> span of {value, name} in declaration order
//   engine::EnumLowest<LocType>()           -> the lowest defined value
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// True for enums declared through ENGINE_ENUM (their table is found by argument-dependent lookup).
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EngineEnumTable(E{}); };

template <NamedEnum E>
inline constexpr auto kEnumTable = EngineEnumTable(E{});

template <NamedEnum E>
constexpr std::span<const EnumEntry<E>> EnumEntries() {
  return std::span<const EnumEntry<E>>(kEnumTable<E>.data(), kEnumTable<E>.size());
}

// The first declared name of `v`; empty when `v` is no defined value.
template <NamedEnum E>
constexpr std::string_view EnumName(E v) {
  for (const auto& e : kEnumTable<E>)
    if (e.value == v) return e.name;
  return {};
}

template <class E>
  requires std::is_enum_v<E>
std::string EnumToString(E v) {
  if constexpr (NamedEnum<E>) {
    std::string_view n = EnumName(v);
    if (!n.empty()) return std::string(n);
  }
  using U = std::underlying_type_t<E>;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::conditional_t<std::is_signed_v<U>, int64_t, uint64_t>>(v));
  return std::string(buf, r.ptr);
}

template <NamedEnum E>
constexpr bool EnumParse(std::string_view name, E& out) {
  for (const auto& e : kEnumTable<E>)
    if (e.name == name) {
      out = e.value;
      return true;
    }
  return false;
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  E v{};
  if (EnumParse(name, v)) return v;
  return std::nullopt;
}

template <NamedEnum E>
constexpr bool EnumIsDefined(E v) {
  for (const auto& e : kEnumTable<E>)
    if (e.value == v) return true;
  return false;
}

template <NamedEnum E>
constexpr E EnumLowest() {
  E low = kEnumTable<E>[0].value;
  for (const auto& e : kEnumTable<E>)
    if (e.value < low) low = e.value;
  return low;
}

}  // namespace engine

#define ENGINE_ENUM_DECL_(name, ...) name __VA_OPT__(= __VA_ARGS__),
#define ENGINE_ENUM_ENTRY_(name, ...) ::engine::EnumEntry<EngineEnumSelf_>{EngineEnumSelf_::name, #name},
#define ENGINE_ENUM_COUNT_(name, ...) +1

#define ENGINE_ENUM_TABLE_(prefix, Name, LIST)                                                     \
  prefix constexpr std::array<::engine::EnumEntry<Name>, 0 LIST(ENGINE_ENUM_COUNT_)> EngineEnumTable( \
      Name) {                                                                                      \
    using EngineEnumSelf_ = Name;                                                                  \
    return {{LIST(ENGINE_ENUM_ENTRY_)}};                                                           \
  }

#define ENGINE_ENUM(Name, Underlying, LIST)      \
  enum class Name : Underlying { LIST(ENGINE_ENUM_DECL_) }; \
  [[maybe_unused]] ENGINE_ENUM_TABLE_(inline, Name, LIST) static_assert(true)

#define ENGINE_ENUM_MEMBER(Name, Underlying, LIST) \
  enum class Name : Underlying { LIST(ENGINE_ENUM_DECL_) }; \
  ENGINE_ENUM_TABLE_(friend, Name, LIST) static_assert(true)
