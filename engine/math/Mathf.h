#pragma once
// Mathf: the original platform's scalar helpers, computed in float like the original.
// Transcendental functions go through double and round to float (as C#'s (float)Math.Sin(x) does).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace engine {
namespace Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// Smallest positive float (denormal), as the original's Mathf.Epsilon on desktop.
inline constexpr float Epsilon = 1.401298E-45f;

inline float Abs(float f) { return std::fabs(f); }
inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
// Of several values (the original's params overloads); 0 for an empty list.
inline float Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v < m ? v : m;
  return m;
}
inline float Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v > m ? v : m;
  return m;
}
// 1 for f >= 0 (zero included), -1 otherwise.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

inline float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
inline float Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }
inline float Exp(float p) { return static_cast<float>(std::exp(static_cast<double>(p))); }
inline float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
inline float Log(float f, float p) { return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p))); }
inline float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }
inline float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
inline float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
inline float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
inline float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
inline float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
inline float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
inline float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }

inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
// Rounds half to even (C#'s Math.Round default): Round(2.5) == 2, Round(3.5) == 4.
inline float Round(float f) { return static_cast<float>(std::nearbyint(static_cast<double>(f))); }
inline int32_t FloorToInt(float f) { return static_cast<int32_t>(std::floor(static_cast<double>(f))); }
inline int32_t CeilToInt(float f) { return static_cast<int32_t>(std::ceil(static_cast<double>(f))); }
inline int32_t RoundToInt(float f) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(f))); }

inline float Clamp(float value, float min, float max) {
  if (value < min) value = min;
  else if (value > max) value = max;
  return value;
}
inline int32_t Clamp(int32_t value, int32_t min, int32_t max) {
  if (value < min) value = min;
  else if (value > max) value = max;
  return value;
}
inline float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// a + (b - a) * t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
  if (a != b) return Clamp01((value - a) / (b - a));
  return 0.0f;
}

// t wrapped into [0, length).
inline float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
// t bounced between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - Abs(t - length);
}
// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
inline float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

// Moves current towards target by at most maxDelta (a negative maxDelta moves away).
inline float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  float deltaAngle = DeltaAngle(current, target);
  if (-maxDelta < deltaAngle && deltaAngle < maxDelta) return target;
  target = current + deltaAngle;
  return MoveTowards(current, target, maxDelta);
}

// Hermite interpolation between from and to, t clamped.
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// The original's critically damped spring. The engine layer has no frame clock here: pass deltaTime
// (normally Time::deltaTime). maxSpeed defaults to unlimited.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// True when a and b are equal within a relative 1e-6 (and a tiny absolute floor).
inline bool Approximately(float a, float b) {
  return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

inline bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
inline int32_t NextPowerOfTwo(int32_t value) {
  if (value <= 1) return 1;
  uint32_t v = static_cast<uint32_t>(value - 1);
  v |= v >> 1; v |= v >> 2; v |= v >> 4; v |= v >> 8; v |= v >> 16;
  return static_cast<int32_t>(v + 1);
}

}  // namespace Mathf
}  // namespace engine
