/*
 * Builds, combines and inverts 4x4 float transforms for row vectors and applies them to points and
 * directions. The Set methods overwrite the whole matrix, so a chain of transforms is made with
 * the product, not by calling them in turn. Inversion and both transform methods leave column 3
 * unread and are meant for affine matrices.
 */
#include "OpenGL/Matrix4.h"

#include <algorithm>
#include <cmath>

CMatrix4 CMatrix4::Identity()
{
    CMatrix4 r;
    r.SetIdentity();
    return r;
}

CMatrix4 CMatrix4::operator*(const CMatrix4& b) const
{
    CMatrix4 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += m[i * 4 + k] * b.m[k * 4 + j];
            }
            r.m[i * 4 + j] = sum;
        }
    }
    return r;
}

// Order matters: a translation by x = 1 multiplied by a scale of 2 ends with m[12] = 2, while the
// scale multiplied by the translation ends with m[12] = 1.
CMatrix4& CMatrix4::operator*=(const CMatrix4& b)
{
    *this = *this * b;
    return *this;
}

// The 3x3 part is inverted as cofactors over the determinant, and the new translation is the old
// one sent through that inverse and negated. A scale of 2 with m[12] = 6 has det 8 and gives m[0]
// = 0.5 and m[12] = -3.
bool CMatrix4::InvertAffine()
{
    const float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[1] * (m[4] * m[10] - m[8] * m[6]) +
                      m[2] * (m[4] * m[9] - m[8] * m[5]);
    // Only an exact zero counts as singular; a very small determinant still yields an inverse.
    if (det == 0.0f)
    {
        return false;
    }
    const float inv = 1.0f / det;
    CMatrix4 r;
    r.m[0] = (m[5] * m[10] - m[9] * m[6]) * inv;
    r.m[1] = -(m[1] * m[10] - m[9] * m[2]) * inv;
    r.m[2] = (m[1] * m[6] - m[2] * m[5]) * inv;
    r.m[4] = -(m[4] * m[10] - m[8] * m[6]) * inv;
    r.m[5] = (m[0] * m[10] - m[8] * m[2]) * inv;
    r.m[6] = -(m[0] * m[6] - m[4] * m[2]) * inv;
    r.m[8] = (m[4] * m[9] - m[8] * m[5]) * inv;
    r.m[9] = -(m[0] * m[9] - m[8] * m[1]) * inv;
    r.m[10] = (m[0] * m[5] - m[4] * m[1]) * inv;
    r.m[12] = -(m[12] * r.m[0] + m[13] * r.m[4] + m[14] * r.m[8]);
    r.m[13] = -(m[12] * r.m[1] + m[13] * r.m[5] + m[14] * r.m[9]);
    r.m[14] = -(m[12] * r.m[2] + m[13] * r.m[6] + m[14] * r.m[10]);
    r.m[15] = 1.0f;
    *this = r;
    return true;
}

void CMatrix4::SetIdentity()
{
    *this = CMatrix4();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void CMatrix4::SetTranslation(float x, float y, float z)
{
    SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void CMatrix4::SetScale(float x, float y, float z)
{
    *this = CMatrix4();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1.0f;
}

// The angle is in radians and a positive one turns +x towards +y: at pi/2 the point (1, 0, 0)
// lands on (0, 1, 0), up to rounding.
void CMatrix4::SetRotationZ(float angle)
{
    SetIdentity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void CMatrix4::SetLookAt(const CVector3& target, const CVector3& eye, float roll)
{
    const CVector3 d = target - eye;
    const float len = Length(d);
    // Negated because the view must undo the heading: d = (1, 0, 0) gives yaw -pi/2, so sy = -1
    // and m[2] = 1, which sends +x to +z.
    const float yaw = -std::atan2(d.x, d.z);
    // Eye on the target: look along +z rather than produce NaNs; rounding may push |d.y/len| past 1.
    const float pitch = len > 0.0f ? std::asin(std::clamp(d.y / len, -1.0f, 1.0f)) : 0.0f;
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    m[0] = cr * cy + sr * sp * sy;
    m[1] = cr * sp * sy - sr * cy;
    m[2] = -cp * sy;
    m[3] = 0.0f;
    m[4] = sr * cp;
    m[5] = cr * cp;
    m[6] = sp;
    m[7] = 0.0f;
    m[8] = cr * sy - sr * sp * cy;
    m[9] = -cr * sp * cy - sr * sy;
    m[10] = cp * cy;
    m[11] = 0.0f;
    // Amounts to moving by -eye first and turning afterwards; the loop reads the 3x3 part, which
    // must be set by now.
    const CVector3 e = -eye;
    for (int j = 0; j < 3; ++j)
    {
        m[12 + j] = e.x * m[j] + e.y * m[4 + j] + e.z * m[8 + j];
    }
    m[15] = 1.0f;
}

// There is no division by w, so the result does not hold for a projection matrix.
CVector3 CMatrix4::TransformPoint(const CVector3& p) const
{
    return TransformVector(p) + CVector3(m[12], m[13], m[14]);
}

CVector3 CMatrix4::TransformVector(const CVector3& v) const
{
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
}
