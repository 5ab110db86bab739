#include "tools/levelgen/Layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace levelgen {
namespace {

constexpr float kDx = 130.0f;  // a card is 120 wide: neighbours of one row never touch
constexpr float kDy = 95.0f;   // and 182 high: the next row covers half of the one above
// Card centres stay inside kMaxX, with room for turned cards. Card edges stay inside the part of the
// portrait screen the field owns (field units, y up): over the console's booster row, whose wild
// booster star reaches up to about y = -340 beside the hand row, and under the top panel and the pause
// button (from about y = 486 at the right edge).
constexpr float kMaxX = 360.0f;

using Rows = std::vector<std::vector<Pose>>;

void Row(Rows& rows, int n, float x0, float y, float step = kDx) {
  std::vector<Pose> r;
  for (int i = 0; i < n; ++i) r.push_back({x0 + step * static_cast<float>(i), y, 0.0f, 0.0f});
  rows.push_back(r);
}

// Centred row of n cards.
void CRow(Rows& rows, int n, float y, float shift = 0.0f) {
  Row(rows, n, -kDx * static_cast<float>(n - 1) / 2.0f + shift, y);
}

Rows Pyramid(int cards) {
  Rows rows;
  int r = 1;
  while (r * (r + 1) / 2 < cards && r < 6) ++r;
  for (int i = 0; i < r; ++i) CRow(rows, i + 1, -kDy * static_cast<float>(i));
  return rows;
}

Rows InvertedPyramid(int cards) {
  Rows rows;
  int r = 1;
  while (r * (r + 1) / 2 < cards && r < 6) ++r;
  for (int i = 0; i < r; ++i) CRow(rows, r - i, -kDy * static_cast<float>(i));
  return rows;
}

// Two or three peaks side by side.
Rows Peaks(int cards) {
  Rows rows;
  const int peaks = cards > 18 ? 3 : 2;
  const int h = peaks == 3 ? 2 : 3;
  const float width = kDx * static_cast<float>(h) + 10.0f;
  for (int r = 0; r < h; ++r) {
    std::vector<Pose> row;
    for (int p = 0; p < peaks; ++p) {
      const float cx = (static_cast<float>(p) - (peaks - 1) / 2.0f) * width;
      for (int i = 0; i <= r; ++i)
        row.push_back({cx + kDx * (static_cast<float>(i) - r / 2.0f), -kDy * static_cast<float>(r), 0, 0});
    }
    rows.push_back(row);
  }
  // A base row under the peaks.
  CRow(rows, peaks == 3 ? 6 : 5, -kDy * static_cast<float>(h));
  return rows;
}

Rows Bricks(int cards) {
  Rows rows;
  const int cols = cards > 20 ? 5 : 4;
  const int n = std::max(2, (cards + cols - 1) / cols);
  for (int r = 0; r < n; ++r) CRow(rows, r % 2 ? cols - 1 : cols, -kDy * static_cast<float>(r));
  return rows;
}

Rows Diamond(int cards) {
  Rows rows;
  int k = 2;
  while (k * k < cards && k < 5) ++k;
  for (int i = 1; i <= k; ++i) CRow(rows, i, -kDy * static_cast<float>(i - 1));
  for (int i = k - 1; i >= 1; --i) CRow(rows, i, -kDy * static_cast<float>(2 * k - 1 - i));
  return rows;
}

// Cards along arcs, turned with the curve; each arc lies over the one above it.
Rows Arcs(int cards) {
  Rows rows;
  const int arcs = cards > 16 ? 3 : 2;
  const int per = std::max(3, std::min(6, (cards + arcs - 1) / arcs));
  for (int a = 0; a < arcs; ++a) {
    std::vector<Pose> row;
    for (int i = 0; i < per; ++i) {
      const float t = per > 1 ? static_cast<float>(i) / (per - 1) * 2.0f - 1.0f : 0.0f;
      const float x = t * 300.0f;
      const float y = -130.0f * static_cast<float>(a) - 90.0f * t * t;
      row.push_back({x, y, -14.0f * t, 0});
    }
    rows.push_back(row);
  }
  return rows;
}

// Letter-like shapes on a five-column grid; '#' is a card.
Rows Letter(int index) {
  static const std::vector<std::vector<std::string>> kLetters = {
      {"#...#", "#...#", "#####", "#...#", "#...#"},  // H
      {"#####", "..#..", "..#..", "..#..", "..#.."},  // T
      {"#...#", "#...#", ".#.#.", ".#.#.", "..#.."},  // V
      {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // X
      {"#...#", "#...#", "#...#", "#...#", ".###."},  // U
      {".###.", "#...#", "#...#", "#...#", ".###."},  // O
      {"#####", "...#.", "..#..", ".#...", "#####"},  // Z
      {".###.", "#...#", "#####", "#...#", "#...#"},  // A
      {"#...#", "##.##", "#.#.#", "#...#", "#...#"},  // M
      {"#....", "#....", "#....", "#....", "#####"},  // L (not symmetric)
      {"####.", "#...#", "####.", "#...#", "####."},  // B (not symmetric)
      {".####", "#....", ".###.", "....#", "####."},  // S
  };
  const auto& l = kLetters[static_cast<size_t>(index) % kLetters.size()];
  Rows rows;
  for (size_t r = 0; r < l.size(); ++r) {
    std::vector<Pose> row;
    for (size_t c = 0; c < l[r].size(); ++c)
      if (l[r][c] == '#') row.push_back({(static_cast<float>(c) - 2.0f) * kDx, -kDy * static_cast<float>(r), 0, 0});
    rows.push_back(row);
  }
  return rows;
}

// Rows that lean to one side: not symmetric.
Rows Stairs(int cards) {
  Rows rows;
  const int n = std::max(3, std::min(6, cards / 3));
  for (int r = 0; r < n; ++r) Row(rows, 3, -260.0f + 45.0f * static_cast<float>(r), -kDy * static_cast<float>(r));
  return rows;
}

// Towers: columns of cards stacked with a small offset.
Rows Towers(int cards) {
  Rows rows;
  const int cols = cards > 18 ? 5 : 4;
  const int h = std::max(2, std::min(6, cards / cols));
  for (int r = 0; r < h; ++r) CRow(rows, cols, -38.0f * static_cast<float>(r), 0.0f);
  return rows;
}

// Two wings turned towards the middle.
Rows Wings(int cards) {
  Rows rows;
  const int n = std::max(2, std::min(5, cards / 4));
  for (int r = 0; r < n; ++r) {
    std::vector<Pose> row;
    const float y = -kDy * static_cast<float>(r);
    row.push_back({-330.0f + 20.0f * r, y, 12.0f, 0});
    row.push_back({-170.0f + 20.0f * r, y, 12.0f, 0});
    row.push_back({170.0f - 20.0f * r, y, -12.0f, 0});
    row.push_back({330.0f - 20.0f * r, y, -12.0f, 0});
    rows.push_back(row);
  }
  CRow(rows, 2, -kDy * static_cast<float>(n));
  return rows;
}

struct ShapeDef {
  const char* name;
  std::function<Rows(int)> make;
};

const std::vector<ShapeDef>& Shapes() {
  static const std::vector<ShapeDef> kShapes = {
      {"pyramid", Pyramid},  {"peaks", Peaks},         {"bricks", Bricks},   {"diamond", Diamond},
      {"arcs", Arcs},        {"letter-H", [](int) { return Letter(0); }},   {"stairs", Stairs},
      {"towers", Towers},    {"letter-T", [](int) { return Letter(1); }},   {"wings", Wings},
      {"letter-V", [](int) { return Letter(2); }},  {"inverted-pyramid", InvertedPyramid},
      {"letter-X", [](int) { return Letter(3); }},  {"letter-U", [](int) { return Letter(4); }},
      {"letter-O", [](int) { return Letter(5); }},  {"letter-Z", [](int) { return Letter(6); }},
      {"letter-A", [](int) { return Letter(7); }},  {"letter-M", [](int) { return Letter(8); }},
      {"letter-L", [](int) { return Letter(9); }},  {"letter-B", [](int) { return Letter(10); }},
      {"letter-S", [](int) { return Letter(11); }},
  };
  return kShapes;
}

// Half extents of a turned card.
void Extent(const Pose& p, float& hx, float& hy) {
  const float t = std::fabs(p.a) * 0.017453292f;
  hx = 60.0f * std::cos(t) + 91.0f * std::sin(t);
  hy = 60.0f * std::sin(t) + 91.0f * std::cos(t);
}

}  // namespace

int ShapeCount() { return static_cast<int>(Shapes().size()); }

Layout MakeLayout(int shape_index, int cards, XorShift128& random) {
  const ShapeDef& def = Shapes()[static_cast<size_t>(shape_index) % Shapes().size()];
  Rows rows = def.make(cards);
  std::vector<Pose> poses;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t i = 0; i < rows[r].size(); ++i) {
      Pose p = rows[r][i];
      p.order = static_cast<float>(r * 100 + i);
      poses.push_back(p);
    }
  // Too many: drop cards from the back rows, keeping the front (top) ones the player sees.
  while (static_cast<int>(poses.size()) > cards && poses.size() > 3) {
    const int span = std::max(1, static_cast<int>(poses.size()) / 3);
    poses.erase(poses.begin() + random.Index(span));
  }
  // Too few: stack cards under existing ones, slightly lower, so the stack shows its edges.
  for (int guard = 0; static_cast<int>(poses.size()) < cards && guard < 200; ++guard) {
    const Pose top = poses[static_cast<size_t>(random.Index(static_cast<int>(poses.size())))];
    Pose under = top;
    under.y += 16.0f;
    under.x += random.Value() < 0.5 ? -6.0f : 6.0f;
    under.order = top.order - 0.01f - static_cast<float>(random.Value()) * 0.005f;
    poses.push_back(under);
  }
  // Fit into the field: scale towards the centre where needed, then centre the whole in the band.
  float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f, reach = 0.0f;
  for (const Pose& p : poses) {
    float hx, hy;
    Extent(p, hx, hy);
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
    reach = std::max(reach, hy);
  }
  const float cx = (minx + maxx) / 2, cy = (miny + maxy) / 2;
  float sx = 1.0f, sy = 1.0f;
  if (maxx - minx > 2 * kMaxX) sx = 2 * kMaxX / (maxx - minx);
  const float room = kFieldTop - kFieldBottom - 2 * reach;  // for the card centres
  if (maxy - miny > room) sy = room / (maxy - miny);
  for (Pose& p : poses) {
    p.x = (p.x - cx) * sx;
    p.y = (p.y - cy) * sy;
    float hx, hy;
    Extent(p, hx, hy);
    p.x = std::clamp(p.x, -450.0f + hx + 2.0f, 450.0f - hx - 2.0f);
  }
  float lo = 1e9f, hi = -1e9f;
  for (const Pose& p : poses) {
    float hx, hy;
    Extent(p, hx, hy);
    lo = std::min(lo, p.y - hy);
    hi = std::max(hi, p.y + hy);
  }
  const float shift = (kFieldTop + kFieldBottom) / 2 - (lo + hi) / 2;
  for (Pose& p : poses) p.y += shift;
  std::stable_sort(poses.begin(), poses.end(), [](const Pose& a, const Pose& b) { return a.order < b.order; });
  return Layout{def.name, poses};
}

}  // namespace levelgen
