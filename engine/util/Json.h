#pragma once
// JSON records over field tables (nlohmann ordered_json). No shared state: safe on worker threads.
//
//   struct PlayerItem { int32_t t = 0; int32_t c = 0; };
//   FIELDS(PlayerItem, F(t), F(c));
//   std::string text = engine::json::Write(item);            // {"t":0,"c":0}  keys in declaration order
//   engine::json::Result r = engine::json::Read(item, text); // overwrites only the keys present
//   if (!r) engine::Log::Error(r.error);                     // invalid JSON is an error, never thrown
//
// Value forms: integers, unsigned and floats as numbers (a float as its shortest float digits: 0.1f
// writes 0.1), bool as true/false, text as a string, enums as their integer (reads also take a value
// name), std::vector/std::array as arrays, std::optional as null or the value, records with a field
// table and the maths types (Vector2/3/4 {"x","y"...}, Vector2Int/3Int, Quaternion, Color {"r","g","b","a"},
// Color32, Rect {"x","y","width","height"}) as objects.
// Reading: a key present replaces the field; a missing key keeps it; an unknown key is ignored; a value
// of the wrong kind (e.g. a string for an int, a number out of the field's range) leaves the field as it
// was; null reads as "" for text and [] for arrays. Arrays are replaced as a whole, nested records are
// overwritten key by key.
// More types: specialise engine::json::Codec<T> { static void Write(Json&, const T&);
//                                                 static bool Read(const Json&, T&); }  // false: wrong kind
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/util/Enum.h"
#include "engine/util/Fields.h"

namespace engine::json {

using Json = nlohmann::ordered_json;

struct Result {
  bool ok = true;
  std::string error;  // the reason when !ok

  explicit operator bool() const { return ok; }
  static Result Ok() { return {}; }
  static Result Fail(std::string reason) { return {false, std::move(reason)}; }
};

// Arrays and objects nested deeper than this are refused by Parse before anything is built, so no
// reader (or the recursive dump and compare of the library) ever walks a hostile depth.
inline constexpr int kMaxParseDepth = 512;

// Parses a whole JSON text (a UTF-8 byte-order mark is skipped). Never throws. A text nested deeper
// than `maxDepth` fails with "nested deeper than N".
Result Parse(std::string_view text, Json& out, int maxDepth = kMaxParseDepth);
// True when the arrays and objects of `text` nest deeper than `maxDepth` (strings are skipped).
bool NestsDeeperThan(std::string_view text, int maxDepth);

// While one lives on a thread, record reads on that thread note the first present key whose value has
// the wrong kind (null counts as absent), so a reader can refuse such a text instead of keeping
// defaults:   { json::StrictRead strict; rec.ReadJsonValue(j); if (!strict.ok()) fail(strict.error()); }
class StrictRead {
 public:
  StrictRead();
  ~StrictRead();
  StrictRead(const StrictRead&) = delete;
  StrictRead& operator=(const StrictRead&) = delete;
  bool ok() const;
  std::string error() const;

 private:
  std::string saved_;
  int savedCount_ = 0;
};
// Compact text by default; invalid UTF-8 in strings is written as U+FFFD. Never throws.
std::string Dump(const Json& value, int indent = -1);

template <class T>
struct Codec;

template <class T>
concept Encodable = requires(Json& j, const Json& cj, const T& v, T& m) {
  Codec<T>::Write(j, v);
  { Codec<T>::Read(cj, m) } -> std::same_as<bool>;
};

template <class T>
void WriteValue(Json& out, const T& value) {
  Codec<T>::Write(out, value);
}

template <class T>
bool ReadValue(const Json& in, T& value) {
  return Codec<T>::Read(in, value);
}

// Reads `key` of an object into `value`; false when absent or of the wrong kind.
template <class T>
bool ReadKey(const Json& obj, std::string_view key, T& value) {
  if (!obj.is_object()) return false;
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  return Codec<T>::Read(*it, value);
}

template <class T>
Json ToJson(const T& value) {
  Json j;
  Codec<T>::Write(j, value);
  return j;
}

template <class T>
std::string Write(const T& value) {
  return Dump(ToJson(value));
}

// Overwrite read of an already parsed value. A record needs a JSON object.
template <class T, class J>
  requires std::same_as<J, Json>
Result Read(T& value, const J& json) {
  if constexpr (HasFields<T>) {
    if (!json.is_object()) return Result::Fail("JSON value is not an object");
  }
  if (!Codec<T>::Read(json, value)) return Result::Fail("JSON value has the wrong type");
  return Result::Ok();
}

template <class T>
Result Read(T& value, std::string_view text) {
  Json j;
  Result r = Parse(text, j);
  if (!r) return r;
  return Read(value, j);
}

namespace detail {

// Float written through its shortest decimal digits, so 0.1f is stored (and printed) as 0.1.
double FloatToJsonDouble(float v);
bool ReadDouble(const Json& in, double& out);

// Records nested deeper than this are not read (bounds recursion on hostile input).
inline constexpr int kMaxReadDepth = 200;
int& ReadDepth();

// The strict-read state of this thread (see StrictRead): `active` > 0 while one lives.
struct StrictState {
  int active = 0;
  int count = 0;
  std::string first;
};
StrictState& Strict();
void NoteWrongKind(const char* what);

template <class T, class Tuple>
void WriteFields(Json& out, const T& obj, const Tuple& fields) {
  out = Json::object();
  std::apply([&](const auto&... f) { (WriteValue(out[f.name], obj.*(f.ptr)), ...); }, fields);
}

template <class T, class Tuple>
bool ReadFields(const Json& in, T& obj, const Tuple& fields) {
  if (!in.is_object()) return false;
  int& depth = ReadDepth();
  if (depth >= kMaxReadDepth) {
    NoteWrongKind("(nested too deep)");
    return false;
  }
  ++depth;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto it = in.find(f.name);
              if (it != in.end() && !ReadValue(*it, obj.*(f.ptr)) && !it->is_null()) NoteWrongKind(f.name);
            }(),
            ...);
      },
      fields);
  --depth;
  return true;
}

template <class T>
bool ReadInteger(const Json& in, T& out) {
  using L = std::numeric_limits<T>;
  if (in.is_number_unsigned()) {
    uint64_t v = in.get<uint64_t>();
    if (v > static_cast<uint64_t>(L::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  if (in.is_number_integer()) {
    int64_t v = in.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) return false;
    } else {
      if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return false;
    }
    out = static_cast<T>(v);
    return true;
  }
  if (in.is_number_float()) {  // truncated toward zero when it fits
    double d = std::trunc(in.get<double>());
    if (!(d >= static_cast<double>(L::min()) && d <= static_cast<double>(L::max()))) return false;
    if (d == static_cast<double>(L::max()) && L::digits > 53) return false;  // max rounds up in double
    out = static_cast<T>(d);
    return true;
  }
  return false;
}

template <class T, class M>
constexpr Field<T, M> Member(const char* name, M T::*ptr) {
  return Field<T, M>{name, ptr};
}

}  // namespace detail

// ---- codecs of the built-in kinds ----

template <>
struct Codec<bool> {
  static void Write(Json& out, bool v) { out = v; }
  static bool Read(const Json& in, bool& v) {
    if (in.is_boolean()) {
      v = in.get<bool>();
      return true;
    }
    if (in.is_number()) {  // flags kept as 0/1 elsewhere: any non-zero is true
      double d = 0;
      detail::ReadDouble(in, d);
      v = d != 0;
      return true;
    }
    return false;
  }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
  static void Write(Json& out, T v) {
    if constexpr (std::is_signed_v<T>)
      out = static_cast<int64_t>(v);
    else
      out = static_cast<uint64_t>(v);
  }
  static bool Read(const Json& in, T& v) { return detail::ReadInteger(in, v); }
};

template <>
struct Codec<float> {
  static void Write(Json& out, float v) { out = detail::FloatToJsonDouble(v); }
  static bool Read(const Json& in, float& v) {
    double d;
    if (!detail::ReadDouble(in, d)) return false;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isfinite(d) && std::fabs(d) > kMax) {
      // Texts a little above the largest float (its shortest digits) still round to it.
      if (std::fabs(d) >= std::ldexp(1.0, 128) - std::ldexp(1.0, 103)) return false;
      v = static_cast<float>(std::copysign(kMax, d));
      return true;
    }
    v = static_cast<float>(d);
    return true;
  }
};

template <>
struct Codec<double> {
  static void Write(Json& out, double v) { out = v; }
  static bool Read(const Json& in, double& v) { return detail::ReadDouble(in, v); }
};

template <>
struct Codec<std::string> {
  static void Write(Json& out, const std::string& v) { out = v; }
  static bool Read(const Json& in, std::string& v) {
    if (in.is_string()) {
      v = in.get_ref<const std::string&>();
      return true;
    }
    if (in.is_null()) {
      v.clear();
      return true;
    }
    return false;
  }
};

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  using U = std::underlying_type_t<E>;
  static void Write(Json& out, E v) { Codec<U>::Write(out, static_cast<U>(v)); }
  static bool Read(const Json& in, E& v) {
    if constexpr (NamedEnum<E>) {
      if (in.is_string()) return EnumParse(std::string_view(in.get_ref<const std::string&>()), v);
    }
    U u{};
    if (!Codec<U>::Read(in, u)) return false;
    v = static_cast<E>(u);
    return true;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Write(Json& out, const std::vector<T>& v) {
    out = Json::array();
    for (size_t i = 0; i < v.size(); ++i) {
      Json item;
      if constexpr (std::is_same_v<T, bool>)
        Codec<bool>::Write(item, static_cast<bool>(v[i]));
      else
        Codec<T>::Write(item, v[i]);
      out.push_back(std::move(item));
    }
  }
  static bool Read(const Json& in, std::vector<T>& v) {
    if (in.is_null()) {
      v.clear();
      return true;
    }
    if (!in.is_array()) return false;
    std::vector<T> items;
    items.reserve(in.size());
    for (const Json& e : in) {
      T item{};  // an element of the wrong kind stays at its default
      if (!Codec<T>::Read(e, item) && !e.is_null()) detail::NoteWrongKind("(list element)");
      items.push_back(std::move(item));
    }
    v = std::move(items);
    return true;
  }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static void Write(Json& out, const std::array<T, N>& v) {
    out = Json::array();
    for (const T& e : v) {
      Json item;
      Codec<T>::Write(item, e);
      out.push_back(std::move(item));
    }
  }
  // Reads as many elements as both hold; the rest keep their values.
  static bool Read(const Json& in, std::array<T, N>& v) {
    if (!in.is_array()) return false;
    for (size_t i = 0; i < N && i < in.size(); ++i)
      if (!Codec<T>::Read(in[i], v[i]) && !in[i].is_null()) detail::NoteWrongKind("(list element)");
    return true;
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Write(Json& out, const std::optional<T>& v) {
    if (v)
      Codec<T>::Write(out, *v);
    else
      out = nullptr;
  }
  static bool Read(const Json& in, std::optional<T>& v) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    T item = v.value_or(T{});
    if (!Codec<T>::Read(in, item)) return false;
    v = std::move(item);
    return true;
  }
};

template <class T>
  requires HasFields<T>
struct Codec<T> {
  static void Write(Json& out, const T& v) { detail::WriteFields(out, v, kFieldTable<T>); }
  static bool Read(const Json& in, T& v) { return detail::ReadFields(in, v, kFieldTable<T>); }
};

// ---- maths types ----

namespace detail {
template <class T>
struct MathFields;
template <>
struct MathFields<Vector2> {
  static constexpr auto kFields = std::make_tuple(Member("x", &Vector2::x), Member("y", &Vector2::y));
};
template <>
struct MathFields<Vector3> {
  static constexpr auto kFields =
      std::make_tuple(Member("x", &Vector3::x), Member("y", &Vector3::y), Member("z", &Vector3::z));
};
template <>
struct MathFields<Vector4> {
  static constexpr auto kFields = std::make_tuple(Member("x", &Vector4::x), Member("y", &Vector4::y),
                                                  Member("z", &Vector4::z), Member("w", &Vector4::w));
};
template <>
struct MathFields<Vector2Int> {
  static constexpr auto kFields = std::make_tuple(Member("x", &Vector2Int::x), Member("y", &Vector2Int::y));
};
template <>
struct MathFields<Vector3Int> {
  static constexpr auto kFields =
      std::make_tuple(Member("x", &Vector3Int::x), Member("y", &Vector3Int::y), Member("z", &Vector3Int::z));
};
template <>
struct MathFields<Quaternion> {
  static constexpr auto kFields = std::make_tuple(Member("x", &Quaternion::x), Member("y", &Quaternion::y),
                                                  Member("z", &Quaternion::z), Member("w", &Quaternion::w));
};
template <>
struct MathFields<Color> {
  static constexpr auto kFields = std::make_tuple(Member("r", &Color::r), Member("g", &Color::g),
                                                  Member("b", &Color::b), Member("a", &Color::a));
};
template <>
struct MathFields<Color32> {
  static constexpr auto kFields = std::make_tuple(Member("r", &Color32::r), Member("g", &Color32::g),
                                                  Member("b", &Color32::b), Member("a", &Color32::a));
};
template <>
struct MathFields<Rect> {
  static constexpr auto kFields = std::make_tuple(Member("x", &Rect::x), Member("y", &Rect::y),
                                                  Member("width", &Rect::width), Member("height", &Rect::height));
};
template <class T>
concept MathType = requires { MathFields<T>::kFields; };
}  // namespace detail

template <class T>
  requires detail::MathType<T>
struct Codec<T> {
  static void Write(Json& out, const T& v) { detail::WriteFields(out, v, detail::MathFields<T>::kFields); }
  static bool Read(const Json& in, T& v) { return detail::ReadFields(in, v, detail::MathFields<T>::kFields); }
};

}  // namespace engine::json
