// Where a writer scene's geometry stands: the box round every mesh vertex in world space, each mesh
// placed by its header matrix below the parents its keyframe nodes give it (the rest pose, before
// any animation).
#pragma once
#include "gl3d_writer/Model.h"

#include <optional>

namespace stage
{
struct Bounds
{
    gl3dw::Vec3 low, high;
};

// None when the scene has no vertex.
std::optional<Bounds> SceneBounds(const gl3dw::Scene& scene);
} // namespace stage
