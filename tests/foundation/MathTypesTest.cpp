// The conventions the skeleton relies on: row-vector matrices, Hamilton products, the Euler
// order of the IK limits, and the inverses.
#include "foundation/MathTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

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

// The bone composition is the two-step product, bit for bit: a pose must not depend on which
// form computed it. The parent's fourth column holds junk that must not leak into the result.
TEST(MathTypes, ComposeAffineIsTheRotationTranslationTimesTheParentBitForBit)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int trial = 0; trial < 1000; ++trial) {
        SQuaternion q = RotationAxis(Normalize(SVector3{value(random), value(random), 1.0f}),
                                     value(random));
        SVector3 t{value(random), value(random), value(random)};
        SMatrix4 parent = RotationMatrix(
            RotationAxis(Normalize(SVector3{1.0f, value(random), value(random)}), value(random)));
        parent.SetTranslation({value(random), value(random), value(random)});
        SMatrix4 expected = MultiplyAffine(RotationTranslationMatrix(q, t), parent);
        for (int i = 0; i < 4; ++i) parent.m[i][3] = value(random);

        SMatrix4 composed;
        ComposeAffine(q, t, &parent, composed);
        ASSERT_EQ(std::memcmp(&composed, &expected, sizeof(SMatrix4)), 0) << trial;
        ComposeAffine(q, t, nullptr, composed);
        SMatrix4 alone = RotationTranslationMatrix(q, t);
        ASSERT_EQ(std::memcmp(&composed, &alone, sizeof(SMatrix4)), 0) << trial;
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

// The interpolation computed in double precision from its definition: the shorter arc, a plain
// linear blend from a cosine of 0.99 on, the sine form below it, never normalised.
SQuaternion ReferenceSlerp(const SQuaternion& p, const SQuaternion& q, double t)
{
    double qv[4] = {q.x, q.y, q.z, q.w};
    const double pv[4] = {p.x, p.y, p.z, p.w};
    double dot = pv[0] * qv[0] + pv[1] * qv[1] + pv[2] * qv[2] + pv[3] * qv[3];
    if (dot < 0) {
        dot = -dot;
        for (double& v : qv) v = -v;
    }
    double wp = 1 - t;
    double wq = t;
    if (dot < static_cast<double>(0.99f)) {
        const double angle = std::acos(dot);
        wp = std::sin((1 - t) * angle) / std::sin(angle);
        wq = std::sin(t * angle) / std::sin(angle);
    }
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = pv[i] * wp + qv[i] * wq;
    return {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
            static_cast<float>(r[3])};
}

TEST(MathTypes, SlerpFollowsItsDefinitionOnEitherSideOfTheLinearBranch)
{
    // A cosine of exactly 0.99 between the identity and a turn about X.
    const float sine = std::sqrt(1.0f - 0.99f * 0.99f);
    const SQuaternion atThreshold{sine, 0.0f, 0.0f, 0.99f};
    const SQuaternion turn = RotationAxis(Normalize(SVector3{1, 2, 3}), 2.0f);
    const SQuaternion otherTurn = RotationAxis(Normalize(SVector3{-1, 0.5f, 0.25f}), 0.7f);
    const SQuaternion smallTurn = RotationAxis({0, 0, 1}, 0.05f);  // cosine 0.9997
    const SQuaternion negated{-turn.x, -turn.y, -turn.z, -turn.w};
    struct SCase {
        const char* name;
        SQuaternion p;
        SQuaternion q;
        float t;
    };
    const SCase cases[] = {
        {"sine form", otherTurn, turn, 0.3f},
        {"negative dot takes the shorter arc", otherTurn, negated, 0.3f},
        {"cosine exactly 0.99 blends linearly", SQuaternion{}, atThreshold, 0.5f},
        {"small angle blends linearly", SQuaternion{}, smallTurn, 0.25f},
        {"t = 0", otherTurn, turn, 0.0f},
        {"t = 1", otherTurn, turn, 1.0f},
        {"beyond the end", SQuaternion{}, turn, -1.0f},
    };
    for (const SCase& c : cases) {
        const SQuaternion expected = ReferenceSlerp(c.p, c.q, c.t);
        const SQuaternion actual = Slerp(c.p, c.q, c.t);
        EXPECT_NEAR(actual.x, expected.x, 2e-6f) << c.name;
        EXPECT_NEAR(actual.y, expected.y, 2e-6f) << c.name;
        EXPECT_NEAR(actual.z, expected.z, 2e-6f) << c.name;
        EXPECT_NEAR(actual.w, expected.w, 2e-6f) << c.name;
    }
    // The linear blend halfway between two rotations 0.99 apart is shorter than a unit.
    const SQuaternion half = Slerp({}, atThreshold, 0.5f);
    EXPECT_LT(Dot(half, half), 0.999f);
}

}  // namespace
