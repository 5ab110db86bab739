// Maths types: Mathf helpers, vectors, Euler order, quaternions, matrices, rects, colours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/math/Math.h"

using namespace engine;

namespace {

// Default slack for a component. An absolute bound suits results that should be zero, where
// EXPECT_FLOAT_EQ, which allows four units in the last place, would reject tiny rounding errors.
constexpr float kTol = 1e-4f;

// Compares component by component instead of with ==, which for Vector3 has a tolerance of its
// own; a failure then also shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mathf

struct ScalarRow {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique in the table.
  const char* name;
  // Computed while the table is being built, before the test body runs; the body merely compares
  // it with want.
  float got;
  float want;
};

// The fixture holds no state; it exists to hand one row to each run of the test.
class MathfTable : public ::testing::TestWithParam<ScalarRow> {};

TEST_P(MathfTable, Value) { EXPECT_FLOAT_EQ(GetParam().got, GetParam().want) << GetParam().name; }

// Some rows settle a convention. InverseLerp from 20 to 10 at 12 is (12 - 20) / (10 - 20) = 0.8,
// and equal ends give 0 instead of dividing by zero. PingPong(3, 2) climbs to 2 and comes back to
// 1. LerpAngle goes half of the 20 degree short way from 350 and gives 360, not wrapped to 0.
// Round takes halves to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. Sign(0) is 1.
INSTANTIATE_TEST_SUITE_P(
    Math, MathfTable,
    ::testing::Values(
        ScalarRow{"Lerp_clamps_above", Mathf::Lerp(0, 10, 1.5f), 10},
        ScalarRow{"Lerp_clamps_below", Mathf::Lerp(0, 10, -1), 0},
        ScalarRow{"Lerp_mid", Mathf::Lerp(2, 4, 0.25f), 2.5f},
        ScalarRow{"LerpUnclamped", Mathf::LerpUnclamped(0, 10, 1.5f), 15},
        ScalarRow{"InverseLerp", Mathf::InverseLerp(10, 20, 15), 0.5f},
        ScalarRow{"InverseLerp_clamped", Mathf::InverseLerp(10, 20, 30), 1},
        ScalarRow{"InverseLerp_reversed", Mathf::InverseLerp(20, 10, 12), 0.8f},
        ScalarRow{"InverseLerp_equal_ends", Mathf::InverseLerp(5, 5, 1), 0},
        ScalarRow{"Clamp", Mathf::Clamp(5.0f, 0.0f, 3.0f), 3},
        ScalarRow{"Clamp01", Mathf::Clamp01(-0.5f), 0},
        ScalarRow{"MoveTowards_step", Mathf::MoveTowards(0, 10, 3), 3},
        ScalarRow{"MoveTowards_arrives", Mathf::MoveTowards(0, 2, 3), 2},
        ScalarRow{"MoveTowards_down", Mathf::MoveTowards(5, 0, 2), 3},
        ScalarRow{"Repeat", Mathf::Repeat(370, 360), 10},
        ScalarRow{"Repeat_negative", Mathf::Repeat(-10, 360), 350},
        ScalarRow{"PingPong", Mathf::PingPong(3, 2), 1},
        ScalarRow{"DeltaAngle_wraps", Mathf::DeltaAngle(350, 10), 20},
        ScalarRow{"DeltaAngle_negative", Mathf::DeltaAngle(10, 350), -20},
        ScalarRow{"LerpAngle", Mathf::LerpAngle(350, 10, 0.5f), 360},
        ScalarRow{"SmoothStep", Mathf::SmoothStep(0, 10, 0.5f), 5},
        ScalarRow{"Round_half_even_down", Mathf::Round(2.5f), 2},
        ScalarRow{"Round_half_even_up", Mathf::Round(3.5f), 4},
        ScalarRow{"Round_negative", Mathf::Round(-2.5f), -2},
        ScalarRow{"RoundToInt", static_cast<float>(Mathf::RoundToInt(2.5f)), 2},
        ScalarRow{"FloorToInt_negative", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1},
        ScalarRow{"CeilToInt", static_cast<float>(Mathf::CeilToInt(1.2f)), 2},
        ScalarRow{"Sign_zero", Mathf::Sign(0), 1},
        ScalarRow{"Sign_negative", Mathf::Sign(-3), -1},
        ScalarRow{"Deg2Rad", 180 * Mathf::Deg2Rad, Mathf::PI},
        ScalarRow{"Rad2Deg", Mathf::PI * Mathf::Rad2Deg, 180},
        ScalarRow{"NextPowerOfTwo", static_cast<float>(Mathf::NextPowerOfTwo(5)), 8},
        ScalarRow{"Atan2", Mathf::Atan2(1, 1) * Mathf::Rad2Deg, 45}),
    [](const ::testing::TestParamInfo<ScalarRow>& info) { return std::string(info.param.name); });

// The tolerance grows with the numbers: a gap of 0.5 passes at a million, while 0.001 fails at 1.
// Near zero next to nothing is allowed, so 1e-30 does not equal 0.
TEST(Math, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  EXPECT_FLOAT_EQ(Mathf::Max({1.0f, 7.0f, 3.0f}), 7);
  EXPECT_FLOAT_EQ(Mathf::Min({4.0f, -2.0f, 3.0f}), -2);
  EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
  // Zero needs its own check, because the usual bit test, n & (n - 1) == 0, would accept it.
  EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
}

TEST(Math, SmoothDampApproachesWithoutOvershoot) {
  // Holds the velocity that SmoothDamp updates by reference. It has to be kept between the steps
  // of one motion and set back to zero before another one starts.
  float v = 0;
  float x = 0;
  float prev = 0;
  // 600 steps of 1/60 s are ten seconds, many times the smoothing time of 0.3, so the value has
  // settled by the end.
  for (int i = 0; i < 600; ++i) {
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    EXPECT_LE(x, 10.0f);
    // With a fixed target and no initial velocity the value may never step back, which rules out
    // oscillation as well as overshoot.
    EXPECT_GE(x, prev);
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // maxSpeed limits the step.
  v = 0;
  // At a top speed of 1 a step of 1/60 s may cover at most 1/60, however far away the target is;
  // the extra 1e-4 is for rounding.
  float y = Mathf::SmoothDamp(0, 100, v, 0.1f, 1.0f, 1.0f / 60.0f);
  EXPECT_LT(y, 1.0f / 60.0f + 1e-4f);
  Vector3 vel;
  // The target lies 5 away, so after one step the length must be above 0 and still below 5.
  Vector3 p = Vector3::SmoothDamp(Vector3::zero, Vector3(3, 4, 0), vel, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
  EXPECT_GT(p.magnitude(), 0.0f);
  EXPECT_LT(p.magnitude(), 5.0f);
}

// ---------------------------------------------------------------------------------------------
// Vectors

TEST(Math, VectorBasics) {
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25);
  ExpectNear(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0));
  // A vector this short normalises to zero, not to (1, 0, 0). Exact is needed because the tolerant
  // == would not tell a tiny remainder from zero.
  EXPECT_TRUE(Vector3::Exact(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero));
  // Fixes the handedness of the cross product: x cross y gives +z.
  ExpectNear(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::up), 90);
  // A zero vector has no direction; the angle is defined as 0 where a plain division by the
  // lengths would give NaN.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90);
  // Angles are positive counter-clockwise, so swapping the two arguments changes the sign.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right, Vector3::up, Vector3::forward), 90);
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5);
  ExpectNear(Vector3::Lerp(Vector3::zero, Vector3(10, 0, 0), 2), Vector3(10, 0, 0));
  ExpectNear(Vector3::LerpUnclamped(Vector3::zero, Vector3(10, 0, 0), 2), Vector3(20, 0, 0));
  ExpectNear(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 4), Vector3(4, 0, 0));
  ExpectNear(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 4), Vector3(1, 0, 0));
  // The length is 50, so clamping to 5 scales the vector by 0.1 and keeps its direction.
  ExpectNear(Vector3::ClampMagnitude(Vector3(30, 40, 0), 5), Vector3(3, 4, 0));
  ExpectNear(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 2, 2)), Vector3(2, 4, 6));
  ExpectNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
  // The length of the target vector must not matter: 2 * 5 / 25 * 5 is 2 again.
  ExpectNear(Vector3::Project(Vector3(2, 3, 0), Vector3(5, 0, 0)), Vector3(2, 0, 0));
  // Approximate equality as the original's.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  // Together with the line above this brackets the tolerance of ==: a gap of about 1e-6 is equal,
  // one of 1e-3 is not.
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
  // Conversions.
  Vector3 v3 = Vector2(1, 2);
  EXPECT_TRUE(Vector3::Exact(v3, Vector3(1, 2, 0)));
  // Going down to two dimensions drops z without a cast, so a mix of the two types loses depth
  // silently.
  Vector2 v2 = Vector3(1, 2, 3);
  EXPECT_TRUE(Vector2::Exact(v2, Vector2(1, 2)));
  Vector4 v4 = Vector3(1, 2, 3);
  // A Vector3 becomes a Vector4 with w = 0, so a 4x4 matrix applied to it would leave out the
  // translation.
  EXPECT_EQ(v4.w, 0);
  Vector2 fromInt = Vector2Int(3, -4);
  EXPECT_FLOAT_EQ(fromInt.magnitude(), 5);
  // Rounds to the nearest whole number, so -0.4 becomes 0 where flooring would give -1.
  EXPECT_EQ(Vector2Int::RoundToInt(Vector2(1.5f, -0.4f)), Vector2Int(2, 0));
  EXPECT_TRUE(Vector2::Exact(Vector2(1, 2) * 2.0f + Vector2(1, 1) - Vector2::one, Vector2(2, 4)));
  Vector3 acc(1, 1, 1);
  acc += Vector3(1, 2, 3);
  acc *= 2;
  // (1, 1, 1) plus (1, 2, 3) is (2, 3, 4), and doubled it is (4, 6, 8).
  EXPECT_TRUE(Vector3::Exact(acc, Vector3(4, 6, 8)));
  EXPECT_FLOAT_EQ(acc[1], 6);
  std::ostringstream os;
  os << Vector3(1, 2.5f, -3);
  // Printing uses two decimals for each component, whole numbers included.
  EXPECT_EQ(os.str(), "(1.00, 2.50, -3.00)");
}

// ---------------------------------------------------------------------------------------------
// Quaternions and Euler order: z first, then x, then y (q = Y * X * Z).

TEST(Math, EulerSingleAxes) {
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);  // counter-clockwise about +z
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::up, Vector3::forward);
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
  // The angle-axis form and the Euler form must turn the same way for the same angle.
  EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3::up) == Quaternion::Euler(0, 90, 0));
}

TEST(Math, EulerCompositionOrderIsZThenXThenY) {
  // x before y: forward -> (x 90) down -> (y 90) down. (y before x would give right.)
  ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down);
  // z before y: right -> (z 90) up -> (y 90) up. (y before z would give back.)
  ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::right, Vector3::up);
  // z before x: right -> (z 90) up -> (x 90) forward.
  ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right, Vector3::forward);
  for (Vector3 e : {Vector3(10, 20, 30), Vector3(-40, 170, 5), Vector3(80, -100, 250)}) {
    // In a product the rightmost rotation acts first, so this reads z, then x, then y. The angles
    // include negative ones and ones above 180.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                          Quaternion::AngleAxis(e.z, Vector3::forward);
    // Looks at the angle between the two rotations instead of their components, because q and -q
    // describe the same rotation.
    EXPECT_LT(Quaternion::Angle(composed, Quaternion::Euler(e)), 1e-2f) << e;
  }
}

struct EulerRow {
  // Degrees given to Euler; they may lie outside [0, 360).
  Vector3 set;
  Vector3 read;  // eulerAngles(), each in [0, 360)
};

class EulerReadBack : public ::testing::TestWithParam<EulerRow> {};

TEST_P(EulerReadBack, Angles) {
  Vector3 got = Quaternion::Euler(GetParam().set).eulerAngles();
  // Looser than kTol because the values are degrees that went into a quaternion and back, so small
  // errors in its components are magnified.
  ExpectNear(got, GetParam().read, 2e-3f);
}

// Angles come back wrapped, -30 as 330 and 400 as 40. A turn of 120 about x reads as (60, 180,
// 180), the same rotation with x kept within 90 degrees of level. At x = 90 the y and z turns
// share an axis and cannot be told apart; the whole turn is then reported as y, with z = 0.
INSTANTIATE_TEST_SUITE_P(Math, EulerReadBack,
                         ::testing::Values(EulerRow{Vector3(0, 0, 0), Vector3(0, 0, 0)},
                                           EulerRow{Vector3(10, 20, 30), Vector3(10, 20, 30)},
                                           EulerRow{Vector3(0, 0, -30), Vector3(0, 0, 330)},
                                           EulerRow{Vector3(-30, 0, 0), Vector3(330, 0, 0)},
                                           EulerRow{Vector3(45, 135, 270), Vector3(45, 135, 270)},
                                           EulerRow{Vector3(0, 400, 0), Vector3(0, 40, 0)},
                                           EulerRow{Vector3(120, 0, 0), Vector3(60, 180, 180)},
                                           EulerRow{Vector3(90, 30, 0), Vector3(90, 30, 0)}));

TEST(Math, QuaternionOperations) {
  Quaternion q = Quaternion::Euler(30, 60, 90);
  // The tolerance is in degrees; a rotation times its inverse is the identity only up to rounding.
  EXPECT_LT(Quaternion::Angle(Quaternion::Inverse(q) * q, Quaternion::identity), 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0, 90)), 90, 1e-3);
  EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 0, 90), 0.5f),
                              Quaternion::Euler(0, 0, 45)),
            1e-2f);
  // A factor of 2 is clamped to 1, so the result stops at the end rotation instead of going on to
  // 180.
  EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 0, 90), 2.0f),
                              Quaternion::Euler(0, 0, 90)),
            1e-2f);
  // Lerp and Slerp agree at the midpoint by symmetry, so the exact 45 can be expected here; at
  // other factors they differ slightly.
  EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(Quaternion::identity, Quaternion::Euler(0, 0, 90), 0.5f),
                              Quaternion::Euler(0, 0, 45)),
            1e-2f);
  ExpectNear(Quaternion::LookRotation(Vector3::right) * Vector3::forward, Vector3::right);
  // Aiming forward to the right must not roll the object: up stays up.
  ExpectNear(Quaternion::LookRotation(Vector3::right) * Vector3::up, Vector3::up);
  // A zero direction cannot be aimed at, so the result is the identity.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
  ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::right) * Vector3::up, Vector3::right);
  // Opposite vectors have a zero cross product, so it supplies no axis, and many half turns would
  // do. The check looks at where the vector ends up, not at which axis was taken.
  ExpectNear(Quaternion::FromToRotation(Vector3::up, Vector3::down) * Vector3::up, Vector3::down);
  // The full turn is 90 degrees and the step is limited to 30, so the result lies a third of the
  // way.
  Quaternion towards = Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, towards), 30, 1e-2);
  float angle;
  Vector3 axis;
  // The axis is passed with length 2 and must be normalised; it comes back with length 1.
  Quaternion::AngleAxis(75, Vector3(0, 0, 2)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75, 1e-3);
  ExpectNear(axis, Vector3::forward);
  // q and -q: the same rotation; == is the original's dot test, Angle is 0.
  Quaternion neg(-q.x, -q.y, -q.z, -q.w);
  EXPECT_FALSE(q == neg);
  EXPECT_FLOAT_EQ(Quaternion::Angle(q, neg), 0);
  // (a * b) * v == a * (b * v)
  Quaternion a = Quaternion::Euler(10, 0, 40), b = Quaternion::Euler(0, 70, 5);
  ExpectNear((a * b) * Vector3(1, 2, 3), a * (b * Vector3(1, 2, 3)));
}

// ---------------------------------------------------------------------------------------------
// Matrices

TEST(Math, MatrixTRSInverseAndPoints) {
  Vector3 t(1, 2, 3);
  Quaternion r = Quaternion::Euler(20, 40, 60);
  Vector3 s(2, 3, 4);
  // TRS scales first, then rotates, then translates. The checks below work out the same steps by
  // hand as t + r * (s * p).
  Matrix4x4 m = Matrix4x4::TRS(t, r, s);
  Vector3 p(0.5f, -1, 2);
  ExpectNear(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p));
  ExpectNear(m.MultiplyPoint(p), t + r * Vector3::Scale(s, p));
  // A direction is scaled and rotated but not moved, so t is missing here.
  ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
  ExpectNear(m.GetPosition(), t);
  ExpectNear(m.lossyScale(), s);
  EXPECT_LT(Quaternion::Angle(m.rotation(), r), 1e-2f);
  Matrix4x4 inv = m.inverse();
  ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
  // A matrix times its inverse must give ones on the diagonal and zeros elsewhere, including the
  // translation column.
  Matrix4x4 id = m * inv;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(id(row, col), row == col ? 1.0f : 0.0f, 1e-5f);
  EXPECT_NEAR(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24, 1e-5);
  // Rotation and translation leave the determinant alone, so it is again the product of the
  // scales, 2 * 3 * 4 = 24.
  EXPECT_NEAR(m.determinant(), 24, 1e-3);
  EXPECT_TRUE(Matrix4x4::zero.inverse() == Matrix4x4::zero);  // singular
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  // Composition order: (A * B) applies B first.
  Matrix4x4 tr = Matrix4x4::Translate(Vector3(10, 0, 0)) * Matrix4x4::Scale(Vector3(2, 2, 2));
  // (1, 1, 1) is doubled and then moved by 10 along x, giving (12, 2, 2); in the other order x
  // would be 22.
  ExpectNear(tr.MultiplyPoint(Vector3(1, 1, 1)), Vector3(12, 2, 2));
  // Indexes are row first, then column, and the translation is in column 3. Mixing them up would
  // read the bottom row.
  EXPECT_FLOAT_EQ(tr(0, 3), 10);
  EXPECT_FLOAT_EQ(tr.GetColumn(3).x, 10);
  EXPECT_FLOAT_EQ(tr.GetRow(0).x, 2);
  EXPECT_TRUE(tr.transpose().transpose() == tr);
  // With w = 1 the translation takes part: 2 * 1 + 10 = 12.
  Vector4 h = tr * Vector4(1, 1, 1, 1);
  EXPECT_FLOAT_EQ(h.x, 12);
}

TEST(Math, Projections) {
  Matrix4x4 o = Matrix4x4::Ortho(-450, 450, -800, 800, -1, 100);
  // The upper right corner of the volume maps to (1, 1). The expected z is taken from the matrix
  // itself, so these two checks say nothing about the depth range.
  ExpectNear(o.MultiplyPoint(Vector3(450, 800, 0)), Vector3(1, 1, o.MultiplyPoint(Vector3(0, 0, 0)).z));
  ExpectNear(o.MultiplyPoint(Vector3(-450, 0, 0)), Vector3(-1, 0, o.MultiplyPoint(Vector3(0, 0, 0)).z));
  Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 10);
  // The camera looks along -z: the near plane at distance 1 maps to depth -1 and the far plane at
  // 10, checked next, maps to 1. This needs the division by w in MultiplyPoint.
  ExpectNear(p.MultiplyPoint(Vector3(0, 0, -1)), Vector3(0, 0, -1));
  ExpectNear(p.MultiplyPoint(Vector3(0, 0, -10)), Vector3(0, 0, 1));
  // With a 90 degree view the half width at distance 1 is tan(45) = 1, so x = 1 lands on the right
  // edge.
  ExpectNear(p.MultiplyPoint(Vector3(1, 0, -1)), Vector3(1, 0, -1));
}

// ---------------------------------------------------------------------------------------------
// Rect

TEST(Math, RectEdgesAndSetters) {
  Rect r(10, 20, 100, 50);
  EXPECT_FLOAT_EQ(r.xMax(), 110);
  EXPECT_FLOAT_EQ(r.yMax(), 70);
  // The centre is the corner plus half the size: 10 + 50 and 20 + 25.
  EXPECT_TRUE(Vector2::Exact(r.center(), Vector2(60, 45)));
  EXPECT_TRUE(r.Contains(Vector2(10, 20)));    // min inclusive
  EXPECT_FALSE(r.Contains(Vector2(110, 30)));  // max exclusive
  // The Vector3 form ignores z, so 99 makes no difference.
  EXPECT_TRUE(r.Contains(Vector3(50, 30, 99)));
  EXPECT_TRUE(r.Overlaps(Rect(100, 60, 20, 20)));
  // The rects merely touch at x = 110, and a shared edge is not an overlap.
  EXPECT_FALSE(r.Overlaps(Rect(110, 20, 5, 5)));
  Rect m = Rect::MinMaxRect(1, 2, 4, 8);
  // The constructor takes a corner and a size, not two corners: 4 - 1 = 3 wide and 8 - 2 = 6 high.
  EXPECT_EQ(m, Rect(1, 2, 3, 6));
  m.SetXMin(0);  // keeps xMax
  EXPECT_FLOAT_EQ(m.width, 4);
  EXPECT_FLOAT_EQ(m.xMax(), 4);
  // Moves the upper edge and leaves yMin at 2, so the height becomes 10 - 2 = 8.
  m.SetYMax(10);
  EXPECT_FLOAT_EQ(m.height, 8);
  // Moves the rect without resizing it: a 4 by 8 rect centred on the origin starts at (-2, -4).
  m.SetCenter(Vector2(0, 0));
  EXPECT_EQ(m, Rect(-2, -4, 4, 8));
  // Across, -2 + 0.5 * 4 is 0; upwards, -4 + 1 * 8 is 4. The next line goes the opposite way.
  EXPECT_TRUE(Vector2::Exact(Rect::NormalizedToPoint(m, Vector2(0.5f, 1)), Vector2(0, 4)));
  EXPECT_TRUE(Vector2::Exact(Rect::PointToNormalized(m, Vector2(2, -4)), Vector2(1, 0)));
  // A negative size makes the rect cover 5 to 10 on both axes. The point (7, 7) lies in there but
  // counts as inside only when the last argument allows inverted rects.
  Rect inverted(10, 10, -5, -5);
  EXPECT_FALSE(inverted.Contains(Vector3(7, 7, 0)));
  EXPECT_TRUE(inverted.Contains(Vector3(7, 7, 0), true));
}

// ---------------------------------------------------------------------------------------------
// Color

TEST(Math, ColorParseAndConvert) {
  Color c;
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#FF8000", c));
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
  // In the short form each digit is doubled: 8 stands for 0x88, which is 136.
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#f80", c));
  EXPECT_FLOAT_EQ(c.g, 136 / 255.0f);
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#12345678", c));
  EXPECT_FLOAT_EQ(c.a, 0x78 / 255.0f);
  // Colour names are matched without regard to case.
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("Orange", c));
  EXPECT_EQ(Color32(c), Color32(255, 165, 0, 255));
  // Kept to show that the three failing parses below, a bad digit, a wrong length and an empty
  // text, do not touch the output.
  Color before = c;
  EXPECT_FALSE(ColorUtility::TryParseHtmlString("#GG0000", c));
  EXPECT_FALSE(ColorUtility::TryParseHtmlString("#12345", c));
  EXPECT_FALSE(ColorUtility::TryParseHtmlString("", c));
  EXPECT_TRUE(c == before);
  // 0.5 * 255 is 127.5 and rounds up to 128, written as 80.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(1, 0.5f, 0, 1)), "FF8000FF");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color::white), "FFFFFF");
  // Channels are clamped to 0 and 1 before conversion, so 2 becomes 255 and -1 becomes 0 instead
  // of wrapping round in a byte.
  EXPECT_EQ(Color32(Color(2, -1, 0.5f, 1)), Color32(255, 0, 128, 255));
  Color back = Color32(51, 102, 153, 204);
  EXPECT_FLOAT_EQ(back.g, 0.4f);
  float h, s, v;
  // Converts to hue, saturation and value and back; comparing the end colour leaves the scale of h
  // open.
  Color::RGBToHSV(Color(0.2f, 0.4f, 0.8f), h, s, v);
  Color rgb = Color::HSVToRGB(h, s, v);
  EXPECT_NEAR(rgb.r, 0.2f, 1e-5);
  EXPECT_NEAR(rgb.g, 0.4f, 1e-5);
  EXPECT_NEAR(rgb.b, 0.8f, 1e-5);
  Color mid = Color::Lerp(Color::black, Color::white, 0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(Color::Lerp(Color::black, Color::white, 3).r, 1);
  // Multiplying by a number scales alpha along with the other channels, so half of white is also
  // half transparent.
  EXPECT_FLOAT_EQ((Color::white * 0.5f).a, 0.5f);
  EXPECT_FLOAT_EQ(Color::clear.a, 0);
}
