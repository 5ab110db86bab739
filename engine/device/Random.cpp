/*
 * Produces random numbers from one shared generator state. Every draw goes through NextUInt, so
 * any call moves the sequence on for all the others; InitState makes it repeatable.
 */
#include "engine/device/Random.h"

#include <cmath>

#include "engine/device/SystemClock.h"

namespace engine {
namespace {
// xorshift128; the state is filled from the seed with splitmix32 so nearby seeds diverge.
struct State {
  uint32_t x = 0, y = 0, z = 0, w = 0;
  bool seeded = false;
};
State& state() {
  static State s;
  return s;
}
uint32_t SplitMix(uint32_t& s) {
  uint32_t z = (s += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
void Seed(State& st, uint32_t seed) {
  st.x = SplitMix(seed);
  st.y = SplitMix(seed);
  st.z = SplitMix(seed);
  st.w = SplitMix(seed);
  // An all-zero state would yield zero forever, since each step only shifts and xors.
  if ((st.x | st.y | st.z | st.w) == 0) st.w = 1;
  st.seeded = true;
}
}  // namespace

void Random::InitState(int32_t seed) { Seed(state(), static_cast<uint32_t>(seed)); }

uint32_t Random::NextUInt() {
  State& s = state();
  if (!s.seeded) Seed(s, static_cast<uint32_t>(SystemClock::TickCount()));
  uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of two int32_t values can exceed int32_t. For Range(-5, 5)
  // the span is 10, and a draw of 23 gives -5 + 3 = -2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int32_t>(minInclusive + static_cast<int64_t>(NextUInt() % span));
}

// The top 24 bits fit a float exactly, and the largest, 0xFFFFFF, gives exactly 1.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 Random::insideUnitCircle() {
  // The root evens out the area: a draw of 0.25 gives radius 0.5, the circle holding a quarter of
  // the area.
  float r = std::sqrt(value());
  float a = value() * 6.28318530718f;
  return Vector2(r * std::cos(a), r * std::sin(a));
}

}  // namespace engine
