// Sprite sources of the game's atlases: cards and modifiers ("Field/AtlasField"), the interface
// ("Windows/Atlas/AtlasUI", "Windows/Atlas/AtlasUICompress"), coin frames
// ("Windows/Atlas/AtlasCoinsAnim") and location icons ("Windows/Atlas/AtlasLocIcons").
// Usage: make_content_art RESOURCES_DIR
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Draw.h"

using namespace content;

namespace {

// Repeatable pseudo-random numbers for cracks and sparkles.
struct Lcg {
  // The state steps modulo 2^32 through unsigned wrap-around, which C++ defines, so a seed gives
  // the same sequence on every run and the sprites drawn from it come out the same each time.
  uint32_t s;
  // Returns a value in [0, 1): the low eight bits are dropped and the remaining 24 are divided by
  // 2^24, so 1.0 itself cannot occur. Seed 7 steps to 1025555898, which shifts down to 4006077 and
  // gives about 0.239. Each call advances the state, so adding or reordering calls changes every
  // number drawn after them.
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

// Puts zeros in front until the text has the wanted width; a number that is already as long or
// longer comes back unchanged. Pad(7, 3) gives "007" and Pad(16, 2) gives "16". The results become
// part of sprite names, so changing a width renames the sprites.
std::string Pad(int v, int width) {
  std::string t = std::to_string(v);
  while (static_cast<int>(t.size()) < width) t = "0" + t;
  return t;
}

// ---------------------------------------------------------------------------------------------- cards

constexpr int kCardW = 120, kCardH = 182;  // field units, one pixel each
constexpr double kCardR = 10;  // about 8% of the width

// Leaves only a path; the caller fills, strokes or clips it. The half-pixel offset puts the
// outline on pixel centres, from 0.5 to 119.5 across. An inset moves all four sides inwards and
// takes half of itself off the corner radius, so inset 5 gives radius 7.5 and the inner line stays
// roughly parallel to the outer one.
void CardShape(cairo_t* cr, double inset = 0) {
  RoundRect(cr, 0.5 + inset, 0.5 + inset, kCardW - 1 - 2 * inset, kCardH - 1 - 2 * inset, kCardR - inset * 0.5);
}

void CardFace(cairo_t* cr) {
  CardShape(cr);
  // The trailing true has FillV keep the path, and the Stroke below outlines that same path.
  // Without it the border would have nothing to draw. The same pairing is used throughout the
  // drawing code here.
  FillV(cr, 0, kCardH, pal::kFace, Hex(0xF1EBDD), true);
  Stroke(cr, pal::kBorder, 1.5);
}

// Painted from the bottom up: blue body, pale frame, lattice, medallion, pips. The lattice is
// clipped to the area inside the frame, while the medallion comes after the clip is lifted and
// covers the middle of the lattice.
void CardBack(cairo_t* cr) {
  CardShape(cr);
  FillV(cr, 0, kCardH, Hex(0x2450A8), pal::kBack, true);
  Stroke(cr, Hex(0x10244F, 0.6), 1.5);
  // 6% inset frame and a diagonal lattice at 12% white.
  const double in = kCardW * 0.06;
  RoundRect(cr, in, in, kCardW - 2 * in, kCardH - 2 * in, kCardR * 0.6);
  Stroke(cr, Hex(0xFFFFFF, 0.35), 2);
  // A cairo clip can only be narrowed, so it is set inside a save and the matching restore brings
  // the full drawing area back for the medallion.
  cairo_save(cr);
  RoundRect(cr, in + 3, in + 3, kCardW - 2 * in - 6, kCardH - 2 * in - 6, kCardR * 0.5);
  cairo_clip(cr);
  // The starting points run from -280 to 406, well past both card edges, because each line travels
  // 182 pixels sideways on its way down. A line leaning right has to start as far left as -182 to
  // reach the lower left corner, and one leaning left as far right as 302. The clip cuts off the
  // rest.
  for (int i = -20; i < 30; ++i) {
    cairo_move_to(cr, i * 14, 0);
    cairo_line_to(cr, i * 14 + kCardH, kCardH);
    cairo_move_to(cr, i * 14, 0);
    cairo_line_to(cr, i * 14 - kCardH, kCardH);
  }
  // The whole lattice is one path with one stroke, so crossings stay at 12% white. Stroking line
  // by line would brighten every crossing.
  Stroke(cr, Hex(0xFFFFFF, 0.12), 3);
  cairo_restore(cr);
  // Centre medallion with the four suits.
  Circle(cr, kCardW / 2.0, kCardH / 2.0, 30);
  FillV(cr, kCardH / 2.0 - 30, kCardH / 2.0 + 30, Hex(0x3A6CC8), Hex(0x1D3F8F), true);
  Stroke(cr, Hex(0xFFFFFF, 0.55), 2.5);
  // Offsets of the pip centres from the medallion's centre, indexed by suit minus one because
  // suits count from 1. SuitPath takes a top-left corner, hence the further 9, half the pip size
  // of 18. Suit 1 lands at (60 - 11 - 9, 91 - 11 - 9) = (40, 71).
  const double c[4][2] = {{-11, -11}, {11, -11}, {-11, 11}, {11, 11}};
  for (int s = 1; s <= 4; ++s) {
    SuitPath(cr, s, kCardW / 2.0 + c[s - 1][0] - 9, kCardH / 2.0 + c[s - 1][1] - 9, 18);
    Set(cr, Hex(0xFFFFFF, 0.8));
    cairo_fill(cr);
  }
}

// The outline is a stroke of twice its width under the fill: the stroke straddles the path, the
// fill then covers its inner half, and the outer half fills the margin left round the pip. With
// size 96 and outline 4 the pip is 88 pixels wide starting at 4, and the 8 pixel stroke reaches
// the image's edge. An outline of 0 gives the bare pip.
void SuitSprite(cairo_t* cr, int suit, double size, double outline) {
  SuitPath(cr, suit, outline, outline, size - 2 * outline);
  const Rgba c = SuitIsRed(suit) ? pal::kRed : pal::kBlack;
  if (outline > 0) Stroke(cr, pal::kWhite, outline * 2, true);
  FillV(cr, 0, size, Mix(c, pal::kWhite, 0.15), c);
}

// Ranks run from 2 to 14 with the ace highest. Only 10 gives two characters, and the callers that
// draw ranks check the length to squeeze it. A rank of 0 would print "0", so callers that use 0
// for "no rank" must test it first.
std::string RankText(int rank) {
  switch (rank) {
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    case 14: return "A";
    default: return std::to_string(rank);
  }
}

// Draws a translucent sheet to lie over a card: tinted body, two white rims, a sheen and a set of
// cracks. The two tints fill the two halves, so passing the same colour twice gives an undivided
// sheet. The seed alone decides the crack pattern.
void IceSheet(cairo_t* cr, Rgba tint, Rgba tint2, uint32_t seed) {
  CardShape(cr, 1);
  // The gradient runs from the top-left to the bottom-right corner, about 218 pixels, and its
  // colour bands lie at right angles to that line. The stops at 0.49 and 0.51 hold each tint flat
  // up to the middle and leave a blend of only some 4 pixels, which reads as a sharp slanted split
  // with the first tint at the top left.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kCardW, kCardH);
  cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, tint.a);
  cairo_pattern_add_color_stop_rgba(p, 0.49, tint.r, tint.g, tint.b, tint.a);
  cairo_pattern_add_color_stop_rgba(p, 0.51, tint2.r, tint2.g, tint2.b, tint2.a);
  cairo_pattern_add_color_stop_rgba(p, 1, tint2.r, tint2.g, tint2.b, tint2.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so the pattern can be released here
  // even though it is still the current source. Without this call it would leak.
  cairo_pattern_destroy(p);
  Stroke(cr, Hex(0xFFFFFF, 0.95), 3);
  CardShape(cr, 5);
  Stroke(cr, Hex(0xFFFFFF, 0.35), 1.5);
  // Frosty sheen across the top-left.
  cairo_save(cr);
  // The sheen's polygon starts in the card's square corner and a crack can run up to 128 pixels
  // from its origin, so both need the clip to stay inside the rounded card.
  CardShape(cr, 1);
  cairo_clip(cr);
  cairo_move_to(cr, 0, 40);
  cairo_line_to(cr, 60, 0);
  cairo_line_to(cr, 95, 0);
  cairo_line_to(cr, 0, 95);
  cairo_close_path(cr);
  Set(cr, Hex(0xFFFFFF, 0.28));
  cairo_fill(cr);
  // Cracks radiating from an impact point.
  Lcg rng{seed};
  const double ox = 76, oy = 112;
  // Seven cracks leave the impact point about 0.90 radians apart. The random turn added to each
  // start is below 0.6, so two cracks cannot begin in the same direction or swap places. Every
  // crack goes into one path, stroked once after the loop, which keeps their shared origin from
  // being painted several times over.
  for (int i = 0; i < 7; ++i) {
    double a = i * 2 * M_PI / 7 + rng.Next() * 0.6;
    double x = ox, y = oy;
    cairo_move_to(cr, x, y);
    for (int k = 0; k < 4; ++k) {
      // A segment is 14 to 32 pixels long and each joint bends the crack by at most 0.35 radians
      // either way, so it wanders without doubling back sharply. The length is drawn before the
      // bend; swapping the two calls would change every ice sprite.
      const double len = 14 + rng.Next() * 18;
      a += (rng.Next() - 0.5) * 0.7;
      x += std::cos(a) * len;
      y += std::sin(a) * len;
      cairo_line_to(cr, x, y);
    }
  }
  Stroke(cr, Hex(0xFFFFFF, 0.9), 1.6);
  Circle(cr, ox, oy, 5);
  Set(cr, Hex(0xFFFFFF, 0.8));
  cairo_fill(cr);
  cairo_restore(cr);
}

// The radius leaves 3 pixels to the edge and the rim is 3 wide, so its outer edge stays 1.5 pixels
// inside the image. Both numbers are in pixels, not shares of s, so the rim looks thinner on a
// larger badge.
void Badge(cairo_t* cr, double s, Rgba top, Rgba bottom) {
  Circle(cr, s / 2, s / 2, s / 2 - 3);
  FillV(cr, 0, s, top, bottom, true);
  Stroke(cr, pal::kWhite, 3);
}

// The squeeze is the coin's apparent width while it turns about its vertical axis: 1 shows the
// full face and values near 0 show it edge on. The height stays the same, and so do the gradient
// and the line widths.
void Coin(cairo_t* cr, double cx, double cy, double r, double squeeze = 1.0) {
  // The path is not part of the state that cairo saves. The circle is built under the squeezed
  // matrix, and the restore then brings the normal matrix back before the stroke, so the rim has
  // an even width instead of being squeezed along with the shape. The ellipses further down rely
  // on the same order.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The floor of 0.08 keeps a thin sliver visible when the coin is edge on. A scale of exactly 0
  // cannot be inverted, and cairo would put the context into an error state in which nothing more
  // is drawn.
  cairo_scale(cr, std::fmax(squeeze, 0.08), 1);
  Circle(cr, 0, 0, r);
  cairo_restore(cr);
  FillV(cr, cy - r, cy + r, pal::kGold1, pal::kGold2, true);
  Stroke(cr, Hex(0x9A5E0B), std::fmax(1.5, r * 0.08));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::fmax(squeeze, 0.08), 1);
  Circle(cr, 0, 0, r * 0.72);
  cairo_restore(cr);
  Stroke(cr, Hex(0xB8730F, 0.8), std::fmax(1, r * 0.06));
  // The star is left out on a narrow coin, where it would be a smudge. In the 16 turning frames a
  // width of 0.383 still shows it, and only the two edge-on frames lose it.
  if (squeeze > 0.35) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1);
    StarPath(cr, 0, 0, r * 0.45, r * 0.2);
    cairo_restore(cr);
    Set(cr, Hex(0xFFF1B8, 0.95));
    cairo_fill(cr);
  }
  // Highlight from the top-left.
  cairo_save(cr);
  // The highlight's sideways offset is squeezed as well; with a fixed offset it would slide off
  // the face as the coin narrows.
  cairo_translate(cr, cx - r * 0.38 * squeeze, cy - r * 0.42);
  cairo_scale(cr, std::fmax(squeeze, 0.08), 0.6);
  Circle(cr, 0, 0, r * 0.22);
  cairo_restore(cr);
  Set(cr, Hex(0xFFFFFF, 0.75));
  cairo_fill(cr);
}

// The fuse and the neck are drawn first so that the round body covers their lower ends. The spark
// goes last, centred on the fuse's end at (0.88, 0.12) of the size; moving one of them means
// moving the other.
void Bomb(cairo_t* cr, double s) {
  const double cx = s * 0.46, cy = s * 0.56, r = s * 0.36;
  cairo_move_to(cr, cx + r * 0.5, cy - r * 0.85);
  cairo_curve_to(cr, s * 0.75, s * 0.1, s * 0.85, s * 0.22, s * 0.88, s * 0.12);
  Stroke(cr, Hex(0x7A5A3A), s * 0.05);
  RoundRect(cr, cx + r * 0.28, cy - r * 1.05, r * 0.45, r * 0.35, 3);
  Set(cr, Hex(0x55555F));
  cairo_fill(cr);
  Circle(cr, cx, cy, r);
  // The gradient starts from a small circle shifted up and left and grows to the full outline,
  // which puts the light spot off centre and makes the disc look like a ball.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.45, 0.52);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.09, 0.09, 0.12);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  StarPath(cr, s * 0.88, s * 0.12, s * 0.1, s * 0.04, 6);
  Set(cr, Hex(0xFFB02E));
  cairo_fill(cr);
  Circle(cr, s * 0.88, s * 0.12, s * 0.03);
  Set(cr, Hex(0xFFF6C0));
  cairo_fill(cr);
}

// Builds the path only. The arrow is defined pointing up, with its tip at 0.14 of the height; the
// other direction is a half turn about the middle of the square, which puts the tip at 0.86. Since
// the path outlives the restore, the caller fills or strokes it under its own matrix.
void Arrow(cairo_t* cr, double s, bool up) {
  cairo_save(cr);
  if (!up) {
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, M_PI);
    cairo_translate(cr, -s / 2, -s / 2);
  }
  cairo_move_to(cr, s * 0.5, s * 0.14);
  cairo_line_to(cr, s * 0.84, s * 0.52);
  cairo_line_to(cr, s * 0.64, s * 0.52);
  cairo_line_to(cr, s * 0.64, s * 0.86);
  cairo_line_to(cr, s * 0.36, s * 0.86);
  cairo_line_to(cr, s * 0.36, s * 0.52);
  cairo_line_to(cr, s * 0.16, s * 0.52);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void CountBadge(cairo_t* cr, double s, bool up) {
  Badge(cr, s, up ? Hex(0x5CCB63) : Hex(0xE8554E), up ? pal::kGreenEdge : Hex(0xA5221E));
  cairo_save(cr);
  // The arrow shrinks to 62% and moves to the left half so that the sign has room on the right. On
  // a 48 pixel badge its square is centred near (17.8, 18.7) and the sign at (33.6, 24).
  cairo_translate(cr, s * 0.06, s * 0.08);
  cairo_scale(cr, 0.62, 0.62);
  Arrow(cr, s, up);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
  // The escaped bytes are the UTF-8 form of the true minus sign, U+2212, which matches the plus in
  // width better than a hyphen does.
  TextPath(cr, up ? "+" : "\xE2\x88\x92", s * 0.7, s * 0.5, s * 0.5);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
}

// Painted back to front: ears, body if wanted, head, then the face. With a body the head's centre
// moves up from 0.6 to 0.5 of the size to leave room beneath it. The feature positions are all
// relative to that centre.
void Rabbit(cairo_t* cr, double s, bool body) {
  const Rgba fur = Hex(0xF4F1EC), inner = Hex(0xF3A7B5), line = Hex(0x6B5A55);
  const double cx = s / 2, cy = body ? s * 0.5 : s * 0.6;
  // Steps from -1 to 1, so the body of the loop runs once for each side and the sign mirrors every
  // sideways offset and tilt. The other symmetrical drawings use the same loop.
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * s * 0.13, cy - s * 0.3);
    cairo_rotate(cr, side * 0.18);
    cairo_scale(cr, 0.35, 1);
    Circle(cr, 0, 0, s * 0.22);
    cairo_restore(cr);
    FillOutlined(cr, fur, line, 2.5);
    cairo_save(cr);
    cairo_translate(cr, cx + side * s * 0.13, cy - s * 0.3);
    cairo_rotate(cr, side * 0.18);
    cairo_scale(cr, 0.18, 0.75);
    Circle(cr, 0, 0, s * 0.2);
    cairo_restore(cr);
    Set(cr, inner);
    cairo_fill(cr);
  }
  if (body) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy + s * 0.28);
    cairo_scale(cr, 1, 0.8);
    Circle(cr, 0, 0, s * 0.22);
    cairo_restore(cr);
    FillOutlined(cr, fur, line, 2.5);
  }
  Circle(cr, cx, cy, s * 0.25);
  FillOutlined(cr, fur, line, 2.5);
  for (int side = -1; side <= 1; side += 2) {
    Circle(cr, cx + side * s * 0.09, cy - s * 0.03, s * 0.035);
    Set(cr, Hex(0x2B2B33));
    cairo_fill(cr);
    Circle(cr, cx + side * s * 0.15, cy + s * 0.07, s * 0.04);
    Set(cr, Hex(0xF7B8C4, 0.8));
    cairo_fill(cr);
  }
  StarPath(cr, cx, cy + s * 0.05, s * 0.03, s * 0.02, 3);
  Set(cr, inner);
  cairo_fill(cr);
  cairo_move_to(cr, cx - s * 0.05, cy + s * 0.1);
  cairo_curve_to(cr, cx - s * 0.02, cy + s * 0.14, cx + s * 0.02, cy + s * 0.14, cx + s * 0.05, cy + s * 0.1);
  Stroke(cr, line, 2);
}

// The leaves come first, fanned by 0.45 radians to each side, so that the root drawn over them
// hides their lower ends.
void Carrot(cairo_t* cr, double s) {
  for (int i = -1; i <= 1; ++i) {
    cairo_save(cr);
    cairo_translate(cr, s * 0.5 + i * s * 0.08, s * 0.22);
    cairo_rotate(cr, i * 0.45);
    cairo_scale(cr, 0.35, 1);
    Circle(cr, 0, -s * 0.06, s * 0.13);
    cairo_restore(cr);
    FillOutlined(cr, Hex(0x4FB548), Hex(0x2C6B2A), 2);
  }
  cairo_move_to(cr, s * 0.3, s * 0.3);
  cairo_curve_to(cr, s * 0.32, s * 0.22, s * 0.68, s * 0.22, s * 0.7, s * 0.3);
  cairo_curve_to(cr, s * 0.66, s * 0.55, s * 0.56, s * 0.8, s * 0.5, s * 0.94);
  cairo_curve_to(cr, s * 0.44, s * 0.8, s * 0.34, s * 0.55, s * 0.3, s * 0.3);
  cairo_close_path(cr);
  FillV(cr, 0, s, Hex(0xFFA23A), Hex(0xE8641C), true);
  Stroke(cr, Hex(0x9E3F0C), 2.2);
  // Three short grooves, at 0.42, 0.55 and 0.68 of the height. Each starts a little further right
  // than the last because the root narrows downwards.
  for (int k = 0; k < 3; ++k) {
    const double y = s * (0.42 + k * 0.13);
    cairo_move_to(cr, s * (0.38 + k * 0.03), y);
    cairo_line_to(cr, s * (0.5 + k * 0.01), y + s * 0.02);
  }
  Stroke(cr, Hex(0x9E3F0C, 0.7), 1.8);
}

// Rainbow wedges clipped to the current path.
void Rainbow(cairo_t* cr, double cx, double cy, double r) {
  static const uint32_t kCols[] = {0xE8453C, 0xF59B23, 0xF6D03F, 0x4CB85C, 0x3A7BD5, 0x8A4FD0};
  cairo_save(cr);
  // cairo_clip uses up the current path, so the caller must have built its shape just before the
  // call and must build it again to outline it. With no path the clip is empty and no colour
  // appears.
  cairo_clip(cr);
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, cx, cy);
    // An arc added after a move to the centre is joined to it by a straight line, which makes a
    // closed wedge. Six wedges of 60 degrees, the first starting straight up, fill the circle. The
    // radius has to reach past the clipped shape or its tips stay unpainted.
    cairo_arc(cr, cx, cy, r, -M_PI / 2 + i * M_PI / 3, -M_PI / 2 + (i + 1) * M_PI / 3);
    cairo_close_path(cr);
    Set(cr, Hex(kCols[i]));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The star's path is built twice because Rainbow consumes the first one as its clip. The wedges go
// out to 1.2 times the radius so that the points are coloured to their tips.
void WildStar(cairo_t* cr, double cx, double cy, double r) {
  StarPath(cr, cx, cy, r, r * 0.5);
  Rainbow(cr, cx, cy, r * 1.2);
  StarPath(cr, cx, cy, r, r * 0.5);
  Stroke(cr, pal::kWhite, r * 0.09);
  StarPath(cr, cx, cy, r * 0.42, r * 0.2);
  Set(cr, Hex(0xFFFFFF, 0.85));
  cairo_fill(cr);
}

// The point (x, y) is the top-left corner of the crown's box and w its width; the height follows
// as 0.7 of it. The middle spike touches the top of the box and the outer two stop a quarter of
// the height below, so a crown 40 wide is 28 high.
void Crown(cairo_t* cr, double x, double y, double w) {
  const double h = w * 0.7;
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x, y + h * 0.25);
  cairo_line_to(cr, x + w * 0.25, y + h * 0.55);
  cairo_line_to(cr, x + w * 0.5, y);
  cairo_line_to(cr, x + w * 0.75, y + h * 0.55);
  cairo_line_to(cr, x + w, y + h * 0.25);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  FillV(cr, y, y + h, Hex(0xFFE27A), pal::kGold2, true);
  Stroke(cr, Hex(0x8C5A0A), w * 0.04);
  for (int i = 0; i < 3; ++i) {
    Circle(cr, x + w * (0.25 + i * 0.25), y + h * 0.78, w * 0.06);
    Set(cr, Hex(i == 1 ? 0xD0312D : 0x3A7BD5));
    cairo_fill(cr);
  }
}

void NumberPill(cairo_t* cr, const std::string& text, double w, double h, Rgba top, Rgba bottom) {
  // The radius is half the pill's height, so the ends are full half circles: a height of 56 gives
  // a body of 52 and a radius of 26.
  RoundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
  FillV(cr, 0, h, top, bottom, true);
  Stroke(cr, pal::kWhite, 3);
  TextPath(cr, text, w / 2, h / 2, h * 0.62);
  // The dark outline goes under the white digits and keeps the text path for the fill. Filling
  // first would let the outline eat into the glyphs.
  Stroke(cr, Hex(0x000000, 0.35), 4, true);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
}

// Card bodies carry their soft drop shadow (offset 0,4; blur about 8): the card lies inside a larger
// image and the pivot is the card's centre, so the body, its face layers and the modifiers line up.
constexpr int kShX = 10, kShTop = 6, kShBottom = 14;
// Gives a canvas of 140 by 202 pixels for a card of 120 by 182. The margin below is larger than
// the one above because the shadow falls downwards.
constexpr int kShW = kCardW + 2 * kShX, kShH = kCardH + kShTop + kShBottom;

// Adds a card-sized drawing with its shadow as one sprite. The drawing function works in card
// coordinates, with the origin at the card's own corner, and need not know about the margins. The
// inner lambda refers to draw by reference, which is valid only until this function returns.
void Shadowed(AtlasBuilder& a, const std::string& name, const std::function<void(cairo_t*)>& draw) {
  SpriteImage& s = a.Add(name, kShW, kShH, [&draw](cairo_t* cr) {
    // Nine rounded rectangles, each one pixel smaller all round than the last, are laid over each
    // other at 3.6% black. The outermost ring gets a single layer and the middle nine, about 28%,
    // which gives a soft edge without a blur. The largest reaches from 2 to 138 across and from 2
    // to 200 down, so the shadow is not cut off by the canvas.
    for (int e = 8; e >= 0; --e) {
      RoundRect(cr, kShX - e, kShTop + 4 - e, kCardW + 2 * e, kCardH + 2 * e, kCardR + e);
      Set(cr, Hex(0x000000, 0.036));
      cairo_fill(cr);
    }
    cairo_translate(cr, kShX, kShTop);
    draw(cr);
  });
  // The pivot is measured from the bottom of the image: the card's centre lies 14 + 91 = 105
  // pixels up, and 105 / 202 is about 0.52. The side margins are equal, so only the vertical value
  // needs setting. If the margins change and this does not, the face layers and modifiers stop
  // lining up with the body.
  s.pivot[1] = (kShH - kShTop - kCardH / 2.0) / kShH;
}

// Corner index positions (card pixels, top-left origin): rank centre and the small pip under it.
constexpr double kRankX = 22, kRankY = 28, kRankSize = 46, kPipY = 62, kPipSize = 22;
// The large pip is centred 7 pixels below the card's middle of 91 and covers 71 to 125 down the
// card.
constexpr double kCentreY = 98, kCentreSize = 54;

// The layer is transparent apart from the pips, so it can lie on any card body. The second corner
// pip is the first one turned by half a turn about the card's centre: (22, 62) lands at (98, 120),
// upside down. The centre pip is drawn after the restore and so stays upright.
void SuitLayer(cairo_t* cr, int suit) {
  const Rgba c = SuitIsRed(suit) ? pal::kRed : pal::kBlack;
  auto pip = [&](double cx, double cy, double size) {
    SuitPath(cr, suit, cx - size / 2, cy - size / 2, size);
    FillV(cr, cy - size / 2, cy + size / 2, Mix(c, pal::kWhite, 0.18), c);
  };
  pip(kRankX, kPipY, kPipSize);
  cairo_save(cr);
  cairo_translate(cr, kCardW, kCardH);
  cairo_rotate(cr, M_PI);
  pip(kRankX, kPipY, kPipSize);
  cairo_restore(cr);
  pip(kCardW / 2.0, kCentreY, kCentreSize);
}

// Draws the rank in the top-left corner only; RankLayer turns the whole card to get the opposite
// one. The ink is applied after the restore, when the path already has its place and its squeezed
// shape.
void RankGlyph(cairo_t* cr, int rank, Rgba ink) {
  const std::string t = RankText(rank);
  cairo_save(cr);
  if (t.size() > 1) {
    // "10": condensed and moved in a little, so its "1" keeps the margin a single glyph has from the
    // card's edge; it may reach further right, where the corner has room.
    cairo_translate(cr, kRankX + 3, kRankY);
    cairo_scale(cr, 0.62, 1);
    TextPath(cr, t, 0, 0, kRankSize - 2);
  } else {
    cairo_translate(cr, kRankX, kRankY);
    TextPath(cr, t, 0, 0, kRankSize);
  }
  cairo_restore(cr);
  Set(cr, ink);
  cairo_fill(cr);
}

// Holds what depends on rank and colour but not on the suit, so hearts and diamonds share one
// sprite per rank, as the two black suits do.
void RankLayer(cairo_t* cr, int rank, bool red) {
  const Rgba ink = red ? pal::kRed : pal::kBlack;
  RankGlyph(cr, rank, ink);
  cairo_save(cr);
  cairo_translate(cr, kCardW, kCardH);
  cairo_rotate(cr, M_PI);
  RankGlyph(cr, rank, ink);
  cairo_restore(cr);
  // Numbers and the ace stop here with just their corners. Jack, queen and king go on to the
  // decoration.
  if (rank < 11 || rank > 13) return;
  // Court cards: a soft frame round the centre pip and a headdress above it.
  RoundRect(cr, 30, 46, 60, 90, 12);
  Set(cr, Rgba{ink.r, ink.g, ink.b, 0.08});  // see-through: the centre pip lies under this layer
  cairo_fill_preserve(cr);
  Stroke(cr, Rgba{ink.r, ink.g, ink.b, 0.5}, 2);
  // Both crowns are centred on x = 60, the middle of the card: 40 + 40 / 2 for the king and 44 +
  // 32 / 2 for the queen. A new width therefore needs a new left edge.
  if (rank == 13) {
    Crown(cr, 40, 50, 40);
  } else if (rank == 12) {
    Crown(cr, 44, 54, 32);
  } else {
    RoundRect(cr, 42, 56, 36, 12, 6);  // the knave's cap band with a plume
    FillGold(cr, 56, 68);
    Stroke(cr, pal::kOutline, 1.5);
    cairo_move_to(cr, 60, 56);
    cairo_curve_to(cr, 64, 44, 76, 44, 80, 50);
    cairo_curve_to(cr, 72, 50, 66, 52, 60, 56);
    FillOutlined(cr, Mix(ink, pal::kWhite, 0.2), pal::kOutline, 1.2);
  }
}

// Lays a coloured inner line and a 104 pixel picture over the plain face. The shift by 8 centres
// the picture across the card, since 8 + 52 = 60.
void PairFace(cairo_t* cr, bool carrot) {
  CardFace(cr);
  CardShape(cr, 6);
  Stroke(cr, carrot ? Hex(0xF08A24, 0.55) : Hex(0xF3A7B5, 0.8), 3);
  cairo_save(cr);
  cairo_translate(cr, 8, 30);
  if (carrot) Carrot(cr, 104);
  else Rabbit(cr, 104, true);
  cairo_restore(cr);
}

// A card whose suit or rank the level leaves to the card generator ("[R]" in the editor) shows a
// question mark where the value goes: the centre pip's place for the suit, the corners for the rank.
// Only the editor shows such faces; in play the generator gives the value before a card turns up.
void BuildRandomFaces(AtlasBuilder& a) {
  // These two sprites are separate layers the size of a card, like the suit and rank layers they
  // stand in for, so one value can be random while the other is fixed.
  const Rgba ink = Hex(0x6B7A90);
  a.Add("SuitRandom", kCardW, kCardH, [ink](cairo_t* cr) {
    TextPath(cr, "?", kCardW / 2.0, kCentreY, kCentreSize * 1.3);
    FillOutlined(cr, Mix(ink, pal::kWhite, 0.15), Hex(0xFFFFFF, 0.9), 3);
  });
  a.Add("CardNumberRandom", kCardW, kCardH, [ink](cairo_t* cr) {
    // Draws one corner mark and is called twice, the second time after a half turn of the card, so
    // the lower mark is upside down just like a real rank.
    auto corner = [&] {
      TextPath(cr, "?", kRankX, kRankY, kRankSize * 0.8);
      Set(cr, ink);
      cairo_fill(cr);
    };
    corner();
    cairo_save(cr);
    cairo_translate(cr, kCardW, kCardH);
    cairo_rotate(cr, M_PI);
    corner();
    cairo_restore(cr);
  });
}

// Registers the playing field's sprites under the names the game looks them up by; a changed name
// here must change where the sprite is used as well, including in WritePreview.
void BuildField(AtlasBuilder& a) {
  Shadowed(a, "CardOpen", CardFace);
  Shadowed(a, "CardClose", CardBack);
  a.Add("CardShadow", kCardW + 24, kCardH + 24, [](cairo_t* cr) {
    // Twelve nested rectangles at 2.5% black each build up to about 26% in the middle and fade to
    // a single layer at the rim. They sit slightly low in the image, so the shadow looks cast
    // downwards.
    for (int i = 0; i < 12; ++i) {
      RoundRect(cr, i, i + 2, kCardW + 24 - 2 * i, kCardH + 20 - 2 * i, kCardR + 12 - i);
      Set(cr, Hex(0x000000, 0.025));
      cairo_fill(cr);
    }
  });
  a.Add("CardHighlight", kCardW + 16, kCardH + 16, [](cairo_t* cr) {
    // Only a ring is stroked and the inside stays clear, so the card shows through. A 6 pixel line
    // on a path 4 pixels in reaches to within 1 pixel of the edge.
    RoundRect(cr, 4, 4, kCardW + 8, kCardH + 8, kCardR + 4);
    Stroke(cr, Hex(0xFFE066, 0.9), 6);
  });
  // The face layers of a number card are card-sized and line up with the body: the suit layer holds the
  // corner pips and the centre pip, the rank layer the corner ranks (and the court decoration), so one
  // body, one suit and one rank sprite make any card.
  for (int s = 1; s <= 4; ++s)
    a.Add("Suit" + std::to_string(s), kCardW, kCardH, [s](cairo_t* cr) { SuitLayer(cr, s); });
  // Two colours times thirteen ranks give 26 layers. The loop variable is an int used as a flag:
  // it picks the name's letter and is then passed on as RankLayer's red argument. FieldCard
  // chooses the letter from the suit's colour, so both must use the same two prefixes.
  for (int red = 1; red >= 0; --red)
    for (int r = 2; r <= 14; ++r)
      a.Add(std::string(red ? "CardNumberR_" : "CardNumberB_") + std::to_string(r), kCardW, kCardH,
            [r, red](cairo_t* cr) { RankLayer(cr, r, red); });
  // One sprite per digit from 0 to 9, each with the whole pill or disc drawn around it, so a value
  // of two digits cannot be put together from these.
  for (int n = 0; n <= 9; ++n) {
    a.Add("CardPlusNumbers_" + std::to_string(n), 84, 56, [n](cairo_t* cr) {
      NumberPill(cr, "+" + std::to_string(n), 84, 56, Hex(0x5CCB63), pal::kGreenEdge);
    });
    a.Add("BonusNumbers_" + std::to_string(n), 36, 36, [n](cairo_t* cr) {
      Circle(cr, 18, 18, 16);
      Set(cr, pal::kWhite);
      cairo_fill_preserve(cr);
      Stroke(cr, Hex(0x1E1E24), 2.5);
      TextPath(cr, std::to_string(n), 18, 18, 24);
      Set(cr, Hex(0x1E1E24));
      cairo_fill(cr);
    });
  }
  // Modifier marks come at the size they have on a card: their templates keep unit scale.
  a.Add("CountPlus", 48, 48, [](cairo_t* cr) { CountBadge(cr, 48, true); });
  a.Add("CountMinus", 48, 48, [](cairo_t* cr) { CountBadge(cr, 48, false); });
  a.Add("CardIce", kCardW, kCardH, [](cairo_t* cr) { IceSheet(cr, pal::kIce, pal::kIce, 7); });
  // Passing one tint twice leaves the sheet undivided; only CardIceRB below passes two different
  // ones. Each of the four sheets has its own seed, so their cracks differ from each other but
  // stay the same from run to run.
  a.Add("CardIceR", kCardW, kCardH, [](cairo_t* cr) { IceSheet(cr, Hex(0xF4A3A0, 0.64), Hex(0xF4A3A0, 0.64), 11); });
  a.Add("CardIceB", kCardW, kCardH, [](cairo_t* cr) { IceSheet(cr, Hex(0x8FA8E8, 0.66), Hex(0x8FA8E8, 0.66), 13); });
  a.Add("CardIceRB", kCardW, kCardH, [](cairo_t* cr) { IceSheet(cr, Hex(0xF4A3A0, 0.64), Hex(0x8FA8E8, 0.66), 17); });
  for (int i = 0; i < 3; ++i)
    a.Add("IceShard" + std::to_string(i + 1), 28, 28, [i](cairo_t* cr) {
      // Each shard has its own seed, 31 to 33, and so its own outline. The first corner is fixed
      // at the top and four more follow at steps of 72 degrees, each 6 to 13 pixels from the
      // centre at 14. With the outline the shape reaches at most about 27.8, just inside the 28
      // pixel image.
      Lcg rng{static_cast<uint32_t>(31 + i)};
      cairo_move_to(cr, 14, 2);
      // Starts at 1 because corner 0 is the fixed point set by the move above.
      for (int k = 1; k < 5; ++k) {
        const double ang = -M_PI / 2 + k * 2 * M_PI / 5, r = 6 + rng.Next() * 7;
        cairo_line_to(cr, 14 + r * std::cos(ang), 14 + r * std::sin(ang));
      }
      cairo_close_path(cr);
      Set(cr, Hex(0xDFF6FD, 0.9));
      cairo_fill_preserve(cr);
      Stroke(cr, pal::kWhite, 1.5);
    });
  Shadowed(a, "CardWild", [](cairo_t* cr) {
    CardFace(cr);
    WildStar(cr, kCardW / 2.0, kCardH / 2.0, 52);
    // The four marks keep 18 pixels from both of their edges; they are written from the card's
    // size and follow it if it changes.
    const double corners[4][2] = {{18, 18}, {kCardW - 18, 18}, {18, kCardH - 18}, {kCardW - 18, kCardH - 18}};
    for (const auto& c : corners) {
      StarPath(cr, c[0], c[1], 8, 3.5);
      Set(cr, Hex(0xF6C343, 0.9));
      cairo_fill(cr);
    }
  });
  a.Add("WildStar", 96, 96, [](cairo_t* cr) { WildStar(cr, 48, 50, 44); });
  Shadowed(a, "CardJackpot", [](cairo_t* cr) {
    CardShape(cr);
    FillV(cr, 0, kCardH, Hex(0xFFE27A), pal::kGold2, true);
    Stroke(cr, Hex(0x8C5A0A), 2);
    CardShape(cr, 7);
    Stroke(cr, Hex(0xFFF6D0, 0.8), 2);
    Crown(cr, 20, 48, 80);
    TextPath(cr, "JACKPOT", kCardW / 2.0, 134, 17);
    Stroke(cr, Hex(0x8C5A0A), 3, true);
    Set(cr, pal::kWhite);
    cairo_fill(cr);
  });
  a.Add("Crown", 96, 72, [](cairo_t* cr) { Crown(cr, 4, 2, 88); });
  a.Add("CardBomb", 80, 80, [](cairo_t* cr) { Bomb(cr, 80); });
  a.Add("CardCoins", 46, 46, [](cairo_t* cr) { Coin(cr, 23, 23, 21); });
  // The pair cards' faces; "Pair1b" is the rabbit alone, leaping off its card when the pair is made.
  Shadowed(a, "Pair1", [](cairo_t* cr) { PairFace(cr, false); });
  a.Add("Pair1b", 110, 130, [](cairo_t* cr) { Rabbit(cr, 110, true); });
  Shadowed(a, "Pair2", [](cairo_t* cr) { PairFace(cr, true); });
  a.Add("Pair2b", 110, 110, [](cairo_t* cr) { Carrot(cr, 110); });  // the carrot flying to its rabbit
  // The tutorial's pointer over a highlighted card.
  a.Add("SelectArrow", 56, 84, [](cairo_t* cr) {
    cairo_save(cr);
    // Arrow draws in a square of 64, stretched here to 56 by 84. The matrix is restored before the
    // colour and the outline are applied, so the 3 pixel line is equally thick on the long and the
    // short sides.
    cairo_scale(cr, 56 / 64.0, 84 / 64.0);
    Arrow(cr, 64, false);
    cairo_restore(cr);
    FillV(cr, 0, 84, Hex(0xFFE066), Hex(0xF2A81D), true);
    Stroke(cr, Hex(0x8C5A0A), 3);
  });
  Shadowed(a, "CardPlus", [](cairo_t* cr) {
    CardFace(cr);
    CardShape(cr, 8);
    Stroke(cr, Hex(0x3FAE49, 0.5), 3);
  });
  // Table felt behind the field (stretched to the screen; the gradient hides the scaling).
  a.Add("TableFelt", 180, 320, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 180, 320);
    FillV(cr, 0, 320, Hex(0x1F4D45), Hex(0x12332D));
    // A vignette: clear up to 60 pixels from a point slightly above the middle, then darkening to
    // 35% black at 200. cairo_paint covers the whole image and needs no path.
    cairo_pattern_t* v = cairo_pattern_create_radial(90, 144, 60, 90, 144, 200);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
  });
  // Being static, the table can be read inside the lambda without a capture and outlives it. Its
  // length must match the loop bound of 5 below.
  static const uint32_t kConfetti[] = {0xE8453C, 0xF6C343, 0x4CB85C, 0x3A7BD5, 0x8A4FD0};
  for (int i = 0; i < 5; ++i)
    a.Add("Confetti" + std::to_string(i + 1), 16, 24, [i](cairo_t* cr) {
      RoundRect(cr, 2, 2, 12, 20, 3);
      FillV(cr, 0, 24, Mix(Hex(kConfetti[i]), pal::kWhite, 0.25), Hex(kConfetti[i]));
    });
  a.Add("StarParticle", 40, 40, [](cairo_t* cr) {
    StarPath(cr, 20, 21, 18, 8);
    FillV(cr, 0, 40, Hex(0xFFF1B8), pal::kGold1);
  });
  a.Add("Spark", 32, 32, [](cairo_t* cr) {
    // The glow fades to full transparency at radius 16, exactly the distance from the centre to
    // the sides, so no square edge shows.
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 0.85, 0.4, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
}

// ------------------------------------------------------------------------------------------ interface

void Panel(cairo_t* cr, double w, double h, double r) {
  // The path lies 3 pixels in and the frame is 6 wide, so the frame's outer edge falls exactly on
  // the image border.
  RoundRect(cr, 3, 3, w - 6, h - 6, r);
  Set(cr, pal::kPanel);
  cairo_fill_preserve(cr);
  Stroke(cr, pal::kFrame, 6);
}

void Button(cairo_t* cr, double w, double h, Rgba body, Rgba edge, bool pressed) {
  // The thickness of the darker edge that shows beneath the face. The face is h - 12 high in both
  // states and only moves down: it ends at h - 10 when up and at h - 4 when pressed, leaving 8 or
  // 2 pixels of the edge. The edge's own bottom stays at h - 2, so a pressed button does not shift
  // on the screen.
  const double e = pressed ? 2 : 8;
  RoundRect(cr, 2, 2 + (8 - e), w - 4, h - 4 - (8 - e), 22);
  Set(cr, edge);
  cairo_fill(cr);
  RoundRect(cr, 2, 2 + (8 - e), w - 4, h - 4 - 8, 22);
  FillV(cr, 0, h, Mix(body, pal::kWhite, 0.2), body);
  // The gloss moves down with the face by the same 8 - e, or it would float above a pressed
  // button.
  RoundRect(cr, 10, 6 + (8 - e), w - 20, (h - 16) * 0.35, 12);
  Set(cr, Hex(0xFFFFFF, 0.22));
  cairo_fill(cr);
}

// Both versions use the same path, so a lit star can replace an unlit one in the same place. Only
// the lit one has the gradient and the small glint.
void StarIcon(cairo_t* cr, double s, bool lit) {
  StarPath(cr, s / 2, s * 0.54, s * 0.46, s * 0.22);
  if (lit) {
    FillV(cr, 0, s, pal::kGold1, pal::kGold2, true);
    Stroke(cr, Hex(0x9A5E0B), s * 0.05);
    StarPath(cr, s * 0.42, s * 0.42, s * 0.1, s * 0.05, 4);
    Set(cr, Hex(0xFFFFFF, 0.8));
    cairo_fill(cr);
  } else {
    Set(cr, Hex(0x5E6B74, 0.85));
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x39434A), s * 0.05);
  }
}

void UndoIcon(cairo_t* cr, double s) {
  Badge(cr, s, Hex(0x5A95E8), Hex(0x2A5CA6));
  // A three-quarter circle: from 1.1 to 2.6 times pi is 270 degrees. Angles grow clockwise on the
  // screen because y points down, so the arc starts at the left, passes over the top and ends near
  // the bottom.
  cairo_arc(cr, s * 0.5, s * 0.54, s * 0.22, M_PI * 1.1, M_PI * 2.6);
  Stroke(cr, pal::kWhite, s * 0.09);
  cairo_move_to(cr, s * 0.18, s * 0.28);
  cairo_line_to(cr, s * 0.4, s * 0.42);
  cairo_line_to(cr, s * 0.18, s * 0.54);
  cairo_close_path(cr);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
}

// Unlike most shapes here, x and y give the card's centre, so the rotation turns it in place. The
// angle is in radians and positive values lean it to the right.
void MiniCard(cairo_t* cr, double x, double y, double w, double rot) {
  const double h = w * 1.36;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rot);
  RoundRect(cr, -w / 2, -h / 2, w, h, w * 0.1);
  Set(cr, pal::kFace);
  cairo_fill_preserve(cr);
  Stroke(cr, Hex(0x2B2B2B, 0.5), std::fmax(1.5, w * 0.04));
  cairo_restore(cr);
}

void FreeIcon(cairo_t* cr, double s) {
  Badge(cr, s, Hex(0xB07BE8), Hex(0x6A3BB0));
  MiniCard(cr, s * 0.5, s * 0.52, s * 0.38, 0.12);
  TextPath(cr, "FREE", s * 0.5, s * 0.52, s * 0.15);
  Set(cr, Hex(0x6A3BB0));
  cairo_fill(cr);
}

void Plus5Icon(cairo_t* cr, double s) {
  Badge(cr, s, Hex(0x5CCB63), pal::kGreenEdge);
  MiniCard(cr, s * 0.42, s * 0.54, s * 0.34, -0.18);
  MiniCard(cr, s * 0.54, s * 0.5, s * 0.34, 0.1);
  // The number is drawn after both cards. Its white outline, stroked first with the path kept,
  // separates it from whatever lies behind.
  TextPath(cr, "+5", s * 0.56, s * 0.54, s * 0.3);
  Stroke(cr, pal::kWhite, s * 0.05, true);
  Set(cr, pal::kGreenEdge);
  cairo_fill(cr);
}

void ScoreIcon(cairo_t* cr, double s) {
  // A small cup.
  cairo_move_to(cr, s * 0.25, s * 0.18);
  cairo_line_to(cr, s * 0.75, s * 0.18);
  cairo_curve_to(cr, s * 0.75, s * 0.55, s * 0.6, s * 0.62, s * 0.5, s * 0.62);
  cairo_curve_to(cr, s * 0.4, s * 0.62, s * 0.25, s * 0.55, s * 0.25, s * 0.18);
  cairo_close_path(cr);
  // The foot and the stem join the cup in one path, so a single gradient runs over the whole
  // trophy. The stem reaches from 0.6 to 0.76 of the size and overlaps the cup above and the foot
  // below, so no gap can open between them.
  RoundRect(cr, s * 0.3, s * 0.74, s * 0.4, s * 0.12, s * 0.03);
  cairo_rectangle(cr, s * 0.45, s * 0.6, s * 0.1, s * 0.16);
  FillV(cr, 0, s, pal::kGold1, pal::kGold2, true);
  Stroke(cr, Hex(0x9A5E0B), s * 0.04);
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, s * 0.5 + side * s * 0.26, s * 0.32, s * 0.1, 0, 2 * M_PI);
    Stroke(cr, pal::kGold2, s * 0.05);
  }
}

// Paints the flag inside a rounded clip and adds the edge line after the clip is gone, since the
// clip would cut off the line's outer half. A code that matches no branch gets the last one, the
// EN flag, without any warning.
void Flag(cairo_t* cr, const std::string& code, double w, double h) {
  cairo_save(cr);
  RoundRect(cr, 2, 2, w - 4, h - 4, 8);
  // The preserved path is dropped on the next line so that it cannot get into the first stripe's
  // fill; keeping it here has no further effect.
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  // The product h * i is a double before the division, so stripes get fractional heights: three on
  // a flag 64 high start at 0, 21.33 and 42.67. Each is one pixel too tall, which hides the seam
  // where the next begins, and the clip cuts the surplus of the last.
  auto hstripes = [&](std::vector<uint32_t> c) {
    for (size_t i = 0; i < c.size(); ++i) {
      cairo_rectangle(cr, 0, h * i / c.size(), w, h / c.size() + 1);
      Set(cr, Hex(c[i]));
      cairo_fill(cr);
    }
  };
  auto vstripes = [&](std::vector<uint32_t> c) {
    for (size_t i = 0; i < c.size(); ++i) {
      cairo_rectangle(cr, w * i / c.size(), 0, w / c.size() + 1, h);
      Set(cr, Hex(c[i]));
      cairo_fill(cr);
    }
  };
  if (code == "RU") hstripes({0xFFFFFF, 0x1C4FB8, 0xD52B1E});
  else if (code == "DE") hstripes({0x1E1E1E, 0xDD0000, 0xFFCE00});
  else if (code == "FR") vstripes({0x1E48A8, 0xFFFFFF, 0xE1323B});
  else if (code == "SP") {
    // The yellow is listed twice to make the middle band twice as high as the red ones: 16, 32 and
    // 16 pixels on a 64 pixel flag.
    hstripes({0xC60B1E, 0xFFC400, 0xFFC400, 0xC60B1E});
  } else if (code == "CH") {
    hstripes({0xDE2910});
    StarPath(cr, w * 0.25, h * 0.35, h * 0.2, h * 0.08);
    Set(cr, Hex(0xFFDE00));
    cairo_fill(cr);
  } else if (code == "JA") {
    hstripes({0xFFFFFF});
    Circle(cr, w / 2, h / 2, h * 0.28);
    Set(cr, Hex(0xBC002D));
    cairo_fill(cr);
  } else if (code == "KO") {
    hstripes({0xFFFFFF});
    Circle(cr, w / 2, h / 2, h * 0.26);
    Set(cr, Hex(0x003478));
    cairo_fill(cr);
    // Covers the upper half of the blue disc: with y pointing down, the angles from pi to 2 pi run
    // over the top. Closing the path draws the straight diameter between the two colours.
    cairo_arc(cr, w / 2, h / 2, h * 0.26, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    Set(cr, Hex(0xCD2E3A));
    cairo_fill(cr);
  } else if (code == "PT-BR") {
    hstripes({0x009C3B});
    cairo_move_to(cr, w / 2, h * 0.12);
    cairo_line_to(cr, w * 0.9, h / 2);
    cairo_line_to(cr, w / 2, h * 0.88);
    cairo_line_to(cr, w * 0.1, h / 2);
    cairo_close_path(cr);
    Set(cr, Hex(0xFFDF00));
    cairo_fill(cr);
    Circle(cr, w / 2, h / 2, h * 0.2);
    Set(cr, Hex(0x002776));
    cairo_fill(cr);
  } else {  // EN: blue field with a white and red cross and saltire
    // The order builds the layers: the white diagonals, narrower red ones on them, then the white
    // upright cross and its narrower red one over both. What remains visible of each white stroke
    // is the border of the red above it.
    hstripes({0x012169});
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    Stroke(cr, pal::kWhite, h * 0.2);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, h);
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0, h);
    Stroke(cr, Hex(0xC8102E), h * 0.07);
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, h);
    cairo_move_to(cr, 0, h / 2);
    cairo_line_to(cr, w, h / 2);
    Stroke(cr, pal::kWhite, h * 0.32);
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, h);
    cairo_move_to(cr, 0, h / 2);
    cairo_line_to(cr, w, h / 2);
    Stroke(cr, Hex(0xC8102E), h * 0.18);
  }
  cairo_restore(cr);
  RoundRect(cr, 2, 2, w - 4, h - 4, 8);
  Stroke(cr, Hex(0x000000, 0.25), 2);
}

// One value from 0 to 1 blends the colour from grey to yellow and bends the mouth; the eyes and
// the cheeks switch at fixed levels. Levels outside 0 to 12 would push the blend past its end
// colours.
void Smile(cairo_t* cr, double s, int level) {  // level 0 (sad) .. 12 (delighted)
  const double t = level / 12.0;
  Circle(cr, s / 2, s / 2, s * 0.45);
  FillV(cr, 0, s, Mix(Hex(0xB9C4CC), Hex(0xFFE066), t), Mix(Hex(0x7D8A94), Hex(0xF2A81D), t), true);
  Stroke(cr, Hex(0x6B4A12, 0.8), s * 0.04);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, s / 2 + side * s * 0.15, s * 0.4);
    // The two happiest levels get flattened eyes, as if squinting with joy; the others have tall
    // open ones.
    cairo_scale(cr, 1, level >= 11 ? 0.55 : 1.3);
    Circle(cr, 0, 0, s * 0.05);
    cairo_restore(cr);
    Set(cr, Hex(0x3A2A12));
    cairo_fill(cr);
  }
  // Moves the mouth's two inner control points while its corners stay put. Since y points down, a
  // positive value bends it into a smile. Level 0 gives -0.105 of the size and level 12 gives
  // 0.245; the turn from frown to smile lies between levels 3 and 4.
  const double curve = (t - 0.3) * s * 0.35;  // negative: frown
  cairo_move_to(cr, s * 0.3, s * 0.64);
  cairo_curve_to(cr, s * 0.4, s * 0.64 + curve, s * 0.6, s * 0.64 + curve, s * 0.7, s * 0.64);
  Stroke(cr, Hex(0x3A2A12), s * 0.05);
  if (level >= 8) {
    for (int side = -1; side <= 1; side += 2) {
      Circle(cr, s / 2 + side * s * 0.27, s * 0.58, s * 0.06);
      Set(cr, Hex(0xF58A8A, 0.55));
      cairo_fill(cr);
    }
  }
}

void Medal(cairo_t* cr, double s, int n) {
  // Each badge number turns the hue by 37 degrees. As 37 and 360 share no factor, the first 360
  // numbers have different hues, and neighbours are clearly apart: badge 1 has 37 degrees, badge 2
  // has 74 and badge 10 wraps round to 10.
  const double hue = (n * 37) % 360 / 360.0;
  // The usual conversion from hue, saturation and value to red, green and blue, with all three
  // inputs from 0 to 1. The hue is split into six sectors, and within each one colour channel
  // stays at the top, one at the bottom, and one rises or falls.
  auto hsv = [](double h, double sat, double v) {
    const double i = std::floor(h * 6), f = h * 6 - i, p = v * (1 - sat), q = v * (1 - f * sat), tt = v * (1 - (1 - f) * sat);
    switch (static_cast<int>(i) % 6) {
      case 0: return Rgba{v, tt, p, 1};
      case 1: return Rgba{q, v, p, 1};
      case 2: return Rgba{p, v, tt, 1};
      case 3: return Rgba{p, q, v, 1};
      case 4: return Rgba{tt, p, v, 1};
      default: return Rgba{v, p, q, 1};
    }
  };
  // Ribbon, then a scalloped medal with the badge number.
  cairo_move_to(cr, s * 0.32, s * 0.02);
  cairo_line_to(cr, s * 0.5, s * 0.4);
  cairo_line_to(cr, s * 0.68, s * 0.02);
  Stroke(cr, hsv(hue, 0.6, 0.7), s * 0.14);
  StarPath(cr, s / 2, s * 0.6, s * 0.38, s * 0.33, 12);
  FillV(cr, s * 0.2, s, hsv(hue, 0.45, 1.0), hsv(hue, 0.75, 0.7), true);
  Stroke(cr, pal::kWhite, s * 0.04);
  Circle(cr, s / 2, s * 0.6, s * 0.24);
  FillV(cr, s * 0.36, s * 0.84, pal::kGold1, pal::kGold2, true);
  Stroke(cr, Hex(0x9A5E0B), s * 0.03);
  TextPath(cr, std::to_string(n), s / 2, s * 0.6, s * 0.22);
  Set(cr, Hex(0x6B3D07));
  cairo_fill(cr);
}

// Draws a small card for a goal: a certain suit, a colour, or any card, each with or without a
// rank. A rank of 0 means none.
void StreakCard(cairo_t* cr, double w, double h, const std::string& kind, int rank) {
  RoundRect(cr, 2, 2, w - 4, h - 4, w * 0.1);
  Set(cr, pal::kFace);
  cairo_fill_preserve(cr);
  Stroke(cr, Hex(0x2B2B2B, 0.45), 2);
  int suit = 0;
  Rgba col = pal::kBlack;
  // Only the four suit names set a suit. "Blk" matches none of these tests and keeps the defaults,
  // suit 0 and black, which lead to the two-suit branch below. A misspelt kind would end up there
  // as well.
  if (kind == "Hrt") suit = 1, col = pal::kRed;
  if (kind == "Clb") suit = 2;
  if (kind == "Dmd") suit = 3, col = pal::kRed;
  if (kind == "Spd") suit = 4;
  if (kind == "Red") col = pal::kRed;
  if (kind == "Any") col = Hex(0x6A3BB0);
  // A rank takes the upper part, so the picture moves down and shrinks. On a card of 60 by 82 it
  // goes from 36 pixels wide at height 41 to about 25 at height 52.5.
  const double cy = rank ? h * 0.64 : h * 0.5;
  const double ps = rank ? w * 0.42 : w * 0.6;
  if (suit) {
    SuitPath(cr, suit, w / 2 - ps / 2, cy - ps / 2, ps);
    Set(cr, col);
    cairo_fill(cr);
  } else if (kind == "Any") {
    // The star is only the clip for the rainbow, which uses up the path, so no fill follows here.
    // The violet chosen for this kind colours just the rank.
    StarPath(cr, w / 2, cy, ps * 0.55, ps * 0.26);
    Rainbow(cr, w / 2, cy, ps);
  } else {  // a colour: two suits of it side by side
    // Suits 1 and 3 are the red pair, 4 and 2 the black one. Each pip takes 0.6 of the picture's
    // width, placed with a small gap round the card's middle.
    const int a = kind == "Red" ? 1 : 4, b = kind == "Red" ? 3 : 2;
    SuitPath(cr, a, w * 0.5 - ps * 0.62, cy - ps * 0.3, ps * 0.6);
    SuitPath(cr, b, w * 0.5 + ps * 0.02, cy - ps * 0.3, ps * 0.6);
    Set(cr, col);
    cairo_fill(cr);
  }
  if (rank) {
    cairo_save(cr);
    const std::string t = RankText(rank);
    if (t.size() > 1) {
      // Moving to the middle, scaling and moving back squeezes "10" about the card's centre line;
      // scaling alone would pull it towards the left edge.
      cairo_translate(cr, w / 2, 0);
      cairo_scale(cr, 0.75, 1);
      cairo_translate(cr, -w / 2, 0);
    }
    TextPath(cr, t, w / 2, h * 0.28, h * 0.3);
    cairo_restore(cr);
    Set(cr, col);
    cairo_fill(cr);
  }
}

// Draws one layer of a chest, or several as a whole picture. "Body", "Hat", "HatOpen" and
// "Reflect" are single layers for a chest that moves; "Close" and "Open" are finished. Every part
// uses the same coordinates in the square, so layers of one size placed on each other fit. An
// unknown part draws nothing.
void Chest(cairo_t* cr, double s, int n, const std::string& part) {
  static const uint32_t kWood[] = {0x9C5B2E, 0x3A7BD5, 0x8A4FD0, 0x3FAE49, 0xD0312D};
  const Rgba wood = Hex(kWood[n % 5]);
  const Rgba band = n == 0 ? Hex(0x7E8A94) : pal::kGold1;
  // "Close" is the body with the shut lid, and "Open" is the body with the raised lid and coins.
  // The raised lid comes first in the code because the body must cover its lower part.
  const bool body = part == "Body" || part == "Close" || part == "Open";
  const bool hat = part == "Hat" || part == "Close";
  const bool hatOpen = part == "HatOpen" || part == "Open";
  if (hatOpen) {  // lid tipped back, showing the inside and coins
    RoundRect(cr, s * 0.14, s * 0.12, s * 0.72, s * 0.2, s * 0.06);
    FillV(cr, s * 0.12, s * 0.32, Mix(wood, pal::kWhite, 0.15), Mix(wood, Hex(0), 0.3), true);
    Stroke(cr, Hex(0x2B1A0C, 0.7), s * 0.025);
    if (part == "Open") {
      // The coins are centred on the line where the body starts, at 0.42 of the size, so the body
      // drawn next hides their lower halves and they seem to lie inside. "HatOpen" alone has no
      // coins.
      for (int i = 0; i < 4; ++i) Coin(cr, s * (0.3 + i * 0.13), s * 0.42, s * 0.07);
    }
  }
  if (body) {
    RoundRect(cr, s * 0.12, s * 0.42, s * 0.76, s * 0.46, s * 0.06);
    FillV(cr, s * 0.42, s * 0.88, Mix(wood, pal::kWhite, 0.1), Mix(wood, Hex(0), 0.35), true);
    Stroke(cr, Hex(0x2B1A0C, 0.7), s * 0.025);
    for (double x : {0.24, 0.7}) {
      cairo_rectangle(cr, s * x, s * 0.42, s * 0.06, s * 0.46);
      Set(cr, band);
      cairo_fill(cr);
    }
    RoundRect(cr, s * 0.44, s * 0.46, s * 0.12, s * 0.14, s * 0.02);
    Set(cr, band);
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x6B3D07), s * 0.015);
  }
  if (hat) {
    // The lid reaches down to 0.44 while the body begins at 0.42; the small overlap closes the
    // joint between the two when they are separate sprites.
    cairo_move_to(cr, s * 0.12, s * 0.44);
    cairo_line_to(cr, s * 0.12, s * 0.32);
    cairo_curve_to(cr, s * 0.12, s * 0.16, s * 0.88, s * 0.16, s * 0.88, s * 0.32);
    cairo_line_to(cr, s * 0.88, s * 0.44);
    cairo_close_path(cr);
    FillV(cr, s * 0.2, s * 0.44, Mix(wood, pal::kWhite, 0.25), wood, true);
    Stroke(cr, Hex(0x2B1A0C, 0.7), s * 0.025);
    for (double x : {0.24, 0.7}) {
      cairo_rectangle(cr, s * x, s * 0.24, s * 0.06, s * 0.2);
      Set(cr, band);
      cairo_fill(cr);
    }
  }
  if (part == "Reflect") {
    // The glow fades to nothing at half the size, which is the distance to the nearest edges, so
    // the square image does not show.
    cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.4, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  }
}


// ------------------------------------------------------------------------------ reward item icons
// Every item a reward window can show, at the two sizes the windows use (_XL in reward slots, _74 in
// the store and inventory). Each is drawn in a unit square of side s.

void Drop(cairo_t* cr, double cx, double top, double r) {
  // Leaves a path with its tip at (cx, top). The round part has radius r and its centre 1.6 r
  // below the tip, so the drop is 2.6 r high in total. The arc from 0 to pi passes through the
  // bottom because y points down.
  cairo_move_to(cr, cx, top);
  cairo_curve_to(cr, cx + r * 0.35, top + r * 0.7, cx + r, top + r * 1.1, cx + r, top + r * 1.6);
  cairo_arc(cr, cx, top + r * 1.6, r, 0, M_PI);
  cairo_curve_to(cr, cx - r, top + r * 1.1, cx - r * 0.35, top + r * 0.7, cx, top);
  cairo_close_path(cr);
}

void Shine(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1.0, 0.6);
  Circle(cr, 0, 0, r);
  cairo_restore(cr);
  Set(cr, Hex(0xFFFFFF, 0.55));
  cairo_fill(cr);
}

// Leaves a path that starts at (x, y), the stalk end, and runs len along the angle. As y points
// down, a negative angle lifts the tip. The matrix is back to normal before the caller outlines
// it, and the outline width is not turned into anything else.
void LeafShape(cairo_t* cr, double x, double y, double len, double wid, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -wid, len * 0.75, -wid, len, 0);
  cairo_curve_to(cr, len * 0.75, wid, len * 0.3, wid, 0, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void RocketIcon(cairo_t* cr, double s) {
  cairo_save(cr);
  cairo_translate(cr, s / 2, s / 2);
  // The rocket is described upright round the origin and then turned by 45 degrees, which points
  // its nose to the upper right. The fills happen inside the turned matrix, so the gradients
  // follow the rocket's own axis.
  cairo_rotate(cr, M_PI / 4);
  cairo_move_to(cr, -s * 0.08, s * 0.3);  // flame
  cairo_curve_to(cr, -s * 0.1, s * 0.42, 0, s * 0.5, 0, s * 0.5);
  cairo_curve_to(cr, 0, s * 0.5, s * 0.1, s * 0.42, s * 0.08, s * 0.3);
  cairo_close_path(cr);
  FillV(cr, s * 0.3, s * 0.5, Hex(0xFFE066), Hex(0xFF7A1A));
  for (int side = -1; side <= 1; side += 2) {  // fins
    cairo_move_to(cr, side * s * 0.1, s * 0.05);
    cairo_line_to(cr, side * s * 0.24, s * 0.3);
    cairo_line_to(cr, side * s * 0.08, s * 0.26);
    cairo_close_path(cr);
    FillOutlined(cr, pal::kRed, Hex(0x7A1512), s * 0.025);
  }
  cairo_move_to(cr, 0, -s * 0.44);  // body
  cairo_curve_to(cr, s * 0.16, -s * 0.3, s * 0.13, s * 0.1, s * 0.1, s * 0.3);
  cairo_line_to(cr, -s * 0.1, s * 0.3);
  cairo_curve_to(cr, -s * 0.13, s * 0.1, -s * 0.16, -s * 0.3, 0, -s * 0.44);
  cairo_close_path(cr);
  FillV(cr, -s * 0.44, s * 0.3, pal::kWhite, Hex(0xC9D3DC), true);
  Stroke(cr, Hex(0x39434A), s * 0.03);
  // Retraces the top of the body down to a straight line at -0.24, so the red cap follows the
  // hull's curve. Changing the hull's upper curve means changing this one too.
  cairo_move_to(cr, 0, -s * 0.44);
  cairo_curve_to(cr, s * 0.08, -s * 0.37, s * 0.12, -s * 0.3, s * 0.13, -s * 0.24);
  cairo_line_to(cr, -s * 0.13, -s * 0.24);
  cairo_curve_to(cr, -s * 0.12, -s * 0.3, -s * 0.08, -s * 0.37, 0, -s * 0.44);
  cairo_close_path(cr);
  Set(cr, pal::kRed);
  cairo_fill(cr);
  Circle(cr, 0, -s * 0.08, s * 0.065);
  FillOutlined(cr, Hex(0x6EC6F0), Hex(0x39434A), s * 0.025);
  cairo_restore(cr);
}

void LightningIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.6, s * 0.06);
  cairo_line_to(cr, s * 0.22, s * 0.56);
  cairo_line_to(cr, s * 0.46, s * 0.56);
  cairo_line_to(cr, s * 0.36, s * 0.94);
  cairo_line_to(cr, s * 0.8, s * 0.4);
  cairo_line_to(cr, s * 0.55, s * 0.4);
  cairo_close_path(cr);
  // Stroke uses up the path here, so a copy is kept and appended again for the fill. The bolt then
  // covers the inner half of the wide stroke, leaving a brown border outside. A copied path
  // belongs to the caller and has to be destroyed.
  cairo_path_t* bolt = cairo_copy_path(cr);
  Stroke(cr, Hex(0x8C5A0A), s * 0.09);
  cairo_append_path(cr, bolt);
  cairo_path_destroy(bolt);
  FillV(cr, 0, s, Hex(0xFFF08A), Hex(0xF5A623));
}

void CloverIcon(cairo_t* cr, double s) {  // booster1: a lucky start
  Badge(cr, s, Hex(0x5CCB63), pal::kGreenEdge);
  // Four overlapping circles, shifted along the diagonals, go into one path and are filled
  // together as the leaves.
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2 + M_PI / 4;
    Circle(cr, s * 0.5 + std::cos(a) * s * 0.13, s * 0.46 + std::sin(a) * s * 0.13, s * 0.12);
  }
  Set(cr, Hex(0xE9FBE6));
  cairo_fill(cr);
  cairo_move_to(cr, s * 0.5, s * 0.5);
  cairo_curve_to(cr, s * 0.52, s * 0.62, s * 0.58, s * 0.72, s * 0.64, s * 0.78);
  Stroke(cr, Hex(0xE9FBE6), s * 0.05);
}

void HandIcon(cairo_t* cr, double s) {  // booster2: an extra hand of cards
  Badge(cr, s, Hex(0x5A95E8), pal::kBlueEdge);
  // A fan of three: the outer cards lean by 0.35 radians and sit slightly lower than the middle
  // one, as in a held hand. The right card is drawn last and lies on top.
  for (int i = -1; i <= 1; ++i) MiniCard(cr, s * 0.5 + i * s * 0.12, s * 0.52 + std::abs(i) * s * 0.03, s * 0.3, i * 0.35);
  SuitPath(cr, 1, s * 0.5, s * 0.5, s * 0.14);
  Set(cr, pal::kRed);
  cairo_fill(cr);
}

void MelterIcon(cairo_t* cr, double s) {  // booster3: melts ice
  Badge(cr, s, Hex(0x7FD3F0), Hex(0x2C86B5));
  RoundRect(cr, s * 0.26, s * 0.42, s * 0.48, s * 0.36, s * 0.06);
  FillOutlined(cr, Hex(0xDFF6FD), Hex(0x2C86B5), s * 0.03);
  // The flame reuses the drop shape in fire colours. It ends at 0.12 + 2.6 * 0.13 = 0.458 of the
  // size, just below the top of the ice block at 0.42, so it touches the ice.
  Drop(cr, s * 0.5, s * 0.12, s * 0.13);
  FillV(cr, s * 0.12, s * 0.48, Hex(0xFFE066), Hex(0xFF5A1F), true);
  Stroke(cr, Hex(0xA5321E), s * 0.025);
}

void CharmIcon(cairo_t* cr, double s) {  // booster4: a combo charm
  Badge(cr, s, Hex(0xB07BE8), Hex(0x6A3BB0));
  cairo_arc(cr, s * 0.5, s * 0.3, s * 0.12, M_PI, 2 * M_PI);
  Stroke(cr, pal::kGold1, s * 0.05);
  StarPath(cr, s * 0.5, s * 0.56, s * 0.24, s * 0.11, 5);
  FillGold(cr, s * 0.3, s * 0.8);
  Stroke(cr, Hex(0x8C5A0A), s * 0.03);
}

void AppleIcon(cairo_t* cr, double s) {  // food
  cairo_move_to(cr, s * 0.5, s * 0.3);
  cairo_curve_to(cr, s * 0.78, s * 0.14, s * 0.98, s * 0.42, s * 0.82, s * 0.7);
  cairo_curve_to(cr, s * 0.72, s * 0.9, s * 0.58, s * 0.92, s * 0.5, s * 0.86);
  cairo_curve_to(cr, s * 0.42, s * 0.92, s * 0.28, s * 0.9, s * 0.18, s * 0.7);
  cairo_curve_to(cr, s * 0.02, s * 0.42, s * 0.22, s * 0.14, s * 0.5, s * 0.3);
  cairo_close_path(cr);
  FillV(cr, s * 0.2, s * 0.92, Hex(0xF0605A), Hex(0xA5221E), true);
  Stroke(cr, Hex(0x6E1512), s * 0.035);
  cairo_move_to(cr, s * 0.5, s * 0.32);
  cairo_curve_to(cr, s * 0.5, s * 0.2, s * 0.54, s * 0.12, s * 0.58, s * 0.08);
  Stroke(cr, Hex(0x6B4A1E), s * 0.05);
  LeafShape(cr, s * 0.54, s * 0.2, s * 0.26, s * 0.09, -0.5);
  FillOutlined(cr, Hex(0x5CCB63), pal::kGreenEdge, s * 0.02);
  Shine(cr, s * 0.33, s * 0.45, s * 0.07);
}

// A rounded bar with the cut end at the right. The rings sit half the height in from that end, so
// they stay round and in place whatever the log's length.
void Log(cairo_t* cr, double x, double y, double w, double h) {
  RoundRect(cr, x, y, w, h, h * 0.5);
  FillV(cr, y, y + h, Hex(0xB5773F), Hex(0x6E4220), true);
  Stroke(cr, Hex(0x3A2412), h * 0.08);
  Circle(cr, x + w - h * 0.5, y + h * 0.5, h * 0.42);
  FillOutlined(cr, Hex(0xF0C98A), Hex(0x8A5A2B), h * 0.06);
  Circle(cr, x + w - h * 0.5, y + h * 0.5, h * 0.2);
  Stroke(cr, Hex(0x8A5A2B), h * 0.05);
}

void WoodIcon(cairo_t* cr, double s) {
  // Back to front: the second log covers the cut end of the first, and the upper one is laid
  // across both last.
  Log(cr, s * 0.08, s * 0.54, s * 0.6, s * 0.28);
  Log(cr, s * 0.3, s * 0.54, s * 0.6, s * 0.28);
  Log(cr, s * 0.18, s * 0.26, s * 0.62, s * 0.28);
}

void HoneyIcon(cairo_t* cr, double s) {
  RoundRect(cr, s * 0.2, s * 0.3, s * 0.6, s * 0.6, s * 0.16);
  FillV(cr, s * 0.3, s * 0.9, Hex(0xFFC83D), Hex(0xD9771E), true);
  Stroke(cr, Hex(0x7A3F0C), s * 0.035);
  RoundRect(cr, s * 0.24, s * 0.16, s * 0.52, s * 0.16, s * 0.05);
  FillOutlined(cr, Hex(0xD0312D), Hex(0x6E1512), s * 0.03);
  RoundRect(cr, s * 0.3, s * 0.5, s * 0.4, s * 0.2, s * 0.04);
  FillOutlined(cr, Hex(0xFFF6E5), Hex(0x7A3F0C), s * 0.02);
  Drop(cr, s * 0.66, s * 0.28, s * 0.06);
  Set(cr, Hex(0xFFC83D));
  cairo_fill(cr);
  Shine(cr, s * 0.3, s * 0.4, s * 0.05);
}

void StoneIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.16, s * 0.64);
  cairo_line_to(cr, s * 0.26, s * 0.32);
  cairo_line_to(cr, s * 0.52, s * 0.18);
  cairo_line_to(cr, s * 0.8, s * 0.3);
  cairo_line_to(cr, s * 0.9, s * 0.62);
  cairo_line_to(cr, s * 0.7, s * 0.84);
  cairo_line_to(cr, s * 0.32, s * 0.86);
  cairo_close_path(cr);
  FillV(cr, s * 0.18, s * 0.86, Hex(0xB8C0C8), Hex(0x6B747D), true);
  Stroke(cr, Hex(0x39434A), s * 0.035);
  cairo_move_to(cr, s * 0.26, s * 0.32);
  cairo_line_to(cr, s * 0.48, s * 0.46);
  cairo_line_to(cr, s * 0.8, s * 0.3);
  cairo_move_to(cr, s * 0.48, s * 0.46);
  cairo_line_to(cr, s * 0.5, s * 0.85);
  Stroke(cr, Hex(0x39434A, 0.4), s * 0.025);
}

void BambooIcon(cairo_t* cr, double s) {
  for (int i = 0; i < 3; ++i) {
    const double x = s * (0.24 + i * 0.2), top = s * (0.12 + (i % 2) * 0.08);
    // The height is taken as 0.82 of the size less the top, so all three stalks end on the same
    // line although their tops are staggered.
    RoundRect(cr, x, top, s * 0.14, s * 0.82 - top, s * 0.04);
    FillV(cr, top, s * 0.94, Hex(0x9EDB6A), Hex(0x3F8A2C), true);
    Stroke(cr, Hex(0x25561A), s * 0.025);
    // Joints every 0.22 of the size below the stalk's top. A stalk starting at 0.12 gets them at
    // 0.34, 0.56 and 0.78; one starting at 0.20 gets only 0.42 and 0.64, as the next would lie
    // below the stalk's end.
    for (double y = top + s * 0.22; y < s * 0.85; y += s * 0.22) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + s * 0.14, y);
      Stroke(cr, Hex(0x25561A), s * 0.03);
    }
  }
  LeafShape(cr, s * 0.6, s * 0.32, s * 0.3, s * 0.07, -0.4);
  FillOutlined(cr, Hex(0x7CC957), Hex(0x25561A), s * 0.02);
}

void LeavesIcon(cairo_t* cr, double s) {
  // About 135, 90 and 45 degrees upwards, negative because y points down. The midribs below use
  // the same angles and stop just short of the leaf tips.
  const double angles[] = {-2.35, -1.57, -0.79};
  const uint32_t cols[] = {0x3F8A2C, 0x5CCB63, 0x9EDB6A};
  for (int i = 0; i < 3; ++i) {
    LeafShape(cr, s * 0.5, s * 0.84, s * 0.58, s * 0.15, angles[i]);
    FillOutlined(cr, Hex(cols[i]), Hex(0x25561A), s * 0.025);
    cairo_save(cr);
    cairo_translate(cr, s * 0.5, s * 0.84);
    cairo_rotate(cr, angles[i]);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, s * 0.55, 0);
    cairo_restore(cr);
    Stroke(cr, Hex(0x25561A, 0.6), s * 0.02);
  }
}

void BarkIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.2, s * 0.12);
  cairo_curve_to(cr, s * 0.5, s * 0.04, s * 0.7, s * 0.1, s * 0.82, s * 0.14);
  cairo_curve_to(cr, s * 0.72, s * 0.4, s * 0.76, s * 0.64, s * 0.84, s * 0.88);
  cairo_curve_to(cr, s * 0.6, s * 0.94, s * 0.4, s * 0.94, s * 0.16, s * 0.86);
  cairo_curve_to(cr, s * 0.26, s * 0.6, s * 0.28, s * 0.36, s * 0.2, s * 0.12);
  cairo_close_path(cr);
  FillV(cr, 0, s, Hex(0x9C6A3C), Hex(0x5A3518), true);
  Stroke(cr, Hex(0x2B1A0C), s * 0.035);
  for (int i = 0; i < 4; ++i) {
    const double x = s * (0.32 + i * 0.12);
    cairo_move_to(cr, x, s * 0.18);
    cairo_curve_to(cr, x + s * 0.04, s * 0.4, x - s * 0.03, s * 0.6, x + s * 0.02, s * 0.86);
  }
  Stroke(cr, Hex(0x2B1A0C, 0.55), s * 0.025);
}

void FishIcon(cairo_t* cr, double s) {
  // The tail goes first so that the body's ellipse, which reaches 0.78 of the width, covers the
  // joint.
  cairo_move_to(cr, s * 0.72, s * 0.5);
  cairo_line_to(cr, s * 0.94, s * 0.3);
  cairo_line_to(cr, s * 0.9, s * 0.5);
  cairo_line_to(cr, s * 0.94, s * 0.7);
  cairo_close_path(cr);
  FillOutlined(cr, Hex(0x3A7BD5), Hex(0x1D3F8F), s * 0.03);
  cairo_save(cr);
  cairo_translate(cr, s * 0.44, s * 0.5);
  cairo_scale(cr, 1.0, 0.6);
  Circle(cr, 0, 0, s * 0.34);
  cairo_restore(cr);
  FillV(cr, s * 0.3, s * 0.7, Hex(0x8CC8F5), Hex(0x2A5CA6), true);
  Stroke(cr, Hex(0x1D3F8F), s * 0.035);
  Circle(cr, s * 0.24, s * 0.46, s * 0.05);
  FillOutlined(cr, pal::kWhite, Hex(0x1D3F8F), s * 0.02);
  Circle(cr, s * 0.235, s * 0.46, s * 0.022);
  Set(cr, Hex(0x1E1E24));
  cairo_fill(cr);
  cairo_move_to(cr, s * 0.4, s * 0.36);
  cairo_curve_to(cr, s * 0.46, s * 0.46, s * 0.46, s * 0.54, s * 0.4, s * 0.64);
  Stroke(cr, Hex(0x1D3F8F, 0.6), s * 0.025);
}

void ObsidianIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.5, s * 0.06);
  cairo_line_to(cr, s * 0.8, s * 0.34);
  cairo_line_to(cr, s * 0.7, s * 0.9);
  cairo_line_to(cr, s * 0.3, s * 0.9);
  cairo_line_to(cr, s * 0.2, s * 0.34);
  cairo_close_path(cr);
  FillV(cr, 0, s, Hex(0x6A4C9C), Hex(0x1E1430), true);
  Stroke(cr, Hex(0x0E0818), s * 0.035);
  cairo_move_to(cr, s * 0.5, s * 0.06);
  cairo_line_to(cr, s * 0.44, s * 0.42);
  cairo_line_to(cr, s * 0.3, s * 0.9);
  cairo_move_to(cr, s * 0.44, s * 0.42);
  cairo_line_to(cr, s * 0.8, s * 0.34);
  cairo_move_to(cr, s * 0.44, s * 0.42);
  cairo_line_to(cr, s * 0.7, s * 0.9);
  Stroke(cr, Hex(0xB89CE8, 0.5), s * 0.02);
  cairo_move_to(cr, s * 0.5, s * 0.12);
  cairo_line_to(cr, s * 0.44, s * 0.4);
  cairo_line_to(cr, s * 0.26, s * 0.36);
  cairo_close_path(cr);
  Set(cr, Hex(0xFFFFFF, 0.3));
  cairo_fill(cr);
}

void BoardIcon(cairo_t* cr, double s) {
  for (int i = 0; i < 2; ++i) {
    cairo_save(cr);
    // Each board is drawn round its own middle and tilted the opposite way to the other, so the
    // pair looks loosely stacked. The nails and the grain turn with it.
    cairo_translate(cr, s * 0.5, s * (0.4 + i * 0.24));
    cairo_rotate(cr, i ? 0.12 : -0.12);
    RoundRect(cr, -s * 0.4, -s * 0.1, s * 0.8, s * 0.2, s * 0.03);
    FillV(cr, -s * 0.1, s * 0.1, Hex(0xE8B878), Hex(0xB0783C), true);
    Stroke(cr, Hex(0x5A3518), s * 0.03);
    cairo_move_to(cr, -s * 0.3, -s * 0.02);
    cairo_curve_to(cr, -s * 0.1, -s * 0.05, s * 0.1, s * 0.03, s * 0.3, 0);
    Stroke(cr, Hex(0x5A3518, 0.35), s * 0.02);
    for (int side = -1; side <= 1; side += 2) {
      Circle(cr, side * s * 0.33, 0, s * 0.025);
      Set(cr, Hex(0x55555F));
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

void RopeIcon(cairo_t* cr, double s) {
  for (int i = 0; i < 4; ++i) {
    // Each turn of the rope is stroked twice, a wide dark line and a narrower light one over it,
    // which leaves a dark border on both sides. The turns lie 0.09 of the size apart and the dark
    // line is 0.085 wide, so neighbouring turns nearly touch. The loose end below is made the same
    // way.
    Circle(cr, s * 0.5, s * 0.5, s * (0.38 - i * 0.09));
    Stroke(cr, Hex(0x8A6A3A), s * 0.085);
    Circle(cr, s * 0.5, s * 0.5, s * (0.38 - i * 0.09));
    Stroke(cr, Hex(0xE0C08A), s * 0.05);
  }
  cairo_move_to(cr, s * 0.86, s * 0.5);
  cairo_curve_to(cr, s * 0.9, s * 0.72, s * 0.8, s * 0.86, s * 0.7, s * 0.94);
  Stroke(cr, Hex(0x8A6A3A), s * 0.085);
  cairo_move_to(cr, s * 0.86, s * 0.5);
  cairo_curve_to(cr, s * 0.9, s * 0.72, s * 0.8, s * 0.86, s * 0.7, s * 0.94);
  Stroke(cr, Hex(0xE0C08A), s * 0.05);
}

void FurIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.2, s * 0.26);
  // Alternate points sit higher, which gives the upper edge its tufts. The lower edge is walked
  // from right to left further down, so the outline stays a single loop; running it left to right
  // would cross the shape over itself.
  for (int i = 0; i <= 6; ++i) {  // a tufted pelt
    const double x = s * (0.2 + i * 0.1);
    cairo_line_to(cr, x, s * (i % 2 ? 0.18 : 0.26));
  }
  cairo_curve_to(cr, s * 0.92, s * 0.5, s * 0.86, s * 0.8, s * 0.78, s * 0.86);
  for (int i = 0; i <= 6; ++i) cairo_line_to(cr, s * (0.78 - i * 0.095), s * (i % 2 ? 0.92 : 0.86));
  cairo_curve_to(cr, s * 0.12, s * 0.7, s * 0.1, s * 0.44, s * 0.2, s * 0.26);
  cairo_close_path(cr);
  FillV(cr, 0, s, Hex(0xC69A6A), Hex(0x7A5230), true);
  Stroke(cr, Hex(0x3A2412), s * 0.035);
  for (int i = 0; i < 5; ++i) {
    const double x = s * (0.3 + i * 0.1);
    cairo_move_to(cr, x, s * 0.4);
    cairo_line_to(cr, x + s * 0.04, s * 0.52);
  }
  Stroke(cr, Hex(0xF0DCC0, 0.7), s * 0.025);
}

void CabbageIcon(cairo_t* cr, double s) {
  Circle(cr, s * 0.5, s * 0.54, s * 0.38);
  FillV(cr, s * 0.16, s * 0.92, Hex(0xB8E68A), Hex(0x4E9A32), true);
  Stroke(cr, Hex(0x2C5E1C), s * 0.035);
  for (int side = -1; side <= 1; side += 2) {  // the outer leaves' edges
    cairo_move_to(cr, s * 0.5, s * 0.2);
    cairo_curve_to(cr, s * (0.5 + side * 0.1), s * 0.4, s * (0.5 + side * 0.12), s * 0.7, s * 0.5, s * 0.9);
    Stroke(cr, Hex(0x2C5E1C, 0.7), s * 0.03);
  }
  cairo_move_to(cr, s * 0.5, s * 0.22);
  cairo_line_to(cr, s * 0.5, s * 0.86);
  Stroke(cr, Hex(0xE9FBE6, 0.8), s * 0.035);
}

void CranberryIcon(cairo_t* cr, double s) {
  LeafShape(cr, s * 0.5, s * 0.3, s * 0.3, s * 0.08, -0.7);
  FillOutlined(cr, Hex(0x5CCB63), pal::kGreenEdge, s * 0.02);
  const double pos[][2] = {{0.36, 0.5}, {0.62, 0.48}, {0.48, 0.72}};
  for (const auto& p : pos) {
    Circle(cr, s * p[0], s * p[1], s * 0.17);
    FillV(cr, s * (p[1] - 0.17), s * (p[1] + 0.17), Hex(0xF0505A), Hex(0x8C1024), true);
    Stroke(cr, Hex(0x4E0814), s * 0.03);
    Shine(cr, s * (p[0] - 0.06), s * (p[1] - 0.06), s * 0.045);
  }
}

void OilIcon(cairo_t* cr, double s) {
  RoundRect(cr, s * 0.22, s * 0.2, s * 0.56, s * 0.72, s * 0.08);
  FillV(cr, s * 0.2, s * 0.92, Hex(0x4A5560), Hex(0x1E252C), true);
  Stroke(cr, Hex(0x0E1216), s * 0.035);
  for (double y : {0.38, 0.74}) {
    cairo_rectangle(cr, s * 0.22, s * y, s * 0.56, s * 0.05);
    Set(cr, Hex(0x8A96A2));
    cairo_fill(cr);
  }
  Drop(cr, s * 0.5, s * 0.44, s * 0.1);
  FillV(cr, s * 0.44, s * 0.74, Hex(0xFFD966), Hex(0xD9911E));
  RoundRect(cr, s * 0.4, s * 0.12, s * 0.2, s * 0.1, s * 0.02);
  Set(cr, Hex(0x8A96A2));
  cairo_fill(cr);
}

void SapIcon(cairo_t* cr, double s) {
  Drop(cr, s * 0.5, s * 0.08, s * 0.28);
  FillV(cr, s * 0.08, s * 0.92, Hex(0xFFD27A), Hex(0xC9661A), true);
  Stroke(cr, Hex(0x7A3F0C), s * 0.035);
  Shine(cr, s * 0.4, s * 0.58, s * 0.08);
  LeafShape(cr, s * 0.66, s * 0.26, s * 0.24, s * 0.07, -0.9);
  FillOutlined(cr, Hex(0x5CCB63), pal::kGreenEdge, s * 0.02);
}

void ClothIcon(cairo_t* cr, double s) {
  const uint32_t top[] = {0xE05A8A, 0x5A95E8, 0xF6C343};
  // Counts down so that the lowest bolt is painted first and the ones above overlap its outline.
  for (int i = 2; i >= 0; --i) {
    const double y = s * (0.22 + i * 0.2);
    RoundRect(cr, s * 0.14, y, s * 0.72, s * 0.2, s * 0.05);
    FillV(cr, y, y + s * 0.2, Mix(Hex(top[i]), pal::kWhite, 0.25), Hex(top[i]), true);
    Stroke(cr, Mix(Hex(top[i]), Hex(0), 0.5), s * 0.03);
    // cairo copies the dash lengths during the call, so the temporary vector may disappear
    // straight after. The lengths are shares of s and give the same look at both icon sizes.
    cairo_set_dash(cr, std::vector<double>{s * 0.04, s * 0.03}.data(), 2, 0);
    cairo_move_to(cr, s * 0.2, y + s * 0.1);
    cairo_line_to(cr, s * 0.8, y + s * 0.1);
    Stroke(cr, Hex(0xFFFFFF, 0.7), s * 0.015);
    // Dashes belong to the drawing state and stay on until changed. Without this reset the outline
    // of the next bolt would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void CheckBadge(cairo_t* cr, double s) {
  Badge(cr, s, Hex(0x5CCB63), pal::kGreenEdge);
  cairo_move_to(cr, s * 0.28, s * 0.52);
  cairo_line_to(cr, s * 0.44, s * 0.68);
  cairo_line_to(cr, s * 0.74, s * 0.34);
  Stroke(cr, pal::kWhite, s * 0.11);
}

// The face-down card of the daily bonus and the face a reward shows on.
void RewardCardBack(cairo_t* cr, double w, double h) {
  RoundRect(cr, 3, 3, w - 6, h - 6, w * 0.1);
  FillV(cr, 0, h, Hex(0x3A6FD0), pal::kBack, true);
  Stroke(cr, pal::kWhite, 4);
  RoundRect(cr, w * 0.12, h * 0.09, w * 0.76, h * 0.82, w * 0.06);
  Stroke(cr, Hex(0xFFFFFF, 0.35), 2.5);
  StarPath(cr, w / 2, h * 0.5, w * 0.3, w * 0.13);
  FillGold(cr, h * 0.3, h * 0.7);
  Stroke(cr, Hex(0x8C5A0A), 2.5);
  TextPath(cr, "?", w / 2, h * 0.52, w * 0.26);
  Set(cr, Hex(0x8C5A0A));
  cairo_fill(cr);
}

void RewardCardFace(cairo_t* cr, double w, double h) {
  RoundRect(cr, 3, 3, w - 6, h - 6, 18);
  FillV(cr, 0, h, pal::kPanel, Hex(0xF6E2BC), true);
  Stroke(cr, pal::kFrame, 5);
  RoundRect(cr, 10, 10, w - 20, h - 20, 12);
  Stroke(cr, Hex(0xE3B15B, 0.4), 2);
}

void BuildRewardIcons(AtlasBuilder& a) {
  struct Icon { const char* name; std::function<void(cairo_t*, double)> draw; };
  const Icon icons[] = {
      {"Rocket", RocketIcon},       {"Bomb", Bomb},
      {"Lightning", LightningIcon}, {"Booster1", CloverIcon},
      {"Booster2", HandIcon},       {"Booster3", MelterIcon},
      {"Booster4", CharmIcon},      {"Happy", [](cairo_t* cr, double s) { Smile(cr, s, 10); }},
      {"Food", AppleIcon},          {"Wood", WoodIcon},
      {"Honey", HoneyIcon},         {"Stone", StoneIcon},
      {"Bamboo", BambooIcon},       {"Leaves", LeavesIcon},
      {"Bark", BarkIcon},           {"Carrot", [](cairo_t* cr, double s) { cairo_save(cr); cairo_translate(cr, s * 0.08, s * 0.04); cairo_scale(cr, 0.84, 0.84); Carrot(cr, s); cairo_restore(cr); }},
      {"Fish", FishIcon},           {"Obsidian", ObsidianIcon},
      {"Board", BoardIcon},         {"Rope", RopeIcon},
      {"Fur", FurIcon},             {"Cabbage", CabbageIcon},
      {"Cranberry", CranberryIcon}, {"Oil", OilIcon},
      {"Treesap", SapIcon},         {"Cloth", ClothIcon},
  };
  // Every entry gives two sprites, such as Rocket_XL at 128 pixels and Rocket_74 at 74, drawn anew
  // at each size instead of scaled. The drawing function is copied first so that each lambda owns
  // what it calls.
  for (const auto& it : icons) {
    auto draw = it.draw;
    a.Add(std::string(it.name) + "_XL", 128, 128, [draw](cairo_t* cr) { draw(cr, 128); });
    a.Add(std::string(it.name) + "_74", 74, 74, [draw](cairo_t* cr) { draw(cr, 74); });
  }
  a.Add("UI_Score_74", 74, 74, [](cairo_t* cr) { ScoreIcon(cr, 74); });
  a.Add("UI_Star_74", 74, 74, [](cairo_t* cr) { StarIcon(cr, 72, true); });
  a.Add("UI_RewardCheck", 96, 96, [](cairo_t* cr) { CheckBadge(cr, 96); });
  a.Add("UI_RewardBack", 124, 172, [](cairo_t* cr) { RewardCardBack(cr, 124, 172); });
  auto& face = a.Add("UI_RewardFace", 96, 96, [](cairo_t* cr) { RewardCardFace(cr, 96, 96); });
  // The border marks the corners that keep their size when the sprite is stretched. The inner
  // line's corner ends 10 + 12 = 22 pixels in and the outer one's at 21, so 30 holds both and only
  // straight edges are stretched.
  face.border[0] = face.border[1] = face.border[2] = face.border[3] = 30;
}

// A level cell of the challenge lobby (also the console's and lists' done and locked marks): a rounded
// tile, green with a tick when complete, blue when open, grey with a lock when not yet open.
void LevelCell(AtlasBuilder& a, const std::string& name, bool big) {
  // A name other than the first two falls through to grey, here and in the line below. The name
  // also goes into the sprite's own name, with "Big" added for the larger size.
  const uint32_t top = name == "Complete" ? 0x5CCB63 : name == "Uncomplete" ? 0x5A95E8 : 0xA7B0B8;
  const uint32_t bottom = name == "Complete" ? 0x2C7E34 : name == "Uncomplete" ? 0x2A5CA6 : 0x6F7880;
  const int s = big ? 128 : 96;
  a.Add(name + (big ? "Big" : ""), s, s, [name, top, bottom, s](cairo_t* cr) {
    RoundRect(cr, 3, 3, s - 6, s - 6, s * 0.22);
    FillV(cr, 0, s, Hex(top), Hex(bottom), true);
    Stroke(cr, pal::kWhite, 4);
    // "Uncomplete" matches neither branch and stays a plain tile, which leaves its middle free.
    if (name == "Complete") {
      cairo_move_to(cr, s * 0.28, s * 0.52);
      cairo_line_to(cr, s * 0.44, s * 0.68);
      cairo_line_to(cr, s * 0.74, s * 0.34);
      Stroke(cr, pal::kWhite, s * 0.1);
    } else if (name == "Unavailable") {
      RoundRect(cr, s * 0.34, s * 0.46, s * 0.32, s * 0.26, s * 0.04);
      Set(cr, pal::kWhite);
      cairo_fill(cr);
      // The lock's bow is the upper half of a circle standing on the top edge of its body at 0.46.
      cairo_arc(cr, s * 0.5, s * 0.46, s * 0.1, M_PI, 2 * M_PI);
      Stroke(cr, pal::kWhite, s * 0.05);
    }
  });
}

// Shares its atlas with BuildRewardIcons and BuildMapPanelUi: main runs the three on one builder
// before writing it, so sprite names must differ across all of them.
void BuildUi(AtlasBuilder& a) {
  // Item icons in two sizes from one source.
  struct Item { const char* xl; const char* small; void (*draw)(cairo_t*, double); };
  const Item items[] = {
      {"Coins_XL", "UI_Coins_74", [](cairo_t* cr, double s) { Coin(cr, s / 2, s / 2, s * 0.44); }},
      {"Wild_XL", "Wild_74", [](cairo_t* cr, double s) { WildStar(cr, s / 2, s * 0.52, s * 0.46); }},
      {"Undo_XL", "Undo_74", UndoIcon},
      {"Free_XL", "Free_74", FreeIcon},
      {"Plus5_XL", "Plus5_74", Plus5Icon},
  };
  // The table holds plain function pointers, to which lambdas without captures convert. Each
  // picture is drawn once per size, with only the size argument changing.
  for (const auto& it : items) {
    auto draw = it.draw;
    a.Add(it.xl, 128, 128, [draw](cairo_t* cr) { draw(cr, 128); });
    a.Add(it.small, 74, 74, [draw](cairo_t* cr) { draw(cr, 74); });
  }
  a.Add("UI_Score", 128, 128, [](cairo_t* cr) { ScoreIcon(cr, 128); });
  a.Add("UI_Star1", 96, 92, [](cairo_t* cr) { StarIcon(cr, 94, true); });
  a.Add("Console_Star", 64, 64, [](cairo_t* cr) { StarIcon(cr, 64, true); });
  a.Add("Console_StarD", 64, 64, [](cairo_t* cr) { StarIcon(cr, 64, false); });
  // The console's combo icon: what the running combo pays.
  a.Add("Combo_Coins", 80, 80, [](cairo_t* cr) {
    Coin(cr, 30, 48, 22);
    Coin(cr, 50, 34, 22);
  });
  a.Add("Combo_2Plus", 80, 80, [](cairo_t* cr) {
    MiniCard(cr, 32, 42, 34, -0.2);
    MiniCard(cr, 46, 40, 34, 0.15);
    TextPath(cr, "+2", 48, 44, 26);
    Stroke(cr, pal::kWhite, 4, true);
    Set(cr, pal::kGreenEdge);
    cairo_fill(cr);
  });
  a.Add("Combo_Wild", 80, 80, [](cairo_t* cr) { WildStar(cr, 40, 42, 36); });
  a.Add("Combo_Jackpot", 80, 80, [](cairo_t* cr) {
    Circle(cr, 40, 40, 36);
    FillGold(cr, 4, 76);
    Stroke(cr, Hex(0x8C5A0A), 3);
    Crown(cr, 14, 22, 52);
  });
  for (int s = 1; s <= 4; ++s)
    a.Add("SuitBig_" + std::to_string(s), 96, 96, [s](cairo_t* cr) { SuitSprite(cr, s, 96, 4); });
  // Sixteen sprites with only two different pictures: the number goes into the name alone, and the
  // colour decides how the dot looks.
  for (int n = 1; n <= 8; ++n)
    for (int red = 1; red >= 0; --red)
      a.Add("Combo" + std::to_string(n) + (red ? "_PointRed" : "_PointBlack"), 32, 32, [red](cairo_t* cr) {
        Circle(cr, 16, 16, 12);
        FillV(cr, 4, 28, red ? Hex(0xF0605A) : Hex(0x50505C), red ? pal::kRed : pal::kBlack, true);
        Stroke(cr, pal::kWhite, 3);
      });
  for (int n = 0; n <= 9; ++n)
    a.Add("LevelNumbers_" + std::to_string(n), 56, 76, [n](cairo_t* cr) {
      TextPath(cr, std::to_string(n), 28, 38, 70);
      // The thick dark outline is stroked under the digit with the path kept, and the fill then
      // covers its inner half, leaving about 3.5 pixels visible.
      Stroke(cr, Hex(0x3A2A12), 7, true);
      FillV(cr, 0, 76, pal::kWhite, Hex(0xFFE9B0));
    });
  static const char* kStreak[] = {"Hrt", "Dmd", "Spd", "Clb", "Any", "Red", "Blk"};
  for (const char* k : kStreak) {
    // A std::string is captured by value, so the lambda does not depend on the loop variable.
    const std::string kind = k;
    a.Add("Streak_" + kind, 60, 82, [kind](cairo_t* cr) { StreakCard(cr, 60, 82, kind, 0); });
    // Only the kinds that leave the suit open have versions with a rank. That makes 7 plain cards
    // and 3 times 13 ranked ones, 46 in all. BuildChallenge adds the same set to its own atlas.
    if (kind == "Any" || kind == "Red" || kind == "Blk")
      for (int r = 2; r <= 14; ++r)
        a.Add("Streak_" + kind + std::to_string(r), 60, 82, [kind, r](cairo_t* cr) { StreakCard(cr, 60, 82, kind, r); });
  }
  for (int n = 1; n <= 25; ++n)
    a.Add("UI_Badge" + Pad(n, 3), 96, 112, [n](cairo_t* cr) { Medal(cr, 96, n); });
  // The thirteen faces cover exactly the levels that Smile is made for, and are named Em000 to
  // Em012.
  for (int n = 0; n <= 12; ++n)
    a.Add("Em" + Pad(n, 3), 80, 80, [n](cairo_t* cr) { Smile(cr, 80, n); });
  // The done and locked marks of the console and the lists; the challenge lobby's cells are in its own atlas.
  LevelCell(a, "Complete", false);
  LevelCell(a, "Unavailable", false);
  // Chests of the level-lose window (the challenge lobby has its own, AtlasChallenge1).
  for (int n = 0; n <= 4; ++n) {
    a.Add("Chest" + std::to_string(n) + "_Close", 128, 128, [n](cairo_t* cr) { Chest(cr, 128, n, "Close"); });
    a.Add("Chest" + std::to_string(n) + "_Open", 128, 128, [n](cairo_t* cr) { Chest(cr, 128, n, "Open"); });
  }
  static const char* kFlags[] = {"EN", "RU", "DE", "FR", "SP", "CH", "JA", "KO", "PT-BR"};
  for (const char* f : kFlags) {
    const std::string code = f;
    a.Add("UI_Flag_" + code, 96, 64, [code](cairo_t* cr) { Flag(cr, code, 96, 64); });
  }
  // Nine-slice pieces for panels, buttons, balloons and bars.
  auto nine = [&](const std::string& name, int w, int h, int b, const std::function<void(cairo_t*)>& f) {
    // Adds a sprite and sets the same border on its four sides, so its corners keep their shape
    // when it is stretched. The border has to cover the rounded corner completely, and twice the
    // border must stay below the image's size or no middle is left to stretch.
    auto& s = a.Add(name, w, h, f);
    s.border[0] = s.border[1] = s.border[2] = s.border[3] = b;
  };
  nine("UI_Panel", 96, 96, 32, [](cairo_t* cr) { Panel(cr, 96, 96, 24); });
  // The border of 34 fits both states of the button. Unpressed, the face ends 10 pixels above the
  // bottom and its corner takes 22 more, 32 in all; pressed, the face starts at 8 and its upper
  // corner ends at 30.
  nine("UI_ButtonGreen", 96, 96, 34, [](cairo_t* cr) { Button(cr, 96, 96, pal::kGreen, pal::kGreenEdge, false); });
  nine("UI_ButtonGreenPressed", 96, 96, 34, [](cairo_t* cr) { Button(cr, 96, 96, pal::kGreen, pal::kGreenEdge, true); });
  nine("UI_ButtonBlue", 96, 96, 34, [](cairo_t* cr) { Button(cr, 96, 96, pal::kBlue, pal::kBlueEdge, false); });
  nine("UI_ButtonBluePressed", 96, 96, 34, [](cairo_t* cr) { Button(cr, 96, 96, pal::kBlue, pal::kBlueEdge, true); });
  nine("UI_ButtonDisabled", 96, 96, 34, [](cairo_t* cr) { Button(cr, 96, 96, Hex(0x9AA3AB, 0.5), Hex(0x6F7880, 0.5), false); });
  nine("UI_Balloon", 96, 96, 34, [](cairo_t* cr) {
    RoundRect(cr, 3, 3, 90, 90, 28);
    Set(cr, Hex(0xFFFFFF, 0.97));
    cairo_fill_preserve(cr);
    Stroke(cr, pal::kFrame, 4);
  });
  a.Add("UI_BalloonArrow", 48, 32, [](cairo_t* cr) {
    // The path is left open at the top: the fill closes it by itself, but the stroke draws only
    // the two slanted sides. With no line across the top, the pointer can join a balloon without a
    // seam.
    cairo_move_to(cr, 2, 0);
    cairo_line_to(cr, 24, 30);
    cairo_line_to(cr, 46, 0);
    Set(cr, Hex(0xFFFFFF, 0.97));
    cairo_fill_preserve(cr);
    Stroke(cr, pal::kFrame, 4);
  });
  a.Add("UI_TipArrow", 64, 96, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_scale(cr, 1, 1.5);
    Arrow(cr, 64, false);
    cairo_restore(cr);
    FillV(cr, 0, 96, Hex(0xFFE066), Hex(0xF2A81D), true);
    Stroke(cr, Hex(0x8C5A0A), 3);
  });
  // A border of 15 covers the radius of 14 plus the 1 pixel inset. It leaves a middle of 18 by 2
  // pixels to stretch.
  nine("UI_BarBack", 48, 32, 15, [](cairo_t* cr) {
    RoundRect(cr, 1, 1, 46, 30, 14);
    Set(cr, Hex(0x1B2F2A, 0.7));
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0xFFFFFF, 0.5), 2);
  });
  nine("UI_BarFill", 48, 32, 15, [](cairo_t* cr) {
    // Two pixels smaller on each side than the bar's back in an image of the same size, so when
    // both are given one rectangle the back shows as a rim.
    RoundRect(cr, 3, 3, 42, 26, 12);
    FillV(cr, 0, 32, Hex(0xFFE066), pal::kGold2);
    RoundRect(cr, 8, 5, 32, 8, 4);
    Set(cr, Hex(0xFFFFFF, 0.4));
    cairo_fill(cr);
  });
  a.Add("UI_Close", 72, 72, [](cairo_t* cr) {
    Badge(cr, 72, Hex(0xF0605A), Hex(0xA5221E));
    cairo_move_to(cr, 24, 24);
    cairo_line_to(cr, 48, 48);
    cairo_move_to(cr, 48, 24);
    cairo_line_to(cr, 24, 48);
    Stroke(cr, pal::kWhite, 7);
  });
  a.Add("UI_Round", 64, 64, [](cairo_t* cr) {
    Circle(cr, 32, 32, 30);
    Set(cr, pal::kWhite);
    cairo_fill(cr);
  });
  a.Add("UI_Glow", 128, 128, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.5, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  a.Add("UI_Rays", 256, 256, [](cairo_t* cr) {
    // Twelve wedges start 30 degrees apart and are each about 13 degrees wide, so the gaps are a
    // little wider than the rays. They form one path, and the single radial fill below fades them
    // out towards the image's edge.
    for (int i = 0; i < 12; ++i) {
      cairo_move_to(cr, 128, 128);
      cairo_arc(cr, 128, 128, 128, i * M_PI / 6, i * M_PI / 6 + M_PI / 14);
      cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 128, 10, 128, 128, 128);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
  // The level editor's console: small-radius pieces for dense rows of buttons and fields.
  auto toolButton = [](cairo_t* cr, Rgba body, Rgba edge) {
    // The darker edge reaches from 2 to 47 and the face only from 1 to 43, so about 4 pixels of
    // the edge show along the bottom.
    RoundRect(cr, 1, 2, 46, 45, 9);
    Set(cr, edge);
    cairo_fill(cr);
    RoundRect(cr, 1, 1, 46, 42, 9);
    FillV(cr, 0, 44, Mix(body, pal::kWhite, 0.18), body);
    RoundRect(cr, 6, 4, 36, 12, 6);
    Set(cr, Hex(0xFFFFFF, 0.2));
    cairo_fill(cr);
  };
  nine("UI_EditButton", 48, 48, 14, [toolButton](cairo_t* cr) { toolButton(cr, pal::kBlue, pal::kBlueEdge); });
  nine("UI_EditButtonGreen", 48, 48, 14, [toolButton](cairo_t* cr) { toolButton(cr, pal::kGreen, pal::kGreenEdge); });
  nine("UI_EditTab", 48, 48, 14, [](cairo_t* cr) {
    // The bottom side would lie at 53, below the 48 pixel image, so neither it nor its line
    // appears.
    RoundRect(cr, 1, 1, 46, 52, 9);  // open at the bottom: the tab sits on its page
    FillV(cr, 0, 48, Hex(0xFFFDF7), pal::kPanel);
    Stroke(cr, pal::kFrame, 2);
  });
  nine("UI_EditPanel", 64, 64, 20, [](cairo_t* cr) {
    RoundRect(cr, 2, 2, 60, 60, 16);
    Set(cr, pal::kPanel);
    cairo_fill_preserve(cr);
    Stroke(cr, pal::kFrame, 4);
  });
  nine("UI_EditField", 32, 32, 9, [](cairo_t* cr) {
    RoundRect(cr, 1, 1, 30, 30, 6);
    Set(cr, pal::kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x8A7350, 0.7), 1.5);
  });
  a.Add("UI_EditArrowDown", 24, 16, [](cairo_t* cr) {
    cairo_move_to(cr, 3, 3);
    cairo_line_to(cr, 12, 13);
    cairo_line_to(cr, 21, 3);
    cairo_close_path(cr);
    Set(cr, Hex(0x5A4630));
    cairo_fill(cr);
  });
  a.Add("UI_EditCheck", 32, 32, [](cairo_t* cr) {
    cairo_move_to(cr, 6, 17);
    cairo_line_to(cr, 13, 24);
    cairo_line_to(cr, 26, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Stroke(cr, pal::kGreenEdge, 5);
  });
  nine("UI_ConsoleBack", 96, 96, 32, [](cairo_t* cr) {
    RoundRect(cr, 2, 2, 92, 92, 28);
    FillV(cr, 0, 96, Hex(0x2A5F55), Hex(0x173C35), true);
    Stroke(cr, Hex(0xFFFFFF, 0.25), 3);
  });
}

// ---- the map's main panel, its portrait and the story dialogue ---------------------------------------

// A head-and-shoulders figure for the portrait widget: man (short hair) or woman (long hair).
void PanelFigure(cairo_t* cr, double s, bool woman) {
  // The figure is built back to front: long hair if any, shoulders, neck, head, the hair on top,
  // then the face. The flag changes the colours and adds the hair behind; the rest of the drawing
  // is shared.
  const Rgba skin = Hex(0xF1C9A5), hair = woman ? Hex(0x8A4B22) : Hex(0x5A3A22), shirt = woman ? Hex(0xE0575B) : Hex(0x3A7BD5);
  if (woman) {  // hair behind the shoulders
    RoundRect(cr, s * 0.24, s * 0.2, s * 0.52, s * 0.56, s * 0.2);
    Set(cr, hair);
    cairo_fill(cr);
  }
  cairo_move_to(cr, s * 0.12, s);
  cairo_curve_to(cr, s * 0.14, s * 0.72, s * 0.3, s * 0.66, s * 0.5, s * 0.66);
  cairo_curve_to(cr, s * 0.7, s * 0.66, s * 0.86, s * 0.72, s * 0.88, s);
  cairo_close_path(cr);
  FillV(cr, s * 0.66, s, Mix(shirt, pal::kWhite, 0.15), shirt, true);
  Stroke(cr, Hex(0x3A2A12, 0.5), s * 0.02);
  // The neck is drawn in a slightly darker skin tone, and before the head, so the chin overlaps it
  // and seems to throw a shadow.
  RoundRect(cr, s * 0.44, s * 0.54, s * 0.12, s * 0.14, s * 0.04);
  Set(cr, Mix(skin, Hex(0x000000), 0.08));
  cairo_fill(cr);
  Circle(cr, s * 0.5, s * 0.4, s * 0.2);
  FillV(cr, s * 0.2, s * 0.6, skin, Mix(skin, Hex(0xC98D66), 0.3), true);
  Stroke(cr, Hex(0x3A2A12, 0.5), s * 0.02);
  // hair on top
  cairo_new_path(cr);
  // The arc runs from the left temple over the top of the head to the right one, and the curve
  // after it comes back across the forehead as the fringe. Its radius of 0.215 is just larger than
  // the head's 0.2, so no skin shows above the hair.
  cairo_arc(cr, s * 0.5, s * 0.38, s * 0.215, M_PI * 1.05, M_PI * 1.95);
  cairo_curve_to(cr, s * 0.66, s * 0.27, s * 0.45, s * 0.3, s * 0.29, s * 0.36);
  cairo_close_path(cr);
  Set(cr, hair);
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) {
    Circle(cr, s * 0.5 + side * s * 0.075, s * 0.42, s * 0.022);
    Set(cr, Hex(0x2A1F14));
    cairo_fill(cr);
    Circle(cr, s * 0.5 + side * s * 0.12, s * 0.48, s * 0.03);
    Set(cr, Hex(0xF58A8A, 0.45));
    cairo_fill(cr);
  }
  cairo_move_to(cr, s * 0.44, s * 0.5);
  cairo_curve_to(cr, s * 0.47, s * 0.53, s * 0.53, s * 0.53, s * 0.56, s * 0.5);
  Stroke(cr, Hex(0x7A3A22), s * 0.018);
}

// A round panel button face with a drawn symbol.
void RoundFace(cairo_t* cr, double s, Rgba top, Rgba bottom) {
  Circle(cr, s / 2, s / 2 + s * 0.03, s * 0.46);
  Set(cr, Hex(0x000000, 0.25));
  cairo_fill(cr);
  Circle(cr, s / 2, s / 2, s * 0.46);
  FillV(cr, 0, s, top, bottom, true);
  Stroke(cr, Hex(0xFFFFFF, 0.9), s * 0.045);
  cairo_save(cr);
  // Halving the height turns the circle into a flat ellipse and halves its position as well: 0.55
  // becomes 0.275 of the size, so the gloss lies in the upper half of the button.
  cairo_scale(cr, 1, 0.5);
  Circle(cr, s / 2, s * 0.55, s * 0.3);
  cairo_restore(cr);
  Set(cr, Hex(0xFFFFFF, 0.18));
  cairo_fill(cr);
}

void GiftIcon(cairo_t* cr, double s) {
  RoundRect(cr, s * 0.22, s * 0.42, s * 0.56, s * 0.38, s * 0.05);
  FillOutlined(cr, Hex(0xE0575B), Hex(0x7A1F22), s * 0.03);
  RoundRect(cr, s * 0.18, s * 0.32, s * 0.64, s * 0.14, s * 0.04);
  FillOutlined(cr, Hex(0xF07478), Hex(0x7A1F22), s * 0.03);
  cairo_rectangle(cr, s * 0.45, s * 0.32, s * 0.1, s * 0.48);
  FillGold(cr, s * 0.3, s * 0.8);
  // FillGold keeps its path, as the icons that stroke right after it show. Dropping it here stops
  // the ribbon's rectangle from being stroked together with the bow.
  cairo_new_path(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, s * 0.5, s * 0.32);
    // The curve starts and ends at the knot, so each side becomes one loop of the bow.
    cairo_curve_to(cr, s * 0.5 + side * s * 0.28, s * 0.08, s * 0.5 + side * s * 0.3, s * 0.32, s * 0.5, s * 0.32);
  }
  Stroke(cr, pal::kGold2, s * 0.05);
}

void PiggyIcon(cairo_t* cr, double s) {
  cairo_save(cr);
  cairo_translate(cr, s * 0.5, s * 0.56);
  cairo_scale(cr, 1.0, 0.8);
  Circle(cr, 0, 0, s * 0.3);
  cairo_restore(cr);
  FillOutlined(cr, Hex(0xF7A8C0), Hex(0x9A3A5A), s * 0.03);
  Circle(cr, s * 0.78, s * 0.56, s * 0.09);
  FillOutlined(cr, Hex(0xF48FB0), Hex(0x9A3A5A), s * 0.025);
  cairo_move_to(cr, s * 0.36, s * 0.36);
  cairo_line_to(cr, s * 0.42, s * 0.22);
  cairo_line_to(cr, s * 0.5, s * 0.34);
  FillOutlined(cr, Hex(0xF48FB0), Hex(0x9A3A5A), s * 0.025);
  Circle(cr, s * 0.64, s * 0.48, s * 0.03);
  Set(cr, Hex(0x3A2A12));
  cairo_fill(cr);
  RoundRect(cr, s * 0.42, s * 0.3, s * 0.16, s * 0.04, s * 0.02);
  Set(cr, Hex(0x9A3A5A));
  cairo_fill(cr);
  Coin(cr, s * 0.5, s * 0.2, s * 0.1);
}

void TreasureIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.2, s * 0.8);
  cairo_line_to(cr, s * 0.8, s * 0.8);
  cairo_line_to(cr, s * 0.72, s * 0.42);
  cairo_line_to(cr, s * 0.28, s * 0.42);
  cairo_close_path(cr);
  FillOutlined(cr, Hex(0x9C6B3E), Hex(0x4A2E14), s * 0.03);
  // The middle coin sits higher than the other two, and all three are drawn over the box's upper
  // edge so that they look heaped.
  for (int i = 0; i < 3; ++i) Coin(cr, s * (0.36 + i * 0.14), s * (0.36 - (i % 2) * 0.06), s * 0.1);
}

void OfferIcon(cairo_t* cr, double s) {
  StarPath(cr, s / 2, s / 2, s * 0.4, s * 0.3, 12);
  FillOutlined(cr, Hex(0xF26B3A), Hex(0x8A2F12), s * 0.03);
  TextPath(cr, "%", s / 2, s * 0.52, s * 0.36);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
}

void ChallengeIcon(cairo_t* cr, double s) {
  cairo_move_to(cr, s * 0.3, s * 0.22);
  cairo_line_to(cr, s * 0.7, s * 0.22);
  cairo_curve_to(cr, s * 0.72, s * 0.5, s * 0.6, s * 0.58, s * 0.5, s * 0.6);
  cairo_curve_to(cr, s * 0.4, s * 0.58, s * 0.28, s * 0.5, s * 0.3, s * 0.22);
  FillGold(cr, s * 0.2, s * 0.6);
  Stroke(cr, Hex(0x8A5A10), s * 0.03);
  RoundRect(cr, s * 0.44, s * 0.6, s * 0.12, s * 0.12, s * 0.02);
  FillGold(cr, s * 0.6, s * 0.72);
  RoundRect(cr, s * 0.32, s * 0.72, s * 0.36, s * 0.08, s * 0.03);
  FillOutlined(cr, Hex(0x7A5236), Hex(0x3A2A12), s * 0.02);
}

void GearIcon(cairo_t* cr, double s) {
  StarPath(cr, s / 2, s / 2, s * 0.36, s * 0.27, 8);
  FillOutlined(cr, Hex(0xECEFF2), Hex(0x5E6B74), s * 0.035);
  Circle(cr, s / 2, s / 2, s * 0.11);
  Set(cr, Hex(0x5E6B74));
  cairo_fill(cr);
}

void BagIcon(cairo_t* cr, double s) {
  RoundRect(cr, s * 0.24, s * 0.36, s * 0.52, s * 0.44, s * 0.08);
  FillOutlined(cr, Hex(0xF2A33A), Hex(0x7A4A12), s * 0.03);
  // cairo joins a new arc to the current point with a straight line if there is one. Emptying the
  // path first keeps such a line out of the handle.
  cairo_new_path(cr);
  cairo_arc(cr, s * 0.5, s * 0.38, s * 0.13, M_PI, 2 * M_PI);
  Stroke(cr, Hex(0x7A4A12), s * 0.045);
}

void CheckIcon(cairo_t* cr, double s) {
  Circle(cr, s / 2, s / 2, s * 0.44);
  FillV(cr, 0, s, Hex(0x6BD36F), pal::kGreenEdge, true);
  Stroke(cr, pal::kWhite, s * 0.06);
  cairo_move_to(cr, s * 0.28, s * 0.52);
  cairo_line_to(cr, s * 0.44, s * 0.68);
  cairo_line_to(cr, s * 0.72, s * 0.34);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Stroke(cr, pal::kWhite, s * 0.1);
}

void BuildMapPanelUi(AtlasBuilder& a) {
  a.Add("UI_PersM", 128, 128, [](cairo_t* cr) { PanelFigure(cr, 128, false); });
  a.Add("UI_PersW", 128, 128, [](cairo_t* cr) { PanelFigure(cr, 128, true); });
  a.Add("UI_PersRing", 128, 128, [](cairo_t* cr) {
    // Despite the name this is a full disc, and UI_PersInner has the same radius. The white shows
    // as a ring only where the inner disc is drawn smaller on top of it.
    Circle(cr, 64, 64, 60);
    Set(cr, pal::kWhite);
    cairo_fill(cr);
  });
  a.Add("UI_PersInner", 128, 128, [](cairo_t* cr) {
    Circle(cr, 64, 64, 60);
    FillV(cr, 0, 128, Hex(0xBFE3F7), Hex(0x7FB7DE));
  });
  struct Face { const char* name; uint32_t top, bottom; void (*draw)(cairo_t*, double); };
  const Face faces[] = {
      {"UI_BtnGift", 0x7FD0F5, 0x2F8FCB, GiftIcon},       {"UI_BtnPiggy", 0xB98CF0, 0x7044B8, PiggyIcon},
      {"UI_BtnTreasure", 0x8FD88A, 0x3C9A3E, TreasureIcon}, {"UI_BtnOffer", 0xFFC36B, 0xE07A22, OfferIcon},
      {"UI_BtnChallenge", 0xF58A8A, 0xC23A3A, ChallengeIcon}, {"UI_BtnSurprise", 0xF7A8D8, 0xC2479A, GiftIcon},
      {"UI_BtnGear", 0x7FB0E8, 0x3A6FB8, GearIcon},       {"UI_BtnBag", 0x8FD88A, 0x3C9A3E, BagIcon},
  };
  // Every button is the same round face with its own colours and symbol; the gift serves for two
  // of them. The values are copied out of the table entry so that the lambda holds them itself.
  for (const Face& f : faces) {
    auto draw = f.draw;
    const Rgba top = Hex(f.top), bottom = Hex(f.bottom);
    a.Add(f.name, 112, 112, [draw, top, bottom](cairo_t* cr) {
      RoundFace(cr, 112, top, bottom);
      cairo_save(cr);
      // The symbol is drawn at 72% of the button. The shifts put its middle at 112 * (0.14 + 0.36)
      // = 56 across, the button's centre, and at about 54 down, a little above it.
      cairo_translate(cr, 112 * 0.14, 112 * 0.12);
      cairo_scale(cr, 0.72, 0.72);
      draw(cr, 112);
      cairo_restore(cr);
    });
  }
  a.Add("UI_Check", 64, 64, [](cairo_t* cr) { CheckIcon(cr, 64); });
  // Add returns a reference to the new sprite, through which the border is set. Here and for the
  // next two sprites that happens before the next Add, so nothing depends on an earlier reference
  // staying valid while the atlas grows.
  auto& bar = a.Add("UI_TopBar", 96, 64, [](cairo_t* cr) {
    RoundRect(cr, 2, 4, 92, 56, 26);
    Set(cr, Hex(0x000000, 0.25));
    cairo_fill(cr);
    RoundRect(cr, 2, 2, 92, 54, 26);
    FillV(cr, 0, 56, Hex(0x3E6A8F), Hex(0x23425E), true);
    Stroke(cr, Hex(0xFFFFFF, 0.55), 3);
  });
  bar.border[0] = bar.border[2] = 30;
  bar.border[1] = bar.border[3] = 28;
  auto& plate = a.Add("UI_NamePlate", 96, 64, [](cairo_t* cr) {
    RoundRect(cr, 2, 2, 92, 58, 20);
    FillV(cr, 0, 60, Hex(0xF2A33A), Hex(0xC9701A), true);
    Stroke(cr, Hex(0xFFFFFF, 0.85), 3);
  });
  // The plate ends at 60 and its lower corners begin 20 above that, at 40, which is exactly 24
  // pixels from the bottom of the image. A larger radius needs a larger border.
  plate.border[0] = plate.border[1] = plate.border[2] = plate.border[3] = 24;
  auto& speech = a.Add("UI_Speech", 128, 128, [](cairo_t* cr) {
    RoundRect(cr, 4, 8, 120, 116, 34);
    Set(cr, Hex(0x000000, 0.22));
    cairo_fill(cr);
    RoundRect(cr, 4, 4, 120, 114, 34);
    Set(cr, Hex(0xFFFDF7));
    cairo_fill_preserve(cr);
    Stroke(cr, pal::kFrame, 6);
  });
  // The balloon ends at 118 with a radius of 34, so its lower corners begin at 84, exactly 44
  // pixels above the bottom. The upper corners end at 38 and are covered too.
  speech.border[0] = speech.border[1] = speech.border[2] = speech.border[3] = 44;
  a.Add("UI_NextArrow", 48, 48, [](cairo_t* cr) {
    cairo_move_to(cr, 12, 8);
    cairo_line_to(cr, 40, 24);
    cairo_line_to(cr, 12, 40);
    cairo_close_path(cr);
    FillOutlined(cr, pal::kGreen, pal::kGreenEdge, 3);
  });
}

// This is an atlas of its own, so the flags can have the same names as those in the interface
// atlas.
void BuildUiCompress(AtlasBuilder& a) {
  static const char* kFlags[] = {"EN", "RU", "DE", "FR", "SP", "CH", "JA", "KO", "PT-BR"};
  for (const char* f : kFlags) {
    const std::string code = f;
    a.Add("UI_Flag_" + code, 96, 64, [code](cairo_t* cr) { Flag(cr, code, 96, 64); });
  }
  static const char* kParts[] = {"Reflect", "Body", "Hat", "HatOpen"};
  // Five chests with four layers each, at twice the size of the finished chests in the interface
  // atlas.
  for (int n = 0; n <= 4; ++n)
    for (const char* p : kParts) {
      const std::string part = p;
      a.Add("Chest" + std::to_string(n) + "_" + part, 256, 256, [n, part](cairo_t* cr) { Chest(cr, 256, n, part); });
    }
}

// One full turn of the coin in sixteen equal steps, named CoinsAnim_01 to CoinsAnim_16. The last
// frame leads back to the first without a repeated picture.
void BuildCoins(AtlasBuilder& a) {
  for (int i = 1; i <= 16; ++i) {
    const double phase = (i - 1) / 16.0 * 2 * M_PI;
    // The width follows the cosine of the turn, and its absolute value makes the back look like
    // the front. Frames 1 and 9 show the full face and frames 5 and 13 the edge; frame 4 has 0.383
    // of the width.
    a.Add("CoinsAnim_" + Pad(i, 2), 64, 64, [phase](cairo_t* cr) { Coin(cr, 32, 32, 28, std::fabs(std::cos(phase))); });
  }
}

void LocIcon(cairo_t* cr, double s, int n) {
  struct Theme { uint32_t sky, ground; };
  static const Theme kThemes[] = {{0x9AD8F0, 0x4FA64B}, {0xF7D58B, 0xE0A95A}, {0xD6ECF7, 0xF4F8FB},
                                  {0x8FD3F0, 0x2E86C1}, {0xB7C9E2, 0x7C8A96}, {0x9FE0B0, 0x2F8F4E},
                                  {0xF2A07B, 0x5B3A33}, {0xCDE8A8, 0x8BBF5A}, {0xC9B8E8, 0x6A6F86}};
  // The number must be at least 1: 0 would give the index -1. Numbers above 9 would use the
  // colours again from the start, while the landmark below would stay the castle.
  const Theme th = kThemes[(n - 1) % 9];
  cairo_save(cr);
  Circle(cr, s / 2, s / 2, s * 0.46);
  // Keeps the circle as the path so that the sky fill on the next line can use it, and limits the
  // sun, the landmark and the ground to the same circle until the restore.
  cairo_clip_preserve(cr);
  FillV(cr, 0, s, Hex(th.sky), Mix(Hex(th.sky), pal::kWhite, 0.4));
  Circle(cr, s * 0.72, s * 0.3, s * 0.09);
  Set(cr, Hex(0xFFF2B0, 0.9));
  cairo_fill(cr);
  // A landmark per location.
  switch (n) {
    case 1:  // forest
    case 6:  // jungle
      for (int i = 0; i < 3; ++i) {
        // The comparison counts as 0 or 1, so only the middle tree is raised, by 0.08 of the size.
        const double x = s * (0.3 + i * 0.2), y = s * (0.62 - (i == 1) * 0.08);
        cairo_move_to(cr, x, y - s * 0.3);
        cairo_line_to(cr, x + s * 0.13, y);
        cairo_line_to(cr, x - s * 0.13, y);
        cairo_close_path(cr);
        Set(cr, Hex(n == 1 ? 0x2C7E34 : 0x1F6B3A));
        cairo_fill(cr);
      }
      break;
    case 2:  // desert
      cairo_move_to(cr, s * 0.2, s * 0.7);
      cairo_line_to(cr, s * 0.45, s * 0.32);
      cairo_line_to(cr, s * 0.7, s * 0.7);
      cairo_close_path(cr);
      Set(cr, Hex(0xC98A3D));
      cairo_fill(cr);
      break;
    case 3:  // snow
    case 5:  // mountains
      cairo_move_to(cr, s * 0.1, s * 0.72);
      cairo_line_to(cr, s * 0.42, s * 0.26);
      cairo_line_to(cr, s * 0.62, s * 0.52);
      cairo_line_to(cr, s * 0.72, s * 0.4);
      cairo_line_to(cr, s * 0.95, s * 0.72);
      cairo_close_path(cr);
      Set(cr, Hex(n == 3 ? 0x8FB3CC : 0x5E6B74));
      cairo_fill(cr);
      // The snow cap repeats the highest peak's tip at (0.42, 0.26), so moving the peak means
      // moving the cap as well. Both kinds of mountain get it.
      cairo_move_to(cr, s * 0.34, s * 0.38);
      cairo_line_to(cr, s * 0.42, s * 0.26);
      cairo_line_to(cr, s * 0.5, s * 0.37);
      cairo_close_path(cr);
      Set(cr, pal::kWhite);
      cairo_fill(cr);
      break;
    case 4:  // sea: a sail
      cairo_move_to(cr, s * 0.5, s * 0.25);
      cairo_line_to(cr, s * 0.5, s * 0.62);
      cairo_line_to(cr, s * 0.72, s * 0.62);
      cairo_close_path(cr);
      Set(cr, pal::kWhite);
      cairo_fill(cr);
      RoundRect(cr, s * 0.3, s * 0.62, s * 0.44, s * 0.08, s * 0.03);
      Set(cr, Hex(0x9C5B2E));
      cairo_fill(cr);
      break;
    case 7:  // volcano
      cairo_move_to(cr, s * 0.15, s * 0.75);
      cairo_line_to(cr, s * 0.42, s * 0.34);
      cairo_line_to(cr, s * 0.58, s * 0.34);
      cairo_line_to(cr, s * 0.85, s * 0.75);
      cairo_close_path(cr);
      Set(cr, Hex(0x3E2A26));
      cairo_fill(cr);
      Circle(cr, s * 0.5, s * 0.28, s * 0.08);
      Set(cr, Hex(0xF26B1D));
      cairo_fill(cr);
      break;
    case 8:  // village
      cairo_rectangle(cr, s * 0.32, s * 0.46, s * 0.36, s * 0.24);
      Set(cr, Hex(0xF3E3C3));
      cairo_fill(cr);
      cairo_move_to(cr, s * 0.26, s * 0.48);
      cairo_line_to(cr, s * 0.5, s * 0.28);
      cairo_line_to(cr, s * 0.74, s * 0.48);
      cairo_close_path(cr);
      Set(cr, Hex(0xC0392B));
      cairo_fill(cr);
      break;
    default:  // castle
      // Three towers with the middle one higher, gathered in one path and filled after the loop.
      for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, s * (0.28 + i * 0.16), s * (0.36 - (i == 1) * 0.08), s * 0.12, s * 0.4);
      }
      Set(cr, Hex(0xA7A3B8));
      cairo_fill(cr);
      break;
  }
  // The ground comes after the landmark and hides whatever reaches below 0.7 of the height. The
  // volcano and the castle go lower than that and so stand in the ground without a gap.
  cairo_rectangle(cr, 0, s * 0.7, s, s * 0.3);
  Set(cr, Hex(th.ground));
  cairo_fill(cr);
  cairo_restore(cr);
  // The circle is built anew because the earlier fills used it up, and after the restore so that
  // the clip does not halve the ring. The wide white stroke keeps the path for the thin coloured
  // line down its middle.
  Circle(cr, s / 2, s / 2, s * 0.46);
  Stroke(cr, pal::kWhite, s * 0.04, true);
  Stroke(cr, pal::kFrame, s * 0.015);
  TextPath(cr, std::to_string(n), s * 0.82, s * 0.82, s * 0.2);
  Stroke(cr, Hex(0x3A2A12), s * 0.05, true);
  Set(cr, pal::kWhite);
  cairo_fill(cr);
}

void BuildLoc(AtlasBuilder& a) {
  for (int n = 1; n <= 9; ++n) a.Add("Loc" + Pad(n, 2), 160, 160, [n](cairo_t* cr) { LocIcon(cr, 160, n); });
}


// A 720 x 1280 sheet of cards as the field lays them out (felt, overlapping rows, every modifier), at
// the size a seven-column field gives them, to judge readability and style side by side.

// The challenge mode's atlas (Windows/Atlas/AtlasChallenge1): the lobby's level cells (the "Big" ones
// for a set's final row), the difficulty marks, the sets' chests, the streak-goal cards of the start
// and lose windows, and the two backdrops of the challenge location (lobby and match).
void ChallengeBackdrop(cairo_t* cr, int w, int h, bool match) {
  // Layers from the bottom up: a gradient, faint suit pips, a coloured glow and a dark vignette.
  // The flag changes only the colours, so both backdrops have the same structure.
  cairo_rectangle(cr, 0, 0, w, h);
  if (match)
    FillV(cr, 0, h, Hex(0x2A4A5E), Hex(0x15263A));
  else
    FillV(cr, 0, h, Hex(0x5B2A86), Hex(0x24123F));
  // Faint suit pips in a diagonal lattice, brighter towards the middle.
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 8; ++col) {
      // Odd rows are shifted by half a column. Rows and columns run past the right and bottom
      // edges, so the pattern has no empty margin there and the image bounds cut off the surplus.
      const double x = (col + (row % 2) * 0.5) * w / 7.0, y = row * h / 12.0;
      const double d = std::hypot(x - w / 2.0, y - h * 0.45) / (h * 0.6);
      SuitPath(cr, 1 + (row + col) % 4, x, y, w * 0.05);
      // The distance is measured as a share of 0.6 of the height. A pip in the middle has 9%
      // white, and from about 0.78 outwards the floor of 2% applies. The floor also keeps the
      // opacity from going negative beyond a distance of 1, which the lowest pips exceed.
      Set(cr, Hex(0xFFFFFF, std::max(0.02, 0.09 * (1 - d))));
      cairo_fill(cr);
    }
  cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2.0, h * 0.42, 0, w / 2.0, h * 0.42, h * 0.55);
  const Rgba c = match ? Hex(0x4FA3C7) : Hex(0xD08AF0);
  cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.28);
  cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The outer radius lies beyond the corners, so the full 40% black is not reached. On a backdrop
  // of 576 by 1024 a corner is 587 pixels from the middle, between the radii of 307 and 768, and
  // gets about 24%.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.3, w / 2.0, h / 2.0, h * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.4);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
}

// Fills an atlas separate from the interface one. The chests and streak cards are registered there
// too, under the same names and from the same drawing functions.
void BuildChallenge(AtlasBuilder& a) {
  for (const char* name : {"Complete", "Uncomplete", "Unavailable"})
    for (bool big : {false, true}) LevelCell(a, name, big);
  for (int d = 1; d <= 5; ++d)
    a.Add("Diff" + std::to_string(d), 100, 28, [d](cairo_t* cr) {
      for (int i = 0; i < 5; ++i) {
        Circle(cr, 12 + i * 19, 14, 8);
        // The first d of the five dots are coloured and the rest stay pale. The coloured ones
        // share a single shade that moves from gold at 1, through an even mix at 3, to red at 5.
        Set(cr, i < d ? Mix(Hex(0xF6C343), Hex(0xD0312D), (d - 1) / 4.0) : Hex(0xFFFFFF, 0.35));
        cairo_fill_preserve(cr);
        Stroke(cr, Hex(0x3A2A12, 0.6), 2);
      }
    });
  for (int n = 0; n <= 4; ++n) {
    a.Add("Chest" + std::to_string(n) + "_Close", 128, 128, [n](cairo_t* cr) { Chest(cr, 128, n, "Close"); });
    a.Add("Chest" + std::to_string(n) + "_Open", 128, 128, [n](cairo_t* cr) { Chest(cr, 128, n, "Open"); });
  }
  static const char* kStreak[] = {"Hrt", "Dmd", "Spd", "Clb", "Any", "Red", "Blk"};
  for (const char* k : kStreak) {
    const std::string kind = k;
    a.Add("Streak_" + kind, 60, 82, [kind](cairo_t* cr) { StreakCard(cr, 60, 82, kind, 0); });
    if (kind == "Any" || kind == "Red" || kind == "Blk")
      for (int r = 2; r <= 14; ++r)
        a.Add("Streak_" + kind + std::to_string(r), 60, 82, [kind, r](cairo_t* cr) { StreakCard(cr, 60, 82, kind, r); });
  }
  a.Add("BackMeta", 576, 1024, [](cairo_t* cr) { ChallengeBackdrop(cr, 576, 1024, false); });
  a.Add("BackCore", 576, 1024, [](cairo_t* cr) { ChallengeBackdrop(cr, 576, 1024, true); });
}

void Blit(cairo_t* cr, const AtlasBuilder& a, const std::string& name, double cx, double cy, double scale,
          double rot = 0) {
  const SpriteImage* s = a.Find(name);
  // A name that is not in the atlas is skipped without a message, so a gap in the preview can mean
  // a renamed sprite.
  if (!s) return;
  cairo_save(cr);
  // The transformations apply in reverse to the image: it is scaled, then turned, then moved, so
  // it turns about its own pivot and the pivot lands on (cx, cy).
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  cairo_scale(cr, scale, scale);
  // Puts the pivot at the origin. The pivot's height counts from the bottom of the image and
  // cairo's y from the top, hence the 1 minus. For a card body this gives 202 - 105 = 97, which is
  // the top margin of 6 plus half the card's height.
  cairo_set_source_surface(cr, s->surface, -s->w * s->pivot[0], -s->h * (1 - s->pivot[1]));
  cairo_paint(cr);
  cairo_restore(cr);
}

// One field card composed from its layers as the match composes it: body, suit layer, rank layer.
void FieldCard(cairo_t* cr, const AtlasBuilder& a, double cx, double cy, double k, int rank, int suit,
               bool up = true, double rot = 0) {
  // A closed card uses neither rank nor suit, so callers pass 0 for both. With the card open, 0
  // would ask for layers that do not exist.
  if (!up) {
    Blit(cr, a, "CardClose", cx, cy, k, rot);
    return;
  }
  Blit(cr, a, "CardOpen", cx, cy, k, rot);
  const bool red = SuitIsRed(suit);
  // The layers need no offsets of their own: the body's pivot is the card's centre, as it is for
  // the card-sized layers, so one position and angle serve all three.
  Blit(cr, a, "Suit" + std::to_string(suit), cx, cy, k, rot);
  Blit(cr, a, std::string(red ? "CardNumberR_" : "CardNumberB_") + std::to_string(rank), cx, cy, k, rot);
}

// Composes a sample screen from the sprites already drawn in memory, not from the written files,
// so both builders must be filled before the call and still exist.
void WritePreview(const AtlasBuilder& field, const AtlasBuilder& ui, const std::string& file) {
  const int W = 720, H = 1280;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surf);
  cairo_rectangle(cr, 0, 0, W, H);
  FillV(cr, 0, H, Hex(0x1F4D45), Hex(0x12332D));
  cairo_pattern_t* v = cairo_pattern_create_radial(W / 2.0, H * 0.45, H * 0.3, W / 2.0, H * 0.45, H * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  const double k = 0.72;  // 86 px wide cards: seven columns across 720
  // Columns are 8% wider than a card, about 93 pixels. The last of the seven is centred near 620
  // and ends near 663, inside the 720 pixel sheet.
  const double dx = kCardW * k * 1.08, top = 170;
  // Back row: closed cards, then rows of open ones overlapping downwards.
  for (int i = 0; i < 7; ++i) FieldCard(cr, field, 60 + i * dx * 1.0, top, k, 0, 0, false);
  // Chosen by row and column. Suits come from the position below, so neighbours in a row differ.
  const int ranks[3][7] = {{2, 7, 10, 11, 12, 13, 14}, {3, 5, 8, 9, 4, 6, 10}, {14, 13, 12, 11, 2, 3, 4}};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 7; ++i) {
      // The two shifts of the odd row add up to a quarter of a column, about 23 pixels. Only the
      // middle row of the three is odd.
      const double x = 60 + i * dx + (row % 2) * dx * 0.5 - (row % 2 ? dx * 0.25 : 0);
      // The rows are 95 pixels apart and a card is 131 high at this scale, so each row covers the
      // lowest 36 pixels of the one above. They are drawn from the top down for that reason.
      const double y = top + 70 + row * 95;
      // The shifted row shows six cards, so the last rank in its table row is not used.
      if (row % 2 && i == 6) continue;
      FieldCard(cr, field, x, y, k, ranks[row][i], 1 + (i + row) % 4);
    }
  // The modifiers on the front row.
  const double y = top + 390;
  FieldCard(cr, field, 70, y, k, 9, 1);
  Blit(cr, field, "CardIce", 70, y, k);
  FieldCard(cr, field, 70 + dx, y, k, 5, 4);
  Blit(cr, field, "CardIceRB", 70 + dx, y, k);
  FieldCard(cr, field, 70 + 2 * dx, y, k, 12, 3);
  Blit(cr, field, "CardBomb", 70 + 2 * dx, y + 26 * k, k);
  // The offset puts the digit on the bomb's round body and not on the middle of its image. In the
  // 80 pixel sprite the body is centred at (36.8, 44.8), that is 3 left and 5 below the middle,
  // and the bomb itself hangs 26 below the card's centre, which gives 31.
  Blit(cr, field, "BonusNumbers_7", 70 + 2 * dx - 3 * k, y + 31 * k, k);
  FieldCard(cr, field, 70 + 3 * dx, y, k, 8, 2);
  // Offsets from the card's centre are written in card pixels and multiplied by the scale, so the
  // marks keep their place on the card if the scale changes.
  Blit(cr, field, "CountPlus", 70 + 3 * dx + 34 * k, y - 60 * k, k);
  FieldCard(cr, field, 70 + 4 * dx, y, k, 6, 1);
  Blit(cr, field, "CardCoins", 70 + 4 * dx, y + 62 * k, k);
  Blit(cr, field, "CardWild", 70 + 5 * dx, y, k);
  Blit(cr, field, "CardJackpot", 70 + 6 * dx, y, k);
  const double y2 = y + 160;
  Blit(cr, field, "Pair1", 70, y2, k);
  Blit(cr, field, "Pair2", 70 + dx, y2, k);
  Blit(cr, field, "CardPlus", 70 + 2 * dx, y2, k);
  Blit(cr, field, "CardPlusNumbers_3", 70 + 2 * dx, y2, k);
  FieldCard(cr, field, 70 + 3 * dx, y2, k, 11, 4);
  Blit(cr, field, "CountMinus", 70 + 3 * dx + 34 * k, y2 - 60 * k, k);
  FieldCard(cr, field, 70 + 4 * dx, y2, k, 3, 3);
  Blit(cr, field, "CardIceR", 70 + 4 * dx, y2, k);
  FieldCard(cr, field, 70 + 5 * dx, y2, k, 10, 2);
  Blit(cr, field, "CardIceB", 70 + 5 * dx, y2, k);
  // Console strip: deck, hand card, boosters, stars.
  cairo_rectangle(cr, 0, H - 250, W, 250);
  FillV(cr, H - 250, H, Hex(0x2A5F55, 0.95), Hex(0x173C35));
  // Four closed cards, each 6 pixels further right, stand for the deck.
  for (int i = 0; i < 4; ++i) FieldCard(cr, field, 90 + i * 6, H - 150, 0.9, 0, 0, false);
  FieldCard(cr, field, 300, H - 150, 0.9, 14, 4);
  Blit(cr, ui, "Wild_XL", 470, H - 170, 0.7);
  Blit(cr, ui, "Undo_XL", 560, H - 170, 0.7);
  Blit(cr, ui, "Plus5_XL", 650, H - 170, 0.7);
  // Two lit stars and an unlit one, so both looks can be compared side by side.
  for (int i = 0; i < 3; ++i) Blit(cr, ui, i < 2 ? "Console_Star" : "Console_StarD", 470 + i * 60, H - 80, 0.8);
  Blit(cr, ui, "Coins_XL", 60, 60, 0.5);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surf, file.c_str());
  cairo_surface_destroy(surf);
}

}  // namespace

int main(int argc, char** argv) {
  // One argument gives the directory to write to, and a second one asks for the preview as well.
  // Wrong usage returns 2, which a build script can tell from the 1 of a failed write.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR [PREVIEW.png]\n", argv[0]);
    return 2;
  }
  const std::string res = argv[1];
  bool ok = true;
  {
    // These two builders share a block because the preview needs both at once. The other atlases
    // are built in blocks of their own, so each builder is gone before the next one starts.
    AtlasBuilder field("Field/AtlasField", 1);
    BuildField(field);
    BuildRandomFaces(field);
    // Write stands on the left so that it runs whatever happened before; with ok first, one
    // failure would skip the later atlases. Once ok is false it stays false.
    ok = field.Write(res) && ok;
    AtlasBuilder ui("Windows/Atlas/AtlasUI", 1);
    // The three Build functions add to the same atlas and have to run before its Write, or their
    // sprites would be missing from the output.
    BuildUi(ui);
    BuildRewardIcons(ui);
    BuildMapPanelUi(ui);
    ok = ui.Write(res) && ok;
    if (argc == 3) WritePreview(field, ui, argv[2]);
  }
  {
    AtlasBuilder uic("Windows/Atlas/AtlasUICompress", 1);
    BuildUiCompress(uic);
    ok = uic.Write(res) && ok;
  }
  {
    AtlasBuilder coins("Windows/Atlas/AtlasCoinsAnim", 1);
    BuildCoins(coins);
    ok = coins.Write(res) && ok;
  }
  {
    AtlasBuilder chal("Windows/Atlas/AtlasChallenge1", 1);
    BuildChallenge(chal);
    ok = chal.Write(res) && ok;
  }
  {
    AtlasBuilder loc("Windows/Atlas/AtlasLocIcons", 1);
    BuildLoc(loc);
    ok = loc.Write(res) && ok;
  }
  // Reports 1 if writing at least one atlas failed, even though the others may have been written.
  return ok ? 0 : 1;
}
