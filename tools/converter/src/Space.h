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

// Rows of the engine's matrix for F·M·F: the mirrored images of the axes, then the translation.
inline gl3dw::Matrix43 MirroredRows(const aiMatrix4x4& m)
{
    const float sign[3] = {1, 1, -1};
    gl3dw::Matrix43 out;
    for (int axis = 0; axis < 3; ++axis)
        for (int j = 0; j < 3; ++j)
            out.m[axis * 3 + j] = m[j][axis] * sign[j] * sign[axis];
    for (int j = 0; j < 3; ++j)
        out.m[9 + j] = m[j][3] * sign[j];
    return out;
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
