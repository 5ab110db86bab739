#include "engine/util/Unicode.h"

#include <algorithm>

#include "engine/util/UnicodeData.h"

namespace engine::unicode {

namespace {

bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

char32_t MapCase(char32_t cp, const detail::CaseRange* table, size_t count) {
  const detail::CaseRange* end = table + count;
  const detail::CaseRange* it =
      std::upper_bound(table, end, static_cast<uint32_t>(cp), [](uint32_t v, const detail::CaseRange& r) { return v < r.first; });
  if (it == table) return cp;
  --it;
  if (cp > it->last || (cp - it->first) % it->stride != 0) return cp;
  return static_cast<char32_t>(static_cast<int64_t>(cp) + it->delta);
}

template <char32_t (*Map)(char32_t)>
std::string MapText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out += static_cast<char>(Map(c));
      ++pos;
      continue;
    }
    size_t start = pos;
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
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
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
  size_t i = pos + 1;
  for (int k = 1; k < len; ++k, ++i) {
    if (i >= n) {
      pos = i;
      return kReplacementChar;
    }
    unsigned char b = byte(i);
    bool ok = k == 1 ? (b >= lo && b <= hi) : IsCont(b);
    if (!ok) {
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
    size_t start = pos;
    char32_t cp = DecodeNext(text, pos);
    // A real U+FFFD is three bytes long; a replacement for a bad sequence never is.
    if (cp == kReplacementChar && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

size_t CountCodePoints(std::string_view utf8) {
  size_t pos = 0, count = 0;
  while (pos < utf8.size()) {
    DecodeNext(utf8, pos);
    ++count;
  }
  return count;
}

void AppendUtf8(std::string& out, char32_t cp) {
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
  if (cp > 0x10FFFF) return Category::OtherNotAssigned;
  const uint32_t* begin = detail::kCategoryRuns;
  const uint32_t* end = begin + detail::kCategoryRunCount;
  // Runs are sorted by first code point; the entry for cp is the last whose start is <= cp.
  const uint32_t key = (static_cast<uint32_t>(cp) << 5) | 31u;
  const uint32_t* it = std::upper_bound(begin, end, key);
  return static_cast<Category>(*(it - 1) & 31u);
}

bool IsLetter(char32_t cp) { return static_cast<uint8_t>(GetCategory(cp)) <= static_cast<uint8_t>(Category::OtherLetter); }

bool IsDigit(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  return GetCategory(cp) == Category::DecimalDigitNumber;
}

bool IsWhiteSpace(char32_t cp) {
  if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0) return true;
  if (cp < 0x1680) return false;
  Category c = GetCategory(cp);
  return c == Category::SpaceSeparator || c == Category::LineSeparator || c == Category::ParagraphSeparator;
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
  return MapCase(cp, detail::kUpperRanges, detail::kUpperRangeCount);
}

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  return MapCase(cp, detail::kLowerRanges, detail::kLowerRangeCount);
}

std::string ToUpperInvariant(std::string_view utf8) { return MapText<ToUpper>(utf8); }
std::string ToLowerInvariant(std::string_view utf8) { return MapText<ToLower>(utf8); }

}  // namespace engine::unicode
