#pragma once
// Color (float RGBA, 0..1) and Color32 (bytes), the original platform's colour types.
// Color's operator== is approximate (as the original's, through Vector4). Colour arithmetic is
// component-wise and unclamped. Color32 <-> Color: bytes / 255, and round(clamp01(c) * 255).
// ColorUtility parses "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" and the original's colour names.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Color LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // H, S, V in 0..1.
  static void RGBToHSV(Color rgb, float& H, float& S, float& V);
  static Color HSVToRGB(float H, float S, float V);
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color operator*(Color a, float f) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }
inline Color operator*(float f, Color a) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }
inline Color operator/(Color a, float f) { return {a.r / f, a.g / f, a.b / f, a.a / f}; }
inline Color& operator*=(Color& a, Color b) { return a = a * b; }
inline bool operator==(Color a, Color b) { return Vector4(a) == Vector4(b); }
inline bool operator!=(Color a, Color b) { return !(a == b); }

struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(Color c)  // NOLINT: implicit, as the original
      : r(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.r) * 255.0f))),
        g(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.g) * 255.0f))),
        b(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.b) * 255.0f))),
        a(static_cast<uint8_t>(Mathf::Round(Mathf::Clamp01(c.a) * 255.0f))) {}
  constexpr operator Color() const {  // NOLINT: implicit
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }
};

namespace ColorUtility {
// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" (alpha defaults to 1) or a name ("red", "white", "orange"...).
// On failure returns false and leaves `color` unchanged.
bool TryParseHtmlString(std::string_view htmlString, Color& color);
std::string ToHtmlStringRGB(Color color);   // "RRGGBB", no '#'
std::string ToHtmlStringRGBA(Color color);  // "RRGGBBAA"
}  // namespace ColorUtility

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace engine
