/*
 * Implements the arithmetic, comparison, interpolation and angle functions of the float and
 * integer vectors, inline so that including the header is enough; only the stream operators are
 * defined elsewhere. The structs come first with their declarations, then the converting
 * constructors and constants that need complete types, then the operators, and last the longer
 * members, which build on those operators. Functions take vectors by value and return new ones,
 * and the only state that lives across calls is the velocity that SmoothDamp's caller keeps.
 * Directions and angles of vectors that are too short come back as zero instead of being divided
 * by a vanishing length.
 */
#pragma once
// Vector2, Vector3, Vector4 (float) and Vector2Int, Vector3Int: the original platform's value types.
// One header because they convert into each other implicitly, as in the original:
//   Vector2 -> Vector3 (z = 0), Vector3 -> Vector2 (drops z), Vector2/Vector3 -> Vector4 (rest 0),
//   Vector4 -> Vector3/Vector2 (drops the rest); Vector2Int/Vector3Int -> Vector2/Vector3.
// operator== is approximate like the original's: true when the squared distance is below 1e-10
// (Vector2/3/4). Use Exact() or compare fields to test bit equality.
// Properties of the original are methods here: v.magnitude(), v.sqrMagnitude(), v.normalized().
// Constants are static members: Vector3::zero, Vector3::one, Vector3::up, Vector3::forward, ...
#include <cstdint>
#include <ostream>

#include "engine/math/Mathf.h"

namespace engine {

// Declared ahead because the converting constructors of Vector2 take references to both types
// before either is defined.
struct Vector3;
struct Vector4;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // A length. normalized() compares against it directly and operator== against its square, so
  // changing it moves both thresholds.
  static constexpr float kEpsilon = 0.00001f;
  // Lower bound for the product of two lengths in Angle(), not for a single length: two vectors of
  // length 1e-8 give 1e-16 and count as having no angle.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Only declared here, since the body reads fields of a type that is still incomplete; the
  // definition follows Vector4.
  constexpr Vector2(const Vector3& v);  // NOLINT: implicit, drops z
  constexpr Vector2(const Vector4& v);  // NOLINT: implicit, drops z and w

  // A class cannot hold a constexpr constant of its own type while it is incomplete, so these are
  // declared const here and defined inline constexpr below.
  static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

  // There is no range check: 0 selects x and every other index selects y.
  float operator[](int i) const { return i == 0 ? x : y; }
  float& operator[](int i) { return i == 0 ? x : y; }
  void Set(float nx, float ny) { x = nx; y = ny; }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(x * x + y * y); }
  Vector2 normalized() const;
  // A vector of length 1e-5 or less becomes zero, not a unit vector, so callers that need a
  // direction have to check for that.
  void Normalize() { *this = normalized(); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
  // t outside [0, 1] is clamped, so the result stays between a and b; t = 1.5 gives the same as t
  // = 1.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Extrapolates when t leaves [0, 1]: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // A quarter turn counter-clockwise with the length kept: right (1, 0) becomes up (0, 1).
  static Vector2 Perpendicular(Vector2 d) { return {-d.y, d.x}; }
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // Unsigned angle in degrees, [0, 180].
  static float Angle(Vector2 from, Vector2 to);
  // Signed angle in degrees, counter-clockwise positive.
  static float SignedAngle(Vector2 from, Vector2 to);
  // currentVelocity is both read and written. The caller keeps one variable per smoothed value and
  // passes it again on each step; resetting it in between makes the motion restart from rest.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
  // Plain float comparison without tolerance: a NaN field makes a vector unequal even to itself,
  // while 0.0 and -0.0 compare equal.
  static bool Exact(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Takes two numbers where a flat position is meant and leaves z at 0, matching the conversion
  // from Vector2.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit, z = 0
  constexpr Vector3(const Vector4& v);                              // NOLINT: implicit, drops w

  static const Vector3 zero, one, up, down, left, right, forward, back, positiveInfinity, negativeInfinity;

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z); }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order matters, as swapping a and b negates the result. right x up gives forward: (1, 0, 0)
  // x (0, 1, 0) = (0, 0, 1). Parallel or zero inputs give the zero vector, which
  // Quaternion::LookRotation uses to detect a missing right axis.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Changes this vector in place, while the static overload with two arguments returns a new one.
  void Scale(Vector3 s) { x *= s.x; y *= s.y; z *= s.z; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Unsigned angle in degrees, [0, 180].
  static float Angle(Vector3 from, Vector3 to);
  // Signed angle in degrees around `axis`.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // As with the Vector2 version, currentVelocity carries the motion from one step to the next and
  // belongs to the caller.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
  static bool Exact(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.00001f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  // With w = 0 the result acts as a direction: a matrix's translation column is multiplied by 0
  // and drops out. Where a point is meant, give w = 1 explicitly.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT: implicit, w = 0
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // NOLINT: implicit

  static const Vector4 zero, one;

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

  // w counts like the other components, so length, distance and normalisation are four-dimensional
  // and do not divide by w.
  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude(); }
  // Clamps t and leaves the blending to LerpUnclamped, so the formula exists once for this type.
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
  static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static bool Exact(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// These bodies stand here because only now are all three structs complete. They are constexpr, so
// conversions also work in constant expressions.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

// inline lets each source file that includes the header share one definition, and constexpr means
// the constants are ready before any dynamic initialisation runs, so other globals can use them.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
// Useful as a start value for a running Min, as negativeInfinity is for Max. Compare it with
// Exact(): operator== subtracts first, and infinity minus infinity is NaN, which is not below the
// threshold.
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
// +z is the forward axis throughout: Quaternion::LookRotation turns this vector towards its
// target, and up is +y.
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

// ---- Vector2 operators ----
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
// Component by component, not a dot product. Vector3 and Vector4 offer this through Scale()
// instead of an operator.
inline Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
inline Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
// The divisor is not checked, and a zero gives infinities or NaN; normalized() tests the length
// before it gets here.
inline Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Compares squared values and so needs no square root. Vectors 0.000005 apart give 2.5e-11 and are
// equal, while 0.00002 apart gives 4e-10 and they are not. The relation is not transitive, since
// small steps add up, so it does not suit hashing or sorted keys.
inline bool operator==(Vector2 a, Vector2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < Vector2::kEpsilon * Vector2::kEpsilon;
}
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// ---- Vector3 operators ----
inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
inline Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// The tolerance applies to the whole distance, not to each axis: a difference of 0.000008 on two
// axes gives 1.28e-10 and counts as unequal, though either one alone would pass.
inline bool operator==(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < Vector3::kEpsilon * Vector3::kEpsilon;
}
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// ---- Vector4 operators ----
inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
inline Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
inline Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
inline Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
inline Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
inline Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
inline bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon; }
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

// ---- out-of-class members ----
inline Vector2 Vector2::normalized() const {
  // (3, 4) has length 5 and becomes (0.6, 0.8). The test also catches NaN, because a NaN length is
  // not greater than kEpsilon, and returns zero for it.
  float mag = magnitude();
  if (mag > kEpsilon) return *this / mag;
  return zero;
}
inline Vector3 Vector3::normalized() const {
  float mag = magnitude();
  if (mag > kEpsilon) return *this / mag;
  return zero;
}
inline Vector4 Vector4::normalized() const {
  float mag = magnitude();
  if (mag > kEpsilon) return *this / mag;
  return zero;
}

// Steps along the straight line without passing the target: from (0, 0) to (10, 0) a step of 3
// gives (3, 0), and once 3 or less remains the target itself is returned, so repeated calls end on
// it exactly.
inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  float tx = target.x - current.x, ty = target.y - current.y;
  float sq = tx * tx + ty * ty;
  // Squaring would lose the sign of the step, hence the separate test for >= 0: a negative step
  // moves away, so -2 from (0, 0) with the target at (10, 0) gives (-2, 0). The test for sq == 0
  // keeps dist from being a zero divisor.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = Mathf::Sqrt(sq);
  return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta};
}
inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  float tx = target.x - current.x, ty = target.y - current.y, tz = target.z - current.z;
  float sq = tx * tx + ty * ty + tz * tz;
  // Same stopping rule as for Vector2, with z included in the distance.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = Mathf::Sqrt(sq);
  return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta,
          current.z + tz / dist * maxDistanceDelta};
}
inline Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  Vector4 to = target - current;
  float sq = to.sqrMagnitude();
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  float dist = Mathf::Sqrt(sq);
  // Dividing by dist first gives the unit direction, which the step length then scales.
  return current + to / dist * maxDistanceDelta;
}

// inNormal must have length 1, because the formula does not divide by its length. (1, -1) hitting
// a floor with normal (0, 1) has a dot product of -1, so f = 2 and the result is (1, 1). Flipping
// the normal changes nothing, as its sign enters twice.
inline Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  float f = -2.0f * Dot(inNormal, inDirection);
  return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y};
}
inline Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  float f = -2.0f * Dot(inNormal, inDirection);
  return {f * inNormal.x + inDirection.x, f * inNormal.y + inDirection.y, f * inNormal.z + inDirection.z};
}
// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
// 0) has dot 6 and sqrMag 4, which gives (3, 0, 0).
inline Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqrMag = Dot(onNormal, onNormal);
  // Without a usable direction there is nothing to project on, so the result is zero and
  // ProjectOnPlane returns v unchanged.
  if (sqrMag < Mathf::Epsilon) return zero;
  float dot = Dot(v, onNormal);
  return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}
// Removes the part along the normal: (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0).
inline Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

// Shortens v to maxLength and keeps its direction: (3, 4) with a limit of 2.5 becomes (1.5, 2).
// The square root is taken only when v is too long. maxLength has to be 0 or more, since the test
// squares it and loses the sign.
inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) {
    float mag = Mathf::Sqrt(sq);
    return {v.x / mag * maxLength, v.y / mag * maxLength};
  }
  return v;
}
inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) {
    float mag = Mathf::Sqrt(sq);
    return {v.x / mag * maxLength, v.y / mag * maxLength, v.z / mag * maxLength};
  }
  return v;
}

inline float Vector2::Angle(Vector2 from, Vector2 to) {
  // One square root of the product replaces two separate lengths, and it also means neither input
  // has to be normalised.
  float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the quotient of parallel vectors just past 1, where acos has no result, so
  // it is clamped first.
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}
inline float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  float unsignedAngle = Angle(from, to);
  // The z of the cross product tells the side: right to up gives 1 and +90 degrees, up to right
  // gives -1 and -90. For parallel vectors it is 0, so the sign at 180 degrees depends on what
  // Mathf::Sign returns for 0.
  float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
  return unsignedAngle * sign;
}
inline float Vector3::Angle(Vector3 from, Vector3 to) {
  float denominator = Mathf::Sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return Mathf::Acos(dot) * Mathf::Rad2Deg;
}
// axis only decides the sign, by whether it points along or against the cross product, so its
// length is irrelevant and reversing it negates the angle. The angle is the full one between the
// vectors, without projection onto the plane of the axis. forward to right around up gives +90.
inline float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  float unsignedAngle = Angle(from, to);
  Vector3 c = Cross(from, to);
  float sign = Mathf::Sign(axis.x * c.x + axis.y * c.y + axis.z * c.z);
  return unsignedAngle * sign;
}

inline Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                                   float maxSpeed, float deltaTime) {
  // Runs the calculation in three dimensions with z = 0. Each term keeps z at 0, so nothing is
  // lost when the position and the velocity are cut back to two components.
  Vector3 cv(currentVelocity);
  Vector3 r = Vector3::SmoothDamp(Vector3(current), Vector3(target), cv, smoothTime, maxSpeed, deltaTime);
  currentVelocity = Vector2(cv);
  return Vector2(r);
}
// Moves current towards target like a critically damped spring, with a speed that eases in and
// out. A smaller smoothTime arrives sooner, and maxSpeed limits how far behind the spring may feel
// it is.
inline Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                                   float maxSpeed, float deltaTime) {
  // The lower bound keeps the division in the next line finite when smoothTime is 0 or negative.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e^-x without calling an exponential function. With smoothTime 0.5 and deltaTime
  // 0.1, omega is 4, x is 0.4 and the result is 0.6703, the same as e^-0.4 to four digits.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  // target is moved below when the distance is capped, and the overshoot test at the end needs the
  // real one.
  Vector3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float maxChangeSq = maxChange * maxChange;
  float sqrmag = change.sqrMagnitude();
  // With maxSpeed 10 and smoothTime 0.5 the spring never sees more than 5 units of distance; a
  // farther target is replaced by a point 5 units away in the same direction.
  if (sqrmag > maxChangeSq) change = change / Mathf::Sqrt(sqrmag) * maxChange;
  target = current - change;
  // temp has to be computed from the old velocity, before the next line replaces it. Continuing
  // the example from 0 to 10 at rest: change is -10, temp is -4, the velocity becomes about 10.7
  // and the output about 0.62.
  Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  Vector3 output = target + (change + temp) * exp;
  Vector3 origMinusCurrent = originalTo - current;
  Vector3 outMinusOrig = output - originalTo;
  // A positive dot product means that output lies beyond the real target as seen from current. The
  // position then snaps to the target.
  if (Dot(origMinusCurrent, outMinusOrig) > 0.0f) {
    output = originalTo;
    // output was just set to originalTo, so the difference is zero and the motion stops instead of
    // swinging back.
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}

// ---- integer vectors ----
struct Vector2Int {
  // 32 bits on every platform, so sums and products have the same range everywhere.
  int32_t x = 0;
  int32_t y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  // Implicit in this direction only. Above 2^24 a float cannot hold every integer, so large
  // coordinates may be rounded.
  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }  // NOLINT
  static const Vector2Int zero, one, up, down, left, right;
  // The sum of squares is formed in int32_t before the cast. Components within 32767 of zero keep
  // it in range: 2 * 32767 * 32767 = 2147352578.
  float magnitude() const { return Mathf::Sqrt(static_cast<float>(x * x + y * y)); }
  int32_t sqrMagnitude() const { return x * x + y * y; }
  // There is no implicit conversion from float vectors, so the caller picks the rounding by
  // choosing one of these three.
  static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
  // Exact, unlike the float vectors. As a friend inside the struct it is found through its
  // arguments.
  friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }
  friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
  // Multiplies in integers. No integer division is defined, so dividing converts to Vector2 first:
  // (3, 5) / 2 gives (1.5, 2.5).
  friend constexpr Vector2Int operator*(Vector2Int a, int32_t d) { return {a.x * d, a.y * d}; }
};
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

struct Vector3Int {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  constexpr Vector3Int() = default;
  // z may be omitted and is then 0, as with the Vector3 constructor that takes two numbers.
  constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_ = 0) : x(x_), y(y_), z(z_) {}
  // Makes integer cells usable wherever a Vector3 is expected, with the same float precision limit
  // as for Vector2Int.
  constexpr operator Vector3() const {  // NOLINT: implicit
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  static const Vector3Int zero, one;
  friend constexpr bool operator==(Vector3Int a, Vector3Int b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(Vector3Int a, Vector3Int b) { return !(a == b); }
  friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
};
inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};

// Printing (tests, logs): "(1.00, 2.00)" style like the original's ToString().
std::ostream& operator<<(std::ostream& os, const Vector2& v);
std::ostream& operator<<(std::ostream& os, const Vector3& v);
std::ostream& operator<<(std::ostream& os, const Vector4& v);
// The integer types print without decimals, as in (1, 2).
std::ostream& operator<<(std::ostream& os, const Vector2Int& v);
std::ostream& operator<<(std::ostream& os, const Vector3Int& v);

}  // namespace engine
