/*
 * Implements 4x4 matrix arithmetic for column vectors, with translation in the fourth column. TRS
 * builds on Rotate, and LookAt on TRS; rotation() goes the other way by dividing out the lengths
 * that lossyScale measures. The determinant and the inverse expand the same 2x2 minors in double
 * and narrow to float at the end. The projection builders assume a viewer looking down negative z
 * and map depth to -1..1.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <iomanip>

namespace engine {

// Defined in Quaternion.cpp.
Quaternion QuaternionFromRotationMatrix(double m00, double m01, double m02, double m10, double m11, double m12,
                                        double m20, double m21, double m22);

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
          m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
          m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  // The comparison is exact, element by element, so a matrix with rounding error is not equal and
  // isIdentity rejects it.
  for (int i = 0; i < 16; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r{m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  // The homogeneous divide is what makes projections work; with a bottom row of 0, 0, 0, 1 it
  // changes nothing.
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  w = 1.0f / w;
  return {r.x * w, r.y * w, r.z * w};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Matrix4x4::determinant() const {
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = (*this)[i];
  // m[c * 4 + r]; the determinant of the transpose is the same.
  double s0 = m[0] * m[5] - m[4] * m[1], s1 = m[0] * m[6] - m[4] * m[2], s2 = m[0] * m[7] - m[4] * m[3];
  // The s terms are 2x2 minors of the first two columns and the c terms those of the last two,
  // paired so that each product covers all four rows. For a diagonal of 2, 3, 4, 1 only s0 = 6 and
  // c5 = 4 remain, giving 24.
  double s3 = m[1] * m[6] - m[5] * m[2], s4 = m[1] * m[7] - m[5] * m[3], s5 = m[2] * m[7] - m[6] * m[3];
  double c5 = m[10] * m[15] - m[14] * m[11], c4 = m[9] * m[15] - m[13] * m[11], c3 = m[9] * m[14] - m[13] * m[10];
  double c2 = m[8] * m[15] - m[12] * m[11], c1 = m[8] * m[14] - m[12] * m[10], c0 = m[8] * m[13] - m[12] * m[9];
  return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Matrix4x4 Matrix4x4::inverse() const {
  // Works on the column-major array a[c * 4 + r] as if it were row-major (inverse of the transpose is
  // the transpose of the inverse, so the result array is again column-major).
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = (*this)[i];
  double s0 = a[0] * a[5] - a[4] * a[1], s1 = a[0] * a[6] - a[4] * a[2], s2 = a[0] * a[7] - a[4] * a[3];
  double s3 = a[1] * a[6] - a[5] * a[2], s4 = a[1] * a[7] - a[5] * a[3], s5 = a[2] * a[7] - a[6] * a[3];
  double c5 = a[10] * a[15] - a[14] * a[11], c4 = a[9] * a[15] - a[13] * a[11], c3 = a[9] * a[14] - a[13] * a[10];
  double c2 = a[8] * a[15] - a[12] * a[11], c1 = a[8] * a[14] - a[12] * a[10], c0 = a[8] * a[13] - a[12] * a[9];
  double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // A singular or non-finite matrix yields the zero matrix instead of an error, so callers that
  // can meet one must test for it.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  double inv = 1.0 / det;
  double b[16];
  // Each entry is a cofactor over the determinant, written to b because later entries still read
  // a. For a translation by 5 along x, a[12] = 5 makes c1 = -5, and b[12] becomes -5.
  b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
  b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
  b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
  b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
  b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
  b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
  b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
  b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
  b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
  b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
  b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
  b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
  b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
  b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
  b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
  b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(b[i]);
  return r;
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

// Takes the length of each basis column, so signs are lost: Scale(-2, 3, 4) reports 2, 3, 4.
Vector3 Matrix4x4::lossyScale() const {
  return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(), Vector3(m02, m12, m22).magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  Vector3 s = lossyScale();
  // A collapsed axis has no direction to recover, and dividing by its length would fail.
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return Quaternion::identity;
  double r00 = m00 / s.x, r10 = m10 / s.x, r20 = m20 / s.x;
  double r01 = m01 / s.y, r11 = m11 / s.y, r21 = m21 / s.y;
  double r02 = m02 / s.z, r12 = m12 / s.z, r22 = m22 / s.z;
  return QuaternionFromRotationMatrix(r00, r01, r02, r10, r11, r12, r20, r21, r22);
}

// Expects a unit quaternion; the formula does not normalise. With z = w = 0.7071 and x = y = 0, zz
// and wz are both 1, so m00 = 0 and m10 = 1: the x axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz); m.m10 = xy + wz; m.m20 = xz - wy; m.m30 = 0.0f;
  m.m01 = xy - wz; m.m11 = 1.0f - (xx + zz); m.m21 = yz + wx; m.m31 = 0.0f;
  m.m02 = xz + wy; m.m12 = yz - wx; m.m22 = 1.0f - (xx + yy); m.m32 = 0.0f;
  m.m03 = 0.0f; m.m13 = 0.0f; m.m23 = 0.0f; m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = identity;
  m.m03 = v.x; m.m13 = v.y; m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  // Only the diagonal is assigned, so this depends on a default-constructed matrix being zero
  // elsewhere, as do Ortho and Perspective.
  Matrix4x4 m;
  m.m00 = v.x; m.m11 = v.y; m.m22 = v.z; m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
  Matrix4x4 m = Rotate(q);
  // Scaling the columns equals multiplying by a scale matrix on the right, so scale applies first,
  // then rotation, then translation. Unrotated, with scale 2 and position x = 10, a point at x = 1
  // ends at 12.
  m.m00 *= s.x; m.m10 *= s.x; m.m20 *= s.x;
  m.m01 *= s.y; m.m11 *= s.y; m.m21 *= s.y;
  m.m02 *= s.z; m.m12 *= s.z; m.m22 *= s.z;
  m.m03 = pos.x; m.m13 = pos.y; m.m23 = pos.z;
  return m;
}

// The result places an object at `from`, mapping the local origin there; a view matrix would be
// its inverse.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// Maps the box to -1..1 on each axis: with left 0 and right 800, x = 0 gives -1 and x = 800 gives
// 1. Each pair of planes must differ, as their difference is a divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m;
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  m.m33 = 1.0f;
  return m;
}

// fovDeg is the full vertical angle; aspect (width over height) narrows x only.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  float f = 1.0f / Mathf::Tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 m;
  m.m00 = f / aspect;
  m.m11 = f;
  m.m22 = (zFar + zNear) / (zNear - zFar);
  m.m23 = 2.0f * zFar * zNear / (zNear - zFar);
  // Copies -z into w, so the later divide shrinks distant points. With zNear 1 and zFar 3, m22 =
  // -2 and m23 = -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
  m.m32 = -1.0f;
  return m;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
  std::ios::fmtflags f = os.flags();
  std::streamsize p = os.precision();
  os << std::fixed << std::setprecision(5);
  for (int r = 0; r < 4; ++r) {
    // Prints row by row, although storage is by column; the last row also ends in a newline.
    os << m(r, 0) << "\t" << m(r, 1) << "\t" << m(r, 2) << "\t" << m(r, 3) << "\n";
  }
  os.flags(f);
  os.precision(p);
  return os;
}

}  // namespace engine
