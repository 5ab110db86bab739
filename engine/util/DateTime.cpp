/*
 * Implements a date and time held as one tick count, from which every calendar part is computed on
 * demand. Values enter through TryMake, which checks the separate parts, or FromTicks, which
 * clamps, so ticks_ stays between 0 and kMaxTicks and the divisions and remainders below never
 * meet a negative number. Two helpers convert between day counts and year, month and day. ToString
 * and TryParseExact both walk a pattern run by run, where a run is one character repeated, and
 * TryParse tries a fixed list of such patterns.
 */
#include "engine/util/DateTime.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March here, so January and February belong to the year before and the
  // leap day falls at the very end of a year.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Gives the days before the month, counted from March, without a table: April is month 1 and
  // gives (153 + 2) / 5 = 31, January is month 10 and gives 1532 / 5 = 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // 0001-01-01 is day 306 after 0000-03-01
}

// The inverse of DaysFromCivil, using the same years that begin in March and the same 400-year
// eras of 146097 days.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that follows their March-based one.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Pads with zeros up to minDigits but never cuts: 5 with two digits gives "05", while 2026 with
// two digits stays "2026".
void AppendNumber(std::string& out, int64_t v, int minDigits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
  if (v < 0) out += '-';
  for (int n = static_cast<int>(r.ptr - buf); n < minDigits; ++n) out += '0';
  out.append(buf, r.ptr);
}

int RunLength(std::string_view p, size_t i) {
  size_t j = i;
  while (j < p.size() && p[j] == p[i]) ++j;
  return static_cast<int>(j - i);
}

// Returns an empty view for a letter that is no standard form, and ToString then treats that
// letter as a custom pattern, so "M" gives just the month number.
std::string_view StandardPattern(char c) {
  switch (c) {
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'd': return "MM/dd/yyyy";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    default: return {};
  }
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Leaves out untouched when a part is out of range, which TryParseExact relies on indirectly by
// passing a temporary.
bool DateTime::TryMake(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return false;
  int64_t days = DaysFromCivil(year, month, day);
  // The time of day is summed in seconds first, at most 86399, and only then scaled to ticks in 64
  // bits. For 09:00:00 that is 32400 x kTicksPerSecond.
  out.ticks_ = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
               millisecond * kTicksPerMillisecond;
  return true;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  if (!TryMake(year, month, day, hour, minute, second, millisecond, *this)) {
    Log::Error("DateTime: invalid date or time");
    ticks_ = 0;
  }
}

DateTime DateTime::FromTicks(int64_t ticks) {
  if (ticks < 0) ticks = 0;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  // The unused 0 selects the private constructor that takes raw ticks.
  return DateTime(ticks, 0);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
  constexpr int64_t kMaxSeconds = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  constexpr int64_t kMinSeconds = -kUnixEpochTicks / kTicksPerSecond;
  // Clamped before the multiplication, because a huge count of seconds would overflow when scaled
  // to ticks.
  if (seconds > kMaxSeconds) seconds = kMaxSeconds;
  if (seconds < kMinSeconds) seconds = kMinSeconds;
  return FromTicks(kUnixEpochTicks + seconds * kTicksPerSecond);
}

int64_t DateTime::ToUnixSeconds() const { return (ticks_ - kUnixEpochTicks) / kTicksPerSecond; }

DateTime DateTime::AddSeconds(double seconds) const {
  // Rounds to whole milliseconds, so adding 0.0004 seconds changes nothing.
  double t = std::round(seconds * 1000.0) * static_cast<double>(kTicksPerMillisecond);
  // Written as a negated comparison so that NaN is caught as well; it gives the minimum value. The
  // limit also leaves room for AddTicks: kMaxTicks is about 3.16e18, and with 4e18 added it still
  // fits in 64 bits.
  if (!(std::fabs(t) < 4e18)) return FromTicks(t > 0 ? kMaxTicks : 0);
  return AddTicks(static_cast<int64_t>(t));
}

DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86400.0); }

void DateTime::Civil(int& year, int& month, int& day) const { CivilFromDays(ticks_ / kTicksPerDay, year, month, day); }

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::Hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % (3600 * kTicksPerSecond) / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(ticks_ % (60 * kTicksPerSecond) / kTicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ % kTicksPerSecond / kTicksPerMillisecond); }
// The + 1 makes day 0 come out as 1, since Sunday is 0.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }  // 0001-01-01 was a Monday
int DateTime::DayOfYear() const {
  int y, m, d;
  Civil(y, m, d);
  // Subtracts the day count of 1 January of the same year, so that day itself is 1.
  return static_cast<int>(ticks_ / kTicksPerDay - DaysFromCivil(y, 1, 1)) + 1;
}
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, 0); }

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view pattern) const {
  if (pattern.empty()) pattern = "G";
  if (pattern.size() == 1) {
    std::string_view standard = StandardPattern(pattern[0]);
    if (!standard.empty()) pattern = standard;
  }
  int y, mo, d;
  Civil(y, mo, d);
  const int h = Hour(), mi = Minute(), s = Second();
  const int64_t frac = ticks_ % kTicksPerSecond;  // 7 digits
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    int n = RunLength(pattern, i);
    switch (c) {
      case 'y':
        // One or two letters print the year within its century: 2005 is "5" with "y" and "05" with
        // "yy". Longer runs print the whole year, padded to the run's length.
        if (n <= 2)
          AppendNumber(out, y % 100, n);
        else
          AppendNumber(out, y, n);
        break;
      case 'M': AppendNumber(out, mo, std::min(n, 2)); break;
      case 'd': AppendNumber(out, d, std::min(n, 2)); break;
      case 'H': AppendNumber(out, h, std::min(n, 2)); break;
      // Midnight and noon both show as 12, and 13 as 1.
      case 'h': AppendNumber(out, h % 12 == 0 ? 12 : h % 12, std::min(n, 2)); break;
      case 'm': AppendNumber(out, mi, std::min(n, 2)); break;
      case 's': AppendNumber(out, s, std::min(n, 2)); break;
      case 'f': {
        int digits = std::min(n, 7);
        int64_t v = frac;
        // Drops the digits that weren't asked for without rounding: a fraction of 1234567 with
        // "fff" loses four digits and prints 123.
        for (int k = digits; k < 7; ++k) v /= 10;
        AppendNumber(out, v, digits);
        break;
      }
      case 't': out += std::string_view(h < 12 ? "AM" : "PM").substr(0, std::min(n, 2)); break;
      case '\'':
      case '"': {
        size_t j = i + 1;
        while (j < pattern.size() && pattern[j] != c) out += pattern[j++];
        // Steps past the closing quote. The continue skips the i += n below, as i is already in
        // place. A quote that is never closed copies the rest of the pattern.
        i = j + 1;
        continue;
      }
      case '\\':
        if (i + 1 < pattern.size()) out += pattern[i + 1];
        i += 2;
        continue;
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

bool DateTime::TryParseExact(std::string_view text, std::string_view pattern, DateTime& out) {
  // Parts the pattern doesn't mention keep these values, so a pattern with only a time gives a
  // time on 0001-01-01.
  int y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0;
  int64_t frac = 0;
  size_t t = 0;
  // Reads digits greedily from position t, up to maxDigits, and fails if fewer than minDigits were
  // found. The "M" of a pattern therefore takes both digits of "12", but is also content with "3".
  auto readNumber = [&](int minDigits, int maxDigits, int& value) {
    int got = 0;
    int v = 0;
    while (got < maxDigits && t < text.size() && text[t] >= '0' && text[t] <= '9') {
      v = v * 10 + (text[t++] - '0');
      ++got;
    }
    value = v;
    return got >= minDigits;
  };
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    int n = RunLength(pattern, i);
    int v = 0;
    switch (c) {
      case 'y':
        if (n <= 2) {
          if (!readNumber(n == 1 ? 1 : 2, 2, v)) return false;
          y = v < 50 ? 2000 + v : 1900 + v;  // two-digit years end at 2049
        } else {
          if (!readNumber(n, 4, v)) return false;
          y = v;
        }
        break;
      case 'M':
        if (!readNumber(n == 1 ? 1 : 2, 2, mo)) return false;
        break;
      case 'd':
        if (!readNumber(n == 1 ? 1 : 2, 2, d)) return false;
        break;
      case 'H':
        if (!readNumber(n == 1 ? 1 : 2, 2, h)) return false;
        break;
      case 'm':
        if (!readNumber(n == 1 ? 1 : 2, 2, mi)) return false;
        break;
      case 's':
        if (!readNumber(n == 1 ? 1 : 2, 2, s)) return false;
        break;
      case 'f': {
        int digits = std::min(n, 7);
        if (!readNumber(digits, digits, v)) return false;
        frac = v;
        // Scales the digits up to ticks: "123" read by "fff" becomes 1230000.
        for (int k = digits; k < 7; ++k) frac *= 10;
        break;
      }
      case '\'':
      case '"': {
        size_t j = i + 1;
        // Pattern and text advance together, so quoted text must match character for character.
        for (; j < pattern.size() && pattern[j] != c; ++j, ++t)
          if (t >= text.size() || text[t] != pattern[j]) return false;
        i = j + 1;
        continue;
      }
      case '\\':
        if (i + 1 >= pattern.size() || t >= text.size() || text[t] != pattern[i + 1]) return false;
        ++t;
        i += 2;
        continue;
      default:
        for (int k = 0; k < n; ++k, ++t)
          if (t >= text.size() || text[t] != c) return false;
        break;
    }
    i += n;
  }
  // Text left over after the pattern is a failure, which lets TryParse tell a bare date from one
  // with a time.
  if (t != text.size()) return false;
  DateTime r;
  if (!TryMake(y, mo, d, h, mi, s, 0, r)) return false;
  // The fraction is added separately because TryMake only takes milliseconds. It is below one
  // second, so it can't carry into the next one.
  out = r.AddTicks(frac);
  return true;
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // With slashes the month comes first: "1/2/2026" is 2 January. Fractions match with exactly
  // seven or three digits.
  static constexpr std::string_view kPatterns[] = {
      "yyyy-MM-dd'T'HH:mm:ss.fffffff", "yyyy-MM-dd'T'HH:mm:ss.fff", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd HH:mm:ss.fff",
      "yyyy-MM-dd HH:mm:ss",           "yyyy-MM-dd'T'HH:mm",        "yyyy-MM-dd HH:mm",       "yyyy-MM-dd",
      "M/d/yyyy H:mm:ss",              "M/d/yyyy H:mm",             "M/d/yyyy",
  };
  for (std::string_view p : kPatterns)
    if (TryParseExact(text, p, out)) return true;
  return false;
}

}  // namespace engine
