#pragma once
// JSON text streamed straight into a string: the same bytes as Write/Dump give through the DOM (compact,
// keys in declaration order, numbers and escapes as Dump prints them), without building the DOM. The
// save path writes its records this way; Write stays the reference the tests compare against.
//
//   std::string out;                       // reused between calls: clear() keeps the capacity
//   engine::json::AppendText(out, record); // appends {"pt":30,"c":1234,"l":0}
//
// Kinds: those of Json.h. A type written by a Codec of its own (not one of Json.h's kinds) goes
// through that Codec and Dump, so the text is the same either way.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/util/Json.h"

namespace engine::json {

namespace text {
void AppendInt(std::string& out, int64_t v);
void AppendUInt(std::string& out, uint64_t v);
// Shortest round-trip digits as Dump prints a double ("0.1", "5.0", "1e+20"); NaN and infinities as null.
void AppendDouble(std::string& out, double v);
// A float as its Codec stores it (its shortest float digits, read back as a double).
void AppendFloat(std::string& out, float v);
// Quoted and escaped as Dump escapes (UTF-8 kept as it is; ill-formed UTF-8 replaced as Dump replaces it).
void AppendString(std::string& out, std::string_view s);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace text

template <class T>
void AppendText(std::string& out, const T& value);

namespace text {

// The quoted, escaped key and its colon ("pt":) of each field, built once per table.
template <class Tuple>
const std::string* KeyTexts(const Tuple& fields) {
  static const auto keys = [&] {
    std::array<std::string, std::tuple_size_v<Tuple>> k;
    size_t i = 0;
    std::apply([&](const auto&... f) { ((AppendString(k[i], f.name), k[i++].push_back(':')), ...); }, fields);
    return k;
  }();
  return keys.data();
}

template <class T, class Tuple>
void AppendFields(std::string& out, const T& obj, const Tuple& fields) {
  const std::string* const first = KeyTexts(fields);
  const std::string* key = first;
  out.push_back('{');
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              if (key != first) out.push_back(',');
              out += *key++;
              AppendText(out, obj.*(f.ptr));
            }(),
            ...);
      },
      fields);
  out.push_back('}');
}

template <class Range>
void AppendArray(std::string& out, const Range& items) {
  out.push_back('[');
  bool first = true;
  for (const auto& e : items) {
    if (!first) out.push_back(',');
    first = false;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e)>, bool>)
      AppendText(out, static_cast<bool>(e));
    else
      AppendText(out, e);
  }
  out.push_back(']');
}

}  // namespace text

template <class T>
void AppendText(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) text::AppendInt(out, static_cast<int64_t>(value));
    else text::AppendUInt(out, static_cast<uint64_t>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    text::AppendFloat(out, value);
  } else if constexpr (std::is_same_v<T, double>) {
    text::AppendDouble(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    text::AppendString(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    AppendText(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (text::IsVector<T>::value || text::IsStdArray<T>::value) {
    text::AppendArray(out, value);
  } else if constexpr (text::IsOptional<T>::value) {
    if (value) AppendText(out, *value);
    else out += "null";
  } else if constexpr (HasFields<T>) {
    // The DOM writer keeps one key per name; a repeated name would make the two texts differ.
    static_assert(engine::detail::FieldNamesUnique<T>(), "two fields share a name");
    text::AppendFields(out, value, kFieldTable<T>);
  } else if constexpr (detail::MathType<T>) {
    text::AppendFields(out, value, detail::MathFields<T>::kFields);
  } else {
    out += Dump(ToJson(value));
  }
}

template <class T>
std::string WriteText(const T& value) {
  std::string out;
  AppendText(out, value);
  return out;
}

}  // namespace engine::json
