/*
 * Builds matrices from unit quaternions and interpolates between rotation keys. Slerp is the base:
 * DoubleSlerp joins three of them into a squad, and InterpolateRotationKey uses one squad for a
 * turn of less than about a revolution, or splits a longer one into an eased first half turn, a
 * steady middle and an eased last half turn.
 */
#include "OpenGL/Quaternion.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float PI = 3.1415927f;
constexpr float INV_PI = 0.31830987f;
// Slightly below pi, so that a key exactly one turn away still takes the plain squad path.
constexpr float HALF_TURN_LIMIT = 3.141493f;
constexpr float SLERP_EPSILON = 1e-6f;

CQuaternion Blend(const CQuaternion& p, float s0, const CQuaternion& q, float s1)
{
    return {s0 * p.w + s1 * q.w, s0 * p.x + s1 * q.x, s0 * p.y + s1 * q.y, s0 * p.z + s1 * q.z};
}

// The two-level slerp that squad and the first and last half turns of a spinning key share.
CQuaternion& DoubleSlerp(CQuaternion& out, const CQuaternion& p0, const CQuaternion& q0,
                         const CQuaternion& p1, const CQuaternion& q1, float t)
{
    CQuaternion first, second;
    Slerp(first, p0, q0, t);
    Slerp(second, p1, q1, t);
    // The weight is 0 at both ends and peaks at 0.5 for t = 0.5, so the curve meets p0 and q0
    // while p1 and q1 only bend it between them.
    return Slerp(out, first, second, 2.0f * t * (1.0f - t));
}
} // namespace

CQuaternion CQuaternion::operator*(const CQuaternion& b) const
{
    return {w * b.w - x * b.x - y * b.y - z * b.z, w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y - x * b.z + y * b.w + z * b.x, w * b.z + x * b.y - y * b.x + z * b.w};
}

void CQuaternion::GetMatrix(CMatrix4& out) const
{
    // Elements go column by column: a quarter turn about z (w = z = 0.7071) gives m[1] = 1,
    // turning x into y.
    out.m[0] = 1.0f - 2.0f * (y * y + z * z);
    out.m[1] = 2.0f * (x * y + w * z);
    out.m[2] = 2.0f * (x * z - w * y);
    out.m[3] = 0.0f;
    out.m[4] = 2.0f * (x * y - w * z);
    out.m[5] = 1.0f - 2.0f * (x * x + z * z);
    out.m[6] = 2.0f * (y * z + w * x);
    out.m[7] = 0.0f;
    out.m[8] = 2.0f * (x * z + w * y);
    out.m[9] = 2.0f * (y * z - w * x);
    out.m[10] = 1.0f - 2.0f * (x * x + y * y);
    out.m[11] = out.m[12] = out.m[13] = out.m[14] = 0.0f;
    out.m[15] = 1.0f;
}

void CQuaternion::GetTransposedMatrix(CMatrix4& out) const
{
    GetMatrix(out);
    std::swap(out.m[1], out.m[4]);
    std::swap(out.m[2], out.m[8]);
    std::swap(out.m[6], out.m[9]);
}

CQuaternion& Slerp(CQuaternion& out, const CQuaternion& p, const CQuaternion& q, float t)
{
    const float dot = Dot(p, q);
    if (1.0f + dot > SLERP_EPSILON)
    {
        float s0 = 1.0f - t;
        float s1 = t;
        // For nearly equal ends the sine is close to zero, so the plain weights stand; this also
        // keeps a dot rounded above 1 away from acos.
        if (1.0f - dot > SLERP_EPSILON)
        {
            const float omega = std::acos(dot);
            const float sinOmega = std::sin(omega);
            s0 = std::sin((1.0f - t) * omega) / sinOmega;
            s1 = std::sin(t * omega) / sinOmega;
        }
        out = Blend(p, s0, q, s1);
        return out;
    }
    // Opposite ends: any great circle through p will do; turn towards the quaternion perpendicular to p.
    const CQuaternion perpendicular(p.z, -p.y, p.x, -p.w);
    out = Blend(p, std::sin((1.0f - t) * PI * 0.5f), perpendicular, std::sin(t * PI * 0.5f));
    return out;
}

CQuaternion& Squad(CQuaternion& out, const CQuaternion& q1, const CQuaternion& q2, const CQuaternion& a,
                   const CQuaternion& b, float t)
{
    return DoubleSlerp(out, q1, q2, a, b, t);
}

CQuaternion& InterpolateRotationKey(CQuaternion& out, float angle, const CVector3& axis,
                                    const CQuaternion& q1, const CQuaternion& a, const CQuaternion& b,
                                    const CQuaternion& q2, float t)
{
    float h = angle * 0.5f;
    if (h < HALF_TURN_LIMIT)
    {
        return Squad(out, q1, q2, a, b, t);
    }
    int halfTurns = 0;
    do
    {
        h -= PI;
        ++halfTurns;
    } while (h > HALF_TURN_LIMIT);
    if (h < 0.0f)
    {
        h = 0.0f;
    }
    const CQuaternion halfTurn(0.0f, axis.x, axis.y, axis.z);
    const float s = angle * t * INV_PI;
    if (s <= 1.0f)
    {
        const CQuaternion turned = halfTurn * q1;
        return DoubleSlerp(out, q1, turned, a, turned, s);
    }
    // Progress through the last half turn: for angle = 6 pi, h ends near 0 and halfTurns at 3, so
    // s = 6t and s2 is about 6t - 5, positive once t passes 5/6.
    const float s2 = s + 1.0f - 2.0f * (h * INV_PI + static_cast<float>(halfTurns));
    if (s2 > 0.0f)
    {
        // Two half turns multiply to -1, so the negated product is where one more half turn leads
        // to q2; without the sign the slerp would run backwards.
        const CQuaternion before = -(halfTurn * q2);
        return DoubleSlerp(out, before, q2, before, b, s2);
    }
    // The ends are a quarter circle apart, so s = 2 gives -q1, the same rotation as q1, and fmod
    // can drop whole turns.
    return Slerp(out, q1, halfTurn * q1, std::fmod(s, 2.0f));
}
