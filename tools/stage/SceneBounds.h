// Where a writer scene's geometry stands: the box round every mesh vertex in world space, each mesh
// placed by its header matrix below the parents its keyframe nodes give it (the rest pose, before
// any animation), and the triangles themselves there, for what stands between a camera and a point.
#pragma once
#include "gl3d_writer/Model.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace stage
{
struct Bounds
{
    gl3dw::Vec3 low, high;
};

using MeshFilter = std::function<bool(const gl3dw::Mesh& mesh)>;

// None when the scene (or the meshes the filter takes) has no vertex.
std::optional<Bounds> SceneBounds(const gl3dw::Scene& scene, const MeshFilter& take = {});

// The mesh's placement in world space (its header matrix below its parents').
gl3dw::Matrix43 WorldMatrix(const gl3dw::Scene& scene, const gl3dw::Mesh& mesh);
gl3dw::Vec3 Transform(const gl3dw::Matrix43& m, const gl3dw::Vec3& p);

using Triangle = std::array<gl3dw::Vec3, 3>;
std::vector<Triangle> WorldTriangles(const gl3dw::Scene& scene, const MeshFilter& take = {});

// True when the segment from `from` to `to` passes through the triangle (its end points excepted).
bool SegmentHits(const gl3dw::Vec3& from, const gl3dw::Vec3& to, const Triangle& triangle);
} // namespace stage
