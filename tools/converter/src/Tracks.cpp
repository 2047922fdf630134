#include "Tracks.h"

#include <algorithm>
#include <cmath>

namespace converter
{
namespace
{
constexpr uint8_t ORT_CONSTANT = 0;
constexpr uint8_t ORT_CYCLE = 2;

gl3dw::Vec3 Sub(gl3dw::Vec3 a, gl3dw::Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const gl3dw::Quat& a, const gl3dw::Quat& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

gl3dw::Quat Negated(const gl3dw::Quat& q)
{
    return {-q.x, -q.y, -q.z, -q.w};
}

// The turn from `from` to `to`: conj(from)·to as angle and axis.
void RelativeTurn(const gl3dw::Quat& from, const gl3dw::Quat& to, float& angle, gl3dw::Vec3& axis)
{
    const float w = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
    const float x = from.w * to.x - from.x * to.w - from.y * to.z + from.z * to.y;
    const float y = from.w * to.y + from.x * to.z - from.y * to.w - from.z * to.x;
    const float z = from.w * to.z - from.x * to.y + from.y * to.x - from.z * to.w;
    angle = 2.0f * std::acos(std::clamp(w, -1.0f, 1.0f));
    const float length = std::sqrt(x * x + y * y + z * z);
    axis = length > 1e-9f ? gl3dw::Vec3{x / length, y / length, z / length} : gl3dw::Vec3{0, 0, 1};
}

gl3dw::Track Named(const std::string& tag)
{
    gl3dw::Track track;
    track.tag = tag;
    return track;
}
} // namespace

gl3dw::Track LinearVectorTrack(const std::string& tag, const std::vector<TimedValue<gl3dw::Vec3>>& keys)
{
    // A Hermite segment whose two tangents both equal its chord is a straight, even line.
    gl3dw::Track track = Named(tag);
    for (size_t k = 0; k < keys.size(); ++k)
    {
        gl3dw::Key key;
        key.time = keys[k].time;
        key.vector = keys[k].value;
        if (k > 0)
            key.vectorIn = Sub(keys[k].value, keys[k - 1].value);
        if (k + 1 < keys.size())
            key.vectorOut = Sub(keys[k + 1].value, keys[k].value);
        track.keys.push_back(key);
    }
    return track;
}

gl3dw::Track RotationTrack(const std::vector<TimedValue<gl3dw::Quat>>& keys)
{
    // With both control points equal to the key values the engine's squad is a plain slerp; it never
    // flips a sign itself, so each key is put on the side of its predecessor (the shorter arc).
    gl3dw::Track track = Named("ROTT");
    gl3dw::Quat previous;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        gl3dw::Quat q = keys[k].value;
        gl3dw::Key key;
        key.time = keys[k].time;
        if (k > 0)
        {
            if (Dot(previous, q) < 0)
                q = Negated(q);
            RelativeTurn(previous, q, key.angle, key.axis);
        }
        key.rotation = key.rotationIn = key.rotationOut = q;
        track.keys.push_back(key);
        previous = q;
    }
    return track;
}

gl3dw::Track SmoothFloatTrack(const std::string& tag, const std::vector<TimedValue<float>>& keys)
{
    // Catmull-Rom slopes per tick, scaled to each segment's length; the end keys take their one chord.
    gl3dw::Track track = Named(tag);
    const size_t n = keys.size();
    for (size_t k = 0; k < n; ++k)
    {
        const size_t before = k > 0 ? k - 1 : k;
        const size_t after = k + 1 < n ? k + 1 : k;
        const double span = double(keys[after].time) - double(keys[before].time);
        const double slope = span > 0 ? (keys[after].value - keys[before].value) / span : 0.0;
        gl3dw::Key key;
        key.time = keys[k].time;
        key.value = keys[k].value;
        if (k > 0)
            key.valueIn = float(slope * (double(keys[k].time) - keys[k - 1].time));
        if (k + 1 < n)
            key.valueOut = float(slope * (double(keys[k + 1].time) - keys[k].time));
        track.keys.push_back(key);
    }
    return track;
}

gl3dw::Track ConstantVectorTrack(const std::string& tag, gl3dw::Vec3 value)
{
    return LinearVectorTrack(tag, {{0, value}});
}

gl3dw::Track ConstantFloatTrack(const std::string& tag, float value)
{
    return SmoothFloatTrack(tag, {{0, value}});
}

void SetLooping(gl3dw::Track& track, bool looping)
{
    track.ortBefore = track.ortAfter = looping ? ORT_CYCLE : ORT_CONSTANT;
}

} // namespace converter
