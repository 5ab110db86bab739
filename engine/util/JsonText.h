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
#include <charconv>
#include <cstring>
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

// The longest number text the writers below make (a double's shortest digits, or "null").
inline constexpr size_t kMaxNumberChars = 32;
// The same texts written at `p`, which has room for kMaxNumberChars; the end of the text.
char* WriteDouble(char* p, double v);
char* WriteFloat(char* p, float v);

// The record writer's output: the string's bytes written through a cursor. A record text is
// thousands of short keys and numbers, and growing the string one push_back at a time (a capacity
// check and a call each) cost as much as the digits. The string is grown in blocks and cut to the
// written length when the sink ends.
class Sink {
 public:
  explicit Sink(std::string& s) : s_(s), p_(s.data() + s.size()), end_(p_) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() { s_.resize(size()); }

  // Room for `n` more bytes at the cursor.
  char* Need(size_t n) {
    if (static_cast<size_t>(end_ - p_) < n) Grow(n);
    return p_;
  }
  void Advance(char* to) { p_ = to; }
  void push_back(char c) {
    Need(1);
    *p_++ = c;
  }
  void append(const char* d, size_t n) {
    std::memcpy(Need(n), d, n);
    p_ += n;
  }
  Sink& operator+=(std::string_view v) {
    append(v.data(), v.size());
    return *this;
  }
  size_t size() const { return static_cast<size_t>(p_ - s_.data()); }
  // Back to an earlier size (smaller than the current one).
  void resize(size_t n) { p_ = s_.data() + n; }

 private:
  void Grow(size_t n);
  std::string& s_;
  char* p_;
  char* end_;
};

inline void PutUInt(Sink& out, uint64_t v) {
  if (v < 10) {  // most stored numbers are small counters and flags
    out.push_back(static_cast<char>('0' + v));
    return;
  }
  char* p = out.Need(24);
  out.Advance(std::to_chars(p, p + 24, v).ptr);
}
inline void PutInt(Sink& out, int64_t v) {
  if (v >= 0) return PutUInt(out, static_cast<uint64_t>(v));
  char* p = out.Need(24);
  out.Advance(std::to_chars(p, p + 24, v).ptr);
}
void PutString(Sink& out, std::string_view s);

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

template <class T>
void Put(Sink& out, const T& value);

// The quoted, escaped key and its colon ("pt":) of each field, built once per table; every key but
// the first starts with the comma that separates it from the field before.
struct KeyText {
  static constexpr size_t kInline = 32;
  char text[kInline] = {};  // padded, so a short key is copied as one fixed-size block
  size_t len = 0;
  std::string longer;  // a key of more than kInline bytes
};

template <class Tuple>
const KeyText* KeyTexts(const Tuple& fields) {
  static const auto keys = [&] {
    std::array<KeyText, std::tuple_size_v<Tuple>> k;
    size_t i = 0;
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                std::string t = i == 0 ? "" : ",";
                AppendString(t, f.name);
                t.push_back(':');
                KeyText& key = k[i++];
                key.len = t.size();
                if (t.size() <= KeyText::kInline) std::memcpy(key.text, t.data(), t.size());
                else key.longer = std::move(t);
              }(),
              ...);
        },
        fields);
    return k;
  }();
  return keys.data();
}

inline void PutKey(Sink& out, const KeyText& key) {
  if (key.len <= KeyText::kInline) {
    char* p = out.Need(KeyText::kInline);
    std::memcpy(p, key.text, KeyText::kInline);
    out.Advance(p + key.len);
  } else {
    out += key.longer;
  }
}

template <class T, class Tuple>
void PutFields(Sink& out, const T& obj, const Tuple& fields) {
  const KeyText* key = KeyTexts(fields);
  out.push_back('{');
  std::apply([&](const auto&... f) { ((PutKey(out, *key++), Put(out, obj.*(f.ptr))), ...); }, fields);
  out.push_back('}');
}

template <class Range>
void PutArray(Sink& out, const Range& items) {
  out.push_back('[');
  bool first = true;
  for (const auto& e : items) {
    if (!first) out.push_back(',');
    first = false;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e)>, bool>)
      Put(out, static_cast<bool>(e));
    else
      Put(out, e);
  }
  out.push_back(']');
}

template <class T>
void Put(Sink& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>) PutInt(out, static_cast<int64_t>(value));
    else PutUInt(out, static_cast<uint64_t>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    out.Advance(WriteFloat(out.Need(kMaxNumberChars), value));
  } else if constexpr (std::is_same_v<T, double>) {
    out.Advance(WriteDouble(out.Need(kMaxNumberChars), value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    PutString(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    Put(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    PutArray(out, value);
  } else if constexpr (IsOptional<T>::value) {
    if (value) Put(out, *value);
    else out += "null";
  } else if constexpr (HasFields<T>) {
    // The DOM writer keeps one key per name; a repeated name would make the two texts differ.
    static_assert(engine::detail::FieldNamesUnique<T>(), "two fields share a name");
    PutFields(out, value, kFieldTable<T>);
  } else if constexpr (detail::MathType<T>) {
    PutFields(out, value, detail::MathFields<T>::kFields);
  } else {
    out += Dump(ToJson(value));
  }
}

}  // namespace text

template <class T>
void AppendText(std::string& out, const T& value) {
  text::Sink sink(out);
  text::Put(sink, value);
}

template <class T>
std::string WriteText(const T& value) {
  std::string out;
  AppendText(out, value);
  return out;
}

}  // namespace engine::json
