/*
 * Splits, trims and recases text, and converts numbers to and from it without regard to locale.
 * Parsing strips white space, sign and separators into a plain body, then from_chars must consume
 * that whole body before the caller's variable is written. Printing a float goes the other way:
 * to_chars yields the shortest scientific digits, FromScientific turns them into a Decimal, and
 * GeneralText lays it out. A Decimal built here has no leading or trailing zeros in its digits,
 * and its point counts the digits left of the decimal point, so "125" with point 1 is 1.25.
 */
#include "engine/util/Strings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/util/Decimal.h"
#include "engine/util/Unicode.h"

namespace engine {

// ---- decimal digits ----

namespace numtext {
namespace {

Decimal FromScientific(const char* first, const char* last) {
  // "-d.ddde+XX" or "de-XX" as to_chars writes it
  Decimal d;
  const char* p = first;
  if (p < last && *p == '-') {
    d.negative = true;
    ++p;
  }
  std::string digits;
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exp = 0;
  // from_chars accepts a minus but not a plus, so the plus has to be stepped over first.
  if (p < last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exp);
  size_t lead = digits.find_first_not_of('0');
  // Zero is held as empty digits with point 0; the sign survives, so negative zero stays distinct.
  if (lead == std::string::npos) return Decimal{d.negative, "", 0};
  size_t trail = digits.find_last_not_of('0');
  d.digits = digits.substr(lead, trail - lead + 1);
  // Scientific form has one digit before its point: 1.25e+02 gives "125" with point 3, and 1e-05
  // gives "1" with point -4.
  d.point = exp + 1 - static_cast<int>(lead);
  return d;
}

}  // namespace

Decimal ShortestDigits(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FromScientific(buf, r.ptr);
}

Decimal ShortestDigits(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return FromScientific(buf, r.ptr);
}

Decimal SignificantDigits(double v, int significant) {
  char buf[128];
  if (significant < 1) significant = 1;
  if (significant > 60) significant = 60;
  // The precision counts digits after the point, hence one less than asked. The cap of 60 keeps
  // digits, sign, point and exponent well inside the buffer.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
  return FromScientific(buf, r.ptr);
}

// Works on the magnitude alone, so a half moves away from zero for either sign. With "995" and
// point 1 (9.95) cut to one place, keep is 2, the 5 rounds up, both nines carry, and the result is
// "1" with point 2, which is 10.
void RoundHalfAway(Decimal& d, int fracDigits) {
  const int keep = d.point + fracDigits;  // digits before the cut
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies beyond the place after the cut, so the value is under half a unit and
  // becomes zero. A keep of 0 must go on: 0.5 cut to no places still rounds up to 1.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  size_t trail = d.digits.find_last_not_of('0');
  d.digits.resize(trail == std::string::npos ? 0 : trail + 1);
  if (d.digits.empty()) d.point = 0;
}

std::string IntegerDigits(const Decimal& d) {
  if (d.point <= 0 || d.digits.empty()) return "0";
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.point));
  // Pads up to the point when the digits end before it: "12" with point 4 gives "1200".
  s.append(d.point - s.size(), '0');
  return s;
}

// Cuts without rounding, so a caller wanting rounded output runs RoundHalfAway first. Positions
// outside the stored digits read as zero: "5" with point -1 gives "05" for two places.
std::string FractionDigits(const Decimal& d, int fracDigits) {
  std::string s;
  for (int i = 0; i < fracDigits; ++i) {
    int pos = d.point + i;
    s += (pos >= 0 && pos < static_cast<int>(d.digits.size())) ? d.digits[pos] : '0';
  }
  return s;
}

}  // namespace numtext

// ---- splitting, trimming, case ----

std::vector<std::string> Split(std::string_view text, char sep) {
  return Split(text, std::string_view(&sep, 1));
}

std::vector<std::string> Split(std::string_view text, std::string_view sep) {
  // An empty separator would match at the same position forever.
  if (sep.empty()) return {std::string(text)};
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view seps, bool removeEmpty) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs one past the last character so that the end of the text closes the final piece like a
  // separator.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || seps.find(text[i]) != std::string_view::npos) {
      if (!removeEmpty || i > start) out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

namespace {

// Length of the white-space code point starting at text[pos], or 0.
size_t WhiteAt(std::string_view text, size_t pos) {
  // Decodes on a copy of the position; an ill-formed sequence decodes to U+FFFD, which is not
  // white space, and so gives 0.
  size_t p = pos;
  char32_t cp = unicode::DecodeNext(text, p);
  return unicode::IsWhiteSpace(cp) ? p - pos : 0;
}

bool IsUtf8Lead(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

std::string_view TrimStart(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t n = WhiteAt(text, pos);
    if (n == 0) break;
    pos += n;
  }
  return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // Steps back over continuation bytes to a possible lead, at most four bytes in all. The
    // decoded white space must then end exactly at the current end, so a stray continuation byte
    // stops the trimming.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && !IsUtf8Lead(static_cast<unsigned char>(text[start]))) --start;
    if (WhiteAt(text.substr(0, end), start) != end - start) break;
    end = start;
  }
  return text.substr(0, end);
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

// Bytes above the ASCII range are left alone, so UTF-8 sequences stay intact.
std::string AsciiToLower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string AsciiToUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}


// Searches only the source text, so a replacement that contains the search text is not expanded
// again: replacing "a" by "aa" in "aa" gives "aaaa".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

// ---- number parsing ----

namespace {

bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberSpace(std::string_view s) {
  while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the sign; drops group separators when allowed. False for any stray character.
bool PrepareDigits(std::string_view text, uint32_t flags, bool allowFloat, bool& negative, std::string& body) {
  std::string_view s = TrimNumberSpace(text);
  negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  body.clear();
  bool sawDigit = false, inInteger = true;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      sawDigit = true;
      body += c;
    } else if (c == ',' && (flags & kAllowThousands) && inInteger && sawDigit) {
      // Group sizes are not checked, so "1,0,00" reads as 1000, but a comma before the first digit
      // fails.
      continue;
    } else if (allowFloat && (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      // From here on a comma is rejected. Whether points, exponents and inner signs are well
      // placed is left to from_chars.
      inInteger = false;
      body += c;
    } else {
      return false;
    }
  }
  return !body.empty();
}

template <class T>
bool ParseInteger(std::string_view text, T& out, uint32_t flags) {
  bool negative;
  std::string body;
  if (!PrepareDigits(text, flags, false, negative, body)) return false;
  if constexpr (std::is_unsigned_v<T>) {
    T v{};
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
    // The sign was split off earlier, so it is judged here: "-0" is accepted, "-5" is not.
    if (negative && v != 0) return false;
    out = v;
  } else {
    // The minus goes back before conversion because the lowest signed value has no positive
    // counterpart to negate.
    if (negative) body.insert(body.begin(), '-');
    T v{};
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
    out = v;
  }
  return true;
}

template <class T>
bool ParseFloating(std::string_view text, T& out, uint32_t flags) {
  std::string_view s = TrimNumberSpace(text);
  // Symbols of the invariant culture.
  std::string_view sym = s;
  bool symNeg = false;
  if (!sym.empty() && (sym.front() == '-' || sym.front() == '+')) {
    symNeg = sym.front() == '-';
    sym.remove_prefix(1);
  }
  // The words are tried before PrepareDigits, which would refuse their letters.
  if (EqualsIgnoreCaseAscii(sym, "Infinity")) {
    out = symNeg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (EqualsIgnoreCaseAscii(sym, "NaN")) {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  bool negative;
  std::string body;
  if (!PrepareDigits(text, flags, true, negative, body)) return false;
  // from_chars takes a minus of its own, so without this test "--5" would parse as 5.
  if (body.front() < '0' || body.front() > '9') {
    if (body.front() != '.') return false;
  }
  T v{};
  auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  // Values out of the type's range fail as well, such as "1e400" for a double.
  if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

bool TryParse(std::string_view text, int32_t& out, uint32_t flags) { return ParseInteger(text, out, flags); }
bool TryParse(std::string_view text, int64_t& out, uint32_t flags) { return ParseInteger(text, out, flags); }
bool TryParse(std::string_view text, uint32_t& out, uint32_t flags) { return ParseInteger(text, out, flags); }
bool TryParse(std::string_view text, uint64_t& out, uint32_t flags) { return ParseInteger(text, out, flags); }
bool TryParse(std::string_view text, float& out, uint32_t flags) { return ParseFloating(text, out, flags); }
bool TryParse(std::string_view text, double& out, uint32_t flags) { return ParseFloating(text, out, flags); }

// ---- number printing ----

std::string ToString(int64_t v) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run out
  // of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ToString(uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {

// General form of the shortest digits: fixed unless the exponent is large or very small.
std::string GeneralText(const numtext::Decimal& d, int precision) {
  std::string out;
  if (d.negative) out += '-';
  if (d.digits.empty()) return out + "0";
  const int n = static_cast<int>(d.digits.size());
  // As a float, 16777216 has 8 digits and point 8, so it stays fixed, while 20000000 has one digit
  // and point 8, above 7, and prints "2E+07". On the small side 0.0001 has point -3 and stays
  // fixed.
  if (d.point > std::max(n, precision) || d.point < -3) {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1, std::string::npos);
    }
    int exp = d.point - 1;
    out += exp < 0 ? "E-" : "E+";
    std::string e = ToString(static_cast<int64_t>(exp < 0 ? -exp : exp));
    if (e.size() < 2) out += '0';
    return out + e;
  }
  // Digits right of the point: "125" with point 1 needs two, while a whole number gives zero or
  // less and prints no point.
  int fracDigits = std::max(0, n - d.point);
  out += numtext::IntegerDigits(d);
  if (fracDigits > 0) {
    out += '.';
    out += numtext::FractionDigits(d, fracDigits);
  }
  return out;
}

template <class T>
std::string FloatText(T v, int precision) {
  // Non-finite values must be caught first, since to_chars writes them as words that
  // FromScientific would take for digits.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  return GeneralText(numtext::ShortestDigits(v), precision);
}

}  // namespace

std::string ToString(float v) { return FloatText(v, 7); }
std::string ToString(double v) { return FloatText(v, 15); }

}  // namespace engine
