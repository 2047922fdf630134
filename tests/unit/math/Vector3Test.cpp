/*
 * Checks CVector3 arithmetic, length and normalising against small values worked out by hand.
 */
#include "OpenGL/Vector3.h"

#include <gtest/gtest.h>

TEST(Vector3, ArithmeticAgainstHandValues)
{
    const CVector3 a(1.0f, 2.0f, 3.0f), b(-4.0f, 0.5f, 2.0f);
    EXPECT_EQ(a + b, CVector3(-3.0f, 2.5f, 5.0f));
    EXPECT_EQ(a - b, CVector3(5.0f, 1.5f, 1.0f));
    EXPECT_EQ(2.0f * a, CVector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(Dot(a, b), 3.0f);
    // The y component is 3 * -4 - 1 * 2 = -14.
    EXPECT_EQ(Cross(a, b), CVector3(2.5f, -14.0f, 8.5f));
    EXPECT_EQ(Cross(CVector3(1, 0, 0), CVector3(0, 1, 0)), CVector3(0, 0, 1));
    EXPECT_FLOAT_EQ(Length(CVector3(2.0f, 3.0f, 6.0f)), 7.0f);
}

TEST(Vector3, NormalisingKeepsZeroAtZero)
{
    // A zero vector has no direction, and dividing by its length would give NaN.
    EXPECT_EQ(Normalized(CVector3()), CVector3());
    const CVector3 n = Normalized(CVector3(0.0f, -3.0f, 4.0f));
    EXPECT_FLOAT_EQ(n.y, -0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
}
