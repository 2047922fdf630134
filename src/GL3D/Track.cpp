/*
 * Turns a time in ticks into a float, vector or rotation by way of a linked list of keys. AddKey
 * builds the list, and Finish must follow the last one, since MapTime folds times by the range it
 * records. An evaluation then maps the time, walks to the segment around it, eases the fraction
 * through that segment and blends its two keys. Evaluation changes nothing in the track, so no
 * position is remembered between calls.
 */
#include "GL3D/Track.h"

#include <cmath>

namespace
{
bool IsRepeating(uint8_t ort)
{
    return ort == ORT_CYCLE || ort == ORT_LOOP || ort == ORT_PINGPONG;
}
} // namespace

float MapTrackTime(float t, uint32_t firstTime, uint32_t lastTime, uint8_t ortBefore, uint8_t ortAfter)
{
    const float start = static_cast<float>(firstTime);
    const float end = static_cast<float>(lastTime);
    const int64_t span = static_cast<int64_t>(lastTime) - static_cast<int64_t>(firstTime);
    if (t >= start && t <= end)
    {
        return t;
    }
    const uint8_t ort = t < start ? ortBefore : ortAfter;
    if (!IsRepeating(ort) || span <= 0)
    {
        return t;
    }
    // d is how far the time left the range; cycling backwards counts from the end of the range.
    const float d = t < start ? start - t : t - start;
    const float range = static_cast<float>(span);
    // With keys from 10 to 30 and t = 35, d is 25 and m is 5: cycling gives 15, while ping-pong is
    // in an odd pass and runs back from the end to 25. For t = 5 they give 25 and 15.
    const float m = std::fmod(d, range);
    if (ort == ORT_PINGPONG)
    {
        const bool odd = std::fmod(std::trunc(d / range), 2.0f) != 0.0f;
        return odd ? end - m : start + m;
    }
    return t < start ? end - m : start + m;
}

float Ease(float u, float a, float b)
{
    if (u == 0.0f || u == 1.0f)
    {
        return u;
    }
    const float s = a + b;
    if (s == 0.0f)
    {
        return u;
    }
    // Ease zones that would overlap are shrunk in proportion until they just meet, so that a + b
    // is 1 and no straight part remains.
    if (s > 1.0f)
    {
        a /= s;
        b /= s;
    }
    // k makes the pieces join without a step: with a = b = 0.25 it is 2/3, and at u = 0.25 both
    // the curve and the straight part give 1/6.
    const float k = 1.0f / (2.0f - a - b);
    // A zero-length ease zone has no curved part; u can fall outside 0..1 before the first key.
    if (u < a && a > 0.0f)
    {
        return k / a * u * u;
    }
    if (u < 1.0f - b || b <= 0.0f)
    {
        return k * (2.0f * u - a);
    }
    return 1.0f - k / b * (1.0f - u) * (1.0f - u);
}

GL3D_KFTRACK::~GL3D_KFTRACK()
{
    while (firstKey)
    {
        GL3D_KFKEY* next = firstKey->next;
        delete firstKey;
        firstKey = next;
    }
}

void GL3D_KFTRACK::AddKey(GL3D_KFKEY* key)
{
    key->next = nullptr;
    key->previous = m_lastKey;
    if (m_lastKey)
    {
        m_lastKey->next = key;
    }
    else
    {
        firstKey = key;
    }
    m_lastKey = key;
}

void GL3D_KFTRACK::Finish()
{
    if (!firstKey)
    {
        firstTime = lastTime = 0;
        return;
    }
    firstTime = static_cast<uint32_t>(firstKey->time);
    lastTime = static_cast<uint32_t>(m_lastKey->time);
}

float GL3D_KFTRACK::MapTime(float t) const
{
    return MapTrackTime(t, firstTime, lastTime, ortBefore, ortAfter);
}

GL3D_KFTRACK::Segment GL3D_KFTRACK::FindSegment(float t) const
{
    const float mapped = MapTime(t);
    const GL3D_KFKEY* key = firstKey;
    // The list must not be empty here; the evaluators test firstKey first. The strict comparison
    // leaves a time equal to a later key's in the segment that ends there, with u = 1.
    while (key->next && static_cast<float>(key->next->time) < mapped)
    {
        key = key->next;
    }
    if (!key->next)
    {
        return {key, nullptr, 0.0f};
    }
    const GL3D_KFKEY* to = key->next;
    const int64_t length = static_cast<int64_t>(to->time) - key->time;
    // Two keys at one tick: take the later one once the time has reached it.
    const float u = length > 0 ? (mapped - static_cast<float>(key->time)) / static_cast<float>(length)
                               : (mapped < static_cast<float>(key->time) ? 0.0f : 1.0f);
    return {key, to, Ease(u, key->easeFrom, key->easeTo)};
}

template <typename T>
T GL3D_KFTRACK::Blend(float t, T GL3D_KFKEY::*value, T GL3D_KFKEY::*in, T GL3D_KFKEY::*out) const
{
    const Segment seg = FindSegment(t);
    if (!seg.to)
    {
        return seg.from->*value;
    }
    // Kochanek-Bartels segment with the tangents the exporter stored: h1..h4 weigh the start value,
    // the end value, the start's out tangent and the end's in tangent.
    const float s = seg.eased;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * (seg.from->*value) + (3.0f * s2 - 2.0f * s3) * (seg.to->*value) +
           (s3 - 2.0f * s2 + s) * (seg.from->*out) + (s3 - s2) * (seg.to->*in);
}

float GL3D_KFTRACK::EvaluateFloat(float t) const
{
    return firstKey ? Blend(t, &GL3D_KFKEY::floatValue, &GL3D_KFKEY::floatIn, &GL3D_KFKEY::floatOut) : 0.0f;
}

CVector3 GL3D_KFTRACK::EvaluateVector(float t) const
{
    if (!firstKey || t < 0.0f)
    {
        return {};
    }
    return Blend(t, &GL3D_KFKEY::vectorValue, &GL3D_KFKEY::vectorIn, &GL3D_KFKEY::vectorOut);
}

CQuaternion GL3D_KFTRACK::EvaluateRotation(float t) const
{
    if (!firstKey || t < 0.0f)
    {
        return CQuaternion::Identity();
    }
    const Segment seg = FindSegment(t);
    if (!seg.to)
    {
        return seg.from->rotationValue;
    }
    CQuaternion out;
    // The turn is taken from the end key, because a key's angle and axis describe the rotation
    // since the key before it.
    return InterpolateRotationKey(out, seg.to->angle, seg.to->axis, seg.from->rotationValue,
                                  seg.from->rotationOut, seg.to->rotationIn, seg.to->rotationValue,
                                  seg.eased);
}
