#pragma once
// Field tables: the one reflection mechanism. A record lists its stored fields once, in declaration
// order; JSON records, CSV rows, template component fields, settings assets and graph nodes read them.
//
//   struct PlayerItem { int32_t t = 0; int32_t c = 0; };
//   FIELDS(PlayerItem, F(t), F(c));                    // namespace scope, in the record's namespace
//
//   class Secret { int32_t a = 0; FIELDS_FRIEND(Secret, F(a)); };   // inside the class: private fields
//   FIELDS(Derived, FBASE(Base), F(x));                // the base's fields first, then the own ones
//   F(a).Name("key")                                   // stored under another name (e.g. a C++ keyword)
//   F(a).Flags(n)                                      // a tag for one reader (e.g. lenient CSV cells)
//
// Use:
//   engine::ForEachField<T>([](const auto& f) { f.name; f.ptr; f.flags; decltype(f)::Type; });
//   engine::ForEachField(rec, [](const auto& f, auto& value) { ... });
//   engine::FieldCount<T>; engine::FindField<T>("name") / FindFieldIgnoreCase<T>("NAME") -> index or -1;
//   engine::VisitField<T>(index, [](const auto& f) { ... }) -> false when the index is out of range.
// A type without its own table (even if its base has one) is not HasFields: derived records must
// list their fields, so a forgotten table is a compile error rather than silently missing keys.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/util/Strings.h"

namespace engine {

template <class C, class M>
struct Field {
  using Class = C;
  using Type = M;

  const char* name;
  M C::*ptr;
  uint32_t flags = 0;

  constexpr M& Get(C& obj) const { return obj.*ptr; }
  constexpr const M& Get(const C& obj) const { return obj.*ptr; }

  constexpr Field Name(const char* n) const {
    Field f = *this;
    f.name = n;
    return f;
  }
  constexpr Field Flags(uint32_t fl) const {
    Field f = *this;
    f.flags = fl;
    return f;
  }
};

template <class C, class... Fs>
struct FieldList {
  using Class = C;
  std::tuple<Fs...> fields;
};

namespace detail {

template <class C, class M>
constexpr std::tuple<Field<C, M>> AsFieldTuple(const Field<C, M>& f) {
  return std::tuple<Field<C, M>>(f);
}
template <class... Fs>
constexpr std::tuple<Fs...> AsFieldTuple(const std::tuple<Fs...>& t) {
  return t;
}

template <class C, class... Fs>
constexpr FieldList<C, Fs...> ToFieldList(std::tuple<Fs...> t) {
  return FieldList<C, Fs...>{std::move(t)};
}

template <class C, class... Args>
constexpr auto MakeFieldList(const Args&... args) {
  return ToFieldList<C>(std::tuple_cat(AsFieldTuple(args)...));
}

template <class D, class B, class M>
constexpr Field<D, M> RebaseField(const Field<B, M>& f) {
  return Field<D, M>{f.name, static_cast<M D::*>(f.ptr), f.flags};
}

constexpr bool FieldNamesEqual(const char* a, const char* b) {
  return std::string_view(a) == std::string_view(b);
}

}  // namespace detail

// True when T has its own table (FIELDS or FIELDS_FRIEND naming T itself).
template <class T>
concept HasFields = requires(const T* p) {
  { EngineFieldTable(p) };
  requires std::is_same_v<typename decltype(EngineFieldTable(p))::Class, T>;
};

template <HasFields T>
inline constexpr auto kFieldTable = EngineFieldTable(static_cast<const T*>(nullptr)).fields;

template <HasFields T>
inline constexpr size_t FieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(kFieldTable<T>)>>;

// fn(field) for every field of T, in declaration order.
template <HasFields T, class Fn>
constexpr void ForEachField(Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, kFieldTable<T>);
}

// fn(field, member) for every field of `obj`, in declaration order (member const when obj is).
template <class T, class Fn>
  requires HasFields<std::remove_const_t<T>>
constexpr void ForEachField(T& obj, Fn&& fn) {
  std::apply([&](const auto&... f) { (fn(f, obj.*(f.ptr)), ...); }, kFieldTable<std::remove_const_t<T>>);
}

// fn(field) for the field at `index`; false when there is none.
template <HasFields T, class Fn>
constexpr bool VisitField(size_t index, Fn&& fn) {
  bool found = false;
  size_t i = 0;
  ForEachField<T>([&](const auto& f) {
    if (i++ == index) {
      found = true;
      fn(f);
    }
  });
  return found;
}

template <HasFields T>
constexpr int FindField(std::string_view name) {
  int i = 0, found = -1;
  ForEachField<T>([&](const auto& f) {
    if (found < 0 && std::string_view(f.name) == name) found = i;
    ++i;
  });
  return found;
}

// ASCII case-insensitive match (header cells name fields in any case).
template <HasFields T>
constexpr int FindFieldIgnoreCase(std::string_view name) {
  int i = 0, found = -1;
  ForEachField<T>([&](const auto& f) {
    if (found < 0 && EqualsIgnoreCaseAscii(f.name, name)) found = i;
    ++i;
  });
  return found;
}

template <HasFields T>
constexpr const char* FieldName(size_t index) {
  const char* n = nullptr;
  VisitField<T>(index, [&](const auto& f) { n = f.name; });
  return n;
}

namespace detail {

template <class B, class D>
constexpr auto BaseFields() {
  static_assert(std::is_base_of_v<B, D>, "FBASE names a class that is not a base");
  return std::apply([](const auto&... f) { return std::make_tuple(RebaseField<D>(f)...); }, kFieldTable<B>);
}

template <class T>
constexpr bool FieldNamesUnique() {
  const char* names[FieldCount<T> + 1] = {};
  size_t n = 0;
  ForEachField<T>([&](const auto& f) { names[n++] = f.name; });
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (FieldNamesEqual(names[i], names[j])) return false;
  return true;
}

}  // namespace detail
}  // namespace engine

#define F(member) ::engine::Field<EngineFieldSelf_, decltype(EngineFieldSelf_::member)>{#member, &EngineFieldSelf_::member}
#define FBASE(Base) ::engine::detail::BaseFields<Base, EngineFieldSelf_>()

#define ENGINE_FIELD_TABLE_(prefix, T, ...)                                   \
  prefix constexpr auto EngineFieldTable(const T*) {                          \
    using EngineFieldSelf_ = T;                                               \
    return ::engine::detail::MakeFieldList<EngineFieldSelf_>(__VA_ARGS__);    \
  }

#define FIELDS(T, ...)                                   \
  [[maybe_unused]] ENGINE_FIELD_TABLE_(inline, T, __VA_ARGS__) \
  static_assert(::engine::detail::FieldNamesUnique<T>(), "two fields share a name")

#define FIELDS_FRIEND(T, ...) \
  ENGINE_FIELD_TABLE_(friend, T, __VA_ARGS__) static_assert(true)
