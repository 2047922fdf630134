#include "OpenGL/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float PI = std::numbers::pi_v<float>;

void ExpectVectorNear(const CVector3& got, const CVector3& want, float tol = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

void ExpectMatrixNear(const CMatrix4& got, const CMatrix4& want, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(got[i], want[i], tol) << "element " << i;
    }
}

CMatrix4 FromElements(std::initializer_list<float> values)
{
    CMatrix4 r;
    int i = 0;
    for (float v : values)
    {
        r[i++] = v;
    }
    return r;
}

// A general affine matrix: a rotation mixed with shear and scale, plus a translation.
CMatrix4 SampleAffine()
{
    return FromElements(
        {2.0f, 0.5f, -1.0f, 0.0f, 0.3f, 1.5f, 0.2f, 0.0f, -0.4f, 0.7f, 3.0f, 0.0f, 5.0f, -2.0f, 7.0f, 1.0f});
}

// A full (non-affine) matrix, so that the product cannot take shortcuts unnoticed.
CMatrix4 SampleFull()
{
    return FromElements({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
}
} // namespace

TEST(Matrix4, ProductAppliesLeftOperandFirst)
{
    CMatrix4 move, turn;
    move.SetTranslation(1.0f, 2.0f, 3.0f);
    turn.SetRotationZ(PI / 2.0f);
    // Moved to (2, 2, 3) first, then a quarter turn about z takes (x, y) to (-y, x).
    ExpectVectorNear((move * turn).TransformPoint({1.0f, 0.0f, 0.0f}), {-2.0f, 2.0f, 3.0f});
    // The other order turns (1, 0, 0) to (0, 1, 0) first, then moves it.
    ExpectVectorNear((turn * move).TransformPoint({1.0f, 0.0f, 0.0f}), {1.0f, 3.0f, 3.0f});

    const CMatrix4 a = SampleAffine();
    const CVector3 p(0.5f, -1.5f, 2.0f);
    ExpectVectorNear((a * turn).TransformPoint(p), turn.TransformPoint(a.TransformPoint(p)), 1e-4f);
    ExpectVectorNear((turn * a).TransformPoint(p), a.TransformPoint(turn.TransformPoint(p)), 1e-4f);
}

TEST(Matrix4, FullProductAgainstHandValues)
{
    // Row i of A times column j of B with all sixteen elements in play.
    const CMatrix4 a = SampleFull();
    const CMatrix4 b = FromElements({1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 3, 0, 1, 1, 1, 1});
    const CMatrix4 want = FromElements({5, 8, 13, 5, 13, 20, 29, 13, 21, 32, 45, 21, 29, 44, 61, 29});
    ExpectMatrixNear(a * b, want, 0.0f);
}

TEST(Matrix4, IdentityAndInPlaceProducts)
{
    const CMatrix4 a = SampleFull();
    const CMatrix4 id = CMatrix4::Identity();
    EXPECT_EQ(a * id, a);
    EXPECT_EQ(id * a, a);

    const CMatrix4 b = SampleAffine();
    const CMatrix4 fresh = a * b;
    CMatrix4 left = a;
    left = left * b;
    CMatrix4 right = b;
    right = a * right;
    CMatrix4 compound = a;
    compound *= b;
    EXPECT_EQ(left, fresh);
    EXPECT_EQ(right, fresh);
    EXPECT_EQ(compound, fresh);
}

TEST(Matrix4, InvertAffineRefusesSingularAndLeavesMatrixAlone)
{
    CMatrix4 flat;
    flat.SetScale(2.0f, 0.0f, 1.0f);
    flat[12] = 4.0f;
    const CMatrix4 before = flat;
    EXPECT_FALSE(flat.InvertAffine());
    EXPECT_EQ(flat, before);

    // Rows (1,2,3) and (2,4,6) are dependent: determinant exactly 0 without a zero on the diagonal.
    CMatrix4 dependent = FromElements({1, 2, 3, 0, 2, 4, 6, 0, 0, 1, 1, 0, 1, 1, 1, 1});
    const CMatrix4 kept = dependent;
    EXPECT_FALSE(dependent.InvertAffine());
    EXPECT_EQ(dependent, kept);
}

TEST(Matrix4, InvertAffineGivesTheInverse)
{
    CMatrix4 move, scale;
    move.SetTranslation(1.0f, -2.0f, 3.0f);
    scale.SetScale(2.0f, 4.0f, 5.0f);
    struct Case
    {
        CMatrix4 m;
        CMatrix4 want;
    };
    CMatrix4 moveBack, scaleBack;
    moveBack.SetTranslation(-1.0f, 2.0f, -3.0f);
    scaleBack.SetScale(0.5f, 0.25f, 0.2f);
    for (const Case& c : {Case{move, moveBack}, Case{scale, scaleBack}})
    {
        CMatrix4 m = c.m;
        ASSERT_TRUE(m.InvertAffine());
        ExpectMatrixNear(m, c.want);
    }

    const CMatrix4 a = SampleAffine();
    CMatrix4 inv = a;
    ASSERT_TRUE(inv.InvertAffine());
    ExpectMatrixNear(a * inv, CMatrix4::Identity(), 1e-5f);
    ExpectMatrixNear(inv * a, CMatrix4::Identity(), 1e-5f);
}

TEST(Matrix4, Builders)
{
    CMatrix4 m;
    m.SetRotationZ(PI / 2.0f);
    ExpectVectorNear(m.TransformPoint({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f});
    ExpectVectorNear(m.TransformPoint({0.0f, 1.0f, 0.0f}), {-1.0f, 0.0f, 0.0f});

    m.SetScale(2.0f, 3.0f, 4.0f);
    ExpectVectorNear(m.TransformPoint({1.0f, 1.0f, 1.0f}), {2.0f, 3.0f, 4.0f});
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[15], 1.0f);

    // Builders overwrite everything, whatever was there before.
    m = SampleFull();
    m.SetTranslation(1.0f, 2.0f, 3.0f);
    ExpectVectorNear(m.TransformPoint({1.0f, 1.0f, 1.0f}), {2.0f, 3.0f, 4.0f});
    ExpectVectorNear(m.TransformVector({1.0f, 1.0f, 1.0f}), {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(m[3], 0.0f);
}

TEST(Matrix4, LookAtHandCases)
{
    CMatrix4 m;
    m.SetLookAt({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    ExpectMatrixNear(m, CMatrix4::Identity(), 0.0f);

    m.SetLookAt({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    ExpectVectorNear(m.TransformVector({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f});
    ExpectVectorNear(m.TransformVector({0.0f, 1.0f, 0.0f}), {0.0f, 1.0f, 0.0f});

    // A quarter roll while looking along +z: x goes to -y, y to +x.
    m.SetLookAt({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, PI / 2.0f);
    ExpectVectorNear(m.TransformVector({1.0f, 0.0f, 0.0f}), {0.0f, -1.0f, 0.0f});
    ExpectVectorNear(m.TransformVector({0.0f, 1.0f, 0.0f}), {1.0f, 0.0f, 0.0f});
}

TEST(Matrix4, LookAtFromAnywhereMovesEyeAndTarget)
{
    struct Case
    {
        CVector3 eye, target;
    };
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 3.0f}},
        {{-5.0f, 0.0f, 2.0f}, {-5.0f, -3.0f, -2.0f}},
        {{0.0f, 10.0f, 0.0f}, {3.0f, 0.0f, -4.0f}},
    };
    for (const Case& c : cases)
    {
        CMatrix4 m;
        m.SetLookAt(c.target, c.eye, 0.0f);
        const float dist = Length(c.target - c.eye);
        ExpectVectorNear(m.TransformPoint(c.eye), {0.0f, 0.0f, 0.0f}, 1e-4f);
        ExpectVectorNear(m.TransformPoint(c.target), {0.0f, 0.0f, dist}, 1e-4f);
        // World up stays in the y-z plane on the +y side when there is no roll.
        const CVector3 up = m.TransformVector({0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(up.x, 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);
        // The 3x3 part is a rotation: axes stay unit length and right-handed.
        const CVector3 ix = m.TransformVector({1.0f, 0.0f, 0.0f});
        const CVector3 iy = m.TransformVector({0.0f, 1.0f, 0.0f});
        ExpectVectorNear(Cross(ix, iy), m.TransformVector({0.0f, 0.0f, 1.0f}));
        EXPECT_NEAR(Length(ix), 1.0f, 1e-5f);
    }
}

TEST(Matrix4, LookAtWithEyeOnTargetStaysFinite)
{
    CMatrix4 m;
    m.SetLookAt({2.0f, 3.0f, 4.0f}, {2.0f, 3.0f, 4.0f}, 0.0f);
    for (float v : m.m)
    {
        EXPECT_TRUE(std::isfinite(v));
    }
    ExpectVectorNear(m.TransformPoint({2.0f, 3.0f, 4.0f}), {0.0f, 0.0f, 0.0f});
}
