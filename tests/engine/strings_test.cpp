/*
 * Pins down what the string helpers return: the pieces of a split, trimmed and case-mapped text,
 * and numbers read from and written as text. The tests share no state and need no order among
 * them. The two parsing tests run a table through TryParse and check both its result and what it
 * leaves in the output variable, while the printing test fixes the exact text of ToString.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/util/Strings.h"

namespace engine {
namespace {

using Pieces = std::vector<std::string>;

TEST(StringsTest, SplitTrimAndCase) {
  EXPECT_EQ(Split("a,,b", ','), (Pieces{"a", "", "b"}));
  EXPECT_EQ(Split("", ','), (Pieces{""}));
  EXPECT_EQ(Split("a::b::", "::"), (Pieces{"a", "b", ""}));
  // Each character of the set separates by itself; the flag drops the empty pieces that the
  // brackets and the comma-space pairs would leave.
  EXPECT_EQ(SplitAny("(1, 2.5, -3)", "(, )", true), (Pieces{"1", "2.5", "-3"}));
  EXPECT_EQ(SplitAny("a,,b", ",", false), (Pieces{"a", "", "b"}));

  EXPECT_EQ(Trim("  x y\t\r\n"), "x y");
  EXPECT_EQ(Trim("\u00A0\u3000x\u2003"), "x");  // Unicode white space
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimStart("  x "), "x ");
  EXPECT_EQ(TrimEnd(" x  "), " x");
  EXPECT_EQ(Trim("\xD0\x96"), "\xD0\x96");  // a multi-byte letter is not white space

  EXPECT_EQ(AsciiToLower("ID Amount Ж"), "id amount Ж");
  EXPECT_EQ(AsciiToUpper("abc"), "ABC");
  EXPECT_TRUE(EqualsIgnoreCaseAscii("Amount", "aMOUNT"));
  EXPECT_FALSE(EqualsIgnoreCaseAscii("Amount", "Amounts"));
  // The replacement contains the search text, so the scan has to go on behind what it inserted;
  // searching that again would never end.
  EXPECT_EQ(ReplaceAll("a-b-c", "-", "+-"), "a+-b+-c");
}

TEST(StringsTest, InvariantIntegerParsing) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
    uint32_t flags;
  } cases[] = {
      {"0", true, 0, 0},           {" -12 ", true, -12, 0},     {"+7", true, 7, 0},
      {"2147483647", true, 2147483647, 0},                      {"-2147483648", true, -2147483647 - 1, 0},
      {"2147483648", false, 0, 0}, {"1.5", false, 0, 0},        {"", false, 0, 0},
      {" ", false, 0, 0},          {"-", false, 0, 0},          {"1 2", false, 0, 0},
      {"0x10", false, 0, 0},       {"--1", false, 0, 0},        {"1,000", false, 0, 0},
      {"1,000", true, 1000, kAllowThousands},                   {"12a", false, 0, 0},
  };
  for (const auto& c : cases) {
    // 99 is a marker: a failed parse must leave the output variable as it was.
    int32_t v = 99;
    EXPECT_EQ(TryParse(c.text, v, c.flags), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
  }
  uint32_t u = 0;
  // An unsigned target refuses a minus sign instead of wrapping -1 round to 4294967295.
  EXPECT_FALSE(TryParse("-1", u));
  EXPECT_TRUE(TryParse("4294967295", u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(ParseNumber<int64_t>("-9000000000"), -9000000000LL);
  EXPECT_EQ(ParseNumber<int32_t>("x"), std::nullopt);
}

TEST(StringsTest, InvariantFloatParsing) {
  const struct {
    const char* text;
    bool ok;
    double value;
    uint32_t flags;
  } cases[] = {
      {"1.5", true, 1.5, 0},      {" -0.25 ", true, -0.25, 0}, {"+2", true, 2, 0},
      {"1.5e3", true, 1500, 0},   {"1E-2", true, 0.01, 0},     {".5", true, 0.5, 0},
      {"5.", true, 5, 0},         {"1e", false, 0, 0},         {"abc", false, 0, 0},
      {"1,5", false, 0, 0},       {"inf", false, 0, 0},        {"0x1p3", false, 0, 0},
      {"", false, 0, 0},          {"1,234.5", true, 1234.5, kAllowThousands},
      {"-Infinity", true, -HUGE_VAL, 0},
  };
  for (const auto& c : cases) {
    double d = 99;
    EXPECT_EQ(TryParse(c.text, d, c.flags), c.ok) << c.text;
    EXPECT_EQ(d, c.ok ? c.value : 99) << c.text;
  }
  float f = 0;
  ASSERT_TRUE(TryParse("0.1", f));
  EXPECT_EQ(f, 0.1f);
  double nan = 0;
  ASSERT_TRUE(TryParse("NaN", nan));
  // NaN is unequal to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(nan));
}

TEST(StringsTest, InvariantNumberPrinting) {
  EXPECT_EQ(ToString(int32_t{-5}), "-5");
  EXPECT_EQ(ToString(uint32_t{4000000000u}), "4000000000");
  EXPECT_EQ(ToString(1.5f), "1.5");
  EXPECT_EQ(ToString(2.0f), "2");
  EXPECT_EQ(ToString(-60.0f), "-60");
  EXPECT_EQ(ToString(0.1), "0.1");
  EXPECT_EQ(ToString(123456789.0), "123456789");
  // Exponents carry a sign and at least two digits: -5 prints as E-05, 300 as E+300.
  EXPECT_EQ(ToString(1e-5), "1E-05");
  EXPECT_EQ(ToString(1.25e300), "1.25E+300");
}

}  // namespace
}  // namespace engine
