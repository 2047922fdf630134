// 4x4 float matrix whose sixteen elements are handed to glLoadMatrixf unchanged. Element i*4+j is row i,
// column j for row vectors: p'_j = x*m[j] + y*m[4+j] + z*m[8+j] + m[12+j], translation in 12..14.
// The product A*B applies A first, then B. Plain value; default-constructed all zero (callers that need
// the identity ask for it). Only InvertAffine can fail.
#pragma once

#include "OpenGL/Vector3.h"

class CMatrix4
{
public:
    float m[16] = {};

    static CMatrix4 Identity();

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    bool operator==(const CMatrix4& b) const = default;

    // Full 4x4 product, this applied first; safe to store over either operand.
    CMatrix4 operator*(const CMatrix4& b) const;
    CMatrix4& operator*=(const CMatrix4& b);

    // Inverts the affine matrix in place; false, matrix untouched, when the 3x3 part is singular.
    bool InvertAffine();

    void SetIdentity();
    void SetTranslation(float x, float y, float z);
    void SetScale(float x, float y, float z);
    void SetRotationZ(float angle);
    // View matrix: moves eye to the origin and the direction eye->target onto +z, turned by roll.
    void SetLookAt(const CVector3& target, const CVector3& eye, float roll);

    // Point (w = 1) and direction (3x3 part only) transforms in the row-vector convention above.
    CVector3 TransformPoint(const CVector3& p) const;
    CVector3 TransformVector(const CVector3& v) const;
};
