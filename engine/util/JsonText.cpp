#include "engine/util/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace engine::json::text {

namespace {

// Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0 when it is ill-formed: the
// sequences the library's decoder accepts (no overlongs, no surrogates, nothing above U+10FFFF).
size_t Utf8Length(const unsigned char* p, size_t n) {
  const unsigned char c = p[0];
  auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < n && p[i] >= lo && p[i] <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Texts of numbers written lately, by their bit pattern. Finding the shortest digits of a float costs
// about a microsecond (its digits, read back as a double, then that double's digits), and the files
// written again and again (the player file) hold the same few positions every time. Per thread,
// direct-mapped, fixed size; an entry holds exactly what the slow path wrote for those bits.
template <class Bits>
class NumberTexts {
 public:
  // The text noted for `bits`, or empty.
  std::string_view Find(Bits bits) const {
    const Entry& e = entries_[Slot(bits)];
    return e.len != 0 && e.bits == bits ? std::string_view(e.text, e.len) : std::string_view();
  }
  void Note(Bits bits, std::string_view text) {
    if (text.empty() || text.size() > sizeof(Entry::text)) return;
    Entry& e = entries_[Slot(bits)];
    e.bits = bits;
    e.len = static_cast<uint8_t>(text.size());
    std::memcpy(e.text, text.data(), text.size());
  }

 private:
  static constexpr size_t kSlots = 512;
  struct Entry {
    Bits bits = 0;
    uint8_t len = 0;  // 0: empty
    char text[27];
  };
  static size_t Slot(Bits bits) {
    const uint64_t h = static_cast<uint64_t>(bits) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 55) & (kSlots - 1);
  }
  Entry entries_[kSlots];
};

template <class Bits, class Value>
Bits BitsOf(Value v) {
  static_assert(sizeof(Bits) == sizeof(Value));
  Bits b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A finite double's text as Dump prints it.
size_t DoubleDigits(char (&buf)[64], double v) {
  return static_cast<size_t>(::nlohmann::detail::to_chars(buf, buf + sizeof buf, v) - buf);
}

}  // namespace

void Sink::Grow(size_t n) {
  // Blocks of a few pages: the string zero-fills what it grows by, and a block that small is still
  // in cache when the text is written over it.
  constexpr size_t kBlock = 16u << 10;
  const size_t used = size();
  s_.resize(used + (n > kBlock ? n : kBlock));
  p_ = s_.data() + used;
  end_ = s_.data() + s_.size();
}

char* WriteDouble(char* p, double v) {
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  thread_local NumberTexts<uint64_t> noted;
  const uint64_t bits = BitsOf<uint64_t>(v);
  if (const std::string_view known = noted.Find(bits); !known.empty()) {
    std::memcpy(p, known.data(), known.size());
    return p + known.size();
  }
  char buf[64];
  const std::string_view text(buf, DoubleDigits(buf, v));
  noted.Note(bits, text);
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* WriteFloat(char* p, float v) {
  // Whole numbers below 2^24 are their own shortest digits: no round trip through text needed.
  if (std::fabs(v) < 16777216.0f && std::trunc(v) == v) return WriteDouble(p, static_cast<double>(v));
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  thread_local NumberTexts<uint32_t> noted;
  const uint32_t bits = BitsOf<uint32_t>(v);
  if (const std::string_view known = noted.Find(bits); !known.empty()) {
    std::memcpy(p, known.data(), known.size());
    return p + known.size();
  }
  char buf[64];
  const std::string_view text(buf, DoubleDigits(buf, detail::FloatToJsonDouble(v)));
  noted.Note(bits, text);
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

void AppendUInt(std::string& out, uint64_t v) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

void AppendDouble(std::string& out, double v) {
  char buf[kMaxNumberChars];
  out.append(buf, static_cast<size_t>(WriteDouble(buf, v) - buf));
}

void AppendFloat(std::string& out, float v) {
  char buf[kMaxNumberChars];
  out.append(buf, static_cast<size_t>(WriteFloat(buf, v) - buf));
}

namespace {

template <class Out>
void EscapedText(Out& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  const size_t start = out.size();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  out.push_back('"');
  size_t run = 0;  // start of the bytes not yet copied
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const size_t len = Utf8Length(p + i, n - i);
      if (len == 0) {
        // Ill-formed UTF-8 is rare (texts are checked where they come in); the library's own
        // replacement rules then decide the bytes.
        out.resize(start);
        out += Dump(Json(std::string(s)));
        return;
      }
      i += len;
      continue;
    }
    out.append(s.data() + run, i - run);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(esc, sizeof esc);
      }
    }
    run = ++i;
  }
  out.append(s.data() + run, n - run);
  out.push_back('"');
}

}  // namespace

void AppendString(std::string& out, std::string_view s) { EscapedText(out, s); }

void PutString(Sink& out, std::string_view s) { EscapedText(out, s); }

}  // namespace engine::json::text
