#pragma once
// Unicode helpers over UTF-8 text: decoding and encoding, general categories, invariant case mapping.
//
//   size_t pos = 0; char32_t cp = engine::unicode::DecodeNext(text, pos);   // U+FFFD for a bad sequence
//   engine::unicode::AppendUtf8(out, U'Ж');
//   engine::unicode::GetCategory(U'Ж') == engine::unicode::Category::UppercaseLetter
//   engine::unicode::ToUpperInvariant("привет") -> "ПРИВЕТ"   (simple one-to-one mappings: ß stays ß)
// Categories and case mappings come from utf8proc and cover all planes; ASCII-only lower-casing is
// engine::AsciiToLower.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::unicode {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at text[pos] and moves pos past it. An ill-formed sequence yields U+FFFD and
// skips its longest valid prefix (at least one byte), so decoding always progresses.
char32_t DecodeNext(std::string_view text, size_t& pos);
std::u32string Decode(std::string_view utf8);
bool IsValidUtf8(std::string_view text);
size_t CountCodePoints(std::string_view utf8);

// Surrogates and values above U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
std::string Encode(std::u32string_view text);

// The general categories, numbered as the original platform numbers them.
enum class Category : uint8_t {
  UppercaseLetter = 0,
  LowercaseLetter = 1,
  TitlecaseLetter = 2,
  ModifierLetter = 3,
  OtherLetter = 4,
  NonSpacingMark = 5,
  SpacingCombiningMark = 6,
  EnclosingMark = 7,
  DecimalDigitNumber = 8,
  LetterNumber = 9,
  OtherNumber = 10,
  SpaceSeparator = 11,
  LineSeparator = 12,
  ParagraphSeparator = 13,
  Control = 14,
  Format = 15,
  Surrogate = 16,
  PrivateUse = 17,
  ConnectorPunctuation = 18,
  DashPunctuation = 19,
  OpenPunctuation = 20,
  ClosePunctuation = 21,
  InitialQuotePunctuation = 22,
  FinalQuotePunctuation = 23,
  OtherPunctuation = 24,
  MathSymbol = 25,
  CurrencySymbol = 26,
  ModifierSymbol = 27,
  OtherSymbol = 28,
  OtherNotAssigned = 29,
};

Category GetCategory(char32_t cp);
bool IsLetter(char32_t cp);
bool IsDigit(char32_t cp);  // decimal digit of any script
bool IsWhiteSpace(char32_t cp);

char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
std::string ToUpperInvariant(std::string_view utf8);
std::string ToLowerInvariant(std::string_view utf8);

}  // namespace engine::unicode
