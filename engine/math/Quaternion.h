#pragma once
// Quaternion: rotations, as the original platform's Quaternion (x, y, z, w; identity (0, 0, 0, 1)).
//
// Euler angles are in degrees and compose in a fixed order: first z, then x, then y (about the fixed
// axes), i.e. q = Y * X * Z. So Euler(0, 0, a) is a pure roll of `a` degrees about +z (the card tilt),
// and eulerAngles() returns angles in [0, 360) (Euler(0, 0, -30).eulerAngles() == (0, 0, 330)).
// A read-back decomposition need not give the angles that were set (e.g. x beyond 90); callers that need
// the angles they set keep them.
// operator== is the original's: true when dot(a, b) > 1 - 1e-6 (q and -q, the same rotation, compare
// unequal; Angle(q, -q) is 0).
// q * v rotates vector v; a * b applies b first, then a.
#include <ostream>

#include "engine/math/Vector.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr float kEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static const Quaternion identity;

  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

  // Rotation of the Euler angles in degrees: z first, then x, then y (q = Y * X * Z).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  // Degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 euler) { *this = Euler(euler); }

  // `angle` degrees about `axis` (normalised here).
  static Quaternion AngleAxis(float angle, Vector3 axis);
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // Rotation that turns +z to `forward` and +y as close to `upwards` as possible. Zero forward -> identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);

  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations, [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Inverse(Quaternion q);
  static Quaternion Normalize(Quaternion q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  static Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);  // normalised, t clamped
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  static bool Exact(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: (a * b) * v == a * (b * v).
inline Quaternion operator*(Quaternion lhs, Quaternion rhs) {
  return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}
inline Quaternion& operator*=(Quaternion& lhs, Quaternion rhs) { return lhs = lhs * rhs; }

// Rotates a point/vector.
inline Vector3 operator*(Quaternion rotation, Vector3 point) {
  float x = rotation.x * 2.0f, y = rotation.y * 2.0f, z = rotation.z * 2.0f;
  float xx = rotation.x * x, yy = rotation.y * y, zz = rotation.z * z;
  float xy = rotation.x * y, xz = rotation.x * z, yz = rotation.y * z;
  float wx = rotation.w * x, wy = rotation.w * y, wz = rotation.w * z;
  return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
          (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
          (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon; }
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
