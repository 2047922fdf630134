/*
 * Checks CQuaternion's product, its conversion to matrices and its interpolation. AxisAngle builds
 * quaternions from an axis and an angle, and Rotate turns a vector by the same pair without using
 * quaternions, so the matrix and spinning-key tests can compare the two paths on the PROBES
 * vectors. The slerp and squad tests work mainly on the quaternions themselves.
 * InterpolateRotationKey is tried with angles below and above a full turn, where different paths
 * are expected of it.
 */
#include "OpenGL/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double PI_D = std::numbers::pi;
constexpr float PI = std::numbers::pi_v<float>;

// The axis must have length 1, or the result is not a unit quaternion. Half the angle goes in
// because a rotation applies the quaternion on both sides of the vector: a quarter turn about z
// gives about (0.707, 0, 0, 0.707), w first.
CQuaternion AxisAngle(const CVector3& unitAxis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s};
}

// Rodrigues' formula in double precision: the independent reference for every rotation below.
CVector3 Rotate(const CVector3& v, const CVector3& n, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // d is the part of v along n, and (cx, cy, cz) is n x v, which fixes the sense of a positive
    // angle: about +z, x turns towards y. n must have unit length here too.
    const double d = double(n.x) * v.x + double(n.y) * v.y + double(n.z) * v.z;
    const double cx = double(n.y) * v.z - double(n.z) * v.y;
    const double cy = double(n.z) * v.x - double(n.x) * v.z;
    const double cz = double(n.x) * v.y - double(n.y) * v.x;
    return {float(v.x * c + cx * s + n.x * d * (1 - c)), float(v.y * c + cy * s + n.y * d * (1 - c)),
            float(v.z * c + cz * s + n.z * d * (1 - c))};
}

void ExpectVectorNear(const CVector3& got, const CVector3& want, float tol = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Compares signed components, so a quaternion and its negative count as different although they
// stand for the same rotation.
void ExpectQuatNear(const CQuaternion& got, const CQuaternion& want, float tol = 1e-5f)
{
    EXPECT_NEAR(got.w, want.w, tol);
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// The length before normalising is 3, so this is (1/3, 2/3, -2/3): no component is zero, and a
// mixed-up axis or sign shows in the result.
const CVector3 TILTED = Normalized({1.0f, 2.0f, -2.0f});
const CVector3 PROBES[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.3f, -0.7f, 2.0f}};
} // namespace

TEST(Quaternion, DefaultIsZeroAndIdentityIsExplicit)
{
    // A default-constructed quaternion is all zeros and is not a rotation. Code that needs "no
    // turn" has to ask for Identity().
    EXPECT_EQ(CQuaternion(), CQuaternion(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CQuaternion::Identity(), CQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(Quaternion, HamiltonProduct)
{
    // The constructor takes w first. Swapping the factors changes the result, as j * i = -k shows.
    // In the numeric case below, w is 5 - 12 - 21 - 32 = -60 and x is 6 + 10 + 24 - 28 = 12.
    const CQuaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, -k);
    EXPECT_EQ(j * k, i);
    EXPECT_EQ(k * i, j);
    EXPECT_EQ(i * i, CQuaternion(-1, 0, 0, 0));
    // (1 + 2i + 3j + 4k)(5 + 6i + 7j + 8k) worked out by hand.
    EXPECT_EQ(CQuaternion(1, 2, 3, 4) * CQuaternion(5, 6, 7, 8), CQuaternion(-60, 12, 30, 24));
    // Turns about one axis add up.
    ExpectQuatNear(AxisAngle(TILTED, 0.4f) * AxisAngle(TILTED, 1.1f), AxisAngle(TILTED, 1.5f));
}

TEST(Quaternion, MatrixMatchesRodrigues)
{
    EXPECT_EQ(
        []
        {
            CMatrix4 m;
            CQuaternion::Identity().GetMatrix(m);
            return m;
        }(),
        CMatrix4::Identity());

    struct Case
    {
        CVector3 axis;
        float angle;
    };
    const Case cases[] = {{{0, 0, 1}, PI / 2}, {{1, 0, 0}, 0.3f}, {TILTED, 2.5f}, {TILTED, -1.0f}};
    for (const Case& c : cases)
    {
        CMatrix4 m, t;
        AxisAngle(c.axis, c.angle).GetMatrix(m);
        AxisAngle(c.axis, c.angle).GetTransposedMatrix(t);
        for (const CVector3& v : PROBES)
        {
            ExpectVectorNear(m.TransformPoint(v), Rotate(v, c.axis, c.angle));
            // The transpose of a rotation matrix is its inverse, hence the negated angle.
            ExpectVectorNear(t.TransformPoint(v), Rotate(v, c.axis, -c.angle));
        }
    }
}

TEST(Quaternion, TransposedMatrixSharesTheAffineElements)
{
    CMatrix4 m, t;
    // A unit quaternion whose components are all 0.5 in size: their products are exact in float,
    // so the elements can be compared without a tolerance.
    const CQuaternion q(0.5f, 0.5f, -0.5f, 0.5f);
    m[12] = t[13] = 9.0f; // both must be overwritten
    q.GetMatrix(m);
    q.GetTransposedMatrix(t);
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Only the 3x3 part is mirrored between the two matrices. The last row and column have
            // to sit in the same places in both, so elements 12 to 14 must not trade places with
            // 3, 7 and 11.
            if (i < 3 && j < 3)
            {
                EXPECT_EQ(m[i * 4 + j], t[j * 4 + i]);
            }
            else
            {
                EXPECT_EQ(m[i * 4 + j], t[i * 4 + j]);
            }
        }
    }
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(t[13], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Quaternion, SlerpEndsAndMiddle)
{
    const CQuaternion p = AxisAngle(TILTED, 0.2f);
    const CQuaternion q = AxisAngle(TILTED, 1.4f);
    CQuaternion r;
    ExpectQuatNear(Slerp(r, p, q, 0.0f), p);
    ExpectQuatNear(Slerp(r, p, q, 1.0f), q);
    // A quarter of the way from angle 0.2 to 1.4 is 0.2 + 0.25 * 1.2 = 0.5; by the same sum t = 2
    // below gives 2.6.
    ExpectQuatNear(Slerp(r, p, q, 0.25f), AxisAngle(TILTED, 0.5f));
    // t is not clamped: past the end it keeps turning along the same circle.
    ExpectQuatNear(Slerp(r, p, q, 2.0f), AxisAngle(TILTED, 2.6f));
    // Nearly equal keys take the linear weights and still land on the ends.
    ExpectQuatNear(Slerp(r, p, p, 0.7f), p);
}

TEST(Quaternion, SlerpDoesNotTakeTheShortArcByItself)
{
    // q and -q are the same rotation; the long way round passes through other rotations.
    const CQuaternion p = AxisAngle({0, 0, 1}, 0.0f);
    // Half the turn, 0.25, separates the two quaternions until the minus sign makes it pi - 0.25.
    // A caller that wants the short way has to negate one key itself when their dot product is
    // negative.
    const CQuaternion q = -AxisAngle({0, 0, 1}, 0.5f);
    CQuaternion r;
    Slerp(r, p, q, 0.5f);
    CMatrix4 m;
    r.GetMatrix(m);
    // The quaternions are pi - 0.25 apart, so halfway is a turn of -(pi - 0.25) about z, not -0.25.
    ExpectVectorNear(m.TransformPoint({1, 0, 0}), Rotate({1, 0, 0}, {0, 0, 1}, -(PI_D - 0.25)));
}

TEST(Quaternion, SlerpOfOppositeQuaternionsStaysOnTheUnitSphere)
{
    // Between p and -p the sine of the angle is 0, so the usual slerp weights would divide by
    // zero, and no single great circle joins the two. At t = 1 the expected result is therefore
    // not -p: from the identity the path ends at (0, 0, 0, -1).
    const CQuaternion cases[] = {CQuaternion::Identity(), AxisAngle(TILTED, 0.8f),
                                 CQuaternion(0.5f, -0.5f, 0.5f, 0.5f)};
    for (const CQuaternion& p : cases)
    {
        CQuaternion r;
        ExpectQuatNear(Slerp(r, p, -p, 0.0f), p);
        // The turn heads for the quaternion perpendicular to p.
        ExpectQuatNear(Slerp(r, p, -p, 1.0f), CQuaternion(p.z, -p.y, p.x, -p.w));
        for (float t : {0.25f, 0.5f, 0.9f})
        {
            Slerp(r, p, -p, t);
            EXPECT_NEAR(Dot(r, r), 1.0f, 1e-5f) << "t " << t;
            // The angle to p grows evenly up to a quarter circle, so t = 0.5 lies 45 degrees away
            // with a dot product of about 0.707.
            EXPECT_NEAR(Dot(r, p), std::cos(t * PI / 2), 1e-5f) << "t " << t;
        }
    }
}

TEST(Quaternion, SquadEndsAndDegenerateControls)
{
    const CQuaternion q1 = AxisAngle(TILTED, 0.3f), q2 = AxisAngle({0, 1, 0}, 1.2f);
    const CQuaternion a = AxisAngle({1, 0, 0}, 0.5f), b = AxisAngle({0, 0, 1}, -0.4f);
    // Two results are needed because both calls in the last comparison write to their first
    // argument and are read together.
    CQuaternion r, s;
    ExpectQuatNear(Squad(r, q1, q2, a, b, 0.0f), q1);
    ExpectQuatNear(Squad(r, q1, q2, a, b, 1.0f), q2);
    // With the controls on the keys themselves squad is a plain slerp.
    ExpectQuatNear(Squad(r, q1, q2, q1, q2, 0.3f), Slerp(s, q1, q2, 0.3f));
}

TEST(Quaternion, RotationKeyBelowAFullTurnIsSquad)
{
    const CQuaternion q1 = AxisAngle(TILTED, 0.3f), q2 = AxisAngle({0, 1, 0}, 1.2f);
    const CQuaternion a = AxisAngle({1, 0, 0}, 0.5f), b = AxisAngle({0, 0, 1}, -0.4f);
    for (float angle : {0.0f, 1.0f, 2.0f * 3.141493f - 0.001f})
    {
        for (float t : {0.0f, 0.3f, 0.8f})
        {
            CQuaternion r, s;
            // The argument orders differ: here the controls a and b stand between the two keys,
            // while Squad takes both keys first. The results are compared exactly, so below a full
            // turn the key must follow the same arithmetic as Squad.
            InterpolateRotationKey(r, angle, TILTED, q1, a, b, q2, t);
            Squad(s, q1, q2, a, b, t);
            EXPECT_EQ(r, s) << "angle " << angle << " t " << t;
        }
    }
}

TEST(Quaternion, RotationKeySpinningSeveralTurnsTurnsSteadily)
{
    // The earlier key q1, then a turn of `angle` about the axis, applied after q1.
    struct Case
    {
        CVector3 axis;
        float angle;
        CQuaternion q1;
    };
    // These are three turns, two and a half turns and about one and a half. After three turns q2
    // is minus the identity, the same rotation as q1, so the keys alone cannot tell how far to
    // spin and the angle has to say it.
    const Case cases[] = {
        {{0, 0, 1}, 6.0f * PI, CQuaternion::Identity()},
        {TILTED, 5.0f * PI, AxisAngle({1, 0, 0}, 0.7f)},
        {{0, 1, 0}, 9.3f, AxisAngle(TILTED, -0.4f)},
    };
    for (const Case& c : cases)
    {
        const CQuaternion q2 = AxisAngle(c.axis, c.angle) * c.q1;
        for (int step = 0; step <= 20; ++step)
        {
            const float t = step / 20.0f;
            CQuaternion r;
            InterpolateRotationKey(r, c.angle, c.axis, c.q1, c.q1, q2, q2, t);
            CMatrix4 m, first;
            r.GetMatrix(m);
            c.q1.GetMatrix(first);
            for (const CVector3& v : PROBES)
            {
                // The first key's rotation is applied before the partial turn, matching the order
                // of the product in q2. For the 6 pi case t = 0.5 means 3 pi, one and a half
                // turns.
                const CVector3 want = Rotate(first.TransformPoint(v), c.axis, double(c.angle) * t);
                ExpectVectorNear(m.TransformPoint(v), want, 2e-4f);
            }
        }
    }
}
