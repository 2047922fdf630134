#include "GL3D/MeshSkeleton.h"

#include <cmath>

namespace
{
// The index of the key a segment starts at: the last key whose time is not above T, searched from
// the end. The caller has ruled out T at or after the last key and T before the first key.
template <typename Key> size_t SegmentStart(const std::vector<Key>& keys, uint32_t ticks)
{
    size_t k = keys.size() - 1;
    while (k > 0 && keys[k].time > ticks)
        --k;
    return k;
}

template <typename Key> bool HeldValue(const std::vector<Key>& keys, uint32_t ticks, size_t& held)
{
    if (keys.size() == 1 || ticks >= keys.back().time)
        held = keys.size() - 1;
    else if (ticks < keys.front().time)
        held = 0;
    else
        return false;
    return true;
}

template <typename Key> float Fraction(const Key& from, const Key& to, uint32_t ticks)
{
    return static_cast<float>(ticks - from.time) / static_cast<float>(to.time - from.time);
}
} // namespace

CQuaternion ShortestArcSlerp(const CQuaternion& p, CQuaternion q, float u)
{
    float d = Dot(p, q);
    if (d < 0.0f)
    {
        q = -q;
        d = -d;
    }
    float s0 = 1.0f - u, s1 = u;
    if (1.0f - d > 1e-6f)
    {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        s0 = std::sin((1.0f - u) * theta) / sinTheta;
        s1 = std::sin(u * theta) / sinTheta;
    }
    return CQuaternion{s0 * p.w + s1 * q.w, s0 * p.x + s1 * q.x, s0 * p.y + s1 * q.y, s0 * p.z + s1 * q.z};
}

CVector3 GL3D_BONE::PositionAt(uint32_t ticks) const
{
    if (positionKeys.empty())
        return CVector3{};
    size_t k;
    if (HeldValue(positionKeys, ticks, k))
        return positionKeys[k].value;
    k = SegmentStart(positionKeys, ticks);
    const GL3D_BONEPOSKEY& from = positionKeys[k];
    const GL3D_BONEPOSKEY& to = positionKeys[k + 1];
    if (to.time <= from.time) // keys out of order: hold
        return from.value;
    return from.value + (to.value - from.value) * Fraction(from, to, ticks);
}

CQuaternion GL3D_BONE::RotationAt(uint32_t ticks) const
{
    if (rotationKeys.empty())
        return CQuaternion::Identity();
    size_t k;
    if (HeldValue(rotationKeys, ticks, k))
        return rotationKeys[k].value;
    k = SegmentStart(rotationKeys, ticks);
    const GL3D_BONEROTKEY& from = rotationKeys[k];
    const GL3D_BONEROTKEY& to = rotationKeys[k + 1];
    if (from.time == 0 || to.time <= from.time) // a segment from tick 0 holds its first rotation
        return from.value;
    return ShortestArcSlerp(from.value, to.value, Fraction(from, to, ticks));
}

void GL3D_BONE::Evaluate(uint32_t ticks)
{
    RotationAt(ticks).GetTransposedMatrix(animatedMatrix);
    const CVector3 p = PositionAt(ticks);
    animatedMatrix[12] = p.x;
    animatedMatrix[13] = p.y;
    animatedMatrix[14] = p.z;
}

void GL3D_SKELETON::Update(float ticks)
{
    // With the first and last times never set by a file, the out-of-range mapping is the identity.
    uint32_t t = 0;
    if (ticks >= 4294967040.0f) // the largest float below 2^32
        t = 0xFFFFFFFFu;
    else if (ticks > 0.0f)
        t = static_cast<uint32_t>(ticks);
    for (auto& bone : bones)
        bone->Evaluate(t);
}
