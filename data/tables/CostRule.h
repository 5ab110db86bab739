#pragma once
// The price rule of the challenge tables and the level checker: a base price times a table factor,
// rounded down to a multiple of 100. Computed on integers: a float product drops a hundred on exact
// multiples (3000 x 1.3 came out 3899.99...). The factor is read to four decimal places, as the tables
// write it.
#include <cmath>
#include <cstdint>

namespace Velk::Utilites {

inline int32_t CostByFactor(int32_t base, float factor) {
  if (!std::isfinite(factor)) return 0;
  const int64_t k = std::llround(static_cast<double>(factor) * 10000.0);
  const int64_t p = static_cast<int64_t>(base) * k;
  int64_t q = p / 1000000;
  if (p % 1000000 != 0 && p < 0) --q;  // rounds down below zero too
  return static_cast<int32_t>(q * 100);
}

}  // namespace Velk::Utilites
