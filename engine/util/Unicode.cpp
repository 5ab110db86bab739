/*
 * Converts between UTF-8 and code points and answers category and case questions about them.
 * DecodeNext is the core: decoding, validation, counting and case mapping all loop over it,
 * relying on it to advance at least one byte while text remains. Whole-text case mapping decodes a
 * code point, maps it, and encodes the result through AppendUtf8. utf8proc supplies the categories
 * and non-ASCII mappings, and its category numbers are translated by a table before callers see
 * them.
 */
#include "engine/util/Unicode.h"

#include <utf8proc.h>

#include <iterator>

namespace engine::unicode {

namespace {

bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// utf8proc numbers the categories its own way (unassigned first).
constexpr Category kFromUtf8proc[] = {
    Category::OtherNotAssigned,      Category::UppercaseLetter,         Category::LowercaseLetter,
    Category::TitlecaseLetter,       Category::ModifierLetter,          Category::OtherLetter,
    Category::NonSpacingMark,        Category::SpacingCombiningMark,    Category::EnclosingMark,
    Category::DecimalDigitNumber,    Category::LetterNumber,            Category::OtherNumber,
    Category::ConnectorPunctuation,  Category::DashPunctuation,         Category::OpenPunctuation,
    Category::ClosePunctuation,      Category::InitialQuotePunctuation, Category::FinalQuotePunctuation,
    Category::OtherPunctuation,      Category::MathSymbol,              Category::CurrencySymbol,
    Category::ModifierSymbol,        Category::OtherSymbol,             Category::SpaceSeparator,
    Category::LineSeparator,         Category::ParagraphSeparator,      Category::Control,
    Category::Format,                Category::Surrogate,               Category::PrivateUse,
};
// The table is indexed by utf8proc's own number, so its order matters; this catches a changed
// count but not a changed order.
static_assert(std::size(kFromUtf8proc) == UTF8PROC_CATEGORY_CO + 1);

template <char32_t (*Map)(char32_t)>
std::string MapText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      // Appending a single byte relies on the mapping keeping ASCII within ASCII, as ToUpper and
      // ToLower do.
      out += static_cast<char>(Map(c));
      ++pos;
      continue;
    }
    size_t start = pos;
    // Ill-formed input decodes to U+FFFD, which maps to itself, so it takes the branch that copies
    // the source bytes.
    char32_t cp = DecodeNext(text, pos);
    char32_t mapped = Map(cp);
    if (mapped == cp)
      out.append(text.substr(start, pos - start));  // keeps even ill-formed bytes as they were
    else
      AppendUtf8(out, mapped);
  }
  return out;
}

}  // namespace

char32_t DecodeNext(std::string_view text, size_t& pos) {
  const size_t n = text.size();
  if (pos >= n) return kReplacementChar;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int len;
  char32_t cp;
  // Only the second byte needs a narrowed range: together with the lead it already decides whether
  // a sequence is overlong, a surrogate or too large.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    ++pos;
    return kReplacementChar;
  }
  // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
  size_t i = pos + 1;
  for (int k = 1; k < len; ++k, ++i) {
    if (i >= n) {
      pos = i;
      return kReplacementChar;
    }
    unsigned char b = byte(i);
    bool ok = k == 1 ? (b >= lo && b <= hi) : IsCont(b);
    if (!ok) {
      // The offending byte is not consumed, since it may start a character of its own: E2 82 41
      // yields U+FFFD and then "A".
      pos = i;
      return kReplacementChar;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos = i;
  return cp;
}

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) out += DecodeNext(utf8, pos);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // Length alone cannot tell the cases apart: a four-byte sequence cut after three bytes also
    // advances by 3, so the bytes are compared too.
    size_t start = pos;
    char32_t cp = DecodeNext(text, pos);
    // A real U+FFFD is three bytes long; a replacement for a bad sequence never is.
    if (cp == kReplacementChar && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

// Ill-formed text is counted as well, one for each U+FFFD that decoding would produce.
size_t CountCodePoints(std::string_view utf8) {
  size_t pos = 0, count = 0;
  while (pos < utf8.size()) {
    DecodeNext(utf8, pos);
    ++count;
  }
  return count;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replacing such values first means that the branches below can emit only well-formed UTF-8.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

Category GetCategory(char32_t cp) {
  // Keeps the value in range for the signed type that utf8proc takes.
  if (cp > 0x10FFFF) return Category::OtherNotAssigned;
  const utf8proc_category_t c = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return c >= 0 && static_cast<size_t>(c) < std::size(kFromUtf8proc) ? kFromUtf8proc[c] : Category::OtherNotAssigned;
}

// Depends on the enum numbering the five letter categories 0 to 4, ahead of all others.
bool IsLetter(char32_t cp) { return static_cast<uint8_t>(GetCategory(cp)) <= static_cast<uint8_t>(Category::OtherLetter); }

bool IsDigit(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return GetCategory(cp) == Category::DecimalDigitNumber;
}

bool IsWhiteSpace(char32_t cp) {
  // The tab to carriage return range and U+0085 are controls by category, so the test by category
  // below would miss them.
  if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0) return true;
  // No further white space exists below U+1680, which spares most text the table lookup.
  if (cp < 0x1680) return false;
  Category c = GetCategory(cp);
  return c == Category::SpaceSeparator || c == Category::LineSeparator || c == Category::ParagraphSeparator;
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  // Only the one-to-one mappings of the character database: utf8proc alone maps ß to ẞ, which the
  // database leaves to the full (one-to-many) mapping.
  if (cp == U'ß' || cp > 0x10FFFF) return cp;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  // Values beyond Unicode come back unchanged instead of being passed to the library.
  if (cp > 0x10FFFF) return cp;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

std::string ToUpperInvariant(std::string_view utf8) { return MapText<ToUpper>(utf8); }
std::string ToLowerInvariant(std::string_view utf8) { return MapText<ToLower>(utf8); }

}  // namespace engine::unicode
