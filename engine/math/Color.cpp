/*
 * Converts colours between RGB and HSV and between float colours and HTML text. Parsing builds a
 * Color32 from a name or hex digits and lets it convert to the float Color the caller receives.
 * Formatting takes the opposite route, so text carries 8 bits per channel and clamps components
 * outside 0..1.
 */
#include "engine/math/Color.h"

#include <cstdio>
#include <iomanip>

#include "engine/util/Strings.h"

namespace engine {

void Color::RGBToHSV(Color rgb, float& H, float& S, float& V) {
  float maxc = Mathf::Max(rgb.r, Mathf::Max(rgb.g, rgb.b));
  float minc = Mathf::Min(rgb.r, Mathf::Min(rgb.g, rgb.b));
  V = maxc;
  float delta = maxc - minc;
  // Black and greys have no hue; leaving here also keeps the divisions by maxc and delta away from
  // zero.
  if (maxc <= 0.0f || delta <= 0.0f) {
    S = 0.0f;
    H = 0.0f;
    return;
  }
  S = delta / maxc;
  float h;
  // The largest channel picks a pair of the six hue sectors. For (0.5, 0, 1) blue wins: h = 4 +
  // 0.5 = 4.5, and 4.5 / 6 = 0.75.
  if (rgb.r >= maxc) h = (rgb.g - rgb.b) / delta;
  else if (rgb.g >= maxc) h = 2.0f + (rgb.b - rgb.r) / delta;
  else h = 4.0f + (rgb.r - rgb.g) / delta;
  h /= 6.0f;
  // Red with more blue than green comes out negative: (1, 0, 0.5) gives -0.083, wrapped to 0.917.
  if (h < 0.0f) h += 1.0f;
  H = h;
}

Color Color::HSVToRGB(float H, float S, float V) {
  if (S == 0.0f) return {V, V, V, 1.0f};
  float h = H * 6.0f;
  int i = Mathf::FloorToInt(h);
  float f = h - static_cast<float>(i);
  float p = V * (1.0f - S);
  float q = V * (1.0f - S * f);
  float t = V * (1.0f - S * (1.0f - f));
  // The double modulo keeps the sector in 0..5 for negative hues too, and H = 1 (i = 6) lands on
  // sector 0 like H = 0. H = 0.75 with S = V = 1 gives i = 4, t = 0.5 and so (0.5, 0, 1).
  switch (((i % 6) + 6) % 6) {
    case 0: return {V, t, p, 1.0f};
    case 1: return {q, V, p, 1.0f};
    case 2: return {p, V, t, 1.0f};
    case 3: return {p, q, V, 1.0f};
    case 4: return {t, p, V, 1.0f};
    default: return {V, p, q, 1.0f};
  }
}

namespace ColorUtility {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  uint8_t r, g, b;
};
// The original's named colours.
constexpr NamedColor kNames[] = {
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},  {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},   {"black", 0, 0, 0},         {"orange", 255, 165, 0},  {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},     {"green", 0, 128, 0},       {"olive", 128, 128, 0},   {"navy", 0, 0, 128},
    {"teal", 0, 128, 128},     {"aqua", 0, 255, 255},      {"magenta", 255, 0, 255},
};

}  // namespace

bool TryParseHtmlString(std::string_view s, Color& color) {
  if (s.empty()) return false;
  if (s[0] != '#') {
    // Names match in any ASCII case because the table is all lower case.
    const std::string lower = AsciiToLower(s);
    for (const NamedColor& n : kNames) {
      if (lower == n.name) {
        color = Color32(n.r, n.g, n.b, 255);
        return true;
      }
    }
    return false;
  }
  std::string_view hex = s.substr(1);
  int digits[8];
  // Checked before the loop, since digits has room for only eight entries.
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  uint8_t c[4] = {0, 0, 0, 255};
  if (hex.size() <= 4) {
    // Short forms double each digit, and 17 does that: A is 10 * 17 = 170 = 0xAA.
    for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<uint8_t>(digits[i] * 17);
  } else {
    for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
  }
  color = Color32(c[0], c[1], c[2], c[3]);
  return true;
}

std::string ToHtmlStringRGB(Color color) {
  Color32 c(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

std::string ToHtmlStringRGBA(Color color) {
  Color32 c(color);
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace ColorUtility

std::ostream& operator<<(std::ostream& os, const Color& c) {
  // Saved and put back so that the caller's own number formatting survives.
  std::ios::fmtflags f = os.flags();
  std::streamsize p = os.precision();
  os << std::fixed << std::setprecision(3) << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  os.flags(f);
  os.precision(p);
  return os;
}

}  // namespace engine
