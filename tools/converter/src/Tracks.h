// Keyframe tracks for the GL3D keyframer from Assimp's keys. Assimp plays keys linearly (vectors)
// and by the shorter spherical arc (rotations); the tangents and control points written here make
// the engine's TCB evaluation retrace exactly that. Sampled values (a camera's roll) get smooth
// Catmull-Rom tangents instead.
#pragma once

#include "gl3d_writer/Model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace converter
{

template <typename Value> struct TimedValue
{
    int32_t time = 0; // GL3D ticks
    Value value;
};

// Keys must be in time order with distinct times.
gl3dw::Track LinearVectorTrack(const std::string& tag, const std::vector<TimedValue<gl3dw::Vec3>>& keys);
gl3dw::Track RotationTrack(const std::vector<TimedValue<gl3dw::Quat>>& keys);
gl3dw::Track SmoothFloatTrack(const std::string& tag, const std::vector<TimedValue<float>>& keys);

gl3dw::Track ConstantVectorTrack(const std::string& tag, gl3dw::Vec3 value);
gl3dw::Track ConstantFloatTrack(const std::string& tag, float value);

// Out-of-range types of a track: repeat the keyed range, or hold the end values.
void SetLooping(gl3dw::Track& track, bool looping);

} // namespace converter
