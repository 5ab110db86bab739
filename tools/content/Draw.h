#pragma once
// Small drawing vocabulary over cairo shared by the content generator's sprite sources: colours,
// rounded boxes, suit shapes, stars, bold text from font outlines. Everything draws in the sprite's
// own pixel space; nothing here depends on time, locale or the environment, so output is repeatable.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace content {

struct Rgba {
  double r, g, b, a;
};

// "#RRGGBB" with an alpha in [0, 1].
inline Rgba Hex(uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
inline Rgba Mix(Rgba x, Rgba y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline void Set(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Palette of the art direction.
namespace pal {
inline const Rgba kFace = Hex(0xFBF8F1);
inline const Rgba kBorder = Hex(0x2B2B2B, 0.25);
inline const Rgba kRed = Hex(0xD0312D);
inline const Rgba kBlack = Hex(0x1E1E24);
inline const Rgba kBack = Hex(0x1D3F8F);
inline const Rgba kPanel = Hex(0xFFF6E5);
inline const Rgba kFrame = Hex(0xE3B15B);
inline const Rgba kGreen = Hex(0x3FAE49);
inline const Rgba kGreenEdge = Hex(0x2C7E34);
inline const Rgba kBlue = Hex(0x3A7BD5);
inline const Rgba kBlueEdge = Hex(0x2A5CA6);
inline const Rgba kGold1 = Hex(0xF6C343);
inline const Rgba kGold2 = Hex(0xD9911E);
inline const Rgba kIce = Hex(0xBFE9F7, 0.7);
inline const Rgba kWhite = Hex(0xFFFFFF);
inline const Rgba kOutline = Hex(0x3A2A12);
}  // namespace pal

inline void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::fmin(r, std::fmin(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

inline void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

// Vertical linear gradient fill of the current path.
inline void FillV(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom, bool preserve = false) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  if (preserve) cairo_fill_preserve(cr); else cairo_fill(cr);
  cairo_pattern_destroy(p);
}

inline void Stroke(cairo_t* cr, Rgba c, double width, bool preserve = false) {
  Set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (preserve) cairo_stroke_preserve(cr); else cairo_stroke(cr);
}

// Suits in a box (x, y, s, s): 1 heart, 2 clubs, 3 diamonds, 4 spades (the game's sprite numbers).
// They differ by outline first, so colour is only the second cue.
inline void SuitPath(cairo_t* cr, int suit, double x, double y, double s) {
  auto P = [&](double u, double v) { return std::pair<double, double>{x + u * s, y + v * s}; };
  auto M = [&](double u, double v) { auto p = P(u, v); cairo_move_to(cr, p.first, p.second); };
  auto L = [&](double u, double v) { auto p = P(u, v); cairo_line_to(cr, p.first, p.second); };
  auto C = [&](double a, double b, double c, double d, double e, double f) {
    auto p = P(a, b), q = P(c, d), r = P(e, f);
    cairo_curve_to(cr, p.first, p.second, q.first, q.second, r.first, r.second);
  };
  cairo_new_sub_path(cr);
  switch (suit) {
    case 1:  // heart
      M(0.5, 0.95);
      C(0.30, 0.78, 0.02, 0.58, 0.02, 0.34);
      C(0.02, 0.14, 0.16, 0.04, 0.29, 0.04);
      C(0.40, 0.04, 0.47, 0.11, 0.5, 0.2);
      C(0.53, 0.11, 0.60, 0.04, 0.71, 0.04);
      C(0.84, 0.04, 0.98, 0.14, 0.98, 0.34);
      C(0.98, 0.58, 0.70, 0.78, 0.5, 0.95);
      break;
    case 3:  // diamond
      M(0.5, 0.02);
      C(0.62, 0.2, 0.76, 0.36, 0.9, 0.5);
      C(0.76, 0.64, 0.62, 0.8, 0.5, 0.98);
      C(0.38, 0.8, 0.24, 0.64, 0.1, 0.5);
      C(0.24, 0.36, 0.38, 0.2, 0.5, 0.02);
      break;
    case 4:  // spade
      M(0.5, 0.03);
      C(0.68, 0.24, 0.98, 0.38, 0.98, 0.6);
      C(0.98, 0.76, 0.86, 0.84, 0.73, 0.84);
      C(0.63, 0.84, 0.56, 0.79, 0.53, 0.73);
      C(0.55, 0.84, 0.6, 0.92, 0.7, 0.97);
      L(0.3, 0.97);
      C(0.4, 0.92, 0.45, 0.84, 0.47, 0.73);
      C(0.44, 0.79, 0.37, 0.84, 0.27, 0.84);
      C(0.14, 0.84, 0.02, 0.76, 0.02, 0.6);
      C(0.02, 0.38, 0.32, 0.24, 0.5, 0.03);
      break;
    default:  // clubs
      Circle(cr, x + 0.5 * s, y + 0.27 * s, 0.215 * s);
      Circle(cr, x + 0.26 * s, y + 0.6 * s, 0.215 * s);
      Circle(cr, x + 0.74 * s, y + 0.6 * s, 0.215 * s);
      cairo_new_sub_path(cr);
      M(0.5, 0.4);
      C(0.52, 0.7, 0.58, 0.88, 0.72, 0.97);
      L(0.28, 0.97);
      C(0.42, 0.88, 0.48, 0.7, 0.5, 0.4);
      break;
  }
  cairo_close_path(cr);
}

inline bool SuitIsRed(int suit) { return suit == 1 || suit == 3; }

// A five-pointed star centred at (cx, cy).
inline void StarPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double a = -M_PI / 2 + i * M_PI / points;
    const double r = (i % 2) ? ri : ro;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// Bold text as outlines, centred on (cx, cy) by its ink box; `size` is the font size in pixels.
inline void TextPath(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                     bool bold = true, const char* family = "DejaVu Sans") {
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  cairo_text_path(cr, text.c_str());
}

// Fill the current path with a colour, outlined underneath (the outline stays outside the fill).
inline void FillOutlined(cairo_t* cr, Rgba fill, Rgba outline, double width) {
  if (width > 0) Stroke(cr, outline, width, true);
  Set(cr, fill);
  cairo_fill(cr);
}

// The gold gradient with a top-left highlight, for coins and stars.
inline void FillGold(cairo_t* cr, double y0, double y1) { FillV(cr, y0, y1, pal::kGold1, pal::kGold2, true); }

}  // namespace content
