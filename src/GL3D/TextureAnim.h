// Texture animation of render passes: the small key tracks that scroll, scale and rotate texture
// coordinates over time, the scanning of their key lines, and the flip-book frame step.
// Relies on CVector3; the tracks' keys are written in increasing time and never sorted.
#pragma once
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <memory>

struct GL3D_TEXKEY
{
    float time = 0.0f; // in animation frames
    CVector3 vector{0.0f, 0.0f, 0.0f};
    float value = 0.0f;
};

class GL3D_TEXTRACK
{
public:
    // Drops the previous keys and makes n zeroed ones.
    void SetKeyCount(uint32_t n);
    void SetKey(uint32_t i, const GL3D_TEXKEY& key); // an index past the keys is ignored
    uint32_t KeyCount() const { return m_keyCount; }
    const GL3D_TEXKEY* Keys() const { return m_keys.get(); }

    // Linear between the keys around t, held at the first and last key outside them; 0 without keys.
    float EvaluateFloat(float t) const;
    CVector3 EvaluateVector(float t) const;

private:
    // The keys K and N around t and the fraction between them; N is null when K's value holds.
    const GL3D_TEXKEY* Segment(float t, const GL3D_TEXKEY*& next, float& u) const;

    std::unique_ptr<GL3D_TEXKEY[]> m_keys;
    uint32_t m_keyCount = 0;
};

// The three kinds of track key line: "time sep u v", "time sep s t" and "time sep degrees", where sep
// is one non-blank character. Scale values are repeat counts and are stored as reciprocals (0 stays 0);
// rotation angles are stored in radians. Numbers that are missing read as 0.
enum class GL3D_TEXTRACKKIND
{
    Scroll,
    Scale,
    Rotation,
};
GL3D_TEXKEY ScanTexKey(GL3D_TEXTRACKKIND kind, const char* text);

// The reciprocal of a texture repeat count; a count of 0 gives 0 instead of infinity.
float RepeatToScale(float count);

// The time at which a track of the given period is evaluated: t itself below the period, otherwise
// wrapped. A period of 0 (every key at time 0) holds the track constant instead of dividing by zero.
float WrapTrackTime(float t, float period);

// Advances a flip-book of frameCount frames: current += stepped * speed, then past the end either
// wrapped (looped) or held on the last frame. Returns the frame to show, always below frameCount;
// a position before the start (a negative speed or start frame) wraps when looped and clamps to 0
// otherwise. frameCount must not be 0.
uint32_t StepFrame(float& current, uint32_t frameCount, bool looped, float stepped, float speed);
