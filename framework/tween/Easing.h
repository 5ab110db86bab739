/*
 * Pure functions that turn a progress value into an eased one, plus the ids that let a curve be
 * stored as data and picked at run time. EaseTween is the entry point for callers that hold an id,
 * while hand-written code can call a curve directly. Tween records pass elapsed time divided by
 * duration as `t`, so the curves work on a fraction and never see seconds. Nothing declared here
 * keeps state, so the order of calls does not matter.
 */
#pragma once
// Easing curves of the tweens and of hand-written animations. All arithmetic in single precision.
#include <cstdint>

#include "engine/util/Enum.h"

class Easing {
 public:
// Only Linear is given a number and the others rely on their place in the list, so a curve
// inserted in the middle shifts the ids after it. ALL closes the list and names no curve.
#define EASING_EASE_VALUES(X)                                                                      \
  X(Linear, 0) X(EaseInOut) X(EaseInQuad) X(EaseOutQuad) X(EaseInOutQuad) X(EaseInCubic)           \
  X(EaseOutCubic) X(EaseInOutCubic) X(EaseInQuart) X(EaseOutQuart) X(EaseInOutQuart) X(EaseInQuint) \
  X(EaseOutQuint) X(EaseInOutQuint) X(EaseInSine) X(EaseOutSine) X(EaseInOutSine) X(EaseInExpo)    \
  X(EaseOutExpo) X(EaseInOutExpo) X(EaseInCirc) X(EaseOutCirc) X(EaseInOutCirc) X(EaseInElastic)   \
  X(EaseOutElastic) X(EaseInOutElastic) X(EaseInBack) X(EaseOutBack) X(EaseInOutBack)              \
  X(EaseInBounce) X(EaseOutBounce) X(EaseInOutBounce) X(ALL)
  ENGINE_ENUM_MEMBER(Ease, int32_t, EASING_EASE_VALUES);
#undef EASING_EASE_VALUES

  // The curve of `ease` at `t` (not clamped); 0 for any id outside Linear..EaseInOutBounce.
  static float EaseTween(Ease ease, float t);

  // Hands progress back unchanged, without clamping: 0.25 gives 0.25 and 1.2 gives 1.2.
  static float Linear(float t) { return t; }
  static float EaseInOut(float t);
  static float EaseInQuad(float t);
  static float EaseOutQuad(float t);
  static float EaseInOutQuad(float t);
  static float EaseInCubic(float t);
  static float EaseOutCubic(float t);
  static float EaseInOutCubic(float t);
  static float EaseInQuart(float t);
  static float EaseOutQuart(float t);
  static float EaseInOutQuart(float t);
  static float EaseInQuint(float t);
  static float EaseOutQuint(float t);
  static float EaseInOutQuint(float t);
  static float EaseInSine(float t);
  static float EaseOutSine(float t);
  static float EaseInOutSine(float t);
  static float EaseInExpo(float t);
  static float EaseOutExpo(float t);
  static float EaseInOutExpo(float t);
  static float EaseInCirc(float t);
  static float EaseOutCirc(float t);
  static float EaseInOutCirc(float t);
  static float EaseInElastic(float t);
  static float EaseOutElastic(float t);
  static float EaseInOutElastic(float t);
  static float EaseInBack(float t);
  static float EaseOutBack(float t);
  static float EaseInOutBack(float t);
  static float EaseInBounce(float t);
  static float EaseOutBounce(float t);
  static float EaseInOutBounce(float t);
  // A gentle in-curve no ease id selects.
  static float EaseInQustom(float t);
};
