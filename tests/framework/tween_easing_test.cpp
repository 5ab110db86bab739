/*
 * Compares the float easing curves with reference formulas worked out in double precision. Each
 * table row ties an id to its function and its formula; the first test walks the rows, checks both
 * ends and seven points between, and calls the curve directly and through EaseTween. The second
 * test covers ids outside the table's curves, progress beyond 1 and a few known values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/tween/Easing.h"

using Ease = Easing::Ease;

namespace {

// The standard easing formulas in their common closed forms, in double precision; the ease-in-out
// with id 1 is this program's own curve.
double OutBounce(double t) {
  const double n = 7.5625, d = 2.75;
  // Each later bounce is the same parabola moved along t, with top as its lowest value. For t =
  // 0.5 the second branch gives 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
  auto arc = [&](double centre, double top) { return n * (t - centre / d) * (t - centre / d) + top; };
  // The limits rise, so the order of the tests picks the arc. At t = 1 the last one gives 0.015625
  // + 0.984375 = 1, the required end value.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return arc(1.5, 0.75);
  if (t < 2.5 / d) return arc(2.25, 0.9375);
  return arc(2.625, 0.984375);
}

const double kPi = 3.14159265358979323846;
// c4 makes the sine repeat every 3 units and c5 every 4.5. The elastic formulas pass 10t with c4
// and 20t with c5, so the swings have a period of 0.3 and 0.225 in t.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

// One curve under test. The id and the function are kept apart so that a wrong mapping in
// EaseTween shows even when the function itself is right.
struct Reference {
  Ease ease;
  float (*fn)(float);
  std::function<double(double)> ref;
};

const std::vector<Reference>& References() {
  // Built once, on the first call, and shared by reference afterwards. Rows carry their own id, so
  // their order is free.
  static const std::vector<Reference> refs = {
      {Ease::Linear, Easing::Linear, [](double t) { return t; }},
      {Ease::EaseInOut, Easing::EaseInOut, [](double t) { return t - std::sin(2 * kPi * t) / (2 * kPi); }},
      {Ease::EaseInQuad, Easing::EaseInQuad, [](double t) { return t * t; }},
      {Ease::EaseOutQuad, Easing::EaseOutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
      {Ease::EaseInOutQuad, Easing::EaseInOutQuad,
       [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
      {Ease::EaseInCubic, Easing::EaseInCubic, [](double t) { return t * t * t; }},
      {Ease::EaseOutCubic, Easing::EaseOutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
      {Ease::EaseInOutCubic, Easing::EaseInOutCubic,
       [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
      {Ease::EaseInQuart, Easing::EaseInQuart, [](double t) { return std::pow(t, 4); }},
      {Ease::EaseOutQuart, Easing::EaseOutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
      {Ease::EaseInOutQuart, Easing::EaseInOutQuart,
       [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
      {Ease::EaseInQuint, Easing::EaseInQuint, [](double t) { return std::pow(t, 5); }},
      {Ease::EaseOutQuint, Easing::EaseOutQuint, [](double t) { return 1 - std::pow(1 - t, 5); }},
      {Ease::EaseInOutQuint, Easing::EaseInOutQuint,
       [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
      {Ease::EaseInSine, Easing::EaseInSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
      {Ease::EaseOutSine, Easing::EaseOutSine, [](double t) { return std::sin(t * kPi / 2); }},
      {Ease::EaseInOutSine, Easing::EaseInOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
      {Ease::EaseInExpo, Easing::EaseInExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * t - 10); }},
      {Ease::EaseOutExpo, Easing::EaseOutExpo, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
      {Ease::EaseInOutExpo, Easing::EaseInOutExpo,
       [](double t) {
         // The ends need their own cases: at t = 0 the power alone would give 2^-10 / 2, about
         // 0.0005, which misses the 1e-6 tolerance. At t = 0.5 the last branch gives (2 - 1) / 2 =
         // 0.5.
         return t == 0 ? 0 : t == 1 ? 1 : t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
       }},
      {Ease::EaseInCirc, Easing::EaseInCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
      {Ease::EaseOutCirc, Easing::EaseOutCirc, [](double t) { return std::sqrt(1 - std::pow(t - 1, 2)); }},
      {Ease::EaseInOutCirc, Easing::EaseInOutCirc,
       [](double t) {
         // Splitting at 0.5 keeps both roots real for t from 0 to 1, as the squared term stays at
         // 1 or less in its half.
         return t < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * t, 2))) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
       }},
      {Ease::EaseInElastic, Easing::EaseInElastic,
       [](double t) { return t == 0 ? 0 : t == 1 ? 1 : -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4); }},
      {Ease::EaseOutElastic, Easing::EaseOutElastic,
       [](double t) { return t == 0 ? 0 : t == 1 ? 1 : std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1; }},
      {Ease::EaseInOutElastic, Easing::EaseInOutElastic,
       [](double t) {
         // The halves meet at t = 0.5: the sine's angle is -1.125 * c5 = -pi/2, so the last branch
         // gives -1/2 + 1 = 0.5.
         return t == 0   ? 0
                : t == 1 ? 1
                : t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                          : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
       }},
      {Ease::EaseInBack, Easing::EaseInBack, [](double t) { return c3 * t * t * t - c1 * t * t; }},
      {Ease::EaseOutBack, Easing::EaseOutBack,
       [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
      {Ease::EaseInOutBack, Easing::EaseInOutBack,
       [](double t) {
         // This curve leaves the 0 to 1 range on purpose of its shape: at t = 0.25 it is about
         // -0.0997.
         return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
       }},
      {Ease::EaseInBounce, Easing::EaseInBounce, [](double t) { return 1 - OutBounce(1 - t); }},
      {Ease::EaseOutBounce, Easing::EaseOutBounce, OutBounce},
      {Ease::EaseInOutBounce, Easing::EaseInOutBounce,
       [](double t) { return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
  };
  return refs;
}

}  // namespace

TEST(TweenEasingTest, EveryCurveMatchesTheStandardFormulaAndItsId) {
  // Guards against a row being lost, since a curve without a row would go unchecked. EaseInQustom
  // has no row and is checked in the next test.
  ASSERT_EQ(References().size(), 32u);
  for (const Reference& r : References()) {
    SCOPED_TRACE(engine::EnumToString(r.ease));
    EXPECT_NEAR(r.fn(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(r.fn(1.0f), 1.0f, 1e-6f);
    // Points other than 0.5 matter: symmetric in-out curves all pass through 0.5 there and could
    // be swapped unnoticed.
    for (float t : {0.1f, 0.25f, 0.3f, 0.5f, 0.62f, 0.75f, 0.9f}) {
      EXPECT_NEAR(r.fn(t), r.ref(t), 2e-5) << "t=" << t;
      // Exact equality holds because EaseTween should hand back the very result of the same
      // function, with no further arithmetic.
      EXPECT_EQ(Easing::EaseTween(r.ease, t), r.fn(t)) << "t=" << t;
    }
  }
}

TEST(TweenEasingTest, UnknownIdsGiveZeroAndKnownPointsHold) {
  for (float t : {0.0f, 0.5f, 1.0f, 2.0f}) {
    EXPECT_EQ(Easing::EaseTween(Ease::ALL, t), 0.0f);
    // A negative id must fall to the same zero result as ALL, whatever the progress.
    EXPECT_EQ(Easing::EaseTween(static_cast<Ease>(-1), t), 0.0f);
  }
  // 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0877, a dip below the start.
  EXPECT_NEAR(Easing::EaseInBack(0.5f), -0.0877f, 1e-4f);
  EXPECT_EQ(Easing::EaseOutBounce(1.0f), 1.0f);
  EXPECT_EQ(Easing::EaseTween(Ease::Linear, 1.5f), 1.5f);  // progress is not clamped
  EXPECT_NEAR(Easing::EaseInQustom(0.5f), 0.5f - 0.5f / 6.0f, 1e-6f);
}
