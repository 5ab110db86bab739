#pragma once
// A calendar date and time without a time zone, as the original platform's date-time value:
// 100-ns ticks since 0001-01-01T00:00:00 in the proleptic Gregorian calendar.
//
//   engine::DateTime t(2026, 1, 2, 9, 0, 0);
//   t.ToString("s")                      -> "2026-01-02T09:00:00"   (also via Format "{0:s}")
//   t.ToString("dd/MM/yyyy HH:mm:ss")    -> "02/01/2026 09:00:00"
//   DateTime::TryParseExact("21_03_15", "yy_MM_dd", d)   -> 2021-03-15 (two-digit years: 00-49 -> 20xx)
//   DateTime::FromUnixSeconds(30).ToUnixSeconds() == 30
// Patterns: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt, '/' ':' and any other character
// literally, 'quoted' or \-escaped literals; one-letter standard forms s o u d g G t T.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  static constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;  // 1970-01-01
  static constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;   // 9999-12-31T23:59:59.9999999

  constexpr DateTime() = default;
  // Out-of-range parts log an error and give the minimum value.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

  static DateTime FromTicks(int64_t ticks);  // clamped to the valid range
  static bool TryMake(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTime& out);
  static DateTime FromUnixSeconds(int64_t seconds);
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday
  int DayOfYear() const;  // 1-based
  DateTime Date() const;  // midnight of the same day

  // Whole seconds since 1970-01-01T00:00:00, truncated toward zero.
  int64_t ToUnixSeconds() const;

  DateTime AddTicks(int64_t ticks) const { return FromTicks(ticks_ + ticks); }
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const;

  std::string ToString() const;  // "MM/dd/yyyy HH:mm:ss"
  std::string ToString(std::string_view pattern) const;

  // Exact match of the whole text against a custom pattern (see above); false leaves `out` unchanged.
  static bool TryParseExact(std::string_view text, std::string_view pattern, DateTime& out);
  // ISO forms "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.fffffff]" (or a space for T), and the invariant
  // "MM/dd/yyyy[ HH:mm:ss]".
  static bool TryParse(std::string_view text, DateTime& out);

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit constexpr DateTime(int64_t ticks, int) : ticks_(ticks) {}
  void Civil(int& year, int& month, int& day) const;

  int64_t ticks_ = 0;
};

}  // namespace engine
