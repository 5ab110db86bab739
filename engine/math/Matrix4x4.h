#pragma once
// Matrix4x4: the original platform's 4x4 float matrix. Fields mRC (row R, column C); column vectors:
// M * v, so TRS(t, r, s) * p == t + r * (s * p). MultiplyPoint divides by w, MultiplyPoint3x4 treats the
// matrix as affine, MultiplyVector ignores translation. Storage is column-major (m00, m10, m20, m30, m01...).
#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
  // Column-major storage, like the original.
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  constexpr Matrix4x4() = default;
  // From four columns.
  constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
      : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
        m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
        m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
        m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

  static const Matrix4x4 identity, zero;

  // Element at row, column (0..3).
  float operator()(int row, int column) const { return (&m00)[row + column * 4]; }
  float& operator()(int row, int column) { return (&m00)[row + column * 4]; }
  // Element by column-major index 0..15.
  float operator[](int index) const { return (&m00)[index]; }
  float& operator[](int index) { return (&m00)[index]; }

  Vector4 GetColumn(int index) const { return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)}; }
  Vector4 GetRow(int index) const { return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)}; }
  void SetColumn(int index, Vector4 c) {
    (*this)(0, index) = c.x; (*this)(1, index) = c.y; (*this)(2, index) = c.z; (*this)(3, index) = c.w;
  }
  void SetRow(int index, Vector4 r) {
    (*this)(index, 0) = r.x; (*this)(index, 1) = r.y; (*this)(index, 2) = r.z; (*this)(index, 3) = r.w;
  }
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  Vector3 MultiplyPoint(Vector3 p) const;
  // Inline: the drawing code maps every vertex through these.
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  }
  Vector3 MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
  }

  Matrix4x4 inverse() const;  // zero matrix when singular
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  // Rotation and scale of a TRS matrix (scale's signs are not recovered: always positive).
  Quaternion rotation() const;
  Vector3 lossyScale() const;

  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  static float Determinant(const Matrix4x4& m) { return m.determinant(); }

  static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
  void SetTRS(Vector3 pos, Quaternion q, Vector3 s) { *this = TRS(pos, q, s); }
  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  // Object-to-world matrix at `from` whose +z looks at `to` (not a view matrix).
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
  // OpenGL-style projections (clip z in [-1, 1]).
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
};

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    }
  }
  return r;
}
Vector4 operator*(const Matrix4x4& m, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);  // exact, element-wise
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0),
                                               Vector4(0, 0, 0, 1)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace engine
