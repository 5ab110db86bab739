#pragma once
// The composite formatter: run-time format texts as the original platform writes them, invariant culture.
//
//   engine::Format("{0:D2}:{1:D2}", 5, 7)             -> "05:07"
//   engine::Format("{0:0.0} ms {1:0.} fps", 16.66f, 60.2f) -> "16.7 ms 60 fps"
//   engine::Format("{0}_{1:s}", "push3", dateTime)      -> "push3_2026-01-02T09:00:00"
//   engine::Format("{{{0}}}", LocType::Loc01)           -> "{Loc01}"   (enums by name, else their number)
//   engine::Format("{0} {1}", true, 2.0f)               -> "True 2"
//   engine::CountFormatPlaceholders("{0} {1} {0}")      -> 2
// Plain {n}: integers in decimal, float/double shortest round trip, bool True/False, null/empty "".
// Specifiers: D X N F E G R (numbers), custom "0.0", "#,##0.##", "0." (no point), sections "a;b;c";
// date-times: s o u d g G t T or a custom pattern (DateTime.h); alignment {0,5} / {0,-5}.
// A bad format text (unmatched brace, index beyond the arguments, invalid specifier) logs an error and
// gives the format text unchanged; TryFormatArgs reports it instead.
// Other types print through a specialisation engine::Formatter<T> { static void Append(std::string& out,
// const T& v, std::string_view spec); }, their member `std::string ToString() const`, or operator<<.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/util/DateTime.h"
#include "engine/util/Enum.h"

namespace engine {

template <class T>
struct Formatter;  // specialise to print other types

namespace detail {
template <class T>
concept HasFormatter = requires(std::string& out, const T& v, std::string_view spec) {
  Formatter<T>::Append(out, v, spec);
};
template <class T>
concept HasToStringMember = requires(const T& v) {
  { v.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasOstream = requires(std::ostream& os, const T& v) { os << v; };
void AppendStreamed(std::string& out, const std::function<void(std::ostream&)>& write);  // C locale
template <class T>
struct IsFormatOptional : std::false_type {};
template <class T>
struct IsFormatOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// One argument of a format call. Owns a copy of its value, so argument lists may be kept.
class FormatArg {
 public:
  enum class Kind : uint8_t { Null, Int, UInt, Float, Double, Bool, Char, String, Enum, Date, Custom };

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}

  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, FormatArg>)
  FormatArg(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      kind_ = Kind::Bool;
      i_ = v ? 1 : 0;
    } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> ||
                         std::is_same_v<U, char32_t> || std::is_same_v<U, wchar_t>) {
      kind_ = Kind::Char;
      u_ = static_cast<uint64_t>(static_cast<std::make_unsigned_t<U>>(v));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      kind_ = Kind::Int;
      i_ = v;
      size_ = sizeof(U);
    } else if constexpr (std::is_integral_v<U>) {
      kind_ = Kind::UInt;
      u_ = v;
      size_ = sizeof(U);
    } else if constexpr (std::is_same_v<U, float>) {
      kind_ = Kind::Float;
      f_ = v;
    } else if constexpr (std::is_floating_point_v<U>) {
      kind_ = Kind::Double;
      d_ = static_cast<double>(v);
    } else if constexpr (std::is_enum_v<U>) {
      kind_ = Kind::Enum;
      using Base = std::underlying_type_t<U>;
      if constexpr (std::is_signed_v<Base>)
        i_ = static_cast<int64_t>(v);
      else
        i_ = static_cast<int64_t>(static_cast<uint64_t>(v));
      size_ = sizeof(Base);
      if constexpr (NamedEnum<U>) name_ = EnumName(v);
    } else if constexpr (std::is_same_v<U, DateTime>) {
      kind_ = Kind::Date;
      i_ = v.Ticks();
    } else if constexpr (std::is_pointer_v<U> && std::is_convertible_v<U, const char*>) {
      if (v != nullptr) {
        kind_ = Kind::String;
        s_ = v;
      }
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      kind_ = Kind::String;
      s_ = std::string(std::string_view(v));
    } else if constexpr (detail::IsFormatOptional<U>::value) {
      if (v.has_value()) *this = FormatArg(*v);
    } else if constexpr (detail::HasFormatter<U>) {
      kind_ = Kind::Custom;
      custom_ = [v](std::string& out, std::string_view spec) { Formatter<U>::Append(out, v, spec); };
    } else if constexpr (detail::HasToStringMember<U>) {
      kind_ = Kind::Custom;
      custom_ = [v](std::string& out, std::string_view) { out += v.ToString(); };
    } else if constexpr (detail::HasOstream<U>) {
      kind_ = Kind::Custom;
      custom_ = [v](std::string& out, std::string_view) {
        detail::AppendStreamed(out, [&v](std::ostream& os) { os << v; });
      };
    } else {
      static_assert(sizeof(U) == 0, "no way to format this type: specialise engine::Formatter<T>");
    }
  }

  Kind kind() const { return kind_; }

  // Appends the value formatted by `spec`; false (and a reason) for a specifier the value rejects.
  bool AppendTo(std::string& out, std::string_view spec, std::string* error = nullptr) const;

 private:
  Kind kind_ = Kind::Null;
  uint8_t size_ = 8;  // byte width of integers and enums (hex of negatives)
  union {
    int64_t i_ = 0;
    uint64_t u_;
    float f_;
    double d_;
  };
  std::string_view name_;  // enum name (static storage); empty when undefined
  std::string s_;
  std::function<void(std::string&, std::string_view)> custom_;
};

// Formats `format` with `args`. On a bad format text logs an error and returns `format` unchanged.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);
// As FormatArgs without logging: false and the reason in `error` on a bad format text.
bool TryFormatArgs(std::string_view format, std::span<const FormatArg> args, std::string& out,
                   std::string* error = nullptr);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
  const std::array<FormatArg, sizeof...(A)> list{FormatArg(args)...};
  return FormatArgs(format, list);
}

// One value as "{0:spec}" prints it.
std::string FormatValue(const FormatArg& value, std::string_view spec = {});

// The number of distinct placeholders of a localised text: distinct texts matched by an unescaped "{"
// and a digit ("{0", "{{{0" ...), as the localisation table counts them before formatting.
int CountFormatPlaceholders(std::string_view text);

}  // namespace engine
