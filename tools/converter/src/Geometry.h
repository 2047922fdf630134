// The GL3D meshes of one Assimp node: every Assimp mesh of the node joins one GL3D mesh as its own
// material group, and a node holding more than 65,535 vertices is split into several meshes
// (the first keeps the node's name, the others are named NAME.2, NAME.3 ...). Positions and
// normals are mirrored into the engine's space; the first texture coordinate set and the first
// vertex colour set are kept.
#pragma once

#include "Notes.h"

#include "gl3d_writer/Model.h"

#include <assimp/scene.h>

#include <string>
#include <vector>

namespace converter
{

constexpr size_t MAX_MESH_VERTICES = 65535;

// Where a vertex of a GL3D mesh came from: which of the node's Assimp meshes, and which vertex.
struct SourceVertex
{
    const aiMesh* mesh = nullptr;
    uint32_t vertex = 0;
};

struct MeshPart
{
    gl3dw::Mesh mesh;
    std::vector<SourceVertex> sources; // one per vertex
};

std::vector<MeshPart> BuildNodeMeshes(const aiScene& scene, const aiNode& node, const std::string& name,
                                      Notes& notes);

} // namespace converter
