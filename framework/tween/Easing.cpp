/*
 * Maps a progress value to an eased one, with a formula per curve and EaseTween choosing among
 * them. The curves are pure functions meant for t from 0 to 1; they run from 0 to 1 and do not
 * clamp their input. Among the power curves, In starts slowly, Out is its mirror image, and InOut
 * runs one after the other at half size. Elastic and Back curves leave the 0 to 1 range on the
 * way, so callers must accept such results.
 */
#include "framework/tween/Easing.h"

#include "engine/math/Mathf.h"

namespace {
namespace Mathf = engine::Mathf;
constexpr float kPi = Mathf::PI;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
constexpr float kBack = 1.70158f;
// The larger factor makes up for the halving in EaseInOutBack, so its dip stays near 10 percent,
// as in EaseInBack.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

// Ease::ALL and values outside the enum give 0. Having no default lets a compiler warn about a new
// Ease value without a case.
float Easing::EaseTween(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return Linear(t);
    case Ease::EaseInOut: return EaseInOut(t);
    case Ease::EaseInQuad: return EaseInQuad(t);
    case Ease::EaseOutQuad: return EaseOutQuad(t);
    case Ease::EaseInOutQuad: return EaseInOutQuad(t);
    case Ease::EaseInCubic: return EaseInCubic(t);
    case Ease::EaseOutCubic: return EaseOutCubic(t);
    case Ease::EaseInOutCubic: return EaseInOutCubic(t);
    case Ease::EaseInQuart: return EaseInQuart(t);
    case Ease::EaseOutQuart: return EaseOutQuart(t);
    case Ease::EaseInOutQuart: return EaseInOutQuart(t);
    case Ease::EaseInQuint: return EaseInQuint(t);
    case Ease::EaseOutQuint: return EaseOutQuint(t);
    case Ease::EaseInOutQuint: return EaseInOutQuint(t);
    case Ease::EaseInSine: return EaseInSine(t);
    case Ease::EaseOutSine: return EaseOutSine(t);
    case Ease::EaseInOutSine: return EaseInOutSine(t);
    case Ease::EaseInExpo: return EaseInExpo(t);
    case Ease::EaseOutExpo: return EaseOutExpo(t);
    case Ease::EaseInOutExpo: return EaseInOutExpo(t);
    case Ease::EaseInCirc: return EaseInCirc(t);
    case Ease::EaseOutCirc: return EaseOutCirc(t);
    case Ease::EaseInOutCirc: return EaseInOutCirc(t);
    case Ease::EaseInElastic: return EaseInElastic(t);
    case Ease::EaseOutElastic: return EaseOutElastic(t);
    case Ease::EaseInOutElastic: return EaseInOutElastic(t);
    case Ease::EaseInBack: return EaseInBack(t);
    case Ease::EaseOutBack: return EaseOutBack(t);
    case Ease::EaseInOutBack: return EaseInOutBack(t);
    case Ease::EaseInBounce: return EaseInBounce(t);
    case Ease::EaseOutBounce: return EaseOutBounce(t);
    case Ease::EaseInOutBounce: return EaseInOutBounce(t);
    case Ease::ALL: break;
  }
  return 0.0f;
}

// The slope is zero at both ends, and the middle stays at 0.5; t 0.25 gives about 0.091.
float Easing::EaseInOut(float t) { return t - Mathf::Sin(kTwoPi * t) / kTwoPi; }

float Easing::EaseInQuad(float t) { return t * t; }
float Easing::EaseOutQuad(float t) { return -t * (t - 2.0f); }
float Easing::EaseInOutQuad(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return u * u / 2.0f;
  // Restarts at 0 for the second half: t 0.75 gives v 0.5 and a result of 0.875.
  float v = u - 1.0f;
  return -(v * (v - 2.0f) - 1.0f) / 2.0f;
}

float Easing::EaseInCubic(float t) { return t * t * t; }
float Easing::EaseOutCubic(float t) {
  float v = t - 1.0f;
  return v * v * v + 1.0f;
}
float Easing::EaseInOutCubic(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return u * u * u / 2.0f;
  // Here v runs from -1 up to 0, so t 0.75 gives v -0.5 and a result of 0.9375.
  float v = u - 2.0f;
  return (v * v * v + 2.0f) / 2.0f;
}

float Easing::EaseInQuart(float t) { return t * t * t * t; }
float Easing::EaseOutQuart(float t) {
  float v = t - 1.0f;
  // An even power loses the sign of v, so the result is negated; the cubic and quint forms keep
  // the sign and only add.
  return -(v * v * v * v - 1.0f);
}
float Easing::EaseInOutQuart(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return u * u * u * u / 2.0f;
  float v = u - 2.0f;
  return -(v * v * v * v - 2.0f) / 2.0f;
}

float Easing::EaseInQuint(float t) { return t * t * t * t * t; }
float Easing::EaseOutQuint(float t) {
  float v = t - 1.0f;
  return v * v * v * v * v + 1.0f;
}
float Easing::EaseInOutQuint(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return u * u * u * u * u / 2.0f;
  float v = u - 2.0f;
  return (v * v * v * v * v + 2.0f) / 2.0f;
}

float Easing::EaseInSine(float t) { return 1.0f - Mathf::Cos(t * kHalfPi); }
float Easing::EaseOutSine(float t) { return Mathf::Sin(t * kHalfPi); }
float Easing::EaseInOutSine(float t) { return -(Mathf::Cos(kPi * t) - 1.0f) / 2.0f; }

// The power never reaches 0: without the test, t 0 would give about 0.001. EaseOutExpo needs the
// same help at t 1.
float Easing::EaseInExpo(float t) { return t == 0.0f ? 0.0f : Mathf::Pow(2.0f, 10.0f * (t - 1.0f)); }
float Easing::EaseOutExpo(float t) { return t == 1.0f ? 1.0f : 1.0f - Mathf::Pow(2.0f, -10.0f * t); }
float Easing::EaseInOutExpo(float t) {
  if (t == 0.0f) return 0.0f;
  if (t == 1.0f) return 1.0f;
  float u = t * 2.0f;
  if (u < 1.0f) return Mathf::Pow(2.0f, 10.0f * (u - 1.0f)) / 2.0f;
  return (2.0f - Mathf::Pow(2.0f, -10.0f * (u - 1.0f))) / 2.0f;
}

// With t above 1 the root would be taken of a negative number. As an example, t 0.6 gives 0.2.
float Easing::EaseInCirc(float t) { return -(Mathf::Sqrt(1.0f - t * t) - 1.0f); }
float Easing::EaseOutCirc(float t) {
  float v = t - 1.0f;
  return Mathf::Sqrt(1.0f - v * v);
}
float Easing::EaseInOutCirc(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return -(Mathf::Sqrt(1.0f - u * u) - 1.0f) / 2.0f;
  float v = u - 2.0f;
  return (Mathf::Sqrt(1.0f - v * v) + 1.0f) / 2.0f;
}

float Easing::EaseInElastic(float t) {
  if (t == 0.0f) return 0.0f;
  if (t == 1.0f) return 1.0f;
  float v = t - 1.0f;
  // The quarter-cycle shift puts the wave at its peak when v is 0, so the swings grow towards
  // exactly that end value.
  return -Mathf::Pow(2.0f, 10.0f * v) * Mathf::Sin((v / 0.3f - 0.25f) * kTwoPi);
}
float Easing::EaseOutElastic(float t) {
  if (t == 0.0f) return 0.0f;
  if (t == 1.0f) return 1.0f;
  // Overshoots early and then settles: t 0.15 gives about 1.35.
  return Mathf::Pow(2.0f, -10.0f * t) * Mathf::Sin((t / 0.3f - 0.25f) * kTwoPi) + 1.0f;
}
float Easing::EaseInOutElastic(float t) {
  if (t == 0.0f) return 0.0f;
  float u = t * 2.0f;
  if (u == 2.0f) return 1.0f;
  float v = u - 1.0f;
  // At the middle v is 0 and the wave is -1, so both branches give 0.5 and meet without a jump.
  float wave = Mathf::Sin((v / 0.45f - 0.25f) * kTwoPi);
  if (u < 1.0f) return -Mathf::Pow(2.0f, 10.0f * v) * wave / 2.0f;
  return Mathf::Pow(2.0f, -10.0f * v) * wave / 2.0f + 1.0f;
}

// Goes below 0 before rising: t 0.5 gives about -0.088.
float Easing::EaseInBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float Easing::EaseOutBack(float t) {
  float v = t - 1.0f;
  return v * v * ((kBack + 1.0f) * v + kBack) + 1.0f;
}
float Easing::EaseInOutBack(float t) {
  float u = t * 2.0f;
  if (u < 1.0f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
  float v = u - 2.0f;
  return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
}

float Easing::EaseOutBounce(float t) {
  // This is d squared, which makes neighbouring parabolas meet at exactly 1. The added constants
  // are the low points of the rebounds; t 0.5 falls in the second arc and gives 0.765625. Changing
  // either constant alone would open jumps at the seams.
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    float v = t - 1.5f / d;
    return k * v * v + 0.75f;
  }
  if (t < 2.5f / d) {
    float v = t - 2.25f / d;
    return k * v * v + 0.9375f;
  }
  float v = t - 2.625f / d;
  return k * v * v + 0.984375f;
}
float Easing::EaseInBounce(float t) { return 1.0f - EaseOutBounce(1.0f - t); }
// Each half replays the full bounce at double speed and half height, the first one reversed.
float Easing::EaseInOutBounce(float t) {
  if (t < 0.5f) return (1.0f - EaseOutBounce(1.0f - 2.0f * t)) / 2.0f;
  return EaseOutBounce(2.0f * t - 1.0f) / 2.0f + 0.5f;
}

// Lags behind a straight line but keeps both ends: t 0.5 gives about 0.417. EaseTween has no case
// for it, so it is reached by a direct call.
float Easing::EaseInQustom(float t) { return t - t * Mathf::Sin(kPi * t) / 6.0f; }
