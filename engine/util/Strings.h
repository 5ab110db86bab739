#pragma once
// Small string helpers with invariant (C locale) number parsing and printing.
//
//   engine::Split("a,,b", ',')                 -> {"a", "", "b"}   (empty pieces kept)
//   engine::SplitAny("(1, 2)", "(, )", true)   -> {"1", "2"}       (any of the chars; empties dropped)
//   engine::Trim("  x\t")                      -> "x"   (Unicode white space, UTF-8 aware)
//   engine::AsciiToLower("ID") / EqualsIgnoreCaseAscii("Id", "iD")
//   engine::TryParse(" -12 ", i)               -> true  (ints: white space, sign, digits)
//   engine::TryParse("1.5e3", f)               -> true  (floats: sign, point, exponent)
//   engine::TryParse("1,000.5", d, engine::kAllowThousands) -> true
//   engine::ToString(1.5f) -> "1.5", ToString(2.0f) -> "2", ToString(1e-5) -> "1E-05" (shortest round trip)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

std::vector<std::string> Split(std::string_view text, char sep);
std::vector<std::string> Split(std::string_view text, std::string_view sep);  // a separator text
std::vector<std::string> SplitAny(std::string_view text, std::string_view seps, bool removeEmpty);

std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

std::string AsciiToLower(std::string_view text);
std::string AsciiToUpper(std::string_view text);
constexpr char AsciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

enum NumberParseFlags : uint32_t {
  kNumberDefault = 0,
  kAllowThousands = 1,  // "," group separators in the integer part
};

// Invariant parse of the whole text (surrounding white space allowed). False leaves `out` unchanged.
bool TryParse(std::string_view text, int32_t& out, uint32_t flags = kNumberDefault);
bool TryParse(std::string_view text, int64_t& out, uint32_t flags = kNumberDefault);
bool TryParse(std::string_view text, uint32_t& out, uint32_t flags = kNumberDefault);
bool TryParse(std::string_view text, uint64_t& out, uint32_t flags = kNumberDefault);
bool TryParse(std::string_view text, float& out, uint32_t flags = kNumberDefault);
bool TryParse(std::string_view text, double& out, uint32_t flags = kNumberDefault);

template <class T>
std::optional<T> ParseNumber(std::string_view text, uint32_t flags = kNumberDefault) {
  T v{};
  if (TryParse(text, v, flags)) return v;
  return std::nullopt;
}

// Invariant printing as the original platform's plain ToString(): integers in decimal; floats as the
// shortest text that reads back to the same value; scientific ("1E+20", "1E-05") when the integer part
// would need more places than max(the digits, 7 for float / 15 for double), or below 0.0001;
// "NaN", "Infinity", "-Infinity".
std::string ToString(int64_t v);
std::string ToString(uint64_t v);
std::string ToString(float v);
std::string ToString(double v);
inline std::string ToString(int32_t v) { return ToString(static_cast<int64_t>(v)); }
inline std::string ToString(uint32_t v) { return ToString(static_cast<uint64_t>(v)); }

}  // namespace engine
