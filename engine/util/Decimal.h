#pragma once
// Decimal digit strings of binary floating-point values, for the invariant number printers.
#include <string>

namespace engine::numtext {

// value = (negative ? -1 : 1) * 0.d1 d2 d3 ... * 10^point. No leading or trailing zeros in `digits`;
// empty digits means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

Decimal ShortestDigits(float v);   // finite v only
Decimal ShortestDigits(double v);  // finite v only
// Correctly rounded to `significant` digits (>= 1).
Decimal SignificantDigits(double v, int significant);

// Rounds to `fracDigits` places after the decimal point, halves away from zero (on the decimal digits).
void RoundHalfAway(Decimal& d, int fracDigits);

// Integer digits (at least "0") and exactly `fracDigits` fraction digits.
std::string IntegerDigits(const Decimal& d);
std::string FractionDigits(const Decimal& d, int fracDigits);

}  // namespace engine::numtext
