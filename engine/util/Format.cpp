/*
 * Expands format texts with numbered placeholders into strings. TryFormatArgs walks the text,
 * copies literals and hands each placeholder's specifier to FormatArg::AppendTo, which branches on
 * the kind of the stored value. Numbers become a sign and magnitude or a Decimal, and the Append
 * helpers round that before writing digits, so the printed sign and exponent follow the rounded
 * value. A specifier of one letter plus digits is standard; for numbers, other non-empty ones are
 * custom patterns read by AppendCustom. Failures travel back as false plus an optional reason, and
 * only FormatArgs and FormatValue log them and choose a fallback.
 */
#include "engine/util/Format.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/util/Decimal.h"
#include "engine/util/Strings.h"
#include "engine/util/Unicode.h"

namespace engine {

namespace {

using numtext::Decimal;

// Significant digits kept before a custom pattern is applied. 16.66f widened to double is about
// 16.6599998; seven digits bring it back to 16.66 before the pattern does its own rounding.
constexpr int kFloatCustomPrecision = 7;
constexpr int kDoubleCustomPrecision = 15;

// Returns false so that callers can write `return Fail(...)`; a null `error` just drops the
// reason.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// A standard specifier: one letter and up to nine digits. precision -1 when no digits.
bool ParseStandard(std::string_view spec, char& letter, int& precision) {
  // "D2" gives letter D and precision 2, while "0.0" or "D2x" is refused, which number callers
  // take to mean a custom pattern. `letter` is written only on success, but `precision` may
  // already have changed on failure.
  if (spec.empty() || !((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= 'a' && spec[0] <= 'z'))) return false;
  // Nine digits at most keep the sum below within int: 999999999 still fits.
  if (spec.size() > 10) return false;
  precision = -1;
  if (spec.size() > 1) {
    int p = 0;
    for (char c : spec.substr(1)) {
      if (c < '0' || c > '9') return false;
      p = p * 10 + (c - '0');
    }
    precision = p;
  }
  letter = spec[0];
  return true;
}

// Builds the normalised form without going through floating point, so 64-bit values stay exact.
// 1200 becomes digits "12" with point 4; zero keeps empty digits and point 0.
Decimal IntegerDecimal(bool negative, uint64_t magnitude) {
  Decimal d;
  d.negative = negative;
  if (magnitude == 0) return d;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.digits.assign(buf, r.ptr);
  // Must be taken before the trailing zeros are cut, since it counts all integer digits of the
  // number.
  d.point = static_cast<int>(d.digits.size());
  size_t trail = d.digits.find_last_not_of('0');
  d.digits.resize(trail + 1);
  return d;
}

bool IsZero(const Decimal& d) { return d.digits.empty(); }

void AppendGrouped(std::string& out, const std::string& intDigits) {
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    out += intDigits[i];
    // A comma follows a digit when a multiple of three digits is still to come: in 1234567 that is
    // after the 1 (six left) and after the 4 (three left).
    size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
}

// F and N: fixed decimals, halves away from zero.
void AppendFixed(std::string& out, Decimal d, int decimals, bool grouped) {
  numtext::RoundHalfAway(d, decimals);
  // Tested after rounding, so -0.001 with two decimals prints "0.00" and not "-0.00".
  if (d.negative && !IsZero(d)) out += '-';
  std::string intDigits = numtext::IntegerDigits(d);
  if (grouped)
    AppendGrouped(out, intDigits);
  else
    out += intDigits;
  if (decimals > 0) {
    out += '.';
    out += numtext::FractionDigits(d, decimals);
  }
}

// `minDigits` pads the exponent with zeros and never shortens it: 5 with a minimum of 3 gives
// "E+005".
void AppendExponent(std::string& out, int exp, char e, int minDigits, bool plusSign) {
  out += e;
  if (exp < 0)
    out += '-';
  else if (plusSign)
    out += '+';
  std::string digits = ToString(static_cast<int64_t>(exp < 0 ? -exp : exp));
  for (int n = static_cast<int>(digits.size()); n < minDigits; ++n) out += '0';
  out += digits;
}

// E: d.ddddddE+ddd
void AppendScientific(std::string& out, Decimal d, int decimals, char e) {
  if (d.negative) out += '-';
  if (IsZero(d)) {
    out += '0';
    if (decimals > 0) out += '.' + std::string(decimals, '0');
    AppendExponent(out, 0, e, 3, true);
    return;
  }
  // The value is 0.d1d2... * 10^point, so one digit before the point means an exponent one lower:
  // 1234.5 has point 4 and prints with exponent 3.
  int exp = d.point - 1;
  d.point = 1;  // work on the mantissa
  numtext::RoundHalfAway(d, decimals);
  // Rounding can carry into a new leading digit, which moves the point; the exponent takes over
  // that step so that one integer digit remains.
  if (d.point == 2) {  // 9.99 rounded up to 10
    d.point = 1;
    ++exp;
  }
  out += d.digits.empty() ? '0' : d.digits[0];
  if (decimals > 0) {
    out += '.';
    out += numtext::FractionDigits(d, decimals);
  }
  AppendExponent(out, exp, e, 3, true);
}

// G with a precision: that many significant digits, scientific beyond it.
void AppendGeneral(std::string& out, Decimal d, int precision, char e) {
  // Turns significant digits into decimal places. 1234.5 has point 4, so precision 2 asks for -2
  // places, which rounds to hundreds and later prints "1.2E+03".
  numtext::RoundHalfAway(d, precision - d.point);
  if (d.negative && !IsZero(d)) out += '-';
  if (IsZero(d)) {
    out += '0';
    return;
  }
  const int n = static_cast<int>(d.digits.size());
  // Point -3 is the smallest still written out: 0.0001 stays "0.0001", while 0.00001 has point -4
  // and becomes "1E-05". `d.point` is read after rounding, so a carry counts too.
  if (d.point > precision || d.point < -3) {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1, std::string::npos);
    }
    AppendExponent(out, d.point - 1, e, 2, true);
    return;
  }
  out += numtext::IntegerDigits(d);
  // Digits left of the point are taken off, and a negative point adds leading zeros: 0.005 is "5"
  // with point -2, so three places. Zero or less means a whole number and no point.
  int frac = n - d.point;
  if (frac > 0) {
    out += '.';
    out += numtext::FractionDigits(d, frac);
  }
}

// Walks a custom pattern: `literal(c)` for each character that is quoted ('...', "...") or escaped
// (\x), `special(c, i)` for each other one at its index. Quote marks and the escape itself are neither.
template <class Literal, class Special>
void ScanPattern(std::string_view pattern, Literal&& literal, Special&& special) {
  // Holds the mark that opened the quote, so the other mark and a backslash inside it are plain
  // literals. An unclosed quote runs to the end of the pattern, and a lone backslash at the end is
  // dropped.
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        literal(c);
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      if (i + 1 < pattern.size()) literal(pattern[++i]);
    } else {
      special(c, i);
    }
  }
}

// Custom numeric patterns: 0 # . , % and literals ('...', "...", \x), sections "pos;neg;zero".
void AppendCustom(std::string& out, Decimal d, std::string_view spec) {
  // Split into sections at unquoted ';'.
  std::string_view sections[3];
  int count = 0;
  {
    size_t start = 0;
    auto add = [&](size_t end) {
      // Sections after the third are ignored, but `start` still moves on.
      if (count < 3) sections[count++] = spec.substr(start, end - start);
      start = end + 1;
    };
    ScanPattern(spec, [](char) {}, [&](char c, size_t i) {
      if (c == ';') add(i);
    });
    add(spec.size());
  }
  std::string_view section = sections[0];
  bool useSign = true;
  // A negative section supplies its own sign text, so -5 with "0;(0)" prints "(5)". If it is
  // empty, the first section is used with a minus.
  if (d.negative && count >= 2 && !sections[1].empty()) {
    section = sections[1];
    useSign = false;
  }

  // Analyse the section.
  int intPlaces = 0, fracPlaces = 0, firstIntZero = -1, lastFracZero = -1, percent = 0, scale = 0;
  bool seenPoint = false, grouping = false;
  {
    int trailingCommas = 0;  // commas after the last integer placeholder
    ScanPattern(section, [](char) {}, [&](char c, size_t) {
      switch (c) {
        case '0':
        case '#':
          if (seenPoint) {
            if (c == '0') lastFracZero = fracPlaces;
            ++fracPlaces;
          } else {
            if (trailingCommas > 0) grouping = true;  // a comma between placeholders groups
            trailingCommas = 0;
            if (c == '0' && firstIntZero < 0) firstIntZero = intPlaces;
            ++intPlaces;
          }
          break;
        case ',':
          if (!seenPoint && intPlaces > 0) ++trailingCommas;
          break;
        case '.':
          if (!seenPoint) {
            seenPoint = true;
            scale = trailingCommas;  // commas just left of the point divide by 1000 each
          }
          break;
        case '%': ++percent; break;
        default: break;
      }
    });
    // Without a point, commas after the last integer placeholder scale as well: "0,," shows
    // 1234567 as 1.
    if (!seenPoint) scale = trailingCommas;
  }
  // Scaling only moves the point, so no digits are lost: 0.25 with "0%" goes from point 0 to 2 and
  // gives 25. Zero has no digits to move.
  if (!IsZero(d)) d.point += 2 * percent - 3 * scale;
  numtext::RoundHalfAway(d, fracPlaces);
  // Checked after scaling and rounding, so a value that merely rounds to zero also takes the zero
  // section. The recursive call gets one section without an unquoted ';', so it cannot recurse
  // again.
  if (IsZero(d) && count >= 3 && !sections[2].empty()) {
    section = sections[2];
    return AppendCustom(out, Decimal{}, section);
  }

  // Each integer placeholder from the first '0' rightwards demands a digit: "#00" gives 3 - 1 = 2,
  // so 5 prints as "05".
  const int minInt = firstIntZero < 0 ? 0 : intPlaces - firstIntZero;
  const int minFrac = lastFracZero + 1;
  // Below one there are no integer digits at all unless a '0' asks for them, so "#.##" prints 0.5
  // as ".5".
  std::string intDigits = d.point > 0 ? numtext::IntegerDigits(d) : std::string();
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  // Starts from the full number of places, then drops trailing zeros back to the last '0'
  // placeholder: "0.0##" turns 1.500 into "1.5".
  std::string fracDigits = numtext::FractionDigits(d, fracPlaces);
  while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0') fracDigits.pop_back();

  if (useSign && d.negative && !IsZero(d)) out += '-';

  const int nInt = static_cast<int>(intDigits.size());
  int intIndex = 0, fracIndex = 0, emitted = 0;
  bool pointDone = false;
  auto emitInt = [&](int upTo) {  // emit intDigits[emitted, upTo)
    for (; emitted < upTo; ++emitted) {
      out += intDigits[emitted];
      int left = nInt - emitted - 1;
      if (grouping && left > 0 && left % 3 == 0) out += ',';
    }
  };
  ScanPattern(section, [&](char c) { out += c; }, [&](char c, size_t) {
    switch (c) {
      case '0':
      case '#':
        if (!pointDone) {
          // Placeholder k of intPlaces shows digit k - (intPlaces - nInt); the first shows any excess.
          int k = intIndex++;
          int digit = k - (intPlaces - nInt);
          // With 12345 and "00-00", the first placeholder writes "12" and the second "3", giving
          // "123-45". With too few digits the index is negative and the placeholder writes
          // nothing.
          if (k == 0 && nInt > intPlaces) digit = nInt - intPlaces;
          if (digit >= 0) emitInt(digit + 1);
        } else {
          if (fracIndex < static_cast<int>(fracDigits.size())) out += fracDigits[fracIndex];
          ++fracIndex;
        }
        break;
      case '.':
        if (!pointDone) {
          // Writes integer digits not yet shown before the point, as for ".00", which has no
          // integer placeholder: 12.5 gives "12.50".
          emitInt(nInt);
          pointDone = true;
          // The point appears only when a fraction digit follows, so "0." and "0.##" print 2 as
          // "2".
          if (!fracDigits.empty()) out += '.';
        }
        break;
      case ',': break;
      default: out += c; break;
    }
  });
  if (!pointDone) emitInt(nInt);
}

// Sign and magnitude come separately so that the lowest int64_t fits. `size` is the value's width
// in bytes and matters only for hexadecimal.
bool AppendInteger(std::string& out, bool negative, uint64_t magnitude, int size, std::string_view spec,
                   std::string* error) {
  if (spec.empty()) {
    if (negative) out += '-';
    out += ToString(magnitude);
    return true;
  }
  char letter;
  int precision;
  if (!ParseStandard(spec, letter, precision)) {
    AppendCustom(out, IntegerDecimal(negative, magnitude), spec);
    return true;
  }
  switch (letter) {
    case 'D':
    case 'd': {
      if (negative) out += '-';
      std::string digits = ToString(magnitude);
      // Padding counts digits and not the sign: -5 with D3 prints "-005".
      if (precision > static_cast<int>(digits.size())) out.append(precision - digits.size(), '0');
      out += digits;
      return true;
    }
    case 'X':
    case 'x': {
      uint64_t bits = negative ? (~magnitude + 1) : magnitude;  // two's complement of the value
      // Cuts the 64-bit pattern to the value's own width, so a one-byte -1 prints "FF". Eight
      // bytes skip this because shifting a 64-bit value by 64 is undefined.
      if (size < 8) bits &= (uint64_t{1} << (size * 8)) - 1;
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
      std::string digits(buf, r.ptr);
      if (letter == 'X')
        for (char& c : digits)
          if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
      if (precision > static_cast<int>(digits.size())) out.append(precision - digits.size(), '0');
      out += digits;
      return true;
    }
    case 'N':
    case 'n': AppendFixed(out, IntegerDecimal(negative, magnitude), precision < 0 ? 2 : precision, true); return true;
    case 'F':
    case 'f': AppendFixed(out, IntegerDecimal(negative, magnitude), precision < 0 ? 2 : precision, false); return true;
    case 'E':
    case 'e': AppendScientific(out, IntegerDecimal(negative, magnitude), precision < 0 ? 6 : precision, letter); return true;
    case 'G':
    case 'g':
      if (precision <= 0) {
        if (negative) out += '-';
        out += ToString(magnitude);
      } else {
        AppendGeneral(out, IntegerDecimal(negative, magnitude), precision, letter == 'G' ? 'E' : 'e');
      }
      return true;
    case 'R':
    case 'r':
      if (negative) out += '-';
      out += ToString(magnitude);
      return true;
    default: return Fail(error, "invalid format specifier \"" + std::string(spec) + "\"");
  }
}

template <class T>
bool AppendFloating(std::string& out, T v, std::string_view spec, std::string* error) {
  const bool isFloat = std::is_same_v<T, float>;
  // NaN and infinities return before the specifier is looked at, because the digit functions below
  // take finite values only.
  if (std::isnan(v)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-Infinity" : "Infinity";
    return true;
  }
  if (spec.empty()) {
    out += ToString(v);
    return true;
  }
  char letter;
  int precision;
  if (!ParseStandard(spec, letter, precision)) {
    // Custom patterns round twice, first to the fixed significant digits and then to the pattern's
    // places.
    AppendCustom(out, numtext::SignificantDigits(static_cast<double>(v), isFloat ? kFloatCustomPrecision : kDoubleCustomPrecision),
                 spec);
    return true;
  }
  switch (letter) {
    case 'N':
    // The standard letters round the shortest round-trip digits, not the exact binary value: 2.675
    // with F2 gives "2.68", although the stored double lies slightly below 2.675.
    case 'n': AppendFixed(out, numtext::ShortestDigits(v), precision < 0 ? 2 : precision, true); return true;
    case 'F':
    case 'f': AppendFixed(out, numtext::ShortestDigits(v), precision < 0 ? 2 : precision, false); return true;
    case 'E':
    case 'e': AppendScientific(out, numtext::ShortestDigits(v), precision < 0 ? 6 : precision, letter); return true;
    case 'G':
    case 'g':
      if (precision <= 0)
        out += ToString(v);
      else
        AppendGeneral(out, numtext::ShortestDigits(v), precision, letter == 'G' ? 'E' : 'e');
      return true;
    case 'R':
    case 'r': out += ToString(v); return true;
    default: return Fail(error, "invalid format specifier \"" + std::string(spec) + "\" for a floating-point value");
  }
}

// Negates in unsigned arithmetic, so the lowest int64_t gives 2^63 without signed overflow.
uint64_t Magnitude(int64_t v) { return v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v); }

// False past the end, so callers can test a position without a bounds check of their own.
bool IsDigitAt(std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

}  // namespace

namespace detail {
void AppendStreamed(std::string& out, const std::function<void(std::ostream&)>& write) {
  std::ostringstream os;
  // Keeps a changed global locale from altering decimal points or digit grouping.
  os.imbue(std::locale::classic());
  write(os);
  out += os.str();
}
}  // namespace detail

// Each case reads the union member that the constructor set for that kind, so a new kind must be
// added in both places. Null, Bool, Char and String ignore the specifier.
bool FormatArg::AppendTo(std::string& out, std::string_view spec, std::string* error) const {
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: out += i_ ? "True" : "False"; return true;
    case Kind::Char: unicode::AppendUtf8(out, static_cast<char32_t>(u_)); return true;
    case Kind::String: out += s_; return true;
    case Kind::Int: return AppendInteger(out, i_ < 0, Magnitude(i_), size_, spec, error);
    case Kind::UInt: return AppendInteger(out, false, u_, size_, spec, error);
    case Kind::Float: return AppendFloating(out, f_, spec, error);
    case Kind::Double: return AppendFloating(out, d_, spec, error);
    case Kind::Enum: {
      // G is preset so that an empty specifier prints the name. Enumerations take no custom
      // patterns, hence the failure when parsing fails.
      char letter = 'G';
      int precision = -1;
      if (!spec.empty() && !ParseStandard(spec, letter, precision))
        return Fail(error, "invalid format specifier \"" + std::string(spec) + "\" for an enumeration");
      switch (letter) {
        case 'G':
        case 'g':
        case 'F':
        case 'f':
          if (!name_.empty()) {
            out += name_;
            return true;
          }
          // An undefined value has no name and prints as a plain number; the empty specifier keeps
          // G or F from reaching the number rules.
          return AppendInteger(out, i_ < 0, Magnitude(i_), size_, {}, error);
        case 'D':
        case 'd':
        case 'X':
        case 'x':
          return AppendInteger(out, i_ < 0, Magnitude(i_), size_,
                               spec, error);
        default: return Fail(error, "invalid format specifier \"" + std::string(spec) + "\" for an enumeration");
      }
    }
    case Kind::Date: {
      // Only single-character specifiers are checked here; empty and longer ones go straight to
      // DateTime.
      if (spec.size() == 1 && std::string_view("soOudgGtT").find(spec[0]) == std::string_view::npos)
        return Fail(error, "invalid format specifier \"" + std::string(spec) + "\" for a date");
      out += DateTime::FromTicks(i_).ToString(spec);
      return true;
    }
    case Kind::Custom: custom_(out, spec); return true;
  }
  return true;
}

// `out` is cleared first, so it must not own the memory behind `format`. After a failure it holds
// the text produced so far.
bool TryFormatArgs(std::string_view format, std::span<const FormatArg> args, std::string& out, std::string* error) {
  out.clear();
  out.reserve(format.size() + 16 * args.size());
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return Fail(error, "unmatched '}' at " + std::to_string(i));
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Doubled braces are taken before placeholders, so "{{{0}}}" reads as '{', the argument, '}'.
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // {index[,alignment][:spec]}
    const size_t itemStart = i++;
    if (!IsDigitAt(format, i)) return Fail(error, "bad placeholder at " + std::to_string(itemStart));
    size_t index = 0;
    while (IsDigitAt(format, i)) {
      index = index * 10 + static_cast<size_t>(format[i++] - '0');
      // Checked at each digit, so a long run of digits cannot overflow the index; the width below
      // is bounded the same way.
      if (index >= 1000000) return Fail(error, "bad placeholder at " + std::to_string(itemStart));
    }
    while (i < n && format[i] == ' ') ++i;
    int width = 0;
    bool leftAlign = false;
    if (i < n && format[i] == ',') {
      ++i;
      while (i < n && format[i] == ' ') ++i;
      if (i < n && format[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!IsDigitAt(format, i)) return Fail(error, "bad alignment at " + std::to_string(itemStart));
      while (IsDigitAt(format, i)) {
        width = width * 10 + (format[i++] - '0');
        if (width >= 1000000) return Fail(error, "bad alignment at " + std::to_string(itemStart));
      }
      while (i < n && format[i] == ' ') ++i;
    }
    std::string_view spec;
    if (i < n && format[i] == ':') {
      size_t specStart = ++i;
      // The specifier ends at the first '}', so it cannot contain braces, not even doubled or
      // quoted ones.
      while (i < n && format[i] != '}') {
        if (format[i] == '{') return Fail(error, "bad placeholder at " + std::to_string(itemStart));
        ++i;
      }
      spec = format.substr(specStart, i - specStart);
    }
    if (i >= n || format[i] != '}') return Fail(error, "unclosed placeholder at " + std::to_string(itemStart));
    ++i;
    if (index >= args.size())
      return Fail(error, "index " + std::to_string(index) + " beyond the " + std::to_string(args.size()) + " arguments");
    if (width == 0) {
      if (!args[index].AppendTo(out, spec, error)) return false;
    } else {
      std::string value;
      if (!args[index].AppendTo(value, spec, error)) return false;
      // Width counts code points, not bytes: a two-byte "é" in {0,3} gets two spaces.
      size_t len = unicode::CountCodePoints(value);
      // Compared before subtracting because the types are unsigned; a value wider than the field
      // is kept whole.
      size_t pad = static_cast<size_t>(width) > len ? width - len : 0;
      if (!leftAlign) out.append(pad, ' ');
      out += value;
      if (leftAlign) out.append(pad, ' ');
    }
  }
  return true;
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out, error;
  if (TryFormatArgs(format, args, out, &error)) return out;
  Log::Error("Format error: " + error + " in \"" + std::string(format) + "\"");
  return std::string(format);
}

std::string FormatValue(const FormatArg& value, std::string_view spec) {
  std::string out, error;
  if (value.AppendTo(out, spec, &error)) return out;
  Log::Error("Format error: " + error);
  out.clear();
  // Needs no check, since AppendTo accepts an empty specifier for each kind.
  value.AppendTo(out, {});
  return out;
}

int CountFormatPlaceholders(std::string_view text) {
  // Matches of: not after '{', pairs of "{{" taken greedily, then '{' and one decimal digit.
  std::set<std::string_view> distinct;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // A brace right after another cannot start a match, so the second half of "{{0}" is not
    // counted as a placeholder.
    if (text[i] != '{' || (i > 0 && text[i - 1] == '{')) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j + 1 < n && text[j] == '{' && text[j + 1] == '{') j += 2;
    if (j < n && text[j] == '{' && j + 1 < n) {
      size_t p = j + 1;
      char32_t cp = unicode::DecodeNext(text, p);
      if (unicode::IsDigit(cp)) {
        // The key runs from the first brace through one digit: "{0}" and "{0:D2}" count once, and
        // so do "{1}" and "{10}", while "{0" and "{{{0" differ. The set's views point into `text`,
        // which outlives them here.
        distinct.insert(text.substr(i, p - i));
        i = p;
        continue;
      }
    }
    ++i;
  }
  return static_cast<int>(distinct.size());
}

}  // namespace engine
