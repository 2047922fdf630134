// Keyframe tracks of a GL3D scene: tension-continuity-bias keys whose tangents the exporter stored with
// each key, 3ds-style ease in and out, out-of-range mapping of times before and after the keyed range,
// and rotation keys that may spin several turns. Times are ticks. Evaluation walks the key list from the
// head every time and allocates nothing.
#pragma once

#include "OpenGL/Quaternion.h"
#include "OpenGL/Vector3.h"

#include <cstdint>

// What a track slot holds; the key layout in the file depends on it, the key record does not.
enum GL3D_TRACKKIND : uint32_t
{
    TRACK_FLOAT = 0,
    TRACK_VECTOR = 1,
    TRACK_ROTATION = 2,
};

// Out-of-range types: 0, 1 and 5 or more keep the time as it is.
enum : uint8_t
{
    ORT_CONSTANT = 0,
    ORT_CYCLE = 2,
    ORT_LOOP = 3,
    ORT_PINGPONG = 4,
};

struct GL3D_KFKEY
{
    int32_t time = 0;
    float easeTo = 0.0f;
    float easeFrom = 0.0f;
    float floatValue = 0.0f;
    CVector3 vectorValue;
    CQuaternion rotationValue;
    CVector3 vectorIn;
    CVector3 vectorOut;
    float floatIn = 0.0f;
    float floatOut = 0.0f;
    CQuaternion rotationOut;
    CQuaternion rotationIn;
    float angle = 0.0f; // radians turned since the previous key, may exceed a full turn
    CVector3 axis;
    GL3D_KFKEY* next = nullptr;
    GL3D_KFKEY* previous = nullptr;
};

// Maps t into [first, last] by the out-of-range types. A track whose keys all share one time (or run
// backwards) has no range to repeat, so it is treated as constant rather than divided by zero.
float MapTrackTime(float t, uint32_t firstTime, uint32_t lastTime, uint8_t ortBefore, uint8_t ortAfter);

// The 3ds ease curve over a segment: a is the start key's easeFrom, b its easeTo.
float Ease(float u, float a, float b);

class GL3D_KFTRACK
{
public:
    GL3D_KFTRACK() = default;
    GL3D_KFTRACK(const GL3D_KFTRACK&) = delete;
    GL3D_KFTRACK& operator=(const GL3D_KFTRACK&) = delete;
    ~GL3D_KFTRACK();

    // Takes ownership and appends after the current last key. The key count is the reader's to set.
    void AddKey(GL3D_KFKEY* key);
    // First and last time from the head and tail keys (0 and 0 without keys).
    void Finish();

    float MapTime(float t) const;
    float EvaluateFloat(float t) const;
    // A negative time gives (0, 0, 0) and the identity even on a keyed track; the float track has no
    // such rule.
    CVector3 EvaluateVector(float t) const;
    CQuaternion EvaluateRotation(float t) const;

    GL3D_KFKEY* firstKey = nullptr;
    uint32_t keyCount = 0;
    uint32_t firstTime = 0;
    uint32_t lastTime = 0;
    uint8_t ortBefore = 0;
    uint8_t ortAfter = 0;

private:
    // Where the next key goes: a file's track may hold 65,535 keys.
    GL3D_KFKEY* m_lastKey = nullptr;

    struct Segment
    {
        const GL3D_KFKEY* from;
        const GL3D_KFKEY* to; // null when the time lies at or past the last key
        float eased;
    };
    Segment FindSegment(float t) const;
    // Hermite blend of one value kind over the segment at t (the last key's value past the end).
    template <typename T> T Blend(float t, T GL3D_KFKEY::*value, T GL3D_KFKEY::*in, T GL3D_KFKEY::*out) const;
};
