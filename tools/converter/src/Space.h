// From Assimp's right-handed space to the engine's left-handed one: a mirror in z. Points and
// directions flip z; a rotation keeps its angle about the mirrored axis, which flips x and y of its
// quaternion. Faces keep their corner order (the engine's normal rule already follows the mirror).
#pragma once

#include "gl3d_writer/Model.h"

#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/vector3.h>

namespace converter
{

inline gl3dw::Vec3 Mirror(const aiVector3D& v)
{
    return {v.x, v.y, -v.z};
}

inline gl3dw::Quat Mirror(const aiQuaternion& q)
{
    return {-q.x, -q.y, q.z, q.w};
}

// A node transform split as Assimp plays it: scale, then rotation, then translation.
struct Pose
{
    aiVector3D position;
    aiQuaternion rotation;
    aiVector3D scale{1, 1, 1};
};

inline Pose Decompose(const aiMatrix4x4& m)
{
    Pose pose;
    m.Decompose(pose.scale, pose.rotation, pose.position);
    return pose;
}

inline aiMatrix4x4 Compose(const Pose& pose)
{
    return aiMatrix4x4(pose.scale, pose.rotation, pose.position);
}

} // namespace converter
