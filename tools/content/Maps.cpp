// The bundle writer: the nine map locations as asset bundles (resources/README.md, "Asset bundles"),
// each in its own setting and palette (docs/ART-maps.md):
//   "LocNNJ"          the map back: "Ground" (the map's size), "Decor", "Entity" (walk graph, the
//                     structure table's entities with their states, the level points), "Fog", "Sound"
//   "LocNNBack"       the gameplay background: "Back01", "W" (front decorations), "ForUI"
//   "LocNN_AtlasPers" the dialogue portraits "<namekey>_<pose>"
// and previews of every map as the map camera shows it, to judge the art without the game.
// Usage: make_content_maps RESOURCES_DIR [PREVIEW_DIR]
// Deterministic: every random choice comes from a seeded generator, so the same sources give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Draw.h"
#include "MapPlan.h"
#include "Scene.h"
#include "../levelgen/Plan.h"

using namespace content;

namespace {

// A linear congruential generator on one 32-bit word: the unsigned product wraps, so a seed always
// gives the same sequence on every platform. The callers depend on the order of the draws, and
// adding or removing one in the middle shifts everything drawn after it, so a small edit can
// rearrange a whole map.
struct Lcg {
  uint32_t s;
  double Next() {  // [0, 1)
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat with short periods, so the lowest 8 are dropped. The
    // 24 that remain are divided by 2^24, which keeps the result strictly below 1, since the
    // largest value is 16777215 / 16777216.
    return (s >> 8) / 16777216.0;
  }
  // Maps one draw linearly onto the range from a up to b: a draw of 0.5 with Range(40, 140) gives
  // 90. Every call uses up exactly one step of the generator, whatever the bounds are.
  double Range(double a, double b) { return a + (b - a) * Next(); }
};

// Location numbers in bundle, atlas and preview names have two digits, so 1 becomes "01". The
// callers pass loc + 1, because loc itself counts from 0.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// ------------------------------------------------------------------------------------------ geometry

// Map size in world units: wider than a 16:9 landscape view (3641) and taller than a 9:20 portrait one
// (2293); the ground is drawn at 4 world units per pixel, 1024 x 1600 pixels.
constexpr double kGroundPpu = 0.25;
constexpr int kGroundPxW = 1024, kGroundPxH = 1600;
// 1024 / 0.25 gives a width of 4096 and 1600 / 0.25 a height of 6400 world units. World x runs
// from -2048 to 2048 with the road around 0, while y runs from 0 at the bottom edge up to 6400; GX
// and GY rest on this frame.
constexpr double kMapW = kGroundPxW / kGroundPpu, kMapH = kGroundPxH / kGroundPpu;
// The fog is softer still: 8 units per pixel.
constexpr double kSoftPpu = 0.125;
// Everything the player needs stays within the narrowest view (about 1032 units in portrait).
constexpr double kPathHalfWidth = 300;

// Sorting orders on the map back. Level digits are drawn at -99 by the game.
constexpr int kOrderGround = -400, kOrderPath = -300, kOrderMarker = -110, kOrderDecor = -200, kOrderBuilding = 10,
              kOrderPers = 60, kOrderFog = 500;

// ------------------------------------------------------------------------------------------- themes

enum class Decor { pine, round_tree, bush, rock, flowers, cactus, dune_grass, snow_pine, ice_rock, palm, shell,
                   crystal, fern, lava_rock, hay, mushroom, reeds, banner };

// The drawing a structure gets. Many labels share one kind, and the theme's colours tell them
// apart. A new kind needs a case in DrawBuilt, or nothing but the shadow and the festive bunting
// is drawn, and a place in the `low` list there if the building is a flat one.
enum class Kind { hut, tent, tower, well, bridge, garden, fire, pool, temple, mine, pier, gate, windmill, treehouse,
                  stall, square, lighthouse, vent };

// Colours are 0xRRGGBB. The key becomes the first half of the portrait sprite's name,
// "<key>_<pose>". In DrawPortrait the cap, the wide hat and the headband take cloth2, the hood and
// the pointed hat take cloth, and the crown is gold whatever the colours are.
struct Person {
  const char* key;
  uint32_t skin, hair, cloth, cloth2;
  int hairStyle;  // 0 short, 1 long, 2 bun, 3 bald with beard
  int hat;        // 0 none, 1 cap, 2 wide hat, 3 hood, 4 crown, 5 pointed hat, 6 headband
};

// The rows in Themes() fill this struct by position, so the fields and the rows must change
// together. Most neighbours are plain uint32_t, so two swapped colours would still compile and
// merely paint the wrong things.
struct Theme {
  const char* setting;
  uint32_t groundLo, groundHi, patch1, patch2, path, pathEdge;
  uint32_t wall, roof, wood, stone, accent, water;
  uint32_t fog, skyTop, skyBottom, hills;
  std::vector<Decor> decor;
  std::vector<std::string> loops;  // ambient areas of "Sound", 2-4
  Person people[2];
};

// The table is built at the first call and then shared, so the references handed out stay valid
// for the whole run. A row's position is its location index: main reads row `loc` together with
// the level table and the label table for the same index, so reordering rows gives a location
// another's setting.
const std::vector<Theme>& Themes() {
  static const std::vector<Theme> kThemes = {
      {"forest", 0x3E8E41, 0x5DAA4A, 0x2F7A3A, 0x7DBB57, 0xC9A46A, 0x9C7A45, 0xE8D2A6, 0xB5552F, 0x8A5A33, 0x9A9A8E,
       0xE94F64, 0x4DA3D9, 0xEAF4EC, 0x9AD8F0, 0xD8F0F4, 0x4F8F52,
       {Decor::pine, Decor::round_tree, Decor::bush, Decor::mushroom, Decor::flowers},
       {"Forest", "Birds", "Stream"},
       {{"elda", 0xF1C9A5, 0xB0552B, 0x2E7D4F, 0x8A5A33, 1, 3}, {"bram", 0xD9A27E, 0x5A3A22, 0xB5552F, 0x6B4A2F, 3, 1}}},
      {"desert", 0xE3B469, 0xF0CD8A, 0xD29B52, 0xF5DCA3, 0xF7E6BF, 0xC89350, 0xF2DDB0, 0xC8553D, 0x9A6A3A, 0xC9A27A,
       0x2FA39B, 0x39A7C9, 0xFBEFD8, 0xF7D58B, 0xFCEBC4, 0xD79D58,
       {Decor::cactus, Decor::dune_grass, Decor::rock, Decor::palm},
       {"DesertWind", "Market"},
       {{"samir", 0xB97A56, 0x2B211C, 0x2F6FB0, 0xF2C14E, 3, 6}, {"lina", 0xC98D66, 0x1F1A17, 0xC8553D, 0xF2DDB0, 1, 3}}},
      {"snow", 0xE6EFF6, 0xF8FBFD, 0xD2E2EE, 0xFFFFFF, 0xBFD3E3, 0x8FA9BF, 0xB97A4E, 0x3E6C9A, 0x7A5236, 0xA9B7C3,
       0xE2483D, 0x8FD0F0, 0xF4F8FB, 0xCFE6F5, 0xF2F8FC, 0xB9CFE0,
       {Decor::snow_pine, Decor::ice_rock, Decor::snow_pine, Decor::rock},
       {"SnowWind", "Hearth"},
       {{"olaf", 0xF0C8A8, 0xD8B26A, 0x3E6C9A, 0xE2483D, 3, 2}, {"freya", 0xF4D2B8, 0xF0E0A8, 0xE2483D, 0xFFFFFF, 1, 3}}},
      {"sea", 0xF2DCA0, 0xF6E6B8, 0x8FD3E8, 0xE9CF8C, 0xFFF3D2, 0xD8B878, 0xF7F1E1, 0x2E86C1, 0x9C6B3E, 0xC2B49A,
       0xF06A5C, 0x2E9FD4, 0xF0FAFC, 0x8FD3F0, 0xE0F4FA, 0x5DB5D8,
       {Decor::palm, Decor::shell, Decor::rock, Decor::reeds},
       {"Waves", "Gulls", "Harbour"},
       {{"marin", 0xC98D66, 0x3B2A20, 0x2E86C1, 0xFFFFFF, 0, 1}, {"coralie", 0xF1C9A5, 0xE08A5A, 0xF06A5C, 0x2E9FD4, 1, 0}}},
      {"quarry", 0x9A8E78, 0xB3A68C, 0x857A66, 0xC7B898, 0xCDBF9E, 0x8F8065, 0xCDB79A, 0x6E4B3A, 0x7A5A3E, 0x8E8F96,
       0xF2A33A, 0x5B8DB0, 0xE6E4DE, 0xB7C9E2, 0xDCE4EE, 0x7C8A96,
       {Decor::rock, Decor::crystal, Decor::pine, Decor::bush},
       {"Cave", "Pickaxe"},
       {{"dorn", 0xE0B08E, 0x6B4A2F, 0x6E4B3A, 0xF2A33A, 3, 1}, {"greta", 0xF1C9A5, 0xA33A2A, 0x5B6B7A, 0x3A3A40, 2, 6}}},
      {"jungle", 0x2F8F4E, 0x3FA35A, 0x1F6B3A, 0x5DBB63, 0xB08A55, 0x7A5E36, 0xD9B57E, 0x6E8B2E, 0x7A5233, 0x8C9A7A,
       0xF2C14E, 0x2FB5B0, 0xE4F2E4, 0x9FE0B0, 0xDDF5E2, 0x2F7A45,
       {Decor::fern, Decor::palm, Decor::round_tree, Decor::flowers},
       {"Jungle", "Waterfall", "Insects"},
       {{"kayo", 0xC98D66, 0x2B211C, 0xD9B57E, 0x6E8B2E, 0, 2}, {"nia", 0x8D5A3E, 0x1F1A17, 0xF2C14E, 0xD0312D, 1, 6}}},
      {"volcano", 0x4A3530, 0x5B403A, 0x3A2824, 0x6E4A3E, 0x8E6A52, 0x2E201C, 0x8C7A72, 0x3A2A26, 0x5A3A2A, 0x5E5452,
       0xF26B1D, 0xF26B1D, 0x8A7A76, 0xF2A07B, 0xF6C7A6, 0x5B3A33,
       {Decor::lava_rock, Decor::rock, Decor::crystal},
       {"Lava", "FireCrackle"},
       {{"ember", 0xD9A27E, 0xE2481D, 0x3A2A26, 0xF26B1D, 2, 6}, {"vulk", 0xB97A56, 0x2B211C, 0x5A3A2A, 0xF2A33A, 3, 0}}},
      {"village", 0x7DBB57, 0x96C964, 0x6AA84A, 0xB2D67A, 0xD9C49A, 0xA88E62, 0xF4E6CC, 0xC0392B, 0x8A5A33, 0xB0A898,
       0xF2A33A, 0x4DA3D9, 0xF4F9EA, 0xCDE8A8, 0xEEF8DD, 0x8BBF5A,
       {Decor::round_tree, Decor::hay, Decor::flowers, Decor::bush},
       {"Village", "Birds", "Bees"},
       {{"rosa", 0xF1C9A5, 0x8A3A2A, 0xF4E6CC, 0xC0392B, 2, 0}, {"tomas", 0xD9A27E, 0x6B4A2F, 0x4DA3D9, 0x8A5A33, 0, 2}}},
      {"castle", 0x6F8A5E, 0x85A06E, 0x5E7850, 0x9AB382, 0xBDB6A6, 0x8A8273, 0xC9C3D4, 0x5B4A9A, 0x7A5A3E, 0xA7A3B8,
       0xE3B15B, 0x4D7FD9, 0xEEEAF6, 0xC9B8E8, 0xEAE2F8, 0x6A6F86,
       {Decor::round_tree, Decor::banner, Decor::bush, Decor::flowers},
       {"Courtyard", "Fountain"},
       {{"queen", 0xF4D2B8, 0xE8C46A, 0x5B4A9A, 0xE3B15B, 1, 4}, {"merlo", 0xE0B08E, 0xE8E8E8, 0x3A4A9A, 0xE3B15B, 3, 5}}},
  };
  return kThemes;
}

// The lookup goes by the label's exact text. A label that is not in the table falls back to a hut,
// so a new structure still gets art before anyone has chosen a kind for it.
Kind KindOf(const std::string& label) {
  static const std::map<std::string, Kind> kKinds = {
      {"campfire", Kind::fire},        {"woodcutter_hut", Kind::hut},   {"old_well", Kind::well},
      {"berry_garden", Kind::garden},  {"forest_bridge", Kind::bridge}, {"lookout_tree", Kind::treehouse},
      {"oasis", Kind::pool},           {"nomad_tent", Kind::tent},      {"sand_well", Kind::well},
      {"camel_stable", Kind::hut},     {"market_stall", Kind::stall},   {"sun_temple", Kind::temple},
      {"mountain_lodge", Kind::hut},   {"ice_bridge", Kind::bridge},    {"sled_shed", Kind::hut},
      {"snow_fort", Kind::gate},       {"warm_spring", Kind::pool},     {"signal_fire", Kind::tower},
      {"fishing_pier", Kind::pier},    {"beach_hut", Kind::hut},        {"lighthouse", Kind::lighthouse},
      {"coral_garden", Kind::garden},  {"boat_shed", Kind::hut},        {"shell_market", Kind::stall},
      {"palm_grove", Kind::garden},    {"quarry", Kind::mine},          {"miner_cabin", Kind::hut},
      {"stone_bridge", Kind::bridge},  {"old_mine", Kind::mine},        {"forge", Kind::fire},
      {"rock_garden", Kind::garden},   {"watchtower", Kind::tower},     {"tree_house", Kind::treehouse},
      {"rope_bridge", Kind::bridge},   {"waterfall_pool", Kind::pool},  {"jungle_shrine", Kind::temple},
      {"fruit_stand", Kind::stall},    {"vine_gate", Kind::gate},       {"parrot_perch", Kind::treehouse},
      {"lava_bridge", Kind::bridge},   {"ash_camp", Kind::tent},        {"fire_temple", Kind::temple},
      {"obsidian_mine", Kind::mine},   {"steam_vent", Kind::vent},      {"smithy", Kind::hut},
      {"crater_path", Kind::gate},     {"ember_tower", Kind::tower},    {"windmill", Kind::windmill},
      {"bakery", Kind::hut},           {"village_well", Kind::well},    {"flower_garden", Kind::garden},
      {"barn", Kind::hut},             {"town_square", Kind::square},   {"bee_garden", Kind::garden},
      {"clock_tower", Kind::tower},    {"castle_gate", Kind::gate},     {"drawbridge", Kind::bridge},
      {"great_hall", Kind::temple},    {"castle_garden", Kind::garden}, {"library", Kind::hut},
      {"royal_stables", Kind::hut},    {"wizard_tower", Kind::tower},   {"throne_room", Kind::square},
  };
  auto it = kKinds.find(label);
  return it == kKinds.end() ? Kind::hut : it->second;
}

// The buildings whose built state makes a sound, with its loop.
std::string StateLoop(const std::string& label) {
  // Keyed by label and not by Kind, because buildings of one kind can sound different:
  // "parrot_perch" has a loop, while "lookout_tree", also a treehouse, has none. The empty string
  // for a missing label tells BuildMap to attach no sound area.
  static const std::map<std::string, std::string> kLoops = {
      {"campfire", "Fire"},       {"forge", "Fire"},           {"signal_fire", "Fire"},  {"ember_tower", "Fire"},
      {"smithy", "Fire"},         {"old_well", "Stream"},      {"oasis", "Stream"},      {"warm_spring", "Stream"},
      {"waterfall_pool", "Waterfall"}, {"village_well", "Stream"}, {"steam_vent", "Lava"}, {"bee_garden", "Bees"},
      {"windmill", "SnowWind"},   {"market_stall", "Market"},  {"shell_market", "Harbour"}, {"town_square", "Village"},
      {"fishing_pier", "Waves"},  {"parrot_perch", "Birds"},   {"quarry", "Pickaxe"},    {"lava_bridge", "Lava"},
  };
  auto it = kLoops.find(label);
  return it == kLoops.end() ? std::string() : it->second;
}

// Here and in Light, t is the share of black or white mixed in, from 0 for the colour itself to 1
// for pure black or white. Dark(th.wall, 0.12) is thus the wall colour moved 12 percent towards
// black.
Rgba Dark(uint32_t c, double t) { return Mix(Hex(c), Hex(0x000000), t); }
Rgba Light(uint32_t c, double t) { return Mix(Hex(c), Hex(0xFFFFFF), t); }

// Adds an ellipse to the current path without painting it: a unit circle is laid down under a
// stretched matrix. The matrix is restored before anyone strokes the path, otherwise the pen would
// be stretched too and the outline would vary in width. The new sub-path prevents a line from the
// previous shape to the arc's start.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void Fill(cairo_t* cr, Rgba c, bool preserve = false) {
  // Cairo's plain fill clears the path, while the preserving one keeps it for a further fill or
  // stroke. A drawing step that skipped the fill would leave its shape in the path, and the next
  // fill would paint it as well.
  Set(cr, c);
  if (preserve) cairo_fill_preserve(cr); else cairo_fill(cr);
}

// Flat fill with a darker outline: the map's drawing style (outline first, so it stays outside).
void Ink(cairo_t* cr, Rgba c, double w = 3) {
  // The `true` keeps the path alive for the Fill below. The fill covers the inner part of the
  // line, and with several overlapping shapes in one path, such as the three circles of a bush, it
  // also covers the outlines where they cross, so the group reads as one mass.
  Stroke(cr, Mix(c, Hex(0x1A1208), 0.55), w, true);
  Fill(cr, c);
}

// Adds one closed contour to the path and paints nothing. The points are in sprite pixels with y
// growing downwards, so a roof's peak has the smallest y.
void Poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
  bool first = true;
  cairo_new_sub_path(cr);
  for (auto [x, y] : pts) {
    if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
}

// Four stacked ellipses with 1.1, 1.0, 0.9 and 0.8 times the given radii, each with 7 percent
// black. In the middle they add up to about 25 percent (1 - 0.93^4), and outwards the shadow fades
// in steps. The outermost reaches 10 percent beyond rx and ry, which a sprite box must leave room
// for.
void GroundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
  for (int i = 4; i >= 1; --i) {
    Ellipse(cr, cx, cy, rx * (0.7 + 0.1 * i), ry * (0.7 + 0.1 * i));
    Fill(cr, Hex(0x000000, 0.07));
  }
}

// --------------------------------------------------------------------------------------- decorations

void Flame(cairo_t* cr, double cx, double by, double s) {
  // `by` is the foot of the flame and `s` its height. Two mirrored curves make a drop that meets
  // in a point at the top, and a second drop with 0.55 of the height forms the bright core on the
  // same foot.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, by - s);
  cairo_curve_to(cr, cx + s * 0.55, by - s * 0.5, cx + s * 0.5, by, cx, by);
  cairo_curve_to(cr, cx - s * 0.5, by, cx - s * 0.55, by - s * 0.5, cx, by - s);
  cairo_close_path(cr);
  FillV(cr, by - s, by, Hex(0xFFE36B), Hex(0xF26B1D));
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, by - s * 0.55);
  cairo_curve_to(cr, cx + s * 0.25, by - s * 0.3, cx + s * 0.22, by, cx, by);
  cairo_curve_to(cr, cx - s * 0.22, by, cx - s * 0.25, by - s * 0.3, cx, by - s * 0.55);
  Fill(cr, Hex(0xFFF6C0));
}

// Leaves: the ground's own green where the ground is green, else a fixed pine green.
uint32_t Foliage(const Theme& th) {
  // patch1 is a leaf green in the forest, jungle, village and castle rows. In the five settings
  // listed here it is the colour of sand, snow, rock, shallow water or lava soil, and trees
  // painted with it would vanish into the ground.
  const std::string s = th.setting;
  return s == "quarry" || s == "snow" || s == "desert" || s == "sea" || s == "volcano" ? 0x4E7A4A : th.patch1;
}
// The lighter partner of Foliage. The list of settings must stay equal to the one there, because
// the two colours are mixed with each other for round trees and garden plants; with different
// lists a crown could blend leaf green with sand.
uint32_t Foliage2(const Theme& th) {
  const std::string s = th.setting;
  return s == "quarry" || s == "snow" || s == "desert" || s == "sea" || s == "volcano" ? 0x79A65E : th.patch2;
}

void DrawDecor(cairo_t* cr, Decor d, const Theme& th, int w, int h, int variant) {
  const double cx = w / 2.0, by = h - 8;
  GroundShadow(cr, cx, by - 2, w * 0.32, 8);
  switch (d) {
    case Decor::pine:
    case Decor::snow_pine: {
      cairo_rectangle(cr, cx - 7, by - 30, 14, 28);
      Ink(cr, Hex(0x6B4A2F));
      // Variant 0 is darkened by 15 percent and variant 1 by 23, so neighbouring pines differ in
      // tone. Snow pines keep one colour.
      const Rgba green = d == Decor::pine ? Dark(Foliage(th), 0.15 + 0.08 * variant) : Hex(0x2E6B4F);
      for (int i = 0; i < 3; ++i) {
        // Three tiers from the bottom up, each 0.22 h higher and narrower than the one before. A
        // tier is 0.36 h tall, more than the step between them, so each overlaps the tip of the
        // tier below and must be drawn after it.
        const double y0 = by - 28 - i * (h * 0.22), hw = w * (0.42 - i * 0.09);
        Poly(cr, {{cx, y0 - h * 0.36}, {cx + hw, y0}, {cx - hw, y0}});
        Ink(cr, green);
        if (d == Decor::snow_pine) {
          Poly(cr, {{cx, y0 - h * 0.36}, {cx + hw * 0.45, y0 - h * 0.2}, {cx + hw * 0.1, y0 - h * 0.17},
                    {cx - hw * 0.2, y0 - h * 0.21}, {cx - hw * 0.45, y0 - h * 0.2}});
          Fill(cr, Hex(0xFFFFFF, 0.95));
        }
      }
      break;
    }
    case Decor::round_tree:
    case Decor::fern: {
      if (d == Decor::round_tree) {
        cairo_rectangle(cr, cx - 8, by - h * 0.42, 16, h * 0.42);
        Ink(cr, Hex(0x7A5233));
        const Rgba g = Mix(Hex(Foliage(th)), Hex(Foliage2(th)), 0.3 * variant);
        // The three circles are gathered in one path and inked once, which gives a single
        // cloud-shaped crown. Inked one by one, each would keep its own full outline.
        Circle(cr, cx - w * 0.15, by - h * 0.55, w * 0.24);
        Circle(cr, cx + w * 0.15, by - h * 0.57, w * 0.25);
        Circle(cr, cx, by - h * 0.72, w * 0.28);
        Ink(cr, g);
        Circle(cr, cx - w * 0.08, by - h * 0.8, w * 0.11);
        Fill(cr, Light(Foliage2(th), 0.25));
        if (th.accent != 0 && variant == 1)
          for (int i = 0; i < 5; ++i) {
            // The unequal factors 1.7 and 2.3 scatter the five fruits irregularly, yet the same
            // way in every run, without using a random generator.
            Circle(cr, cx + std::cos(i * 1.7) * w * 0.22, by - h * 0.64 + std::sin(i * 2.3) * h * 0.12, 5);
            Ink(cr, Hex(th.accent), 1.5);
          }
      } else {
        for (int i = -3; i <= 3; ++i) {
          // Seven fronds fan out from -1.14 to 1.14 radians about the vertical: the sine spreads
          // them sideways and the cosine lowers the outer ones. In the colour choice below, i % 2
          // is -1 for odd negative i, which still counts as true, so the tones alternate across
          // the whole fan.
          const double a = i * 0.38;
          cairo_new_sub_path(cr);
          cairo_move_to(cr, cx, by - 4);
          cairo_curve_to(cr, cx + std::sin(a) * w * 0.25, by - h * 0.5, cx + std::sin(a) * w * 0.5,
                         by - h * 0.8 * std::cos(a * 0.7), cx + std::sin(a) * w * 0.48, by - h * 0.9 * std::cos(a * 0.8));
          cairo_curve_to(cr, cx + std::sin(a) * w * 0.3, by - h * 0.55, cx + std::sin(a) * w * 0.1, by - h * 0.3, cx, by - 4);
          Ink(cr, i % 2 ? Hex(th.patch1) : Light(th.patch2, 0.1), 2);
        }
      }
      break;
    }
    case Decor::bush:
      Circle(cr, cx - w * 0.2, by - h * 0.3, w * 0.22);
      Circle(cr, cx + w * 0.2, by - h * 0.3, w * 0.22);
      Circle(cr, cx, by - h * 0.45, w * 0.26);
      Ink(cr, Dark(Foliage(th), 0.05));
      Circle(cr, cx - w * 0.06, by - h * 0.55, w * 0.1);
      Fill(cr, Light(Foliage2(th), 0.2));
      break;
    case Decor::rock:
    case Decor::ice_rock:
    case Decor::lava_rock: {
      const Rgba c = d == Decor::rock ? Hex(th.stone) : d == Decor::ice_rock ? Hex(0xBFE3F2) : Hex(0x2E2220);
      Poly(cr, {{cx - w * 0.42, by - 4}, {cx - w * 0.36, by - h * 0.45}, {cx - w * 0.08, by - h * 0.78},
                {cx + w * 0.3, by - h * 0.62}, {cx + w * 0.44, by - 4}});
      Ink(cr, c);
      Poly(cr, {{cx - w * 0.08, by - h * 0.78}, {cx + w * 0.3, by - h * 0.62}, {cx + w * 0.1, by - h * 0.4},
                {cx - w * 0.2, by - h * 0.5}});
      Fill(cr, d == Decor::lava_rock ? Hex(0x5A3A30) : Light(d == Decor::rock ? th.stone : 0xBFE3F2, 0.35));
      if (d == Decor::lava_rock) {
        cairo_move_to(cr, cx - w * 0.2, by - h * 0.2);
        cairo_line_to(cr, cx, by - h * 0.35);
        cairo_line_to(cr, cx + w * 0.2, by - h * 0.15);
        Stroke(cr, Hex(0xF26B1D), 4);
      }
      break;
    }
    case Decor::flowers:
      for (int i = 0; i < 7; ++i) {
        // (i * 5) % 3 runs 0, 2, 1, 0, 2, 1, 0, so the seven stems stand 0.25, 0.61 or 0.43 of h
        // tall and no two neighbours are level.
        const double x = cx + (i - 3) * w * 0.12, y = by - h * (0.25 + 0.18 * ((i * 5) % 3));
        cairo_move_to(cr, x, by - 2);
        cairo_line_to(cr, x, y);
        Stroke(cr, Dark(Foliage(th), 0.2), 3);
        const uint32_t cols[] = {0xF2C14E, 0xE94F64, 0xFFFFFF, 0xB37FE0};
        // 1.256 radians is a fifth of a turn, so five overlapping circles make the petals. They
        // are filled in one go, and the heart is drawn over the place where they meet.
        for (int p = 0; p < 5; ++p) Circle(cr, x + std::cos(p * 1.256) * 6, y + std::sin(p * 1.256) * 6, 5);
        Fill(cr, Hex(cols[(i + variant) % 4]));
        Circle(cr, x, y, 3.5);
        Fill(cr, Hex(0xF6A623));
      }
      break;
    case Decor::cactus:
      RoundRect(cr, cx - 14, by - h * 0.85, 28, h * 0.85 - 4, 14);
      Ink(cr, Hex(0x4E9A5A));
      // Each arm is an upright piece and a crosspiece towards the stem. The four pieces share one
      // path, so the arms get a single outline without seams at the joints.
      RoundRect(cr, cx - 40, by - h * 0.6, 14, h * 0.3, 7);
      RoundRect(cr, cx - 40, by - h * 0.36, 30, 12, 6);
      RoundRect(cr, cx + 26, by - h * 0.7, 14, h * 0.3, 7);
      RoundRect(cr, cx + 10, by - h * 0.46, 30, 12, 6);
      Ink(cr, Hex(0x4E9A5A));
      cairo_move_to(cr, cx - 4, by - h * 0.8);
      cairo_line_to(cr, cx - 4, by - 10);
      Stroke(cr, Hex(0x7CC37E), 3);
      break;
    case Decor::dune_grass:
    case Decor::reeds:
      for (int i = 0; i < 9; ++i) {
        const double x = cx + (i - 4) * w * 0.07;
        cairo_move_to(cr, x, by - 2);
        // Blades lean outwards by their distance from the middle: the tips of the outer two are 28
        // pixels to the side, and the middle one stands upright. Heights cycle through 0.60, 0.64
        // and 0.68 of h.
        cairo_curve_to(cr, x, by - h * 0.4, x + (i - 4) * 4, by - h * 0.7, x + (i - 4) * 7, by - h * (0.6 + 0.04 * (i % 3)));
        Stroke(cr, d == Decor::reeds ? Hex(0x6E8B3A) : Hex(0xB8923E), 4);
        if (d == Decor::reeds && i % 3 == 0) {
          RoundRect(cr, x + (i - 4) * 6 - 4, by - h * 0.72, 8, 22, 4);
          Fill(cr, Hex(0x7A5233));
        }
      }
      break;
    case Decor::palm: {
      cairo_move_to(cr, cx, by - 4);
      cairo_curve_to(cr, cx + 6, by - h * 0.3, cx + 18, by - h * 0.55, cx + 10, by - h * 0.7);
      // The trunk is an open curve, which Ink would fill as a closed shape. It is stroked twice
      // instead, dark at 16 pixels and then brown at 11, which leaves a border of 2.5 pixels on
      // each side. Both curves must keep the same points, or the border becomes uneven.
      Stroke(cr, Mix(Hex(0x8A5A33), Hex(0x1A1208), 0.4), 16);
      cairo_move_to(cr, cx, by - 4);
      cairo_curve_to(cr, cx + 6, by - h * 0.3, cx + 18, by - h * 0.55, cx + 10, by - h * 0.7);
      Stroke(cr, Hex(0xA8743E), 11);
      const double tx = cx + 10, ty = by - h * 0.7;
      for (int i = 0; i < 6; ++i) {
        // The angles run from about -3.12 to -0.02 radians. With y pointing down, -pi/2 is
        // straight up, so the six leaves fan from the left over the top to the right.
        const double a = -M_PI / 2 + (i - 2.5) * 0.62;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + std::cos(a) * w * 0.2, ty + std::sin(a) * h * 0.2 - 10, tx + std::cos(a) * w * 0.42,
                       ty + std::sin(a) * h * 0.12, tx + std::cos(a) * w * 0.46, ty + std::sin(a) * h * 0.1 + 18);
        cairo_curve_to(cr, tx + std::cos(a) * w * 0.3, ty + std::sin(a) * h * 0.1 + 6, tx + std::cos(a) * w * 0.15,
                       ty + 8, tx, ty);
        Ink(cr, i % 2 ? Hex(0x3F9A4A) : Hex(0x56B05A), 2);
      }
      Circle(cr, tx - 6, ty + 6, 7);
      Circle(cr, tx + 7, ty + 8, 7);
      Ink(cr, Hex(0x7A5233), 2);
      break;
    }
    case Decor::shell:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, cx - w * 0.35, by - 6);
      cairo_curve_to(cr, cx - w * 0.4, by - h * 0.6, cx + w * 0.4, by - h * 0.6, cx + w * 0.35, by - 6);
      cairo_close_path(cr);
      Ink(cr, Hex(variant ? 0xF7B6A5 : 0xF6E1C6));
      for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx, by - 8);
        cairo_line_to(cr, cx + i * w * 0.13, by - h * 0.42);
        Stroke(cr, Hex(0xD98A72), 2);
      }
      break;
    case Decor::crystal: {
      // The volcano is recognised by its accent colour, which no other theme has. Changing that
      // accent in the table would turn its red crystals blue, so the value here has to follow.
      const Rgba c = th.accent == 0xF26B1D ? Hex(0xE9503A) : Hex(0x8FD0F0);
      for (int i = -1; i <= 1; ++i) {
        // The middle crystal is 0.85 h tall and the two beside it 0.60 h.
        const double x = cx + i * w * 0.2, top = by - h * (0.85 - std::abs(i) * 0.25);
        Poly(cr, {{x - 14, by - 6}, {x - 12, top + 18}, {x, top}, {x + 12, top + 18}, {x + 14, by - 6}});
        Ink(cr, c);
        Poly(cr, {{x, top}, {x + 12, top + 18}, {x + 2, by - 10}});
        Fill(cr, Hex(0xFFFFFF, 0.35));
      }
      break;
    }
    case Decor::hay:
      Ellipse(cr, cx, by - h * 0.35, w * 0.4, h * 0.32);
      Ink(cr, Hex(0xE8C15A));
      for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx + i * w * 0.12, by - h * 0.62);
        cairo_line_to(cr, cx + i * w * 0.14, by - h * 0.08);
        Stroke(cr, Hex(0xC99A36), 2);
      }
      break;
    case Decor::mushroom:
      RoundRect(cr, cx - 9, by - h * 0.45, 18, h * 0.45 - 4, 6);
      Ink(cr, Hex(0xF6EEDC));
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, by - h * 0.42, w * 0.36, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      Ink(cr, Hex(variant ? 0xE94F64 : 0xC0703A));
      Circle(cr, cx - 10, by - h * 0.6, 5);
      Circle(cr, cx + 12, by - h * 0.55, 4);
      Fill(cr, Hex(0xFFFFFF));
      break;
    case Decor::banner:
      cairo_rectangle(cr, cx - 4, by - h * 0.95, 8, h * 0.95 - 4);
      Ink(cr, Hex(0x6B4A2F), 2);
      Poly(cr, {{cx + 4, by - h * 0.92}, {cx + w * 0.4, by - h * 0.92}, {cx + w * 0.4, by - h * 0.5},
                {cx + w * 0.22, by - h * 0.58}, {cx + 4, by - h * 0.5}});
      Ink(cr, Hex(variant ? th.roof : th.accent));
      break;
  }
}

// ----------------------------------------------------------------------------------------- buildings

constexpr int kBuildW = 240, kBuildH = 290;
// The 18 pixels left below this line (290 - 272) hold the lower half of the ground shadow, whose
// outermost ellipse reaches 16 * 1.1 = 17.6 pixels down. The building pivots in BuildMap are
// computed from the same two numbers, so moving the line moves the pivot with it.
constexpr double kBuildBase = 272;  // the ground line of a building sprite

void Bunting(cairo_t* cr, double x0, double y0, double x1, double y1, double sag, const Theme& th) {
  cairo_move_to(cr, x0, y0);
  // The inner control points sit at one and two thirds of the way, so x grows evenly with t. This
  // is what lets the loop below find points on the cord by plain interpolation.
  cairo_curve_to(cr, x0 + (x1 - x0) / 3, y0 + sag, x0 + 2 * (x1 - x0) / 3, y1 + sag, x1, y1);
  Stroke(cr, Hex(0x5A3A22), 2);
  const uint32_t cols[] = {th.accent, 0xF2C14E, 0xFFFFFF, th.roof};
  for (int i = 1; i < 8; ++i) {
    const double t = i / 8.0;
    // With both ends at one height, a cubic whose inner points hang down by sag is 3 * t * (1 - t)
    // * sag below its ends, and 0.75 * 4 is that 3. At the middle, t = 0.5, a sag of 26 gives
    // 19.5. The flags therefore hang exactly on the cord.
    const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + sag * 0.75 * 4 * t * (1 - t);
    Poly(cr, {{x - 7, y}, {x + 7, y}, {x, y + 16}});
    Ink(cr, Hex(cols[i % 4]), 1.5);
  }
}

// (x, y) is the upper left corner, unlike Door, which is placed by the middle of its sill. Lit
// panes are warm yellow, dark ones blue grey; DrawBuilt lights them in the festive state.
void Window(cairo_t* cr, double x, double y, double w, double h, bool lit) {
  RoundRect(cr, x, y, w, h, 3);
  Ink(cr, lit ? Hex(0xFFE08A) : Hex(0x3A4A5A), 2.5);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w / 2, y + h);
  cairo_move_to(cr, x, y + h / 2);
  cairo_line_to(cr, x + w, y + h / 2);
  Stroke(cr, Hex(0x5A3A22), 2);
}

void Door(cairo_t* cr, double cx, double by, double w, double h, Rgba c) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - w / 2, by);
  // The height includes the round top: the half circle of radius w / 2 sits on straight sides of h
  // - w / 2. A 30 x 54 door has sides of 39 pixels and an arch of 15, so h must not be less than w
  // / 2.
  cairo_line_to(cr, cx - w / 2, by - h + w / 2);
  cairo_arc(cr, cx, by - h + w / 2, w / 2, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + w / 2, by);
  cairo_close_path(cr);
  Ink(cr, c, 2.5);
  Circle(cr, cx + w * 0.25, by - h * 0.4, 2.5);
  Fill(cr, Hex(0xF2C14E));
}

// With `lava` set, the water colour and the pale reflection both give way to orange ones. The
// caller decides this, because a steam vent is molten in any setting, while a pool is so only in
// the volcano.
void Water(cairo_t* cr, double cx, double cy, double rx, double ry, const Theme& th, bool lava) {
  Ellipse(cr, cx, cy, rx, ry);
  Ink(cr, lava ? Hex(0xF26B1D) : Hex(th.water));
  Ellipse(cr, cx - rx * 0.15, cy - ry * 0.2, rx * 0.6, ry * 0.45);
  Fill(cr, lava ? Hex(0xFFC04D, 0.8) : Hex(0xFFFFFF, 0.25));
}

// Draws a finished building for state 1, or for state 2 with `festive`. The second adds bunting
// and stars and, where the kind has them, lit windows or a larger flame. The body is the same in
// both, so switching states does not make the building jump. DrawSite draws state 0 in the same
// box.
void DrawBuilt(cairo_t* cr, Kind k, const Theme& th, bool festive) {
  const double cx = kBuildW / 2.0, by = kBuildBase;
  const bool lava = std::string(th.setting) == "volcano";
  const bool snow = std::string(th.setting) == "snow";
  GroundShadow(cr, cx, by, 96, 16);
  switch (k) {
    case Kind::hut: {
      cairo_rectangle(cr, cx - 66, by - 92, 132, 92);
      Ink(cr, Hex(th.wall));
      for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, cx - 66, by - 92 + i * 23);
        cairo_line_to(cr, cx + 66, by - 92 + i * 23);
      }
      Stroke(cr, Dark(th.wall, 0.12), 1.5);
      cairo_rectangle(cr, cx + 30, by - 170, 18, 46);
      Ink(cr, Hex(th.stone));
      Poly(cr, {{cx - 86, by - 86}, {cx, by - 160}, {cx + 86, by - 86}});
      Ink(cr, Hex(th.roof));
      Poly(cr, {{cx - 86, by - 86}, {cx, by - 160}, {cx - 60, by - 86}});
      Fill(cr, Light(th.roof, 0.18));
      if (snow) {
        Poly(cr, {{cx - 60, by - 110}, {cx, by - 160}, {cx + 60, by - 110}, {cx + 30, by - 118}, {cx, by - 108},
                  {cx - 30, by - 120}});
        Fill(cr, Hex(0xFFFFFF));
      }
      Door(cr, cx - 24, by, 30, 54, Hex(th.wood));
      Window(cr, cx + 14, by - 70, 32, 28, festive);
      break;
    }
    case Kind::tent: {
      Poly(cr, {{cx - 90, by}, {cx, by - 150}, {cx + 90, by}});
      Ink(cr, Hex(th.wall));
      for (int i = -2; i <= 2; ++i) {
        Poly(cr, {{cx + i * 36 - 10, by}, {cx, by - 150}, {cx + i * 36 + 8, by}});
        // The even stripes are filled with alpha 0, so the wall shows through. The call is still
        // needed for them, because it clears the path; without it the triangle would be painted
        // together with the next stripe.
        Fill(cr, i % 2 ? Hex(th.roof, 0.85) : Hex(th.wall, 0));
      }
      Poly(cr, {{cx - 22, by}, {cx, by - 64}, {cx + 22, by}});
      Ink(cr, Dark(th.roof, 0.4), 2);
      cairo_move_to(cr, cx, by - 150);
      cairo_line_to(cr, cx, by - 176);
      Stroke(cr, Hex(th.wood), 4);
      Poly(cr, {{cx, by - 176}, {cx + 26, by - 168}, {cx, by - 160}});
      Ink(cr, Hex(th.accent), 1.5);
      break;
    }
    case Kind::tower:
    case Kind::lighthouse: {
      const bool light = k == Kind::lighthouse;
      Poly(cr, {{cx - 40, by}, {cx - 28, by - 150}, {cx + 28, by - 150}, {cx + 40, by}});
      Ink(cr, light ? Hex(0xFFFFFF) : Hex(th.stone));
      if (light) {
        for (int i = 0; i < 2; ++i) {
          const double y0 = by - 40 - i * 60;
          // The tower narrows upwards, so the upper band is 5 pixels narrower on each side than
          // the lower one, to stay within the walls.
          Poly(cr, {{cx - 38 + i * 5, y0}, {cx - 34 + i * 5, y0 - 28}, {cx + 34 - i * 5, y0 - 28}, {cx + 38 - i * 5, y0}});
          Fill(cr, Hex(0xE2483D));
        }
      } else {
        for (int r = 0; r < 6; ++r)
          for (int c = 0; c < 3; ++c) {
            // Odd rows are shifted by 10 pixels, half of the 20-pixel spacing, which gives the
            // marks the look of laid stones.
            cairo_rectangle(cr, cx - 30 + c * 20 + (r % 2) * 10, by - 20 - r * 24, 16, 2);
            Fill(cr, Dark(th.stone, 0.2));
          }
      }
      Window(cr, cx - 10, by - 110, 20, 26, festive);
      Door(cr, cx, by, 24, 44, Hex(th.wood));
      cairo_rectangle(cr, cx - 40, by - 168, 80, 20);
      Ink(cr, Dark(th.wood, 0.05));
      if (light || k == Kind::tower) {
        RoundRect(cr, cx - 22, by - 200, 44, 34, 6);
        Ink(cr, light ? Hex(0xFFE08A) : Hex(th.roof));
        Poly(cr, {{cx - 32, by - 198}, {cx, by - 232}, {cx + 32, by - 198}});
        Ink(cr, Hex(th.roof));
      }
      // The second test picks out the snow theme, the one row with this accent, so its signal
      // tower burns as the towers in the volcano do. A new accent in the snow row must be copied
      // here, or the flame goes out.
      if (lava || th.accent == 0xE2483D) Flame(cr, cx, by - 200, 30);
      break;
    }
    case Kind::well: {
      Ellipse(cr, cx, by - 30, 62, 22);
      Ink(cr, Hex(th.stone));
      cairo_rectangle(cr, cx - 62, by - 30, 124, 28);
      Ink(cr, Hex(th.stone));
      Ellipse(cr, cx, by - 30, 48, 14);
      Fill(cr, Hex(th.water));
      cairo_rectangle(cr, cx - 56, by - 130, 10, 100);
      cairo_rectangle(cr, cx + 46, by - 130, 10, 100);
      Ink(cr, Hex(th.wood));
      Poly(cr, {{cx - 76, by - 118}, {cx, by - 160}, {cx + 76, by - 118}});
      Ink(cr, Hex(th.roof));
      cairo_move_to(cr, cx, by - 128);
      cairo_line_to(cr, cx, by - 80);
      Stroke(cr, Hex(0x5A3A22), 2);
      RoundRect(cr, cx - 12, by - 82, 24, 20, 4);
      Ink(cr, Hex(th.wood));
      break;
    }
    case Kind::bridge: {
      cairo_rectangle(cr, 8, by - 60, kBuildW - 16, 56);
      Ink(cr, lava ? Hex(0xF26B1D) : snow ? Hex(0xBFE3F2) : Hex(th.water));
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 20 + i * 56, by - 30 + (i % 2) * 10);
        cairo_line_to(cr, 50 + i * 56, by - 30 + (i % 2) * 10);
        Stroke(cr, Hex(0xFFFFFF, 0.5), 3);
      }
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 18, by - 50);
      cairo_curve_to(cr, 70, by - 110, 170, by - 110, 222, by - 50);
      cairo_line_to(cr, 222, by - 30);
      cairo_curve_to(cr, 170, by - 88, 70, by - 88, 18, by - 30);
      cairo_close_path(cr);
      Ink(cr, snow ? Hex(0xDDF2FA) : Hex(th.wood));
      for (int i = 0; i < 9; ++i) {
        // t is the post's place along the 204 pixels between the bridge ends, and y follows the
        // deck's arch: 45 pixels above the ends at the middle, where x = 120 gives t = 0.5. The
        // deck's curve does not advance evenly in x, so elsewhere the posts meet it approximately.
        const double x = 30 + i * 22, t = (x - 18) / 204.0, y = by - 50 - 60 * 4 * t * (1 - t) * 0.75;
        cairo_move_to(cr, x, y + 2);
        cairo_line_to(cr, x, y - 36);
      }
      Stroke(cr, Dark(th.wood, 0.3), 4);
      cairo_move_to(cr, 26, by - 86);
      cairo_curve_to(cr, 70, by - 144, 170, by - 144, 214, by - 86);
      Stroke(cr, Dark(th.wood, 0.2), 6);
      break;
    }
    case Kind::garden: {
      Ellipse(cr, cx, by - 34, 100, 34);
      Ink(cr, Dark(Foliage(th), 0.25));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) {
          // Rows are drawn from the back forwards, each 16 pixels lower, so nearer plants overlap
          // those behind. The middle row is shifted by 12 pixels. The setting decides what grows:
          // branching corals by the sea, round stones in the quarry, and shrubs with
          // accent-coloured fruit elsewhere.
          const double x = cx - 70 + c * 35 + (r % 2) * 12, y = by - 52 + r * 16;
          if (std::string(th.setting) == "sea") {
            for (int b = 0; b < 3; ++b) {
              cairo_move_to(cr, x, y);
              cairo_line_to(cr, x + (b - 1) * 8, y - 22);
            }
            Stroke(cr, Hex(c % 2 ? 0xF06A5C : 0xF7A5C0), 5);
          } else if (std::string(th.setting) == "quarry") {
            Ellipse(cr, x, y - 6, 12, 9);
            Ink(cr, Hex(th.stone), 2);
          } else {
            Circle(cr, x, y - 10, 13);
            Ink(cr, Mix(Hex(Foliage(th)), Hex(Foliage2(th)), 0.5), 2);
            Circle(cr, x + 4, y - 14, 4);
            Fill(cr, Hex(th.accent));
          }
        }
      for (int i = 0; i < 9; ++i) {
        // Nine posts 25 pixels apart span from cx - 100 to cx + 100. The fence comes after the
        // plants so that it stands in front of them.
        const double x = cx - 100 + i * 25;
        cairo_rectangle(cr, x - 3, by - 30, 6, 30);
      }
      Ink(cr, Hex(th.wood), 2);
      cairo_move_to(cr, cx - 100, by - 20);
      cairo_line_to(cr, cx + 100, by - 20);
      Stroke(cr, Hex(th.wood), 4);
      break;
    }
    case Kind::fire: {
      for (int i = 0; i < 8; ++i) {
        // Eight stones at steps of 45 degrees on a flattened ring, 54 wide and 16 high, which
        // makes the circle look seen from above at a slant. The logs and the flame come later, so
        // they cover the stones at the back.
        Ellipse(cr, cx + std::cos(i * M_PI / 4) * 54, by - 26 + std::sin(i * M_PI / 4) * 16, 14, 10);
        Ink(cr, Hex(th.stone), 2);
      }
      cairo_move_to(cr, cx - 40, by - 18);
      cairo_line_to(cr, cx + 40, by - 38);
      cairo_move_to(cr, cx - 40, by - 38);
      cairo_line_to(cr, cx + 40, by - 18);
      Stroke(cr, Hex(th.wood), 12);
      Flame(cr, cx, by - 24, festive ? 96 : 80);
      cairo_rectangle(cr, cx + 60, by - 60, 36, 22);
      Ink(cr, Hex(th.wood), 2);
      break;
    }
    case Kind::pool:
    case Kind::vent: {
      const bool vent = k == Kind::vent;
      for (int i = 0; i < 12; ++i) {
        Ellipse(cr, cx + std::cos(i * M_PI / 6) * 88, by - 40 + std::sin(i * M_PI / 6) * 30, 16, 11);
        Ink(cr, Hex(th.stone), 2);
      }
      Water(cr, cx, by - 40, 80, 26, th, vent || lava);
      for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 30 + i * 30, by - 60);
        cairo_curve_to(cr, cx - 50 + i * 30, by - 100, cx - 10 + i * 30, by - 120, cx - 30 + i * 30, by - 160);
        // The oasis gives off no steam, so in the desert the wisps are stroked with alpha 0. The
        // stroke still runs there and clears the path for the next shape.
        Stroke(cr, Hex(0xFFFFFF, std::string(th.setting) == "desert" ? 0.0 : 0.6), 10);
      }
      if (std::string(th.setting) == "desert") {
        cairo_save(cr);
        cairo_translate(cr, 20, -20);
        cairo_scale(cr, 0.9, 0.9);
        DrawDecor(cr, Decor::palm, th, 140, 180, 0);
        cairo_restore(cr);
      }
      break;
    }
    case Kind::temple: {
      for (int s = 0; s < 3; ++s) {
        // Every step is 28 pixels narrower and 14 pixels higher than the one below. A step is 16
        // pixels tall, so each overlaps the one beneath by 2 and no gap shows between them.
        cairo_rectangle(cr, cx - 100 + s * 14, by - 18 - s * 14, 200 - s * 28, 16);
        Ink(cr, Light(th.stone, 0.2 - s * 0.05), 2);
      }
      for (int c = 0; c < 5; ++c) {
        cairo_rectangle(cr, cx - 64 + c * 30, by - 140, 14, 98);
        Ink(cr, Light(th.stone, 0.35), 2);
      }
      Poly(cr, {{cx - 90, by - 140}, {cx, by - 196}, {cx + 90, by - 140}});
      Ink(cr, Hex(th.roof));
      Circle(cr, cx, by - 160, 12);
      Ink(cr, Hex(lava ? 0xF26B1D : 0xF2C14E), 2);
      break;
    }
    case Kind::mine: {
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 12, by);
      cairo_curve_to(cr, 30, by - 160, 210, by - 160, 228, by);
      cairo_close_path(cr);
      Ink(cr, Hex(th.stone));
      cairo_new_sub_path(cr);
      cairo_move_to(cr, cx - 34, by);
      cairo_line_to(cr, cx - 34, by - 60);
      cairo_arc(cr, cx, by - 60, 34, M_PI, 2 * M_PI);
      cairo_line_to(cr, cx + 34, by);
      cairo_close_path(cr);
      // A plain fill without an outline: the timber frame drawn next covers the edges of the
      // opening, which is why it has to come after.
      Fill(cr, Hex(0x1E1A18));
      cairo_rectangle(cr, cx - 44, by - 100, 88, 12);
      cairo_rectangle(cr, cx - 44, by - 100, 12, 100);
      cairo_rectangle(cr, cx + 32, by - 100, 12, 100);
      Ink(cr, Hex(th.wood), 2);
      RoundRect(cr, cx + 50, by - 34, 52, 28, 4);
      Ink(cr, Hex(0x6E6A66), 2);
      Ellipse(cr, cx + 76, by - 38, 22, 8);
      Fill(cr, std::string(th.setting) == "volcano" ? Hex(0x2A2030) : Hex(0xF2C14E));
      break;
    }
    case Kind::pier: {
      cairo_rectangle(cr, 8, by - 70, kBuildW - 16, 66);
      Ink(cr, Hex(th.water));
      for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, 40 + i * 30, by - 66, 26, 14);
        Ink(cr, Hex(th.wood), 2);
        cairo_rectangle(cr, 48 + i * 30, by - 52, 8, 44);
        Ink(cr, Dark(th.wood, 0.3), 2);
      }
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 30, by - 30);
      cairo_line_to(cr, 110, by - 30);
      cairo_line_to(cr, 96, by - 12);
      cairo_line_to(cr, 44, by - 12);
      cairo_close_path(cr);
      Ink(cr, Hex(th.roof), 2);
      cairo_move_to(cr, 70, by - 30);
      cairo_line_to(cr, 70, by - 110);
      Stroke(cr, Hex(th.wood), 4);
      Poly(cr, {{72, by - 106}, {108, by - 40}, {72, by - 40}});
      Ink(cr, Hex(0xFFFFFF), 2);
      break;
    }
    case Kind::gate: {
      for (int s = -1; s <= 1; s += 2) {
        cairo_rectangle(cr, cx + s * 70 - 24, by - 150, 48, 150);
        Ink(cr, std::string(th.setting) == "jungle" ? Hex(th.stone) : snow ? Hex(0xEAF4FA) : Hex(th.stone));
        for (int b = 0; b < 3; ++b) {
          // The three battlements of a gate tower are collected in one path and inked after the
          // loop. They stand 16 pixels tall on the tower's top edge at by - 150.
          cairo_rectangle(cr, cx + s * 70 - 24 + b * 18, by - 166, 12, 16);
        }
        Ink(cr, snow ? Hex(0xEAF4FA) : Hex(th.stone), 2);
      }
      cairo_rectangle(cr, cx - 46, by - 120, 92, 26);
      Ink(cr, snow ? Hex(0xDCEBF4) : Light(th.stone, 0.1));
      Door(cr, cx, by, 66, 92, Hex(th.wood));
      if (std::string(th.setting) == "jungle")
        for (int i = 0; i < 10; ++i) {
          Circle(cr, cx - 90 + i * 20, by - 150 + (i % 3) * 30, 12);
          Ink(cr, Hex(th.patch1), 2);
        }
      break;
    }
    case Kind::windmill: {
      Poly(cr, {{cx - 48, by}, {cx - 30, by - 140}, {cx + 30, by - 140}, {cx + 48, by}});
      Ink(cr, Hex(th.wall));
      Poly(cr, {{cx - 38, by - 138}, {cx, by - 176}, {cx + 38, by - 138}});
      Ink(cr, Hex(th.roof));
      Door(cr, cx, by, 26, 46, Hex(th.wood));
      for (int b = 0; b < 4; ++b) {
        cairo_save(cr);
        cairo_translate(cr, cx, by - 140);
        // Each sail is drawn along the x axis from the hub and turned by a quarter turn more than
        // the last; the extra 0.3 radians tilts the whole cross. The restore at the end of the
        // loop body matters, since without it the shifts and turns would pile up from sail to
        // sail.
        cairo_rotate(cr, b * M_PI / 2 + 0.3);
        cairo_rectangle(cr, 6, -12, 96, 24);
        Ink(cr, Hex(0xF6EEDC), 2);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 104, 0);
        Stroke(cr, Hex(th.wood), 4);
        cairo_restore(cr);
      }
      Circle(cr, cx, by - 140, 9);
      Ink(cr, Hex(th.wood), 2);
      break;
    }
    case Kind::treehouse: {
      cairo_rectangle(cr, cx - 16, by - 150, 32, 150);
      Ink(cr, Hex(0x7A5233));
      // The crown is painted after the trunk and before the platform and the house, so the house
      // stands in front of the leaves.
      Circle(cr, cx - 56, by - 170, 52);
      Circle(cr, cx + 56, by - 172, 54);
      Circle(cr, cx, by - 196, 60);
      Ink(cr, Hex(Foliage(th)));
      cairo_rectangle(cr, cx - 52, by - 122, 104, 10);
      Ink(cr, Hex(th.wood), 2);
      cairo_rectangle(cr, cx - 36, by - 170, 72, 48);
      Ink(cr, Hex(th.wall));
      Poly(cr, {{cx - 46, by - 168}, {cx, by - 200}, {cx + 46, by - 168}});
      Ink(cr, Hex(th.roof));
      Window(cr, cx - 10, by - 158, 20, 20, festive);
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, cx + 30, by - 8 - i * 18);
        cairo_line_to(cr, cx + 48, by - 8 - i * 18);
      }
      Stroke(cr, Hex(th.wood), 3);
      if (std::string(th.setting) == "jungle") {
        Circle(cr, cx + 70, by - 120, 12);
        Ink(cr, Hex(0xE2483D), 2);
        Poly(cr, {{cx + 70, by - 112}, {cx + 78, by - 86}, {cx + 64, by - 86}});
        Ink(cr, Hex(0x2E86C1), 2);
      }
      break;
    }
    case Kind::stall: {
      cairo_rectangle(cr, cx - 80, by - 60, 160, 60);
      Ink(cr, Hex(th.wood));
      for (int i = 0; i < 6; ++i) {
        Circle(cr, cx - 62 + i * 25, by - 68, 11);
        Ink(cr, Hex(i % 2 ? th.accent : 0xF2C14E), 2);
      }
      cairo_rectangle(cr, cx - 76, by - 150, 8, 90);
      cairo_rectangle(cr, cx + 68, by - 150, 8, 90);
      Ink(cr, Dark(th.wood, 0.2), 2);
      for (int i = 0; i < 6; ++i) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 90 + i * 30, by - 150);
        cairo_line_to(cr, cx - 60 + i * 30, by - 150);
        cairo_line_to(cr, cx - 60 + i * 30, by - 124);
        // From 0 to pi, with y pointing down, the arc runs along the lower half of the circle from
        // right to left. It starts exactly where the line above ends, at cx - 60 + i * 30, so each
        // strip of the awning ends in a rounded flap 30 pixels wide.
        cairo_arc(cr, cx - 75 + i * 30, by - 124, 15, 0, M_PI);
        cairo_close_path(cr);
        Ink(cr, Hex(i % 2 ? 0xFFFFFF : th.roof), 2);
      }
      break;
    }
    case Kind::square: {
      Ellipse(cr, cx, by - 36, 104, 36);
      Ink(cr, Light(th.stone, 0.3));
      for (int i = 0; i < 10; ++i) {
        cairo_move_to(cr, cx, by - 36);
        cairo_line_to(cr, cx + std::cos(i * M_PI / 5) * 100, by - 36 + std::sin(i * M_PI / 5) * 34);
      }
      Stroke(cr, Dark(th.stone, 0.05), 1.5);
      Ellipse(cr, cx, by - 46, 44, 16);
      Ink(cr, Hex(th.stone));
      Ellipse(cr, cx, by - 48, 34, 10);
      Fill(cr, Hex(th.water));
      cairo_rectangle(cr, cx - 6, by - 110, 12, 62);
      Ink(cr, Hex(th.stone), 2);
      Ellipse(cr, cx, by - 110, 22, 8);
      Ink(cr, Hex(th.stone), 2);
      for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, cx, by - 114);
        cairo_curve_to(cr, cx + s * 20, by - 140, cx + s * 34, by - 110, cx + s * 36, by - 56);
        Stroke(cr, Hex(0x9FD8F5, 0.9), 4);
      }
      if (std::string(th.setting) == "castle") {
        RoundRect(cr, cx + 50, by - 110, 40, 56, 6);
        Ink(cr, Hex(th.roof));
        cairo_rectangle(cr, cx + 50, by - 58, 40, 12);
        Ink(cr, Hex(0xE3B15B), 2);
      }
      break;
    }
  }
  if (festive) {
    // Bunting on two poles, at the height of the building.
    const bool low = k == Kind::garden || k == Kind::well || k == Kind::bridge || k == Kind::pier || k == Kind::square ||
                     k == Kind::pool || k == Kind::fire || k == Kind::vent || k == Kind::stall;
    // Over the low kinds the cord hangs at 272 - 118 = 154 pixels from the top, and over the tall
    // ones at 120. A low kind missing from the list above would have its bunting floating well
    // over it.
    const double line = low ? by - 118 : 120;
    for (double x : {14.0, kBuildW - 14.0}) {
      cairo_move_to(cr, x, by - 6);
      cairo_line_to(cr, x, line - 6);
      Stroke(cr, Dark(th.wood, 0.2), 4);
      Circle(cr, x, line - 8, 4);
      Fill(cr, Hex(0xF2C14E));
    }
    Bunting(cr, 14, line, kBuildW - 14, line, 26, th);
    for (int i = 0; i < 5; ++i) {
      // Odd stars sit 20 pixels lower than even ones, so the five form a zigzag above the cord.
      StarPath(cr, 30 + i * 45, line - 36 + (i % 2) * 20, 7, 3, 4);
      Fill(cr, Hex(0xFFF2B0));
    }
  }
}

// An entity's first state: a building site with its materials.
void DrawSite(cairo_t* cr, const Theme& th, int variant) {
  // The box and the base line are those of DrawBuilt, so an entity stays in place when its
  // building site gives way to the building. The variant moves the sign by 12 pixels and changes
  // nothing else.
  const double cx = kBuildW / 2.0, by = kBuildBase;
  GroundShadow(cr, cx, by, 90, 14);
  RoundRect(cr, cx - 80, by - 40, 160, 36, 8);
  cairo_set_dash(cr, (const double[]){10, 7}, 2, 0);
  Stroke(cr, Hex(0xFFFFFF, 0.8), 3);
  // The dash pattern stays in the cairo context until it is cleared; without this line the
  // outlines of the planks, stones and sign would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int i = 0; i < 4; ++i) {
    RoundRect(cr, cx - 74 + (i % 2) * 8, by - 24 - i * 13, 84, 12, 3);
    Ink(cr, Hex(th.wood), 2);
  }
  for (int i = 0; i < 5; ++i) {
    // Integer division puts the first three stones in the lower row and the last two in a row 16
    // pixels higher, shifted 8 pixels to the left.
    Ellipse(cr, cx + 34 + (i % 3) * 18 - (i / 3) * 8, by - 16 - (i / 3) * 16, 12, 9);
    Ink(cr, Hex(th.stone), 2);
  }
  // A sign with a hammer: work to be done here.
  cairo_rectangle(cr, cx + (variant ? -4 : 8) - 3, by - 110, 6, 80);
  Ink(cr, Dark(th.wood, 0.2), 2);
  RoundRect(cr, cx + (variant ? -4 : 8) - 30, by - 132, 60, 38, 6);
  Ink(cr, Hex(0xF2C14E), 2.5);
  cairo_save(cr);
  cairo_translate(cr, cx + (variant ? -4 : 8), by - 113);
  cairo_rotate(cr, -0.6);
  cairo_rectangle(cr, -2.5, -14, 5, 26);
  Fill(cr, Hex(0x5A3A22));
  RoundRect(cr, -10, -16, 20, 8, 2);
  Fill(cr, Hex(0x4A4A52));
  cairo_restore(cr);
}

// --------------------------------------------------------------------------------------------- people

struct Face {
  int mood;  // 0 normal, 1 joy, 2 sad, 3 surprise
};

// Angles grow clockwise here because y points down: an arc through the lower half of a circle
// curves like a smile, one through the upper half like a frown. The centre is shifted for every
// mood so that the mouth stays close to cy although the arcs differ. The closed arc of mood 1
// becomes an open, filled mouth.
void Mouth(cairo_t* cr, double cx, double cy, double s, int mood) {
  switch (mood) {
    case 1:
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy - s * 0.2, s, 0.15 * M_PI, 0.85 * M_PI);
      cairo_close_path(cr);
      Ink(cr, Hex(0x8A2A2A), 2);
      break;
    case 2:
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy + s * 0.9, s * 0.8, 1.2 * M_PI, 1.8 * M_PI);
      Stroke(cr, Hex(0x5A2A1A), 3);
      break;
    case 3:
      Ellipse(cr, cx, cy + s * 0.2, s * 0.35, s * 0.5);
      Ink(cr, Hex(0x8A2A2A), 2);
      break;
    default:
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy - s * 0.5, s * 0.8, 0.3 * M_PI, 0.7 * M_PI);
      Stroke(cr, Hex(0x5A2A1A), 3);
      break;
  }
}

// A bust for the dialogue window, facing the viewer, in a w x h box (pivot bottom centre).
void DrawPortrait(cairo_t* cr, const Person& p, int mood, double w, double h) {
  // Everything is proportional to the box: for 256 x 320 the head is centred at y 134.4 with a
  // radius of about 60. Line widths are fixed in pixels and do not scale. The parts are painted
  // back to front, and the order matters most for the mouth, which must come after the beard that
  // would otherwise cover it.
  const double cx = w / 2, hy = h * 0.42, hr = w * 0.235;
  const Rgba skin = Hex(p.skin), hair = Hex(p.hair);
  // Shoulders and clothes.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - w * 0.42, h);
  cairo_curve_to(cr, cx - w * 0.42, h * 0.7, cx - w * 0.2, h * 0.64, cx, h * 0.64);
  cairo_curve_to(cr, cx + w * 0.2, h * 0.64, cx + w * 0.42, h * 0.7, cx + w * 0.42, h);
  cairo_close_path(cr);
  Ink(cr, Hex(p.cloth), 4);
  Poly(cr, {{cx - w * 0.1, h * 0.65}, {cx, h * 0.8}, {cx + w * 0.1, h * 0.65}});
  Ink(cr, Hex(p.cloth2), 3);
  cairo_rectangle(cr, cx - hr * 0.35, hy + hr * 0.8, hr * 0.7, h * 0.12);
  Ink(cr, Dark(p.skin, 0.05), 3);
  if (p.hairStyle == 1) {  // long hair behind
    // Painted after the shoulders, so that it falls over them, and before the head, which then
    // hides its middle.
    RoundRect(cr, cx - hr * 1.2, hy - hr * 0.6, hr * 2.4, hr * 2.6, hr * 0.9);
    Ink(cr, hair, 3);
  }
  Circle(cr, cx, hy, hr);
  Ink(cr, skin, 4);
  Circle(cr, cx - hr * 1.0, hy + hr * 0.1, hr * 0.18);
  Circle(cr, cx + hr * 1.0, hy + hr * 0.1, hr * 0.18);
  Ink(cr, skin, 3);
  // Hair on top.
  if (p.hairStyle != 3) {
    cairo_new_sub_path(cr);
    // The arc goes over the top of the head from the left temple to the right one, and the curve
    // that follows returns across the forehead as a fringe. The radius of 1.05 lets the hair stand
    // slightly outside the skull.
    cairo_arc(cr, cx, hy - hr * 0.1, hr * 1.05, M_PI * 1.02, M_PI * 1.98);
    cairo_curve_to(cr, cx + hr * 0.6, hy - hr * 0.5, cx - hr * 0.2, hy - hr * 0.7, cx - hr * 1.04, hy - hr * 0.05);
    cairo_close_path(cr);
    Ink(cr, hair, 3);
    if (p.hairStyle == 2) {
      Circle(cr, cx, hy - hr * 1.2, hr * 0.42);
      Ink(cr, hair, 3);
    }
  } else {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - hr * 0.95, hy + hr * 0.2);
    // The outer curve runs under the chin from ear to ear and the inner one comes back higher up,
    // leaving a crescent that keeps the upper face free.
    cairo_curve_to(cr, cx - hr * 0.8, hy + hr * 1.5, cx + hr * 0.8, hy + hr * 1.5, cx + hr * 0.95, hy + hr * 0.2);
    cairo_curve_to(cr, cx + hr * 0.5, hy + hr * 0.6, cx - hr * 0.5, hy + hr * 0.6, cx - hr * 0.95, hy + hr * 0.2);
    cairo_close_path(cr);
    Ink(cr, hair, 3);
  }
  // Eyes, brows, cheeks, mouth.
  for (int s = -1; s <= 1; s += 2) {
    const double ex = cx + s * hr * 0.38, ey = hy - hr * 0.05;
    if (mood == 1) {
      cairo_new_sub_path(cr);
      // An arc over the upper part of a small circle: in joy the eyes are drawn as curved lines
      // instead of open ovals. Surprise keeps the ovals and makes them taller, 0.17 instead of
      // 0.13 of the head radius.
      cairo_arc(cr, ex, ey + hr * 0.08, hr * 0.14, M_PI * 1.1, M_PI * 1.9);
      Stroke(cr, Hex(0x2A1E18), 3.5);
    } else {
      Ellipse(cr, ex, ey, hr * 0.1, hr * (mood == 3 ? 0.17 : 0.13));
      Fill(cr, Hex(0x2A1E18));
      Circle(cr, ex + hr * 0.03, ey - hr * 0.05, hr * 0.035);
      Fill(cr, Hex(0xFFFFFF));
    }
    const double tilt = mood == 2 ? -0.12 : mood == 3 ? 0.0 : 0.06;
    // The sign s turns the slope around for the other eye, so the two brows mirror each other.
    // With a tilt of 0, in surprise, both are level.
    cairo_move_to(cr, ex - hr * 0.16, ey - hr * (0.3 + s * tilt));
    cairo_line_to(cr, ex + hr * 0.16, ey - hr * (0.3 - s * tilt));
    Stroke(cr, Dark(p.hair, 0.2), 3.5);
    Ellipse(cr, cx + s * hr * 0.62, hy + hr * 0.32, hr * 0.16, hr * 0.09);
    Fill(cr, Hex(0xF08A8A, mood == 1 ? 0.6 : 0.35));
  }
  Mouth(cr, cx, hy + hr * 0.5, hr * 0.28, mood);
  // Hat.
  switch (p.hat) {
    case 1:
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, hy - hr * 0.35, hr * 0.95, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      Ink(cr, Hex(p.cloth2), 3);
      RoundRect(cr, cx - hr * 0.2, hy - hr * 0.48, hr * 1.5, hr * 0.2, hr * 0.1);
      Ink(cr, Dark(p.cloth2, 0.15), 3);
      break;
    case 2:
      Ellipse(cr, cx, hy - hr * 0.55, hr * 1.55, hr * 0.3);
      Ink(cr, Hex(p.cloth2), 3);
      RoundRect(cr, cx - hr * 0.8, hy - hr * 1.35, hr * 1.6, hr * 0.85, hr * 0.3);
      Ink(cr, Hex(p.cloth2), 3);
      cairo_rectangle(cr, cx - hr * 0.8, hy - hr * 0.75, hr * 1.6, hr * 0.16);
      Fill(cr, Hex(p.cloth));
      break;
    case 3:
      cairo_new_sub_path(cr);
      // The outer arc runs clockwise over the head and the inner one runs back the other way, so
      // together they enclose a band. The face inside it stays uncovered although the hood is
      // painted last.
      cairo_arc(cr, cx, hy, hr * 1.25, M_PI * 0.95, M_PI * 2.05);
      cairo_arc_negative(cr, cx, hy + hr * 0.05, hr * 1.02, M_PI * 2.02, M_PI * 0.98);
      cairo_close_path(cr);
      Ink(cr, Hex(p.cloth), 3);
      break;
    case 4:
      Poly(cr, {{cx - hr * 0.7, hy - hr * 0.85}, {cx - hr * 0.8, hy - hr * 1.5}, {cx - hr * 0.35, hy - hr * 1.15},
                {cx, hy - hr * 1.6}, {cx + hr * 0.35, hy - hr * 1.15}, {cx + hr * 0.8, hy - hr * 1.5},
                {cx + hr * 0.7, hy - hr * 0.85}});
      FillGold(cr, hy - hr * 1.6, hy - hr * 0.85);
      Stroke(cr, Hex(0x8A5A12), 3);
      Circle(cr, cx, hy - hr * 1.05, hr * 0.1);
      Fill(cr, Hex(0xD0312D));
      break;
    case 5:
      Poly(cr, {{cx - hr * 1.3, hy - hr * 0.6}, {cx + hr * 0.2, hy - hr * 2.3}, {cx + hr * 1.3, hy - hr * 0.6}});
      Ink(cr, Hex(p.cloth), 3);
      StarPath(cr, cx, hy - hr * 1.2, hr * 0.22, hr * 0.1);
      Fill(cr, Hex(0xF2C14E));
      break;
    case 6:
      cairo_rectangle(cr, cx - hr * 1.02, hy - hr * 0.62, hr * 2.04, hr * 0.22);
      Ink(cr, Hex(p.cloth2), 2.5);
      break;
    default:
      break;
  }
}

// The walking character, full figure, feet at the bottom centre; facing right unless `left`.
void DrawHero(cairo_t* cr, bool happy, bool left, bool woman, double w, double h) {
  if (left) {
    // Moving by w and scaling x by -1 maps x to w - x, so one set of coordinates serves both
    // directions. The matrix is not restored here: whatever is drawn later on the same context is
    // mirrored as well.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  // The feet stand 6 pixels above the bottom of the box, and the sprites made from this figure use
  // a pivot of 6 / 170 to match. A change here has to be repeated at those pivots.
  const double cx = w / 2, by = h - 6;
  GroundShadow(cr, cx, by, 30, 7);
  const Rgba skin = Hex(0xF1C9A5), cloth = Hex(0x3A7BD5), pants = Hex(0x6B4A2F), pack = Hex(0xC0703A);
  // Backpack behind.
  RoundRect(cr, cx - 30, by - 98, 24, 40, 8);
  Ink(cr, pack, 3);
  // Legs.
  RoundRect(cr, cx - 15, by - 44, 12, 42, 5);
  RoundRect(cr, cx + 3, by - 44, 12, 42, 5);
  Ink(cr, pants, 3);
  Ellipse(cr, cx - 6, by - 4, 11, 6);
  Ellipse(cr, cx + 13, by - 4, 11, 6);
  Ink(cr, Hex(0x3A2A20), 2);
  // Body.
  RoundRect(cr, cx - 20, by - 100, 40, 60, 14);
  Ink(cr, woman ? Hex(0xE94F64) : cloth, 3);
  // Arms: up and waving when happy, hanging when sad.
  if (happy) {
    cairo_move_to(cr, cx + 14, by - 90);
    cairo_line_to(cr, cx + 32, by - 118);
    cairo_move_to(cr, cx - 14, by - 90);
    cairo_line_to(cr, cx - 28, by - 66);
  } else {
    cairo_move_to(cr, cx + 14, by - 90);
    cairo_line_to(cr, cx + 20, by - 56);
    cairo_move_to(cr, cx - 14, by - 90);
    cairo_line_to(cr, cx - 20, by - 56);
  }
  // Arms are open lines, so their outline comes from stroking them twice: a dark 12-pixel line,
  // then the same line in the shirt's colour at 8, which leaves 2 pixels on each side. The blocks
  // before and after this stroke must keep the same points.
  Stroke(cr, Mix(woman ? Hex(0xE94F64) : cloth, Hex(0x1A1208), 0.5), 12);
  if (happy) {
    cairo_move_to(cr, cx + 14, by - 90);
    cairo_line_to(cr, cx + 32, by - 118);
    cairo_move_to(cr, cx - 14, by - 90);
    cairo_line_to(cr, cx - 28, by - 66);
  } else {
    cairo_move_to(cr, cx + 14, by - 90);
    cairo_line_to(cr, cx + 20, by - 56);
    cairo_move_to(cr, cx - 14, by - 90);
    cairo_line_to(cr, cx - 20, by - 56);
  }
  Stroke(cr, woman ? Hex(0xE94F64) : cloth, 8);
  // The hands sit at the ends of the arms, so their positions depend on `happy` just as the arm
  // lines do and must move along with them.
  Circle(cr, happy ? cx + 33 : cx + 21, happy ? by - 120 : by - 54, 6);
  Circle(cr, happy ? cx - 29 : cx - 21, happy ? by - 64 : by - 54, 6);
  Ink(cr, skin, 2);
  // Head, a touch forward; sad heads bow.
  const double hx = cx + 3, hy = by - 122 + (happy ? 0 : 5);
  if (woman) {
    // Hair down the back of the head (she faces right): a ponytail, not a beard.
    RoundRect(cr, hx - 30, hy - 14, 26, 46, 12);
    Ink(cr, Hex(0xB0552B), 3);
  }
  Circle(cr, hx, hy, 20);
  Ink(cr, skin, 3);
  Circle(cr, hx + 9, hy - 2, 2.8);
  Fill(cr, Hex(0x2A1E18));
  if (happy) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, hx + 8, hy + 6, 7, 0.1 * M_PI, 0.9 * M_PI);
    Stroke(cr, Hex(0x5A2A1A), 2.5);
  } else {
    cairo_new_sub_path(cr);
    cairo_arc(cr, hx + 8, hy + 14, 6, 1.2 * M_PI, 1.8 * M_PI);
    Stroke(cr, Hex(0x5A2A1A), 2.5);
  }
  Ellipse(cr, hx + 14, hy + 6, 4, 2.5);
  Fill(cr, Hex(0xF08A8A, 0.5));
  // Explorer's hat.
  Ellipse(cr, hx, hy - 12, 30, 7);
  Ink(cr, Hex(0xD9B57E), 2.5);
  RoundRect(cr, hx - 16, hy - 34, 32, 22, 8);
  Ink(cr, Hex(0xD9B57E), 2.5);
  cairo_rectangle(cr, hx - 16, hy - 18, 32, 5);
  Fill(cr, Hex(0x8A5A33));
}

// ------------------------------------------------------------------------------------------ markers

constexpr int kMarker = 144;
constexpr double kDisc = 48;  // three digits at the game's half size fit inside

// Builds a raised button out of layers: a shadow on the ground, a darker copy of the disc 6 pixels
// lower that shows as its thickness, a dark ring that sets it off from the ground, the shaded face
// with its rim, and a faint inner ring. The layers overlap, so their order is fixed.
void MarkerDisc(cairo_t* cr, Rgba top, Rgba bottom, Rgba rim) {
  const double c = kMarker / 2.0, r = kDisc;
  Ellipse(cr, c, c + r * 0.62, r, r * 0.28);
  Fill(cr, Hex(0x000000, 0.22));
  Circle(cr, c, c + 6, r);
  Fill(cr, Mix(bottom, Hex(0x000000), 0.35));
  Circle(cr, c, c, r + 3.5);
  Fill(cr, Hex(0x2A2418, 0.55));
  Circle(cr, c, c, r);
  // The last argument keeps the circle in the path, because the rim on the next line is stroked
  // along it.
  FillV(cr, c - r, c + r, top, bottom, true);
  Stroke(cr, rim, 5);
  Circle(cr, c, c, r - 11);
  Stroke(cr, Hex(0xFFFFFF, 0.35), 2);
}

// The kind is the part of the sprite name after "Level". BuildMap uses the same words for the
// sprites and for the point's state objects, so they must agree. A word that is not known here
// leaves the sprite empty without any message.
void DrawMarker(cairo_t* cr, const std::string& kind) {
  const double c = kMarker / 2.0;
  if (kind == "Complete") {
    MarkerDisc(cr, Hex(0x7CD36B), Hex(0x2E8F3A), Hex(0xFFFFFF));
    // A gold star badge at the lower right: done.
    StarPath(cr, c + 38, c + 32, 19, 8);
    FillGold(cr, c + 13, c + 51);
    Stroke(cr, Hex(0x8A5A12), 2.5);
  } else if (kind == "Uncomplete") {
    MarkerDisc(cr, Hex(0xC9CDD6), Hex(0x8A909E), Hex(0xE9ECF2));
  } else if (kind == "Current") {
    for (int i = 6; i >= 1; --i) {
      // The glow is six circles from radius 69 down to 51.5, each with 9 percent opacity, so it
      // grows denser towards the disc. The largest stays within the sprite, whose half size is 72.
      Circle(cr, c, c, kDisc + i * 3.5);
      Fill(cr, Hex(0xFFF2B0, 0.09));
    }
    MarkerDisc(cr, Hex(0xFFD75A), Hex(0xE08A1E), Hex(0xFFFFFF));
    Circle(cr, c, c, kDisc + 4);
    Stroke(cr, Hex(0xFFFFFF, 0.9), 3);
  } else if (kind == "Task") {
    MarkerDisc(cr, Hex(0x7FB7F2), Hex(0x2F66C0), Hex(0xFFFFFF));
    // A flag at the top right: part of the running task.
    cairo_move_to(cr, c + 34, c - 10);
    cairo_line_to(cr, c + 34, c - 66);
    Stroke(cr, Hex(0x5A3A22), 4);
    Poly(cr, {{c + 35, c - 66}, {c + 66, c - 55}, {c + 35, c - 44}});
    Ink(cr, Hex(0xF2A33A), 2);
  } else if (kind == "Arrow") {  // bounces over the current level
    Poly(cr, {{c - 20, c - 30}, {c + 20, c - 30}, {c + 20, c - 4}, {c + 34, c - 4}, {c, c + 34}, {c - 34, c - 4},
              {c - 20, c - 4}});
    FillGold(cr, c - 30, c + 34);
    Stroke(cr, Hex(0x8A5A12), 3);
  }
}

// --------------------------------------------------------------------------------------------- ground

struct Path {
  std::vector<std::pair<double, double>> pts;  // level points, world units, bottom first
};

// The distance to the straight segments between the points, not to the curve the road is drawn
// with, so it is an approximation to the visible road. With fewer than two points there is no
// segment and the result is 1e18, which no caller takes for near.
double DistToPath(const Path& p, double x, double y) {
  double best = 1e18;
  for (size_t i = 0; i + 1 < p.pts.size(); ++i) {
    const auto [ax, ay] = p.pts[i];
    const auto [bx, by] = p.pts[i + 1];
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a share of the segment, clamped to its ends. For the
    // segment from (0, 0) to (0, 100) and the point (30, 150) it would be 1.5, becomes 1, and the
    // distance is that to the end, about 58.3. Two equal points give a length of 0, and the test
    // avoids dividing by it.
    const double t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
  }
  return best;
}

// World (x, y) -> ground pixel.
double GX(double x) { return (x + kMapW / 2) * kGroundPpu; }
// World y grows upwards from the bottom edge and pixel rows grow downwards, hence the subtraction:
// y 0 is row 1600 and y 6400 is row 0. In x, GX puts the world's 0 at column 512.
double GY(double y) { return (kMapH - y) * kGroundPpu; }

// Paints from the bottom layer up: base gradient, patches, small marks, the setting's water or
// dunes, the road, then the darkened edges. The road has to follow the setting features so that
// nothing runs across it. The random numbers come from one generator, so changing a count in an
// early loop changes all the later random features.
void DrawGround(cairo_t* cr, const Theme& th, const Path& path, uint32_t seed) {
  const std::string setting = th.setting;
  cairo_rectangle(cr, 0, 0, kGroundPxW, kGroundPxH);
  FillV(cr, 0, kGroundPxH, Hex(th.groundHi), Hex(th.groundLo));
  Lcg rng{seed};
  // Large soft patches of two tones.
  for (int i = 0; i < 70; ++i) {
    // The declarators of one declaration are evaluated from left to right, so the three draws
    // always go to x, y and r in this order.
    const double x = rng.Range(0, kGroundPxW), y = rng.Range(0, kGroundPxH), r = rng.Range(40, 140);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    const Rgba c = Hex(i % 2 ? th.patch1 : th.patch2);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    Ellipse(cr, x, y, r, r * 0.7);
    cairo_fill(cr);
    // Setting a pattern as source gives the context its own reference, so this releases the
    // reference created above. Without it each round of the loop would leak a pattern.
    cairo_pattern_destroy(g);
  }
  // Small marks all over (tufts, pebbles, ripples in the sand or snow), so the ground reads as ground.
  for (int i = 0; i < 2600; ++i) {
    const double x = rng.Range(0, kGroundPxW), y = rng.Range(0, kGroundPxH), r = rng.Range(1.2, 3.2);
    const bool light = rng.Next() < 0.5;
    const Rgba c = light ? Light(th.patch2, 0.25) : Dark(th.patch1, 0.18);
    if (setting == "desert" || setting == "snow" || setting == "sea") {
      cairo_move_to(cr, x - r * 2, y);
      // Sand, snow and beach get flat ripples; the other settings get tufts of three short strokes
      // that spread towards the top.
      cairo_curve_to(cr, x - r, y - r * 0.8, x + r, y - r * 0.8, x + r * 2, y);
      Stroke(cr, Hex(light ? 0xFFFFFF : th.pathEdge, 0.3), 1);
    } else {
      for (int b = -1; b <= 1; ++b) {
        cairo_move_to(cr, x + b * r * 0.7, y);
        cairo_line_to(cr, x + b * r * 1.1, y - r * 2);
      }
      Stroke(cr, Mix(c, Hex(th.groundLo), 0.3), 1);
    }
  }
  // Setting features away from the path.
  if (setting == "sea") {
    // The sea on the right, the shore a soft wave.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kGroundPxW, 0);
    // The shoreline lies at world x 520 plus or minus 90, sampled every 20 rows; 1600 is a
    // multiple of 20, so it reaches the bottom edge exactly. BuildMap repeats this formula to keep
    // decorations out of the water, and the two must change together.
    for (int y = 0; y <= kGroundPxH; y += 20)
      cairo_line_to(cr, GX(520 + 90 * std::sin(y * 0.012)), y);
    cairo_line_to(cr, kGroundPxW, kGroundPxH);
    cairo_close_path(cr);
    FillV(cr, 0, kGroundPxH, Hex(0x5DB5D8), Hex(0x2E86C1));
    // The same line is laid down again for the foam, because the fill above used up the path, and
    // because stroking the closed sea shape would also draw along the map's border.
    for (int y = 0; y <= kGroundPxH; y += 20) {
      const double x = GX(520 + 90 * std::sin(y * 0.012));
      if (y == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    Stroke(cr, Hex(0xFFFFFF, 0.7), 4);
    for (int i = 0; i < 40; ++i) {
      const double y = rng.Range(0, kGroundPxH), x = rng.Range(GX(700), kGroundPxW);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 6, y - 4, x + 12, y - 4, x + 18, y);
      Stroke(cr, Hex(0xFFFFFF, 0.5), 2);
    }
  } else if (setting == "volcano" || setting == "forest" || setting == "jungle" || setting == "castle") {
    // A river (lava in the volcano, a moat by the castle) winding down one side.
    const Rgba c = setting == "volcano" ? Hex(0xF26B1D) : Hex(th.water);
    for (int pass = 0; pass < 2; ++pass) {
      for (int y = 0; y <= kGroundPxH; y += 16) {
        // The river swings between world x -860 and -540, which keeps it away from the road within
        // 300 units of the middle. The first pass strokes a dark band of 36 pixels and the second
        // the water at 28, leaving banks of 4 pixels on each side.
        const double x = GX(-700 - 160 * std::sin(y * 0.006 + 1.3));
        if (y == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
      }
      Stroke(cr, pass ? c : Mix(c, Hex(0x1A1208), 0.35), pass ? 28 : 36);
    }
    for (int y = 0; y <= kGroundPxH; y += 16) {
      // The same course shifted 5 pixels to the left, for a thin streak of light. The numbers must
      // match the river above, or the streak wanders off the water.
      const double x = GX(-700 - 160 * std::sin(y * 0.006 + 1.3)) - 5;
      if (y == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    Stroke(cr, setting == "volcano" ? Hex(0xFFD04D, 0.8) : Hex(0xFFFFFF, 0.35), 5);
  } else if (setting == "desert") {
    for (int i = 0; i < 14; ++i) {
      const double x = rng.Range(0, kGroundPxW), y = rng.Range(0, kGroundPxH);
      cairo_move_to(cr, x - 80, y);
      cairo_curve_to(cr, x - 30, y - 26, x + 30, y - 26, x + 80, y);
      Stroke(cr, Hex(0xC88A40, 0.35), 6);
    }
  } else if (setting == "snow") {
    for (int i = 0; i < 10; ++i) {
      const double x = rng.Range(0, kGroundPxW), y = rng.Range(0, kGroundPxH);
      Ellipse(cr, x, y, rng.Range(40, 90), rng.Range(14, 26));
      Fill(cr, Hex(0xBFE3F2, 0.6));
    }
  }
  // The road between the level points: a soft edge and a lighter band.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < path.pts.size(); ++i) {
      const double x = GX(path.pts[i].first), y = GY(path.pts[i].second);
      if (i == 0) {
        // The road begins at the map's lower edge, straight below the first level point, and the
        // line after this loop takes it from the last point straight up to the top edge. The path
        // must therefore hold at least one point.
        cairo_move_to(cr, x, GY(0));
        cairo_line_to(cr, x, y);
      } else {
        const double px = GX(path.pts[i - 1].first), py = GY(path.pts[i - 1].second);
        // Both inner control points lie at half height, one above the previous point and one below
        // this one. The road thus passes vertically through every level point, and the pieces join
        // without a kink. BuildMap evaluates the same curve for the stepping stones.
        cairo_curve_to(cr, px, (py + y) / 2, x, (py + y) / 2, x, y);
      }
    }
    cairo_line_to(cr, GX(path.pts.back().first), 0);
    // The first pass lays the 34-pixel edge for the whole road and the second the 26-pixel band
    // over it. Done piece by piece, an edge would cut across the band at the joints. At 4 units
    // per pixel the band is 104 units wide.
    Stroke(cr, pass ? Hex(th.path) : Hex(th.pathEdge, 0.7), pass ? 26 : 34);
  }
  // Vignette at the edges: the wide views fade into the setting.
  cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, kGroundPxW, 0);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.18);
  // The darkening fades out at a quarter of the width and returns at three quarters, so the middle
  // half, from -1024 to 1024 in world units, keeps its colours.
  cairo_pattern_add_color_stop_rgba(v, 0.25, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 0.75, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.18);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

// At 8 units per pixel the sheet covers 4480 x 6720 units, more than the map's 4096 x 6400, so it
// still hides everything above its lower edge wherever that edge is put.
constexpr int kFogPxW = 560, kFogPxH = 840;  // x 8 units: 4480 x 6720

void DrawFog(cairo_t* cr, const Theme& th) {
  const Rgba c = Hex(th.fog);
  // Opaque above a soft band of puffs at the bottom edge.
  cairo_rectangle(cr, 0, 0, kFogPxW, kFogPxH);
  // Outside its two ends a gradient continues with its end colours, so the whole sheet above the
  // last 70 rows gets the first stop, 0.97. The rectangle filled next makes it fully opaque down
  // to 80 rows from the bottom.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kFogPxH - 70, 0, kFogPxH);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.97);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_rectangle(cr, 0, 0, kFogPxW, kFogPxH - 80);
  Fill(cr, Mix(c, Hex(0xFFFFFF), 0.1));
  for (int i = 0; i < 22; ++i) {
    // Twenty-two puffs spread evenly over the width, with remainders instead of random numbers for
    // height and size. The lowest edge is that of i = 5, with y 806 and r 33: it ends at 839, just
    // inside the 840 rows, so no puff is cut off flat.
    const double x = i * (kFogPxW / 21.0), y = kFogPxH - 50 + (i % 3) * 8, r = 22 + (i * 7) % 12;
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    Circle(cr, x, y, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // Slight shading in the clouds so the fog reads as clouds, not a wall.
  for (int i = 0; i < 30; ++i) {
    // The multiples of 97 and 211 scatter the shades over the sheet. Their centres stay above row
    // 680, and with a half height of 22 they remain within the opaque part, clear of the soft
    // lower edge.
    const double x = (i * 97) % kFogPxW, y = (i * 211) % (kFogPxH - 160);
    Ellipse(cr, x, y, 60, 22);
    Fill(cr, Mix(c, Hex(0x7A8A9A), 0.25), false);
  }
}

// ---------------------------------------------------------------------------------- gameplay back

constexpr int kBackW = 576, kBackH = 1024;

void DrawGameBack(cairo_t* cr, const Theme& th) {
  cairo_rectangle(cr, 0, 0, kBackW, kBackH);
  FillV(cr, 0, kBackH * 0.5, Hex(th.skyTop), Hex(th.skyBottom));
  for (int layer = 0; layer < 3; ++layer) {
    cairo_new_sub_path(cr);
    // The three ridges lie around 0.42, 0.50 and 0.58 of the height. Each is filled down to the
    // bottom edge and the next covers its lower part, so they must go from far to near. The colour
    // moves from the hills' own tone towards the dark ground, by 0, 0.4 and 0.8.
    const double base = kBackH * (0.42 + layer * 0.08);
    cairo_move_to(cr, 0, kBackH);
    for (int x = 0; x <= kBackW; x += 16)
      cairo_line_to(cr, x, base - 40 * std::sin(x * 0.011 + layer * 1.7) - 20 * std::sin(x * 0.03 + layer));
    cairo_line_to(cr, kBackW, kBackH);
    cairo_close_path(cr);
    Fill(cr, Mix(Hex(th.hills), Dark(th.groundLo, 0.3), layer / 2.5));
  }
  // The card table sits on top: darken the middle so cards stand out.
  cairo_pattern_t* g = cairo_pattern_create_radial(kBackW / 2.0, kBackH * 0.55, 60, kBackW / 2.0, kBackH * 0.55, kBackH * 0.7);
  // Black grows from 10 percent within 60 pixels of the centre to 45 percent at 0.7 of the height
  // from it. The whole picture is dimmed, and least around the centre.
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.45);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// ---------------------------------------------------------------------------------------- the maps

std::string Comp(const std::string& type, const std::string& fields) {
  // Builds the JSON of one component. `fields` is pasted in as it stands, so the caller must quote
  // and separate its parts; when it is empty the comma is left out too, as for "RootPath".
  return "{ \"type\": \"" + type + "\"" + (fields.empty() ? "" : ", " + fields) + " }";
}

std::string PathNodeComp(const std::vector<std::string>& neighbours) {
  // The neighbours are given as plain object names and written as paths under "Entity". A
  // component lists the links of its own node, so BuildMap writes every link twice, once at each
  // end.
  std::string list;
  for (size_t i = 0; i < neighbours.size(); ++i) list += (i ? ", " : "") + Quote("Entity/" + neighbours[i]);
  return Comp("PathNode", "\"neighbors\": [" + list + "]");
}

// Callers pass the smaller radius first: 260 and 900 for a building, 900 and 2600 for an ambient
// area. The key "radiusHigth" is part of the written format in exactly this spelling.
std::string SoundAreaComp(const std::string& loop, double hi, double lo) {
  return Comp("SoundArea", "\"soundName\": " + Quote(loop) + ", \"radiusHigth\": " + Num(hi) + ", \"radiusLow\": " + Num(lo));
}

// The controller of an entity's state objects: "StartAnim1" plays a short build-up (squash, overshoot, settle).
std::string EntityController() {
  // Makes one curve for the object that carries the animator, which is what the empty path means.
  // Keys are pairs of time and value. Both scale curves end with 1 at 0.7, the length of the clip,
  // so the building is left at its normal size; a changed length needs new last keys.
  auto curve = [](const char* prop, const char* keys) {
    return std::string("{ \"path\": \"\", \"component\": \"Transform\", \"property\": \"") + prop +
           "\", \"interp\": \"smooth\", \"keys\": " + keys + " }";
  };
  return std::string("{ \"format\": \"animator/1\",\n  \"parameters\": [ { \"name\": \"StartAnim1\", \"type\": \"trigger\" } ],\n") +
         "  \"clips\": { \"Build\": { \"length\": 0.7, \"loop\": false, \"curves\": [\n    " +
         curve("localScale.x", "[[0, 0.6], [0.25, 1.12], [0.45, 0.96], [0.7, 1]]") + ",\n    " +
         curve("localScale.y", "[[0, 0.3], [0.25, 1.15], [0.45, 0.95], [0.7, 1]]") + " ], \"events\": [] } },\n" +
         "  \"layers\": [ { \"name\": \"Base Layer\", \"default\": \"Idle\",\n" +
         "    \"states\": [ { \"name\": \"Idle\" }, { \"name\": \"Build\", \"clip\": \"Build\", \"speed\": 1 } ],\n" +
         "    \"transitions\": [ { \"from\": \"Idle\", \"to\": \"Build\", \"trigger\": \"StartAnim1\" },\n" +
         "                     { \"from\": \"Build\", \"to\": \"Idle\", \"exitTime\": 1 } ] } ] }\n";
}

// The arrow over the current level bobs: a one-second loop of its height, played from the start.
std::string ArrowController() {
  // The height goes from 128 to 148 and back to 128, so the loop closes without a jump. 128 is
  // also the y at which BuildMap places the arrow, and the two should change together.
  return std::string("{ \"format\": \"animator/1\",\n  \"parameters\": [],\n") +
         "  \"clips\": { \"Bob\": { \"length\": 1, \"loop\": true, \"curves\": [\n    " +
         "{ \"path\": \"\", \"component\": \"Transform\", \"property\": \"localPosition.y\", \"interp\": \"smooth\", "
         "\"keys\": [[0, 128], [0.5, 148], [1, 128]] } ], \"events\": [] } },\n" +
         "  \"layers\": [ { \"name\": \"Base Layer\", \"default\": \"Bob\",\n" +
         "    \"states\": [ { \"name\": \"Bob\", \"clip\": \"Bob\", \"speed\": 1 } ], \"transitions\": [] } ] }\n";
}

bool WriteText(const std::filesystem::path& p, const std::string& text) {
  // This form of the call throws when a directory cannot be made, so such a failure ends the
  // program, whereas a file that cannot be opened or written to is reported through the return
  // value.
  std::filesystem::create_directories(p.parent_path());
  // Binary mode writes line ends as they are; in text mode Windows would turn each into two bytes,
  // and the output would differ between platforms.
  std::ofstream f(p, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

// One line of the bundle's index: the name other assets refer to, its type, and a file name
// relative to the bundle's folder.
struct BundleItem {
  std::string name, type, file;
};

// Writes the index of a bundle folder and does not check that the listed files exist. The names
// are assembled by hand at each call, so they must follow the names the files were written under.
bool WriteBundle(const std::filesystem::path& folder, const std::vector<BundleItem>& items) {
  std::string m = "{ \"format\": \"bundle/1\",\n  \"assets\": [";
  for (size_t i = 0; i < items.size(); ++i)
    m += std::string(i ? ",\n             " : " ") + "{ \"name\": " + Quote(items[i].name) + ", \"type\": " +
         Quote(items[i].type) + ", \"file\": " + Quote(items[i].file) + " }";
  m += " ] }\n";
  return WriteText(folder / "bundle.json", m);
}

// `number` is the level's number across the whole game, not its index on this map. `persX` is an
// offset from x, -86 or 86, and has to be added to it.
struct LevelPoint {
  int number;
  double x, y;
  double persX;  // the character's stand beside the point
};

// The positions shared by the ground art, the scene and the previews, worked out once by Layout.
// path.pts holds the same rounded points as levels, in the same order, so the painted road goes
// through the level objects exactly.
struct MapLayout {
  Path path;
  std::vector<LevelPoint> levels;
  struct Building {
    std::string label, object;
    double x, y;
    int nearLevel;  // index into levels
  };
  std::vector<Building> buildings;
};

MapLayout Layout(int loc) {
  MapLayout m;
  const int first = levelgen::FirstLevelOf(loc), count = levelgen::kLocSize[loc];
  // The points are spread evenly from y 560 to 5300. The space above the last one leaves room for
  // the fog line and for a view centred on that point.
  const double y0 = 560, y1 = kMapH - 1100;
  for (int i = 0; i < count; ++i) {
    // Runs from 0 at the first level to 1 at the last. A location needs at least two levels, since
    // with one this divides zero by zero.
    const double t = static_cast<double>(i) / (count - 1);
    const double y = y0 + (y1 - y0) * t;
    // The sine winds the road from side to side, with loc shifting its start and slightly changing
    // the number of bends. The second factor lies between 0.5 and 1, so some bends are shallower
    // and x never passes 300.
    const double x = kPathHalfWidth * std::sin(t * M_PI * (3.0 + 0.25 * (loc % 3)) + loc * 0.7) * (0.75 + 0.25 * std::cos(t * 5));
    m.levels.push_back({first + i, std::round(x), std::round(y), 0});
    m.path.pts.push_back({std::round(x), std::round(y)});
  }
  // The character stands on the side the road comes from, so the figure never blocks the next point.
  for (size_t i = 0; i < m.levels.size(); ++i) {
    // The last point has no successor, so one unit to the left stands in for it and the character
    // ends up on its right, at +86. Elsewhere the figure stands on the left when the road goes on
    // to the right or straight up.
    const double nx = i + 1 < m.levels.size() ? m.levels[i + 1].x : m.levels[i].x - 1;
    m.levels[i].persX = nx >= m.levels[i].x ? -86 : 86;
  }
  const auto& labels = mapplan::EntityLabels()[static_cast<size_t>(loc)];
  const int n = static_cast<int>(labels.size());
  for (int b = 0; b < n; ++b) {
    // Buildings spread along the road, each beside a level point, on the outside of the road's bend.
    const int li = std::clamp(static_cast<int>(std::round((b + 0.6) * (count - 1) / (n + 0.2))), 0, count - 1);
    const double lx = m.levels[static_cast<size_t>(li)].x, ly = m.levels[static_cast<size_t>(li)].y;
    // A point more than 40 units off the middle gets its building on the side towards the middle:
    // at lx 200 it stands at -50. Points close to the middle alternate by index. The largest
    // distance that results is 40 + 250 = 290, so the clamp below takes effect only if these
    // numbers grow.
    const double side = lx > 40 ? -1 : lx < -40 ? 1 : (b % 2 ? 1 : -1);
    double x = lx + side * 250;
    x = std::clamp(x, -400.0, 400.0);
    m.buildings.push_back({labels[static_cast<size_t>(b)], mapplan::ObjectName(labels[static_cast<size_t>(b)]), x, ly + 40, li});
  }
  return m;
}

// What BuildMap leaves behind for the previews. The scene nodes were given raw pointers to these
// atlas builders, so the object must outlive the scene and any copy of it that is still to be
// drawn. `ppu` tells the preview the pixels per unit of each atlas by name.
struct BuiltMap {
  SceneNode root;
  std::unique_ptr<AtlasBuilder> ground, soft, objects;
  std::map<std::string, double> ppu;
  MapLayout layout;
};

// Works in three steps: the layout, then the sprites in three atlases of different resolution,
// then the scene that refers to them by atlas and sprite name. `out` stays filled for the
// previews. `ok` is only ever cleared on failure, never set back to true, so one flag collects the
// result of the whole run.
void BuildMap(int loc, const Theme& th, const std::filesystem::path& res, BuiltMap& out, bool& ok) {
  const std::string name = "Loc" + Two(loc + 1);
  const std::string bundle = "Bundles/Android/" + name + "J.assetbundle";
  const std::string groundAtlas = name + "J_Ground", softAtlas = name + "J_Soft", objAtlas = name + "J_Atlas";
  out.layout = Layout(loc);
  const MapLayout& m = out.layout;
  out.ground = std::make_unique<AtlasBuilder>(bundle + "/" + groundAtlas, kGroundPpu);
  out.soft = std::make_unique<AtlasBuilder>(bundle + "/" + softAtlas, kSoftPpu);
  out.objects = std::make_unique<AtlasBuilder>(bundle + "/" + objAtlas, 1);
  out.ppu = {{groundAtlas, kGroundPpu}, {softAtlas, kSoftPpu}, {objAtlas, 1.0}};
  // Every location gets its own seed, 1231 for index 3, for instance, so maps of the same kind do
  // not share one arrangement, and changing one map leaves the others as they were.
  const uint32_t seed = 1000u + static_cast<uint32_t>(loc) * 77u;

  auto& g = out.ground->Add("Ground", kGroundPxW, kGroundPxH, [&](cairo_t* cr) { DrawGround(cr, th, m.path, seed); });
  g.pivot[1] = 0;  // bottom edge at the object
  auto& f = out.soft->Add("Fog", kFogPxW, kFogPxH, [&](cairo_t* cr) { DrawFog(cr, th); });
  // As with the ground, the lower edge lies at the object's position, so moving the "Fog" object
  // in y directly sets the height from which the map is hidden.
  f.pivot[1] = 0;

  AtlasBuilder& a = *out.objects;
  for (const char* k : {"Complete", "Uncomplete", "Current", "Task", "Arrow"})
    a.Add(std::string("Level") + k, kMarker, kMarker, [k](cairo_t* cr) { DrawMarker(cr, k); });
  a.Add("Step", 30, 20, [&](cairo_t* cr) {
    Ellipse(cr, 15, 11, 12, 7);
    Ink(cr, Light(th.path, 0.35), 2);
  }).pivot[1] = 0.5;
  // The pivot is measured as a share from the bottom: 18 / 290, about 0.062, puts the ground line
  // of the sprite on the entity's position. The site and both building states use the same value,
  // so a change of state does not shift the picture.
  for (int s = 0; s < 2; ++s) a.Add("Site" + std::to_string(s), kBuildW, kBuildH, [&, s](cairo_t* cr) { DrawSite(cr, th, s); }).pivot[1] = (kBuildH - kBuildBase) / double(kBuildH);
  for (const auto& b : m.buildings) {
    const Kind k = KindOf(b.label);
    // "_1" and "_2" match the numbers of the state objects made further down, which build the
    // sprite name from them. k is captured by value because it ends with each round of the loop.
    a.Add(b.object + "_1", kBuildW, kBuildH, [&, k](cairo_t* cr) { DrawBuilt(cr, k, th, false); }).pivot[1] = (kBuildH - kBuildBase) / double(kBuildH);
    a.Add(b.object + "_2", kBuildW, kBuildH, [&, k](cairo_t* cr) { DrawBuilt(cr, k, th, true); }).pivot[1] = (kBuildH - kBuildBase) / double(kBuildH);
  }
  // For each pose, whether the figure is happy and whether it faces left. The state object is
  // named after what follows the five characters of "Pers_", so a new entry must keep that prefix.
  const std::pair<const char*, std::pair<bool, bool>> poses[] = {
      {"Pers_S0", {true, false}}, {"Pers_S2", {true, true}}, {"Pers_S4", {false, false}}, {"Pers_S5", {false, true}}};
  for (const auto& [pn, pose] : poses) {
    const bool happy = pose.first, left = pose.second;
    a.Add(pn, 110, 170, [happy, left](cairo_t* cr) { DrawHero(cr, happy, left, false, 110, 170); }).pivot[1] = 6.0 / 170;
  }
  const int decorKinds = static_cast<int>(th.decor.size());
  // The variant also chooses the size: 0 is 150 x 210 and 1 is 120 x 170. Kinds whose drawing
  // ignores the variant still get two different sprites this way.
  const std::vector<std::pair<int, int>> decorSize = {{150, 210}, {120, 170}};
  for (int d = 0; d < decorKinds; ++d)
    for (int v = 0; v < 2; ++v) {
      // These two names are structured bindings, which a lambda cannot capture directly in C++17,
      // hence the explicit w = w and h = h in the capture below.
      const auto [w, h] = decorSize[static_cast<size_t>(v)];
      const Decor kind = th.decor[static_cast<size_t>(d)];
      a.Add("Decor" + std::to_string(d) + "_" + std::to_string(v), w, h,
            [&, kind, v, w = w, h = h](cairo_t* cr) { DrawDecor(cr, kind, th, w, h, v); }).pivot[1] = 8.0 / h;
    }

  // The scene.
  SceneNode& root = out.root;
  root.name = name + "J";
  SceneNode& ground = root.Add("Ground");
  ground.SetSprite(out.ground.get(), groundAtlas, "Ground", kOrderGround);
  SceneNode& decor = root.Add("Decor");
  // Stepping stones along the road.
  for (size_t i = 0; i + 1 < m.levels.size(); ++i) {
    const auto& p = m.levels[i];
    const auto& q = m.levels[i + 1];
    for (int s = 1; s <= 3; ++s) {
      const double t = s / 4.0;
      // Along the same curve the ground's road follows.
      const double my = (p.y + q.y) / 2;
      const double u = 1 - t;
      // The cubic of DrawGround in world units: its inner points keep the x of the nearer end and
      // share the middle height. From (0, 0) to (100, 200), t = 0.25 gives about (15.6, 59.4),
      // rounded to (16, 59). If the road's curve changes there, the stones leave the road unless
      // this changes too.
      const double x = u * u * u * p.x + 3 * u * u * t * p.x + 3 * u * t * t * q.x + t * t * t * q.x;
      const double y = u * u * u * p.y + 3 * u * u * t * my + 3 * u * t * t * my + t * t * t * q.y;
      decor.Add("Step" + std::to_string(i) + "_" + std::to_string(s), std::round(x), std::round(y))
          .SetSprite(&a, objAtlas, "Step", kOrderPath);
    }
  }
  // The road runs on from the first point down to the map's edge and from the last up into the fog.
  Path road = m.path;
  // Adds the straight ends that DrawGround paints to the edges of the map. They are not part of
  // the layout's path, and without them decorations could be placed on the road there.
  road.pts.insert(road.pts.begin(), {m.path.pts.front().first, 0});
  road.pts.push_back({m.path.pts.back().first, kMapH});
  // A generator of its own, so changes to the ground's random marks do not move the decorations.
  Lcg rng{seed + 5};
  int placed = 0;
  std::vector<std::pair<double, double>> taken;
  // Buildings are entered first, so decorations keep their distance from them by the same test
  // that separates decorations from each other.
  for (const auto& b : m.buildings) taken.push_back({b.x, b.y});
  const std::string settingName = th.setting;
  const int wanted = settingName == "jungle" || settingName == "forest" ? 420 : 300;
  const double gap = settingName == "jungle" || settingName == "forest" ? 140 : 170;
  // Positions are tried at random and thrown away when they do not fit. The limit on the tries
  // ends the loop even when the map has no room left, so fewer than `wanted` may be placed.
  for (int tries = 0; tries < 8000 && placed < wanted; ++tries) {
    const double x = rng.Range(-kMapW / 2 + 80, kMapW / 2 - 80), y = rng.Range(120, kMapH - 200);
    const std::string setting = th.setting;
    // DrawGround's shoreline moved 90 units inland: 470 - 40 = 430 instead of 520, so that wide
    // sprites do not stand in the water. GY turns the world height into the pixel row the wave is
    // computed from.
    if (setting == "sea" && x > 470 + 90 * std::sin(GY(y) * 0.012) - 40) continue;  // the sea
    if (DistToPath(road, x, y) < 150) continue;
    bool clear = true;
    // Near the road, with both positions within 600 units of the middle, the distance is `gap`;
    // further out it is 140. The open settings are thus kept sparser around the road, while in the
    // jungle and the forest both values are the same.
    for (auto [tx, ty] : taken)
      if (std::hypot(tx - x, ty - y) < (std::abs(tx) < 600 && std::abs(x) < 600 ? gap : 140)) clear = false;
    if (!clear) continue;
    taken.push_back({x, y});
    // Next stays below 1, so the product stays below decorKinds. A rejected try uses two draws and
    // a placed decoration five: position, kind, variant and size. Any change to that moves every
    // decoration after it.
    const int kind = static_cast<int>(rng.Next() * decorKinds) % decorKinds, v = rng.Next() < 0.5 ? 0 : 1;
    // The lower on the map, the later drawn, so nearer decorations overlap farther ones. Over the
    // heights used here the order runs from -199 to -169, which stays above the road and below the
    // level markers at -110.
    const int order = kOrderDecor + static_cast<int>((kMapH - y) / 200);
    SceneNode& d = decor.Add("Decor" + std::to_string(placed), std::round(x), std::round(y));
    d.SetSprite(&a, objAtlas, "Decor" + std::to_string(kind) + "_" + std::to_string(v), order);
    const Decor dk = th.decor[static_cast<size_t>(kind)];
    const double small = dk == Decor::mushroom || dk == Decor::flowers || dk == Decor::shell || dk == Decor::hay ? 0.55
                         : dk == Decor::crystal || dk == Decor::ice_rock                                       ? 0.75
                                                                                                               : 1.0;
    const double s = (0.85 + 0.3 * rng.Next()) * small;
    // One factor for both axes, rounded to two decimals. Small things such as flowers and
    // mushrooms come from equally large sprites and are reduced to about half here.
    d.scale[0] = d.scale[1] = std::round(s * 100) / 100;
    ++placed;
  }

  SceneNode& entity = root.Add("Entity");
  entity.components.push_back(Comp("RootPath", ""));
  // The walking character, below the first level point; it starts there and walks up the road.
  const auto& l0 = m.levels.front();
  SceneNode& pers = entity.Add(mapplan::kPersObject, l0.x + l0.persX, l0.y);
  pers.components.push_back(PathNodeComp({"Level" + std::to_string(l0.number)}));
  for (const auto& [pn, pose] : poses) {
    SceneNode& st = pers.Add(std::string(pn).substr(5));
    // Exactly one pose is visible at the start. The others have to exist as inactive objects, so
    // that a pose is changed by switching them on and off.
    st.active = st.name == "S0";
    st.SetSprite(&a, objAtlas, pn, kOrderPers);
  }
  // Buildings.
  for (size_t b = 0; b < m.buildings.size(); ++b) {
    const auto& bd = m.buildings[b];
    SceneNode& e = entity.Add(bd.object, bd.x, bd.y);
    // This is the link from the building to its level point; the opposite one is added where the
    // points are made, by comparing nearLevel.
    e.components.push_back(PathNodeComp({"Level" + std::to_string(m.levels[static_cast<size_t>(bd.nearLevel)].number)}));
    // One step per 100 units, so a building lower on the map covers one behind it: y 1000 gives 64
    // and y 5000 gives 24.
    const int order = kOrderBuilding + static_cast<int>((kMapH - bd.y) / 100);
    const std::string loop = StateLoop(bd.label);
    // S0 is the building site, S1 the finished building and S2 the festive one, and only S0 starts
    // active. The finished two carry the animator for the build-up and, where StateLoop knows the
    // label, a sound that belongs to that state object.
    for (int s = 0; s < 3; ++s) {
      SceneNode& st = e.Add("S" + std::to_string(s));
      st.active = s == 0;
      // Sites alternate between the two drawings by the building's index, so neighbours along the
      // road differ.
      st.SetSprite(&a, objAtlas, s == 0 ? "Site" + std::to_string(b % 2) : bd.object + "_" + std::to_string(s), order);
      if (s > 0) st.components.push_back(Comp("Animator", "\"controller\": " + Quote(name + "J_Anim")));
      if (s > 0 && !loop.empty()) st.components.push_back(SoundAreaComp(loop, 260, 900));
    }
    // Entities with an interface mark (structure table `createui`).
    e.Add("Enable").active = false;
    e.Add("Disable");
  }
  // Level points along the road, numbered by the game-wide level numbers of the location's table.
  for (size_t i = 0; i < m.levels.size(); ++i) {
    const auto& lp = m.levels[i];
    SceneNode& p = entity.Add("Level" + std::to_string(lp.number), lp.x, lp.y);
    std::vector<std::string> nb;
    // The links along the road: the point before, the point after, the character at the first
    // point, and the buildings that stand here. Names that do not match an object under "Entity"
    // would leave a gap in the graph, so they are built the same way as the object names.
    if (i > 0) nb.push_back("Level" + std::to_string(m.levels[i - 1].number));
    if (i + 1 < m.levels.size()) nb.push_back("Level" + std::to_string(m.levels[i + 1].number));
    if (i == 0) nb.push_back(mapplan::kPersObject);
    for (const auto& bd : m.buildings)
      if (static_cast<size_t>(bd.nearLevel) == i) nb.push_back(bd.object);
    p.components.push_back(PathNodeComp(nb));
    for (const char* k : {"Uncomplete", "Complete", "Current", "Task"}) {
      SceneNode& s = p.Add(k, 0, 0);
      s.active = std::string(k) == "Uncomplete";
      s.SetSprite(&a, objAtlas, std::string("Level") + k, kOrderMarker);
      if (std::string(k) == "Current") {
        // The arrow is a child of "Current", so it appears and disappears with that state and
        // needs no switching of its own. Its order is 2 higher than the marker's.
        SceneNode& arrow = s.Add("Arrow", 0, 128);
        arrow.SetSprite(&a, objAtlas, "LevelArrow", kOrderMarker + 2);
        arrow.components.push_back(Comp("Animator", "\"controller\": " + Quote(name + "J_Arrow")));
      }
    }
    p.Add("Number", 0, 2);
    // The spot where the figure stands at this point, relative to it. SetMapState places the
    // character in the previews with the same offsets, persX and 14.
    p.Add("PersPos", lp.persX, 14);
  }
  // The fog line: the game moves it above the last open point.
  root.Add("Fog", 0, m.levels.back().y + 917).SetSprite(out.soft.get(), softAtlas, "Fog", kOrderFog);
  // Ambient areas spread up the map.
  SceneNode& sound = root.Add("Sound");
  for (size_t i = 0; i < th.loops.size(); ++i) {
    // Each loop gets the middle of an equal share of the height: three loops lie at about 1067,
    // 3200 and 5333. They alternate between the left and the right side, 420 units from the
    // middle.
    const double y = kMapH * (i + 0.5) / th.loops.size();
    sound.Add("Area" + std::to_string(i + 1), (i % 2 ? 1 : -1) * 420.0, std::round(y))
        .components.push_back(SoundAreaComp(th.loops[i], 900, 2600));
  }

  const std::filesystem::path folder = res / bundle;
  // The call stands before `&& ok`, so it runs even if something failed earlier. Written the other
  // way round, the first failure would silently skip all the later files.
  ok = out.ground->Write(res.string()) && ok;
  ok = out.soft->Write(res.string()) && ok;
  ok = out.objects->Write(res.string()) && ok;
  ok = WriteText(folder / (name + "J.prefab.json"), PrefabJson(root)) && ok;
  ok = WriteText(folder / (name + "J_Anim.controller.json"), EntityController()) && ok;
  ok = WriteText(folder / (name + "J_Arrow.controller.json"), ArrowController()) && ok;
  // The index must name every asset of the folder. The two controller names are the ones written
  // into the Animator components above, so renaming one means changing both places.
  ok = WriteBundle(folder, {{name + "J", "GameObject", name + "J.prefab.json"},
                            {groundAtlas, "SpriteAtlas", groundAtlas + ".atlas.json"},
                            {softAtlas, "SpriteAtlas", softAtlas + ".atlas.json"},
                            {objAtlas, "SpriteAtlas", objAtlas + ".atlas.json"},
                            {name + "J_Anim", "RuntimeAnimatorController", name + "J_Anim.controller.json"},
                            {name + "J_Arrow", "RuntimeAnimatorController", name + "J_Arrow.controller.json"}}) &&
       ok;
}

// Makes the background behind the game field: one atlas and a prefab with three groups, "Back01"
// for the picture, "W" for what lies in front of it, and "ForUI" for two standing figures. It does
// not depend on BuildMap and reads nothing but the theme.
void BuildBack(int loc, const Theme& th, const std::filesystem::path& res, bool& ok) {
  const std::string name = "Loc" + Two(loc + 1);
  const std::string bundle = "Bundles/Android/" + name + "Back.assetbundle";
  const std::string atlasName = name + "Back_Atlas";
  AtlasBuilder a(bundle + "/" + atlasName, 1);
  a.Add("Back", kBackW, kBackH, [&](cairo_t* cr) { DrawGameBack(cr, th); });
  const int decorKinds = static_cast<int>(th.decor.size());
  // At most the theme's first two decorations become corner pieces, so the order of that list
  // decides what is seen during play.
  for (int d = 0; d < std::min(2, decorKinds); ++d) {
    const Decor kind = th.decor[static_cast<size_t>(d)];
    a.Add("Corner" + std::to_string(d), 150, 210, [&, kind](cairo_t* cr) { DrawDecor(cr, kind, th, 150, 210, 1); }).pivot[1] = 8.0 / 210;
  }
  a.Add("Mote", 24, 24, [&](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(12, 12, 0, 12, 12, 12);
    // Snow uses white flakes, the other settings their accent colour halfway to white. The radial
    // gradient is fully transparent at its radius of 12, so painting the whole 24 x 24 square
    // leaves its corners empty.
    const Rgba c = std::string(th.setting) == "snow" ? Hex(0xFFFFFF) : Light(th.accent, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  a.Add("PersM", 110, 170, [](cairo_t* cr) { DrawHero(cr, true, false, false, 110, 170); }).pivot[1] = 6.0 / 170;
  a.Add("PersW", 110, 170, [](cairo_t* cr) { DrawHero(cr, true, false, true, 110, 170); }).pivot[1] = 6.0 / 170;

  SceneNode root;
  root.name = name + "Back";
  SceneNode& back01 = root.Add("Back01");
  back01.Add("Back").SetSprite(&a, atlasName, "Back", -1000);
  // Front decorations at the screen's lower corners (the field's camera shows about 938 x 1668 units in
  // portrait), and slow motes drifting down; they stay clear of the cards in the middle.
  SceneNode& w = root.Add("W");
  for (int s = -1; s <= 1; s += 2) {
    // With about 938 x 1668 units in view, the edges lie at x 469 and y -834. A base line at y
    // -840 is just outside, so the pieces grow up from the lower edge, with their middles 440
    // units to either side.
    SceneNode& c = w.Add(s < 0 ? "CornerLeft" : "CornerRight", s * 440.0, -840);
    // For a theme with a single decoration no "Corner1" was made, and the minimum lets the right
    // side use "Corner0" as well.
    c.SetSprite(&a, atlasName, "Corner" + std::to_string(s < 0 ? 0 : std::min(1, decorKinds - 1)), 0);
  }
  SceneNode& motes = w.Add("Motes", 0, 900);
  const bool snow = std::string(th.setting) == "snow";
  // Rate times lifetime gives the number of motes alive at once: 4 * 9 = 36 in snow and 1.5 * 9 =
  // 13.5 elsewhere, both under the limit of 40. In its 9 seconds a mote covers 1350 or 810 units.
  // The seed is set per location and automatic seeding is off, so the pattern repeats.
  motes.components.push_back(Comp("ParticleSystem",
      "\"duration\": 8, \"looping\": true, \"playOnAwake\": true, \"startLifetime\": 9, \"startSpeed\": " +
      std::string(snow ? "150" : "90") + ", \"startSize\": " + (snow ? "22" : "16") +
      ", \"startRotation\": 0, \"startColor\": \"#FFFFFFB0\", \"gravityModifier\": 0, \"rateOverTime\": " +
      (snow ? "4" : "1.5") + ", \"bursts\": [], \"shapeAngle\": 200, \"shapeRadius\": 480, \"sizeOverLifetime\": 0.8, "
      "\"colorOverLifetime\": \"#FFFFFF00\", \"maxParticles\": 40, \"randomSeed\": " + std::to_string(11 + loc) +
      ", \"useAutoRandomSeed\": false"));
  motes.components.push_back(Comp("ParticleSystemRenderer", "\"sprite\": " + Quote(atlasName + "#Mote") + ", \"sortingOrder\": 0"));
  SceneNode& forUI = root.Add("ForUI");
  forUI.Add("PersM").SetSprite(&a, atlasName, "PersM", 0);
  forUI.Add("PersW").SetSprite(&a, atlasName, "PersW", 0);

  const std::filesystem::path folder = res / bundle;
  ok = a.Write(res.string()) && ok;
  ok = WriteText(folder / (name + "Back.prefab.json"), PrefabJson(root)) && ok;
  ok = WriteBundle(folder, {{name + "Back", "GameObject", name + "Back.prefab.json"},
                            {atlasName, "SpriteAtlas", atlasName + ".atlas.json"}}) &&
       ok;
}

// The portraits' poses: the moods the dialogues and the portrait widget use.
const char* const kPoses[] = {"normal", "joy", "sad", "surprise"};

void BuildPers(int loc, const Theme& th, const std::filesystem::path& res, bool& ok) {
  const std::string name = "Loc" + Two(loc + 1) + "_AtlasPers";
  const std::string bundle = "Bundles/Android/" + name + ".assetbundle";
  AtlasBuilder a(bundle + "/" + name, 1);
  // Skin, clothing and hat have the colours DrawHero uses for the walking figure, so the speaker
  // in a dialogue matches the character on the map. Those colours are written out separately there
  // and need the same change.
  const Person hero{"hero", 0xF1C9A5, 0x6B4A2F, 0x3A7BD5, 0xD9B57E, 0, 2};
  // The hero is put into every location's atlas along with the two local people, so a dialogue
  // needs no portraits from another location. That makes 3 * 4 = 12 sprites per atlas.
  std::vector<Person> people = {hero, th.people[0], th.people[1]};
  for (const auto& p : people)
    for (int m = 0; m < 4; ++m)
      a.Add(std::string(p.key) + "_" + kPoses[m], 256, 320, [&p, m](cairo_t* cr) { DrawPortrait(cr, p, m, 256, 320); })
          .pivot[1] = 0;
  const std::filesystem::path folder = res / bundle;
  ok = a.Write(res.string()) && ok;
  ok = WriteBundle(folder, {{name, "SpriteAtlas", name + ".atlas.json"}}) && ok;
}

// ---------------------------------------------------------------------------------------- previews

// Shows the map as the player finds it: points complete up to `doneLevels`, the next one current,
// entities in `state`, the character at the current point, the fog above the last point.
void SetMapState(SceneNode& root, const MapLayout& m, int doneLevels, int state) {
  // The objects found by name here are used without a check, so the scene must come from BuildMap
  // with this same layout. The function changes the scene it is given, which is why main hands it
  // a copy.
  SceneNode* entity = root.Find("Entity");
  for (auto& b : m.buildings) {
    SceneNode* e = entity->Find(b.object);
    // The test for a two-character name starting with S picks out S0 to S2 and leaves "Enable" and
    // "Disable" as they are.
    for (auto& c : e->children)
      if (c.name.size() == 2 && c.name[0] == 'S') c.active = c.name == "S" + std::to_string(state);
  }
  for (size_t i = 0; i < m.levels.size(); ++i) {
    SceneNode* p = entity->Find("Level" + std::to_string(m.levels[i].number));
    const int idx = static_cast<int>(i);
    // With doneLevels 0 the first point is the current one and none is complete. With doneLevels
    // equal to the number of levels, all are complete and none is current.
    const std::string on = idx < doneLevels ? "Complete" : idx == doneLevels ? "Current" : "Uncomplete";
    // Only the children with a sprite are states. "Number" and "PersPos" have none and must keep
    // their setting.
    for (auto& c : p->children)
      if (c.hasSprite) c.active = c.name == on;
  }
  // Limits the index to the last point, so the character still has a place to stand when every
  // level is done.
  const size_t at = static_cast<size_t>(std::min(doneLevels, static_cast<int>(m.levels.size()) - 1));
  SceneNode* pers = entity->Find(mapplan::kPersObject);
  pers->pos[0] = m.levels[at].x + m.levels[at].persX;
  pers->pos[1] = m.levels[at].y + 14;
  // Both poses are cheerful: S0 faces right for a figure standing to the left of its point, S2
  // faces left for one on the right. Either way it looks towards the point.
  for (auto& c : pers->children) c.active = c.name == (m.levels[at].persX <= 0 ? "S0" : "S2");
}

// Level digits as the game draws them (interface sprites "LevelNumbers_N" at half size) are left to
// the game; the preview writes the number in the same place so the points read as they will.
void DrawNumbers(cairo_t* cr, const MapLayout& m, const PreviewView& v) {
  // Pixels per world unit, from the height of the view: 720 pixels for 2 * 1024 units give about
  // 0.35. The position is then taken relative to the camera's centre, with y turned over because
  // rows grow downwards; the 2 added to y is the offset of the "Number" object.
  const double k = v.height / (2 * v.halfHeight);
  for (const auto& lp : m.levels) {
    const double px = (lp.x - v.cx) * k + v.width / 2.0, py = v.height / 2.0 - (lp.y + 2 - v.cy) * k;
    // Skips numbers well outside the picture. The margin of 50 pixels keeps those whose digits
    // still reach over the edge.
    if (px < -50 || px > v.width + 50 || py < -50 || py > v.height + 50) continue;
    TextPath(cr, std::to_string(lp.number), px, py, 38 * k);
    // The outline is stroked first with the path kept, then the white fill covers its inner half
    // and leaves the digits at their full weight.
    Stroke(cr, Hex(0x3A2A12), 5 * k, true);
    Fill(cr, Hex(0xFFFFFF));
  }
}

bool WritePreview(const BuiltMap& map, const SceneNode& root, const PreviewView& v, double fogY,
                  const std::filesystem::path& file) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, v.width, v.height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_paint(cr);
  // The fog is moved on a copy, so the scene passed in stays as it was. The ground colour painted
  // before shows wherever the view reaches beyond the map.
  SceneNode copy = root;
  copy.Find("Fog")->pos[1] = fogY;
  RenderPreview(cr, copy, map.ppu, v);
  DrawNumbers(cr, map.layout, v);
  cairo_destroy(cr);
  std::filesystem::create_directories(file.parent_path());
  const bool ok = cairo_surface_write_to_png(s, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
  // The surface has to live until the PNG is written. Destroying the context above released its
  // reference, and this releases the last one.
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

// Returns 0 when everything was written, 1 when a write failed and 2 for wrong arguments. After a
// failed write the loop goes on, so one run still produces as much as it can.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s RESOURCES_DIR [PREVIEW_DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path res = argv[1];
  bool ok = true;
  // loc is the shared index into the themes, the level table and the entity labels, so all of them
  // must cover every location and be in the same order.
  for (int loc = 0; loc < mapplan::kLocations; ++loc) {
    const Theme& th = Themes()[static_cast<size_t>(loc)];
    // Declared inside the loop, so the atlases of one location are released before the next is
    // built, and after its previews, which still need them.
    BuiltMap map;
    BuildMap(loc, th, res, map, ok);
    BuildBack(loc, th, res, ok);
    BuildPers(loc, th, res, ok);
    if (argc == 3) {
      const std::filesystem::path dir = argv[2];
      const std::string n = "loc" + Two(loc + 1);
      const MapLayout& m = map.layout;
      // Portrait 720 x 1280 (map camera 917): the start, at the first point; the end, at the last.
      SceneNode start = map.root;
      SetMapState(start, m, 0, 0);
      PreviewView v;
      // The camera's centre stays at least half a view above the map's lower edge. The first point
      // lies at 560, so 917 is used and the view begins at y 0.
      v.cy = std::max(917.0, m.levels.front().y);
      // The fog as a story that locks the scroll at its first task (level 6) puts it.
      ok = WritePreview(map, start, v, m.levels[5].y + 917, dir / (n + "-map-start.png")) && ok;
      SceneNode end = map.root;
      SetMapState(end, m, static_cast<int>(m.levels.size()) - 1, 2);
      // The same limit at the top: the centre may not go above 6400 - 917 = 5483. The last point
      // at 5300 lies below that, so the view is centred on it.
      v.cy = std::min(kMapH - 917, m.levels.back().y);
      ok = WritePreview(map, end, v, m.levels.back().y + 917, dir / (n + "-map-end.png")) && ok;
      // Two locations are enough to check the wide format, the forest and the sea. This view shows
      // the halfway state: half of the levels done and the buildings in state 1.
      if (loc == 0 || loc == 3) {  // 16:9 landscape, map camera 1024
        PreviewView l;
        l.width = 1280;
        l.height = 720;
        l.halfHeight = 1024;
        SceneNode mid = map.root;
        SetMapState(mid, m, static_cast<int>(m.levels.size()) / 2, 1);
        l.cy = m.levels[m.levels.size() / 2].y;
        ok = WritePreview(map, mid, l, m.levels.back().y + 1024, dir / (n + "-map-landscape.png")) && ok;
      }
    }
  }
  return ok ? 0 : 1;
}
