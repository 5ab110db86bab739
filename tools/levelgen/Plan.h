#pragma once
// The game's level plan: which level belongs to which location, how hard each should be, which
// mechanic it first shows. The generator and the report both read it, so the README compares the
// measured figures with the same curve the levels were tuned to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace levelgen {

constexpr int kLocations = 9;
constexpr int kLocSize[kLocations] = {20, 20, 22, 22, 22, 22, 24, 24, 24};
constexpr int kMainLevels = 200;
// Challenge and treasure levels live in their own number ranges of the same "gl_" names.
constexpr int kChallengeFirst = 1001, kChallengeCount = 40;
constexpr int kTreasureFirst = 2001, kTreasureCount = 24;

// The card mechanics in the order the game teaches them; each has its tutorial text.
enum class Mechanic { basics, coins, ice, rank_up, rank_down, color_ice, bomb, rabbit, jackpot, plus, count };
struct MechanicIntro {
  Mechanic mechanic;
  int level;        // the level that first shows it
  const char* key;  // tutorial balloon text
};
constexpr MechanicIntro kIntros[] = {
    {Mechanic::basics, 1, "tips003"},   {Mechanic::coins, 4, "tips005"},     {Mechanic::ice, 9, "tips006"},
    {Mechanic::rank_up, 16, "tips007"}, {Mechanic::rank_down, 24, "tips008"}, {Mechanic::color_ice, 33, "tips009"},
    {Mechanic::bomb, 45, "tips010"},    {Mechanic::rabbit, 58, "tips011"},    {Mechanic::jackpot, 72, "tips012"},
    {Mechanic::plus, 88, "tips013"},
};
// The first levels deal the same friendly game every time (ranks and suits written into the level), so
// a new player wins them whichever card is taken first.
constexpr int kFixedDealLevels = 3;
// Level 1 has a second step: the deck.
constexpr const char* kDeckTipKey = "tips004";

inline int IntroLevel(Mechanic m) {
  for (const auto& i : kIntros)
    if (i.mechanic == m) return i.level;
  return 1 << 30;
}
inline const MechanicIntro* IntroAt(int level) {
  for (const auto& i : kIntros)
    if (i.level == level) return &i;
  return nullptr;
}

struct LevelSlot {
  int loc = 0;   // 0-based location
  int pos = 0;   // 0-based position within the location
  int size = 0;  // levels of the location
};
inline LevelSlot SlotOf(int level) {
  LevelSlot s;
  int first = 1;
  for (int l = 0; l < kLocations; ++l) {
    if (level < first + kLocSize[l] || l == kLocations - 1) {
      s.loc = l;
      s.pos = std::min(level - first, kLocSize[l] - 1);
      s.size = kLocSize[l];
      return s;
    }
    first += kLocSize[l];
  }
  return s;
}
inline int FirstLevelOf(int loc) {
  int first = 1;
  for (int l = 0; l < loc; ++l) first += kLocSize[l];
  return first;
}

// Planned bot win rate of a main level: a saw-tooth per location, easy at its start, hardest at its
// end, every fifth level a breather; the first levels and the levels that teach a mechanic are easy.
inline double TargetWinRate(int level) {
  constexpr double start[kLocations] = {0.98, 0.90, 0.86, 0.82, 0.80, 0.78, 0.76, 0.74, 0.72};
  constexpr double end[kLocations] = {0.62, 0.52, 0.46, 0.42, 0.38, 0.34, 0.30, 0.27, 0.24};
  const LevelSlot s = SlotOf(level);
  const double t = s.size > 1 ? static_cast<double>(s.pos) / (s.size - 1) : 0.0;
  double w = start[s.loc] - (start[s.loc] - end[s.loc]) * std::pow(t, 1.4);
  if (s.pos % 5 == 4 && s.pos != s.size - 1) w += 0.12;
  if (IntroAt(level)) w = std::max(w, 0.88);
  if (level <= 5) w = std::max(w, 0.95);
  return std::clamp(w, 0.2, 0.99);
}

// Challenge levels grow harder through their range; treasure levels are generous.
inline double ChallengeWinRate(int index) { return 0.85 - 0.45 * index / (kChallengeCount - 1); }
inline double TreasureWinRate(int index) { return 0.9 - 0.3 * index / (kTreasureCount - 1); }

inline std::string LevelName(int number) {
  std::string digits = std::to_string(number);
  while (digits.size() < 4) digits = "0" + digits;
  return "gl_" + digits;
}

}  // namespace levelgen
