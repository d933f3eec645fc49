// The conventions the skeleton relies on: row-vector matrices, Hamilton products, the Euler
// order of the IK limits, and the inverses.
#include "foundation/MathTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace geometry;

constexpr float kPi = 3.14159265358979f;

void ExpectMatrixNear(const SMatrix4& a, const SMatrix4& b, float tolerance)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << i << ", " << j;
    }
}

TEST(MathTypes, ProductsTurnByTheRightFactorFirst)
{
    SQuaternion a = RotationAxis(Normalize(SVector3{1, 2, 3}), 0.7f);
    SQuaternion b = RotationAxis(Normalize(SVector3{-2, 0.5f, 1}), 1.9f);
    ExpectMatrixNear(RotationMatrix(Multiply(a, b)), Multiply(RotationMatrix(b), RotationMatrix(a)),
                     1e-6f);
    // A quarter turn about Y takes X to -Z in the left-handed, row-vector convention.
    SVector3 x = TransformNormal({1, 0, 0}, RotationMatrix(RotationAxis({0, 1, 0}, kPi / 2)));
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
    ExpectMatrixNear(RotationMatrix(RotationAxis({0, 1, 0}, 0.3f)), RotationYMatrix(0.3f), 1e-6f);
    ExpectMatrixNear(RotationMatrix(RotationAxis({1, 0, 0}, 0.3f)), RotationXMatrix(0.3f), 1e-6f);
    ExpectMatrixNear(RotationMatrix(RotationAxis({0, 0, 1}, 0.3f)), RotationZMatrix(0.3f), 1e-6f);
}

TEST(MathTypes, EulerAnglesRoundTripIncludingTheTurnedOverCases)
{
    const SEulerAngles cases[] = {{0.3f, -0.2f, 1.1f}, {-2.5f, 1.2f, -0.4f}, {0, 0, 0},
                                  {0, kPi / 2, 0.8f},  {0, -kPi / 2, 0.8f},  {0, -kPi / 2, -2.0f}};
    for (const SEulerAngles& angles : cases) {
        SMatrix4 m = Multiply(Multiply(RotationXMatrix(angles.x), RotationYMatrix(angles.y)),
                              RotationZMatrix(angles.z));
        ExpectMatrixNear(RotationMatrix(QuaternionFromEulerXYZ(angles)), m, 1e-6f);
        SEulerAngles back = DecomposeEulerXYZ(m);
        // Whatever the split between X and Z at y = +-pi/2, the angles rebuild the rotation.
        SMatrix4 rebuilt = Multiply(Multiply(RotationXMatrix(back.x), RotationYMatrix(back.y)),
                                    RotationZMatrix(back.z));
        ExpectMatrixNear(rebuilt, m, 2e-3f);
        if (std::fabs(angles.y) < 1.5f) {
            EXPECT_NEAR(back.x, angles.x, 1e-5f);
            EXPECT_NEAR(back.y, angles.y, 1e-5f);
            EXPECT_NEAR(back.z, angles.z, 1e-5f);
        }
    }
}

TEST(MathTypes, InversesAndQuaternionFromMatrix)
{
    SMatrix4 m = RotationMatrix(RotationAxis(Normalize(SVector3{1, -1, 2}), 2.2f));
    m.SetTranslation({3, -4, 5});
    ExpectMatrixNear(Multiply(m, InverseAffine(m)), SMatrix4{}, 1e-5f);
    ExpectMatrixNear(InverseAffine(m), Inverse(m), 1e-5f);
    SVector3 p = TransformCoord(TransformCoord({1, 2, 3}, m), Inverse(m));
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    for (float angle : {0.1f, 2.0f, 3.1f}) {
        SQuaternion q = RotationAxis(Normalize(SVector3{0.2f, 1, -0.5f}), angle);
        SQuaternion back = QuaternionFromMatrix(RotationMatrix(q));
        EXPECT_NEAR(std::fabs(Dot(q, back)), 1.0f, 1e-5f);
    }
}

TEST(MathTypes, SlerpTakesTheShorterArc)
{
    SQuaternion a = RotationAxis({0, 1, 0}, 0.2f);
    SQuaternion b = RotationAxis({0, 1, 0}, 1.0f);
    SQuaternion negated{-b.x, -b.y, -b.z, -b.w};
    SQuaternion middle = Slerp(a, negated, 0.5f);
    EXPECT_NEAR(std::fabs(Dot(middle, RotationAxis({0, 1, 0}, 0.6f))), 1.0f, 1e-6f);
    EXPECT_NEAR(Dot(Slerp(a, b, 0.0f), a), 1.0f, 1e-6f);
    // Beyond the ends, as an append ratio of -1 asks.
    EXPECT_NEAR(std::fabs(Dot(Slerp({}, b, -1.0f), RotationAxis({0, 1, 0}, -1.0f))), 1.0f, 1e-6f);
}

}  // namespace
