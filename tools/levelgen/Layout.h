#pragma once
// Field layouts: a family of shapes turned into card poses with a stacking order. Later cards lie on
// top of earlier ones; the level gets one depth per card in that order, so no two overlapping cards
// ever share a depth.
#include <string>
#include <vector>

#include "field/random/XorShift128.h"

namespace levelgen {

// The band the field cards' edges keep to (field units, y up).
constexpr float kFieldBottom = -320.0f, kFieldTop = 470.0f;

struct Pose {
  float x = 0, y = 0, a = 0;
  float order = 0;  // stacking key: higher lies on top
};

// A named layout with about `cards` cards that fits the field.
struct Layout {
  std::string shape;
  std::vector<Pose> poses;  // sorted by order
};

Layout MakeLayout(int shape_index, int cards, XorShift128& random);
int ShapeCount();

}  // namespace levelgen
