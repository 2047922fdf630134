// Three-float vector used for positions, directions, axes and scale factors everywhere in the engine.
// A plain value: copied by assignment, default (0, 0, 0). Nothing here allocates or fails; a zero vector
// stays zero when normalised, so callers never divide by a zero length.
#pragma once

#include <cmath>

class CVector3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr CVector3() = default;
    constexpr CVector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    constexpr CVector3 operator+(const CVector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr CVector3 operator-(const CVector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr CVector3 operator-() const { return {-x, -y, -z}; }
    constexpr CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr CVector3& operator+=(const CVector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    constexpr CVector3& operator-=(const CVector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    constexpr CVector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const CVector3& b) const = default;
};

constexpr CVector3 operator*(float s, const CVector3& v)
{
    return v * s;
}

constexpr float Dot(const CVector3& a, const CVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr CVector3 Cross(const CVector3& a, const CVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Length(const CVector3& v)
{
    return std::sqrt(Dot(v, v));
}

// The unit vector along v; a zero vector is returned unchanged.
inline CVector3 Normalized(const CVector3& v)
{
    const float len = Length(v);
    return len > 0.0f ? v * (1.0f / len) : v;
}
