/*
 * Checks the text formatter and the date type against fixed expected results. Well-formed formats
 * mostly run as tables through RunCases, which also demands that nothing was logged, while
 * malformed ones must log one error and come back unchanged. The small types at the top each reach
 * the formatter by a different hook: a stream operator, a ToString method or a Formatter
 * specialization. The date tests cover parts, patterns, Unix seconds and parsing, where a failed
 * parse must leave its output untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/util/DateTime.h"
#include "engine/util/Format.h"

namespace fmttest {

// Loc02 is listed without a value and Loc09 leaves a gap after it, so the name lookup is tried on
// both kinds of entry. A number outside the list, such as 42, has no name to print.
#define FMT_TEST_LOC(X) X(none, 0) X(Loc01, 1) X(Loc02) X(Loc09, 9)
ENGINE_ENUM(LocType, int32_t, FMT_TEST_LOC);

struct Streamed {
  int v = 0;
};
std::ostream& operator<<(std::ostream& os, const Streamed& s) { return os << "<" << s.v << ">"; }

struct Named {
  std::string ToString() const { return "named"; }
};

struct Money {
  int cents = 0;
};

}  // namespace fmttest

// A specialization has to be declared before anything instantiates Formatter for Money, so it
// stands above the tests, outside the fmttest namespace.
template <>
struct engine::Formatter<fmttest::Money> {
  static void Append(std::string& out, const fmttest::Money& m, std::string_view spec) {
    // The text is appended, since out may already hold earlier parts of the result. Only the exact
    // specifier "c" gives the raw count, so 1205 prints as "1205".
    out += spec == "c" ? std::to_string(m.cents) : std::to_string(m.cents / 100) + "." + std::to_string(m.cents % 100);
  }
};

namespace engine {
namespace {

using fmttest::LocType;

struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new capture for each case keeps an error logged by one format from failing the cases after
    // it.
    LogCapture log;
    EXPECT_EQ(FormatArgs(c.format, c.args), c.expected) << "format: " << c.format;
    EXPECT_TRUE(log.Errors().empty()) << "format: " << c.format;
  }
}

// Day and month differ, so day-first output (02/01/2026) can be told from month-first output
// (01/02/2026).
const DateTime kPushTime(2026, 1, 2, 9, 0, 0);

// D2 pads the digits and not the sign, so -5 gives "-05", and it never cuts, so 123 stays whole.
// The values 0.25, -1.25 and 2.5 are exact in binary, which makes them true ties that show the
// rounding rule. Doubled braces pair up from the left: "{{{0}}}" is a literal brace, a placeholder
// and a literal brace.
TEST(FormatTest, PlaceholdersAndSpecifiersOfTheGame) {
  RunCases({
      {"{0}", {5}, "5"},
      {"{0}", {-5}, "-5"},
      {"{0}", {4000000000u}, "4000000000"},
      {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"{0:D2}:{1:D2}", {5, 7}, "05:07"},
      {"{0:D2}", {123}, "123"},
      {"{0:D2}", {-5}, "-05"},
      {"{0:D2}{2}{1:D2}{3}", {1, 2, "h", "m"}, "01h02m"},
      {"{0}_{1:s}", {"push3", kPushTime}, "push3_2026-01-02T09:00:00"},
      {"SendNotification: {0} {1:s}", {"push1", DateTime(2025, 12, 31, 23, 59, 58)},
       "SendNotification: push1 2025-12-31T23:59:58"},
      {"{0:0.0} ms {1:0.} fps", {16.6666f, 60.00024f}, "16.7 ms 60 fps"},
      {"mem total: {0:0.0} mb", {12.345f}, "mem total: 12.3 mb"},
      {"{0:0.0}", {0.05f}, "0.1"},     // halves away from zero
      {"{0:0.0}", {0.25}, "0.3"},
      {"{0:0.0}", {-0.04}, "0.0"},     // no sign on a value that rounds to zero
      {"{0:0.0}", {-1.25}, "-1.3"},
      {"{0:0.0}", {7}, "7.0"},
      {"{0:0.}", {59.6f}, "60"},
      {"{0:0.}", {2.5f}, "3"},
      {"{0:0.}", {0.4f}, "0"},
      {"{{{0}}}", {7}, "{7}"},
      {"{{0}} {{}}", {}, "{0} {}"},
      {"}}{0}{{", {1}, "}1{"},
      {"{0} {1}", {true, false}, "True False"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{0}", {'x'}, "x"},
      {"{0}", {U'Ж'}, "Ж"},
      {"{0:D2}", {"ab"}, "ab"},  // texts ignore the specifier
  });
}

// The digits are the fewest that read back to the same value in the argument's own type, so a
// third takes 8 digits as a float and 16 as a double. The exponent form does not depend on size
// alone: the float 1e7 prints as "1E+07", yet 16777216, which needs all its digits, stays plain.
TEST(FormatTest, FloatsPrintTheirShortestRoundTripText) {
  RunCases({
      {"{0}", {1.5f}, "1.5"},
      {"{0}", {2.0f}, "2"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {1.0 / 3.0}, "0.3333333333333333"},
      {"{0}", {1.0f / 3.0f}, "0.33333334"},
      {"{0}", {-0.0f}, "-0"},
      {"{0}", {0.0001f}, "0.0001"},
      {"{0}", {1e-5f}, "1E-05"},
      {"{0}", {1e7f}, "1E+07"},
      {"{0}", {16777216.0f}, "16777216"},
      {"{0}", {1e20f}, "1E+20"},
      {"{0}", {1e14}, "100000000000000"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {std::numeric_limits<float>::max()}, "3.4028235E+38"},
      {"{0}", {std::nan("")}, "NaN"},
      {"{0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
  });
}

TEST(FormatTest, EnumsPrintByNameAndNullsAsEmpty) {
  RunCases({
      {"{0}", {LocType::Loc01}, "Loc01"},
      {"{0}", {LocType::Loc02}, "Loc02"},
      {"{0}", {LocType::none}, "none"},
      {"{0}", {static_cast<LocType>(42)}, "42"},
      {"{0:D}", {LocType::Loc09}, "9"},
      {"{0:D2}", {LocType::Loc01}, "01"},
      {"[{0}]", {nullptr}, "[]"},
      {"[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
      {"[{0}]", {std::string()}, "[]"},
      {"[{0}]", {std::optional<int>()}, "[]"},
      {"[{0}]", {std::optional<int>(3)}, "[3]"},
      {"[{0}]", {FormatArg()}, "[]"},
  });
}

// A negative width aligns left. X shows a negative int as 32-bit two's complement, hence eight F's
// for -1. A second section replaces the automatic minus sign, so -5 under "0;(0)" gives "(5)", and
// "#" prints nothing for zero.
TEST(FormatTest, OtherStandardAndCustomSpecifiers) {
  RunCases({
      {"{0,4}|{1,-4}|", {7, "ab"}, "   7|ab  |"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N}", {-1234.567}, "-1,234.57"},
      {"{0:F2}", {1.5f}, "1.50"},
      {"{0:F0}", {2.5}, "3"},
      {"{0:X}", {255}, "FF"},
      {"{0:x4}", {255}, "00ff"},
      {"{0:X}", {-1}, "FFFFFFFF"},
      {"{0:E2}", {12345.0}, "1.23E+004"},
      {"{0:G3}", {12345.0}, "1.23E+04"},
      {"{0:#,##0.00}", {1234.5}, "1,234.50"},
      {"{0:0.##}", {1.5}, "1.5"},
      {"{0:0.##}", {2.0}, "2"},
      {"{0:00.0}", {3.14159}, "03.1"},
      {"{0:#}", {0}, ""},
      {"{0:0%}", {0.25}, "25%"},
      {"{0:0;(0)}", {-5}, "(5)"},
      {"{0:'#'0}", {5}, "#5"},
      {"{0:dd/MM/yyyy HH:mm:ss}", {kPushTime}, "02/01/2026 09:00:00"},
      {"{0}", {kPushTime}, "01/02/2026 09:00:00"},
  });
}

// Quotes and escapes make literals in every part of a custom pattern: the section split, the
// placeholder count and the output.
TEST(FormatTest, CustomPatternLiteralsAndSections) {
  // Digits fill the placeholders around a literal: 12 under "0';'0" puts 1 before the semicolon
  // and 2 after it. With three sections the sign chooses: 4 takes the first, -3 the second and 0
  // the third.
  const struct {
    const char* spec;
    double value;
    const char* text;
  } cases[] = {
      {"0';'0", 12, "1;2"},            // a quoted ';' splits nothing
      {"0\\;0", 12, "1;2"},           // nor does an escaped one
      {"0\"#\"", 7, "7#"},             // a quoted placeholder prints as itself
      {"0 'a.b' 0", 25, "2 a.b 5"},     // a quoted point is no decimal point
      {"0.0 \\%", 0.5, "0.5 %"},        // an escaped percent does not scale
      {"0;(0);'zero'", -3, "(3)"},
      {"0;(0);'zero'", 0, "zero"},
      {"0;(0);'zero'", 4, "4"},
      {"0\\", 5, "5"},                 // a lone escape at the end is dropped
      {"0;-0\\", -5, "-5"},
  };
  // The pattern goes straight to FormatValue, so no brace parsing takes part in these results.
  for (const auto& c : cases) EXPECT_EQ(FormatValue(FormatArg(c.value), c.spec), c.text) << c.spec;
}

TEST(FormatTest, TypesPrintThroughTheirHooks) {
  EXPECT_EQ(Format("{0}", fmttest::Streamed{4}), "<4>");
  EXPECT_EQ(Format("{0}", fmttest::Named{}), "named");
  EXPECT_EQ(Format("{0} {0:c}", fmttest::Money{1205}), "12.5 1205");
  // Arguments own their values, so a list may outlive the expressions that made it.
  std::vector<FormatArg> args;
  {
    std::string temp = "temporary";
    args.emplace_back(temp);
  }
  // The string behind the argument is already destroyed here, so an argument that only pointed at
  // it would read freed memory.
  EXPECT_EQ(FormatArgs("{0}", args), "temporary");
}

TEST(FormatTest, BadFormatTextLogsAndGivesTheTextUnchanged) {
  // The cases cover unclosed and stray braces, an index past the arguments, indices that are no
  // number, and specifiers that do not suit the value's type. Case::expected plays no part,
  // because the result is compared with the format itself.
  const std::vector<Case> cases = {
      {"{0", {1}, ""},      {"a}b", {}, ""},    {"{1}", {1}, ""},       {"{a}", {1}, ""},
      {"{0:D2}", {1.5f}, ""}, {"{0:Z}", {1}, ""}, {"{0:q}", {kPushTime}, ""}, {"{-1}", {1}, ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(FormatArgs(c.format, c.args), c.format);
    // This must be an ASSERT, because the next line reads the first error and would run past an
    // empty list.
    ASSERT_EQ(log.Errors().size(), 1u) << c.format;
    EXPECT_NE(log.Errors()[0].find("Format error"), std::string::npos);
    std::string out, error;
    EXPECT_FALSE(TryFormatArgs(c.format, c.args, out, &error)) << c.format;
    EXPECT_FALSE(error.empty());
  }
}

// What is counted is distinct matched text, which ends at the digit: "{0} and {0}" gives 1, and a
// specifier after the digit changes nothing.
TEST(FormatTest, CountsDistinctPlaceholders) {
  const struct {
    const char* text;
    int count;
  } cases[] = {
      {"", 0},
      {"no placeholders", 0},
      {"{0}", 1},
      {"{0} and {0}", 1},
      {"{0} {1}", 2},
      {"{0:D2}{2}{1:D2}{3}", 4},
      {"{{0}}", 0},           // escaped
      {"{{{0}}}", 1},         // escaped braces around a placeholder
      {"{{{0}}} {0}", 2},     // distinct matched texts: "{{{0" and "{0"
      {"{{{{0}}}}", 0},
      {"{10}", 1},            // one digit counts: "{1"
      {"{ 0}", 0},
      {"a{b}", 0},
      {"{0}{1}{2}{3}{4}", 5},
      {"{\xD9\xA3}", 1},      // any decimal digit (Arabic-Indic three)
  };
  for (const auto& c : cases) EXPECT_EQ(CountFormatPlaceholders(c.text), c.count) << c.text;
}

TEST(DateTimeTest, PartsPatternsAndUnixSeconds) {
  DateTime t(2026, 1, 2, 9, 5, 7, 250);
  EXPECT_EQ(t.Year(), 2026);
  EXPECT_EQ(t.Month(), 1);
  EXPECT_EQ(t.Day(), 2);
  EXPECT_EQ(t.Hour(), 9);
  EXPECT_EQ(t.Minute(), 5);
  EXPECT_EQ(t.Second(), 7);
  EXPECT_EQ(t.Millisecond(), 250);
  EXPECT_EQ(t.DayOfWeek(), 5);  // a Friday
  EXPECT_EQ(t.ToString("s"), "2026-01-02T09:05:07");
  // The seven decimals count units of 100 nanoseconds, so 250 ms prints as 2500000.
  EXPECT_EQ(t.ToString("o"), "2026-01-02T09:05:07.2500000");
  EXPECT_EQ(t.ToString("dd/MM/yyyy HH:mm:ss"), "02/01/2026 09:05:07");
  EXPECT_EQ(t.ToString("yy_M_d h tt"), "26_1_2 9 AM");

  EXPECT_EQ(DateTime(1970, 1, 1).ToUnixSeconds(), 0);
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 30, 900).ToUnixSeconds(), 30);            // truncated
  // Half a second before the epoch is -0.5, which truncates to 0; rounding down would give -1.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), 0);         // toward zero
  EXPECT_EQ(DateTime::FromUnixSeconds(1767344400), DateTime(2026, 1, 2, 9, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Year(), 9999);

  // The capture starts only now, so the single error counted below comes from the impossible date,
  // which yields a default DateTime.
  LogCapture log;
  EXPECT_EQ(DateTime(2023, 2, 29), DateTime());
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(DateTimeTest, ParsesExactPatterns) {
  const struct {
    const char* text;
    const char* pattern;
    bool ok;
    DateTime expected;
  } cases[] = {
      {"21_03_15", "yy_MM_dd", true, DateTime(2021, 3, 15)},
      {"49_01_01", "yy_MM_dd", true, DateTime(2049, 1, 1)},
      {"50_01_01", "yy_MM_dd", true, DateTime(1950, 1, 1)},
      {"21_3_15", "yy_MM_dd", false, {}},
      {"21_13_01", "yy_MM_dd", false, {}},
      {"21_02_29", "yy_MM_dd", false, {}},
      {"21_03_15x", "yy_MM_dd", false, {}},
      {"02/01/2026 09:00:00", "dd/MM/yyyy HH:mm:ss", true, DateTime(2026, 1, 2, 9, 0, 0)},
      {"2026-01-02T09:00:00", "yyyy-MM-dd'T'HH:mm:ss", true, DateTime(2026, 1, 2, 9, 0, 0)},
  };
  for (const auto& c : cases) {
    // The preset date shows whether a failed parse wrote to its output: it must still be there
    // afterwards.
    DateTime d(2000, 1, 1);
    EXPECT_EQ(DateTime::TryParseExact(c.text, c.pattern, d), c.ok) << c.text;
    EXPECT_EQ(d, c.ok ? c.expected : DateTime(2000, 1, 1)) << c.text;
  }
  DateTime d;
  ASSERT_TRUE(DateTime::TryParseExact("21_03_15", "yy_MM_dd", d));
  // Whole days since 1970: 18628 up to 1 January 2021, plus 73 more to 15 March.
  EXPECT_EQ(d.ToUnixSeconds() / 86400, 18701);

  EXPECT_TRUE(DateTime::TryParse("2026-01-02 09:00:00", d));
  EXPECT_EQ(d, DateTime(2026, 1, 2, 9, 0, 0));
  EXPECT_TRUE(DateTime::TryParse("1/2/2026", d));
  EXPECT_EQ(d, DateTime(2026, 1, 2));
  EXPECT_FALSE(DateTime::TryParse("yesterday", d));
}

}  // namespace
}  // namespace engine
