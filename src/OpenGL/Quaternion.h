// Rotation quaternion stored w, x, y, z (scalar first), with the conversions and interpolations the
// animation and scene code use. Default-constructed all zero; the rotation that turns nothing is
// (1, 0, 0, 0). Nothing normalises: rotations are expected to be unit quaternions already.
#pragma once

#include "OpenGL/Matrix4.h"
#include "OpenGL/Vector3.h"

class CQuaternion
{
public:
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr CQuaternion() = default;
    constexpr CQuaternion(float qw, float qx, float qy, float qz) : w(qw), x(qx), y(qy), z(qz) {}

    static constexpr CQuaternion Identity() { return {1.0f, 0.0f, 0.0f, 0.0f}; }

    // Hamilton product this*q.
    CQuaternion operator*(const CQuaternion& q) const;
    constexpr CQuaternion operator-() const { return {-w, -x, -y, -z}; }
    constexpr bool operator==(const CQuaternion& q) const = default;

    // Rotation matrix; the transposed one is the rotation by the conjugate. All 16 elements written.
    void GetMatrix(CMatrix4& out) const;
    void GetTransposedMatrix(CMatrix4& out) const;
};

constexpr float Dot(const CQuaternion& a, const CQuaternion& b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// Spherical interpolation along the great circle from p through q; never flips q to the shorter arc,
// and t is not clamped (values past 1 extrapolate).
CQuaternion& Slerp(CQuaternion& out, const CQuaternion& p, const CQuaternion& q, float t);

// Spherical quadrangle between keys q1 and q2 with a = outgoing control of q1, b = incoming of q2.
CQuaternion& Squad(CQuaternion& out, const CQuaternion& q1, const CQuaternion& q2, const CQuaternion& a,
                   const CQuaternion& b, float t);

// Between two rotation keys that may lie several turns apart: angle and axis are the later key's turn
// relative to the earlier one, q1/a the earlier key and its outgoing control, b/q2 the later key's
// incoming control and value, t the eased fraction.
CQuaternion& InterpolateRotationKey(CQuaternion& out, float angle, const CVector3& axis,
                                    const CQuaternion& q1, const CQuaternion& a, const CQuaternion& b,
                                    const CQuaternion& q2, float t);
