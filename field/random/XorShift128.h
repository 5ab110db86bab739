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

  // The next raw output (the new w). Inline: the value generator draws in its inner steps.
  uint32_t Next() {
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
  // Uniform in [0, 1): (next AND 0x7fffffff) * 2^-31, in double precision.
  double Value() { return static_cast<double>(Next() & 0x7fffffffu) * (1.0 / 2147483648.0); }
  // Uniform index below n: Value() * n truncated toward zero (always one draw).
  int32_t Index(int32_t n) { return static_cast<int32_t>(Value() * n); }
  // Float in [a, b]: a + (b - a) * (next AND 0x7fffffff) / 2147483647, in single precision.
  float Range(float a, float b);

  uint32_t x = 0, y = 0, z = 0, w = 0;
};

// The tick count seeds come from; one place to point at the device clock.
int32_t FieldTickCount();
