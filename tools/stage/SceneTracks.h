// Keyframe tracks for stage scenes, in the writer's model. Every track here loops: its keys are
// spread evenly over `ticks`, the last key repeats the first, and the tracks cycle after the end,
// with tangents chosen so that the motion is smooth through every key, the loop point included.
#pragma once
#include "gl3d_writer/Model.h"

#include <string>
#include <vector>

namespace stage
{
// A smooth closed path through the given points ("POST", "SCLT" or "COLT").
gl3dw::Track LoopedVectorTrack(const std::string& tag, const std::vector<gl3dw::Vec3>& points, int ticks);
// A smooth closed curve through the given values ("VIST", "FOVT", "ROLT").
gl3dw::Track LoopedFloatTrack(const std::string& tag, const std::vector<float>& values, int ticks);
// `turns` whole turns about `axis` (a unit vector) at an even speed ("ROTT").
gl3dw::Track SpinTrack(gl3dw::Vec3 axis, int turns, int ticks);
// A single key: the value holds for ever.
gl3dw::Track ConstantVectorTrack(const std::string& tag, gl3dw::Vec3 value);
} // namespace stage
