#pragma once
// The xorshift128 generator the field model, the match manager and the level checker each own.
// Seeded from the system tick count by default; Seed() fixes the sequence for tests and replays.
#include <cstdint>

class XorShift128 {
 public:
  // Seeded from the tick count.
  XorShift128();
  explicit XorShift128(int32_t seed) { Seed(seed); }

  void Seed(int32_t seed);

  // The next raw output (the new w).
  uint32_t Next();
  // Uniform in [0, 1): (next AND 0x7fffffff) * 2^-31, in double precision.
  double Value();
  // Uniform index below n: Value() * n truncated toward zero (always one draw).
  int32_t Index(int32_t n);
  // Float in [a, b]: a + (b - a) * (next AND 0x7fffffff) / 2147483647, in single precision.
  float Range(float a, float b);

  uint32_t x = 0, y = 0, z = 0, w = 0;
};

// The tick count seeds come from; one place to point at the device clock.
int32_t FieldTickCount();
