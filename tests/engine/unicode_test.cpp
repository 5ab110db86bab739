/*
 * Compares the UTF-8 codec, the invariant case mappings and the category lookup with literal
 * inputs and expected results. Malformed bytes are part of the contract: decoding replaces them
 * with U+FFFD, while case mapping copies them through unchanged. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/util/Unicode.h"

namespace engine::unicode {
namespace {

TEST(UnicodeTest, DecodesAndEncodesUtf8) {
  const std::string text = "aЖ€😀";
  EXPECT_EQ(Decode(text), U"aЖ€😀");
  EXPECT_EQ(Encode(U"aЖ€😀"), text);
  // One, two, three and four bytes in turn: 10 bytes, but 4 code points.
  EXPECT_EQ(CountCodePoints(text), 4u);
  EXPECT_TRUE(IsValidUtf8(text));
  // These bytes decode to the same code point that marks bad input, so validity cannot be read off
  // the decoded text.
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // a real replacement character

  // Ill-formed input: each maximal bad prefix becomes one U+FFFD, and decoding always moves on.
  const struct {
    const char* bytes;
    std::u32string decoded;
  } bad[] = {
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong lead
      {"\xE2\x82", U"\uFFFD"},                  // truncated
      {"\xE2\x82x", U"\uFFFDx"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80z", U"\uFFFDz"},                    // stray continuation
      {"\xFF", U"\uFFFD"},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(Decode(c.bytes), c.decoded) << c.bytes;
    EXPECT_FALSE(IsValidUtf8(c.bytes));
  }
  std::string out;
  // Neither a surrogate nor a value above U+10FFFF has a UTF-8 form, so each is written as U+FFFD.
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\uFFFD\uFFFD");
}

TEST(UnicodeTest, InvariantCaseMapping) {
  const struct {
    // The last case splits its literal because a hex escape takes every hex digit that follows,
    // and \xFFb would be read as one escape.
    const char* text;
    const char* upper;
  } cases[] = {
      {"hello, World 1!", "HELLO, WORLD 1!"},
      {"привет, мир", "ПРИВЕТ, МИР"},
      {"ёлка їжак ґ ў", "ЁЛКА ЇЖАК Ґ Ў"},
      {"удалить", "УДАЛИТЬ"},
      {"àéîõü ÿ þ", "ÀÉÎÕÜ Ÿ Þ"},
      {"ąčęėįšųūž ł ő", "ĄČĘĖĮŠŲŪŽ Ł Ő"},
      {"ı ſ µ", "I S Μ"},
      {"straße", "STRAßE"},  // one-to-one mappings only
      {"ǆ ǅ", "Ǆ Ǆ"},
      {"αβγ ω", "ΑΒΓ Ω"},
      {"a\xFF" "b", "A\xFF" "B"},  // bad bytes kept as they are
  };
  for (const auto& c : cases) EXPECT_EQ(ToUpperInvariant(c.text), c.upper) << c.text;
  // İ becomes a plain i, without a combining dot, in keeping with one-to-one mapping.
  EXPECT_EQ(ToLowerInvariant("ПРИВЕТ ÀÉ İ ABC"), "привет àé i abc");
  EXPECT_EQ(ToUpper(U'ж'), U'Ж');
  EXPECT_EQ(ToLower(U'Ж'), U'ж');
  EXPECT_EQ(ToUpper(U'中'), U'中');
}

TEST(UnicodeTest, GeneralCategories) {
  const struct {
    char32_t cp;
    Category cat;
  } cases[] = {
      {U'A', Category::UppercaseLetter},     {U'Ж', Category::UppercaseLetter},
      {U'a', Category::LowercaseLetter},     {U'ж', Category::LowercaseLetter},
      {U'ß', Category::LowercaseLetter},     {0x01C5, Category::TitlecaseLetter},
      {0x02B0, Category::ModifierLetter},    {U'中', Category::OtherLetter},
      {U'א', Category::OtherLetter},         {U'5', Category::DecimalDigitNumber},
      {0x0663, Category::DecimalDigitNumber}, {0x216B, Category::LetterNumber},
      {U'½', Category::OtherNumber},         {U' ', Category::SpaceSeparator},
      {0x00A0, Category::SpaceSeparator},    {0x3000, Category::SpaceSeparator},
      {U'+', Category::MathSymbol},          {U'=', Category::MathSymbol},
      {0x2211, Category::MathSymbol},        {U'$', Category::CurrencySymbol},
      {U'!', Category::OtherPunctuation},    {U'_', Category::ConnectorPunctuation},
      {U'-', Category::DashPunctuation},     {U'(', Category::OpenPunctuation},
      {U'\n', Category::Control},            {0x0301, Category::NonSpacingMark},
      {0x0378, Category::OtherNotAssigned},  {0xE000, Category::PrivateUse},
      {0xD800, Category::Surrogate},         {0x1F600, Category::OtherSymbol},
      {0x10FFFF, Category::OtherNotAssigned}, {0x110000, Category::OtherNotAssigned},
      {0, Category::Control},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetCategory(c.cp), c.cat) << std::hex << static_cast<uint32_t>(c.cp);
  EXPECT_TRUE(IsLetter(U'ж'));
  EXPECT_FALSE(IsLetter(U'5'));
  // An Arabic-Indic digit: digits are not limited to the ASCII range.
  EXPECT_TRUE(IsDigit(0x0663));
  EXPECT_TRUE(IsWhiteSpace(0x3000));
  // Tab is a control character by category, not a space separator, so checking the separator
  // category alone would miss it.
  EXPECT_TRUE(IsWhiteSpace(U'\t'));
  EXPECT_FALSE(IsWhiteSpace(U'x'));
}

}  // namespace
}  // namespace engine::unicode
