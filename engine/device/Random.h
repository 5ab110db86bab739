#pragma once
// The engine's one uniform random source (treasures, daily bonus, visual jitter). Seedable for tests.
// Main thread only, like every engine API.
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class Random {
 public:
  static void InitState(int32_t seed);
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);  // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  // A point inside the unit circle, uniform by area.
  static Vector2 insideUnitCircle();
  static uint32_t NextUInt();
};

}  // namespace engine
