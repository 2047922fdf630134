// Bones and weights of a skinned GL3D mesh. The engine gives each bone its own position and
// rotation keys, blends the bone-space vertex positions the file stores by those bones alone, and
// draws the result in world space; so every bone's keys are its world transform, sampled frame by
// frame as Assimp plays the node tree, and the stored positions are the vertices in the space of
// each bone at rest (Assimp's offset matrices).
#pragma once

#include "Geometry.h"
#include "NodeAnimation.h"
#include "Notes.h"

#include <assimp/scene.h>

namespace converter
{

bool HasBones(const aiScene& scene, const aiNode& node);

// `rest` is the pose the mesh's own node keeps (its rotation turns the normals before the bones).
void AddSkin(MeshPart& part, const aiScene& scene, const NodeAnimation& animation, const Pose& rest,
             Notes& notes);

} // namespace converter
