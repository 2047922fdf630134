#include "SceneTracks.h"

#include <cmath>

namespace stage
{
namespace
{
constexpr uint8_t CYCLE = 2;
constexpr float PI = 3.14159265f;

gl3dw::Track Looping(const std::string& tag)
{
    gl3dw::Track track;
    track.tag = tag;
    track.ortBefore = CYCLE;
    track.ortAfter = CYCLE;
    return track;
}

gl3dw::Vec3 Sub(gl3dw::Vec3 a, gl3dw::Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
gl3dw::Vec3 Half(gl3dw::Vec3 a)
{
    return {a.x * 0.5f, a.y * 0.5f, a.z * 0.5f};
}
float Sub(float a, float b)
{
    return a - b;
}
float Half(float a)
{
    return a * 0.5f;
}

int KeyTime(size_t k, size_t segments, int ticks)
{
    return static_cast<int>(ticks * static_cast<double>(k) / segments);
}

// Keys through the values of a closed loop, evenly spaced, with Catmull-Rom tangents; `set` stores
// a value and its tangent into a key.
template <typename Value, typename Set>
gl3dw::Track Looped(const std::string& tag, const std::vector<Value>& values, int ticks, Set set)
{
    gl3dw::Track track = Looping(tag);
    const size_t n = values.size();
    for (size_t k = 0; k <= n; ++k)
    {
        gl3dw::Key key;
        key.time = KeyTime(k, n, ticks);
        set(key, values[k % n], Half(Sub(values[(k + 1) % n], values[(k + n - 1) % n])));
        track.keys.push_back(key);
    }
    return track;
}
} // namespace

gl3dw::Track LoopedVectorTrack(const std::string& tag, const std::vector<gl3dw::Vec3>& points, int ticks)
{
    return Looped(tag, points, ticks,
                  [](gl3dw::Key& key, gl3dw::Vec3 value, gl3dw::Vec3 tangent)
                  {
                      key.vector = value;
                      key.vectorIn = key.vectorOut = tangent;
                  });
}

gl3dw::Track LoopedFloatTrack(const std::string& tag, const std::vector<float>& values, int ticks)
{
    return Looped(tag, values, ticks,
                  [](gl3dw::Key& key, float value, float tangent)
                  {
                      key.value = value;
                      key.valueIn = key.valueOut = tangent;
                  });
}

gl3dw::Track SpinTrack(gl3dw::Vec3 axis, int turns, int ticks)
{
    // Quarter turns: under a full turn apart, so each segment is a plain interpolation between its
    // keys; with the control points equal to the key values it turns at an even speed.
    gl3dw::Track track = Looping("ROTT");
    const size_t segments = static_cast<size_t>(turns) * 4;
    for (size_t k = 0; k <= segments; ++k)
    {
        const float half = 0.5f * PI * 0.5f * static_cast<float>(k);
        const gl3dw::Quat q{axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                            std::cos(half)};
        gl3dw::Key key;
        key.time = KeyTime(k, segments, ticks);
        key.angle = k == 0 ? 0.0f : 0.5f * PI;
        key.axis = axis;
        key.rotation = q;
        key.rotationIn = q;
        key.rotationOut = q;
        track.keys.push_back(key);
    }
    return track;
}

gl3dw::Track ConstantVectorTrack(const std::string& tag, gl3dw::Vec3 value)
{
    gl3dw::Track track;
    track.tag = tag;
    gl3dw::Key key;
    key.vector = value;
    track.keys.push_back(key);
    return track;
}
} // namespace stage
