/*
 * Seeds the generator's state from one integer; only x varies with the seed, and the fixed
 * non-zero y, z and w keep the state from sticking at all zeros.
 */
#include "field/random/XorShift128.h"

#include "engine/device/SystemClock.h"

int32_t FieldTickCount() { return engine::SystemClock::TickCount(); }

XorShift128::XorShift128() { Seed(FieldTickCount()); }

void XorShift128::Seed(int32_t seed) {
  x = static_cast<uint32_t>(seed) * 0xd523648au;
  y = 0x32378fc7u;  // low half of 0xd55f876732378fc7
  z = 0xd55f8767u;  // high half
  w = 0x104aa1adu;
}

float XorShift128::Range(float a, float b) {
  return a + (b - a) * static_cast<float>(Next() & 0x7fffffffu) / 2147483647.0f;
}
