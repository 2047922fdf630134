/*
 * Evaluates keyed texture animation and picks frames of animated textures. Key text is turned into
 * keys whose rotations are in radians and whose scales are inverted repeat counts, so evaluation
 * only has to interpolate. Both evaluators share Segment, which finds the keys around a time, and
 * the stepping and wrapping helpers keep no state of their own.
 */
#include "GL3D/TextureAnim.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
}

void GL3D_TEXTRACK::SetKeyCount(uint32_t n)
{
    // Discards the old keys, even when the count stays the same; the new ones start zeroed.
    m_keys.reset(n ? new GL3D_TEXKEY[n]() : nullptr);
    m_keyCount = n;
}

void GL3D_TEXTRACK::SetKey(uint32_t i, const GL3D_TEXKEY& key)
{
    if (i < m_keyCount)
        m_keys[i] = key;
}

// Needs at least one key, which both evaluators check. A null next tells the caller to hold the
// returned key: before the first, from the last onwards, or with a single key. Otherwise u is the
// fraction of the way to next: keys at 2 and 6 with t = 3 give 0.25.
const GL3D_TEXKEY* GL3D_TEXTRACK::Segment(float t, const GL3D_TEXKEY*& next, float& u) const
{
    next = nullptr;
    u = 0.0f;
    const GL3D_TEXKEY& last = m_keys[m_keyCount - 1];
    if (m_keyCount == 1 || t >= last.time)
        return &last;
    if (t < m_keys[0].time)
        return &m_keys[0];
    uint32_t k = m_keyCount - 1;
    while (k > 0 && m_keys[k].time > t)
        --k;
    const float span = m_keys[k + 1].time - m_keys[k].time;
    if (!(span > 0.0f)) // keys out of order, or t not a number: hold the key found
        return &m_keys[k];
    next = &m_keys[k + 1];
    u = (t - m_keys[k].time) / span;
    return &m_keys[k];
}

float GL3D_TEXTRACK::EvaluateFloat(float t) const
{
    if (m_keyCount == 0)
        return 0.0f;
    const GL3D_TEXKEY* next;
    float u;
    const GL3D_TEXKEY* key = Segment(t, next, u);
    if (!next)
        return key->value;
    return key->value + u * (next->value - key->value);
}

CVector3 GL3D_TEXTRACK::EvaluateVector(float t) const
{
    if (m_keyCount == 0)
        return CVector3{0.0f, 0.0f, 0.0f};
    const GL3D_TEXKEY* next;
    float u;
    const GL3D_TEXKEY* key = Segment(t, next, u);
    if (!next)
        return key->vector;
    const CVector3& a = key->vector;
    const CVector3& b = next->vector;
    return CVector3{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
}

float RepeatToScale(float count)
{
    // A repeat count of 4 gives the scale 0.25; zero would divide by zero and gives zero instead.
    return count != 0.0f ? 1.0f / count : 0.0f;
}

GL3D_TEXKEY ScanTexKey(GL3D_TEXTRACKKIND kind, const char* text)
{
    GL3D_TEXKEY key;
    float a = 0.0f, b = 0.0f;
    char separator;
    if (!text)
        return key;
    if (kind == GL3D_TEXTRACKKIND::Rotation)
    {
        std::sscanf(text, "%f %c %f", &key.time, &separator, &a);
        key.value = a * DEGREES_TO_RADIANS;
        return key;
    }
    // The %c takes whatever character separates the time from the values. Values missing from the
    // text stay 0.
    std::sscanf(text, "%f %c %f %f", &key.time, &separator, &a, &b);
    if (kind == GL3D_TEXTRACKKIND::Scale)
        key.vector = CVector3{RepeatToScale(a), RepeatToScale(b), 0.0f};
    else
        key.vector = CVector3{a, b, 0.0f};
    return key;
}

float WrapTrackTime(float t, float period)
{
    // Times before the period, negative ones included, pass unchanged, as does any time when the
    // period isn't positive. With period 3, 7.5 becomes 1.5 and 3 becomes 0.
    if (t < period || !(period > 0.0f))
        return t;
    return std::fmod(t, period);
}

uint32_t StepFrame(float& current, uint32_t frameCount, bool looped, float stepped, float speed)
{
    const float n = static_cast<float>(frameCount);
    current += stepped * speed;
    // With 8 frames a looped position of 9.5 wraps to 1.5 and -1 to 7. Without looping, a position
    // past the end stops on the last frame. frameCount must be at least 1.
    if (looped && (current >= n || current < 0.0f))
    {
        current = std::fmod(current, n);
        if (current < 0.0f)
            current += n;
    }
    else if (current >= n)
        current = n - 1.0f;
    // Also catches a tiny negative position that rounds up to n when n is added above.
    if (!(current >= 0.0f && current < n)) // before the start, or not a number
        current = 0.0f;
    const uint32_t frame = static_cast<uint32_t>(current);
    return frame < frameCount ? frame : frameCount - 1;
}
