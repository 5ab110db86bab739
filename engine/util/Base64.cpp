#include "engine/util/Base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kSpace = -2;
constexpr int8_t kPad = -3;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  for (char c : {' ', '\t', '\r', '\n'}) t[static_cast<uint8_t>(c)] = kSpace;
  t[static_cast<uint8_t>('=')] = kPad;
  return t;
}
constexpr auto kTable = MakeTable();

// Two output characters per 12 input bits: half the lookups of one table per character.
constexpr std::array<char, 8192> MakePairs() {
  std::array<char, 8192> t{};
  for (int i = 0; i < 4096; ++i) {
    t[2 * i] = kAlphabet[i >> 6];
    t[2 * i + 1] = kAlphabet[i & 63];
  }
  return t;
}
constexpr auto kPairs = MakePairs();

constexpr const char* kBadLength = "The input is not a valid Base-64 string: its length is not a multiple of 4.";
constexpr const char* kBadChar = "The input is not a valid Base-64 string: it contains a non-base 64 character.";
}  // namespace

namespace engine::base64 {

void AppendEncoded(std::string& out, std::string_view bytes) {
  const size_t at = out.size();
  out.resize(at + EncodedLength(bytes.size()));
  char* d = out.data() + at;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  // Six bytes per step through one 8-byte load (the last two bytes are read, not used): four pairs.
  for (; i + 8 <= n; i += 6, d += 8) {
    uint64_t v;
    std::memcpy(&v, s + i, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(d, &kPairs[2 * ((v >> 52) & 4095)], 2);
    std::memcpy(d + 2, &kPairs[2 * ((v >> 40) & 4095)], 2);
    std::memcpy(d + 4, &kPairs[2 * ((v >> 28) & 4095)], 2);
    std::memcpy(d + 6, &kPairs[2 * ((v >> 16) & 4095)], 2);
  }
  for (; i + 3 <= n; i += 3, d += 4) {
    const uint32_t v = (uint32_t(s[i]) << 16) | (uint32_t(s[i + 1]) << 8) | uint32_t(s[i + 2]);
    const char* hi = &kPairs[2 * (v >> 12)];
    const char* lo = &kPairs[2 * (v & 4095)];
    d[0] = hi[0];
    d[1] = hi[1];
    d[2] = lo[0];
    d[3] = lo[1];
  }
  const size_t rest = n - i;
  if (rest == 0) return;
  const uint32_t v = (uint32_t(s[i]) << 16) | (rest == 2 ? uint32_t(s[i + 1]) << 8 : 0u);
  d[0] = kAlphabet[v >> 18];
  d[1] = kAlphabet[(v >> 12) & 63];
  d[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  d[3] = '=';
}

std::string Encode(std::string_view bytes) {
  std::string out;
  AppendEncoded(out, bytes);
  return out;
}

bool Decode(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  // Counts the characters (white space skipped) and checks them; a bad length is reported first.
  size_t count = 0, pad = 0;
  bool bad = false;
  for (char c : text) {
    const int8_t v = kTable[static_cast<uint8_t>(c)];
    if (v == kSpace) continue;
    ++count;
    if (v == kPad) ++pad;
    else if (v < 0 || pad > 0) bad = true;  // not Base64, or data after padding
  }
  if (count % 4 != 0) {
    error = kBadLength;
    return false;
  }
  if (bad || pad > 2) {
    error = kBadChar;
    return false;
  }
  out.resize(count / 4 * 3 - pad);
  char* d = out.data();
  uint32_t acc = 0;
  int have = 0;
  size_t written = 0;
  for (char c : text) {
    const int8_t v = kTable[static_cast<uint8_t>(c)];
    if (v < 0) continue;  // white space or padding: checked above
    acc = (acc << 6) | uint32_t(v);
    if (++have == 4) {
      d[written++] = char(acc >> 16);
      d[written++] = char(acc >> 8);
      d[written++] = char(acc);
      acc = 0;
      have = 0;
    }
  }
  // The last quantum with one or two '=': its 2 or 3 data characters.
  if (have == 3) {
    acc <<= 6;
    d[written++] = char(acc >> 16);
    d[written++] = char(acc >> 8);
  } else if (have == 2) {
    acc <<= 12;
    d[written++] = char(acc >> 16);
  }
  return true;
}

}  // namespace engine::base64
