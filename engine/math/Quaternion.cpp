/*
 * Converts between quaternions and Euler angles, axis-angle pairs, direction pairs and rotation
 * matrices, and interpolates between rotations. LookRotation builds an orthonormal basis for
 * FromMatrix and falls back to FromToRotation; RotateTowards measures with Angle and moves with
 * SlerpUnclamped. Input too short to define a rotation, such as a zero axis or a near-zero
 * quaternion, gives identity, or zero angles in eulerAngles, instead of a division by zero.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <iomanip>

namespace engine {
namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Maps an angle into [0, 360). fmod keeps the sign, so -30 becomes 330; a tiny negative such as
// -1e-9 rounds to exactly 360.0f after the addition, which the next test turns into 0.
float WrapDegrees(double a) {
  float f = static_cast<float>(std::fmod(a, 360.0));
  if (f < 0.0f) f += 360.0f;
  if (f >= 360.0f) f -= 360.0f;
  if (f < 0.0f) f = 0.0f;
  return f;
}

// Quaternion of an orthonormal rotation matrix given by its rows.
Quaternion FromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                      double m21, double m22) {
  // Each branch solves first for a component that is well away from 0, because s is four times
  // that component and divides the others. A 180-degree turn about x has the diagonal (1, -1, -1):
  // the trace is -1, the second branch runs, s = 4, x = 1 and w = 0.
  double trace = m00 + m11 + m22;
  double x, y, z, w;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  double n = std::sqrt(x * x + y * y + z * z + w * w);
  return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n), static_cast<float>(w / n)};
}

}  // namespace

Quaternion QuaternionFromRotationMatrix(double m00, double m01, double m02, double m10, double m11, double m12,
                                        double m20, double m21, double m22) {
  return FromMatrix(m00, m01, m02, m10, m11, m12, m20, m21, m22);
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Half angles, because a quaternion holds the sine and cosine of half its turn: Euler(0, 0, 90)
  // gives z = w = 0.7071.
  double hx = xDeg * kDeg2Rad * 0.5, hy = yDeg * kDeg2Rad * 0.5, hz = zDeg * kDeg2Rad * 0.5;
  double sx = std::sin(hx), cx = std::cos(hx);
  double sy = std::sin(hy), cy = std::cos(hy);
  double sz = std::sin(hz), cz = std::cos(hz);
  // q = Y * X * Z. First Y * X = (cy*sx, sy*cx, -sy*sx, cy*cx).
  double ax = cy * sx, ay = sy * cx, az = -sy * sx, aw = cy * cx;
  // Then (Y * X) * Z with Z = (0, 0, sz, cz).
  double x = ax * cz + ay * sz;
  double y = ay * cz - ax * sz;
  double z = aw * sz + az * cz;
  double w = aw * cz - az * sz;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n < 1e-20) return Vector3::zero;
  qx /= n; qy /= n; qz /= n; qw /= n;
  // For the Y * X * Z order this matrix element is -sin(x), so asin yields x; y and z come from
  // element pairs that share the factor cos(x).
  double m12 = 2.0 * (qy * qz - qw * qx);
  double ex, ey, ez;
  // Within about 0.08 degrees of x = 90, cos(x) nearly vanishes and y and z turn about the same
  // axis. z is set to 0 and y takes the whole turn: Euler(90, 30, 10) reads back as about (90, 20,
  // 0).
  if (m12 < -0.999999) {
    ex = 90.0;
    ez = 0.0;
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz), m20 = 2.0 * (qx * qz - qw * qy);
    ey = std::atan2(-m20, m00) * kRad2Deg;
  } else if (m12 > 0.999999) {
    ex = -90.0;
    ez = 0.0;
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz), m20 = 2.0 * (qx * qz - qw * qy);
    ey = std::atan2(-m20, m00) * kRad2Deg;
  } else {
    ex = std::asin(-m12) * kRad2Deg;
    double m02 = 2.0 * (qx * qz + qw * qy), m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    double m10 = 2.0 * (qx * qy + qw * qz), m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    ey = std::atan2(m02, m22) * kRad2Deg;
    ez = std::atan2(m10, m11) * kRad2Deg;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  double ax = axis.x, ay = axis.y, az = axis.z;
  double len = std::sqrt(ax * ax + ay * ay + az * az);
  if (len < 1e-20) return identity;
  double half = angle * kDeg2Rad * 0.5;
  double s = std::sin(half) / len;
  return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
          static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Rounding can leave w just past 1, where acos and the square root below would give NaN.
  double qw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = static_cast<float>(2.0 * std::acos(qw) * kRad2Deg);
  double s = std::sqrt(1.0 - qw * qw);
  // With almost no sine left the axis is undefined, so right stands in for it.
  if (s < 1e-6) {
    axis = Vector3::right;
  } else {
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
  }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() < 1e-12f) return identity;
  Vector3 r = Vector3::Cross(upwards, f);
  // A forward parallel to upwards leaves no right vector, so the shortest turn from +z is used
  // instead.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // Columns: right, up, forward.
  return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
  Vector3 a = fromDirection.normalized(), b = toDirection.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
  double d = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
  if (d >= 1.0 - 1e-7) return identity;
  // Opposite directions have a near-zero cross product. A half turn about a perpendicular axis
  // does the job, and up replaces right when a lies along x.
  if (d <= -1.0 + 1e-7) {
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // s is 2 * cos(half angle), so c / s has length sin(half angle) and s / 2 is w. At 90 degrees d
  // = 0, s = 1.414 and w = 0.7071.
  double s = std::sqrt((1.0 + d) * 2.0);
  return Normalize({static_cast<float>(c.x / s), static_cast<float>(c.y / s), static_cast<float>(c.z / s),
                    static_cast<float>(s * 0.5)});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Abs makes q and -q count as one rotation. Near-equal inputs snap to exactly 0, which
  // RotateTowards tests before it divides.
  float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n < Mathf::Epsilon) return identity;
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  double ax = a.x, ay = a.y, az = a.z, aw = a.w;
  double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  double dot = ax * bx + ay * by + az * bz + aw * bw;
  // b and -b are the same rotation; flipping the sign picks the shorter way round.
  if (dot < 0.0) {
    bx = -bx; by = -by; bz = -bz; bw = -bw;
    dot = -dot;
  }
  double wa, wb;
  // sin(theta) goes to 0 as the inputs meet, so close ones blend linearly and rely on the final
  // Normalize.
  if (dot > 0.9999) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(dot);
    double st = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / st;
    wb = std::sin(t * theta) / st;
  }
  Quaternion r{static_cast<float>(wa * ax + wb * bx), static_cast<float>(wa * ay + wb * by),
               static_cast<float>(wa * az + wb * bz), static_cast<float>(wa * aw + wb * bw)};
  return Normalize(r);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Blends the components along a straight line and renormalises, so the turning speed varies with
// t, unlike in SlerpUnclamped.
Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
  Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return Normalize(r);
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 40 degrees to go and a limit of 10, t is 0.25; Min stops the turn at to. A negative limit
  // gives a negative t and turns away from it.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  std::ios::fmtflags f = os.flags();
  std::streamsize p = os.precision();
  os << std::fixed << std::setprecision(5) << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
  os.flags(f);
  os.precision(p);
  return os;
}

}  // namespace engine
