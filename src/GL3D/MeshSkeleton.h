// The skeleton of a skinned mesh: bones with their bind matrices, their place in the bone hierarchy
// and their linear position and rotation keys, evaluated into each bone's animated matrix. The mesh
// owns its skeleton; skinning itself (the weighted blend of the bones) is the mesh's UpdateSkin.
#pragma once
#include "OpenGL/Matrix4.h"
#include "OpenGL/Quaternion.h"
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

struct GL3D_BONEPOSKEY
{
    uint32_t time = 0; // ticks
    CVector3 value;
};

struct GL3D_BONEROTKEY
{
    uint32_t time = 0;
    CQuaternion value = CQuaternion::Identity();
};

// The bones' rotation blend: along the shorter arc from p to q, linear where the two nearly meet.
CQuaternion ShortestArcSlerp(const CQuaternion& p, CQuaternion q, float u);

struct GL3D_BONE
{
    // Animated matrix at a tick: the rotation key blend as a transposed rotation matrix with the
    // position key blend as its translation. Before the first key a bone holds its first key.
    void Evaluate(uint32_t ticks);
    CVector3 PositionAt(uint32_t ticks) const;
    CQuaternion RotationAt(uint32_t ticks) const;

    uint32_t childCount = 0;
    GL3D_BONE* parent = nullptr; // none for a root
    std::vector<GL3D_BONE*> children;
    CMatrix4 bindMatrix = CMatrix4::Identity();
    CMatrix4 animatedMatrix = CMatrix4::Identity();
    std::vector<GL3D_BONEPOSKEY> positionKeys;
    std::vector<GL3D_BONEROTKEY> rotationKeys;
};

struct GL3D_SKELETON
{
    // Evaluates every bone at the tick, mapped by the skeleton's own out-of-range types (which no file
    // sets, so the tick passes through) and truncated; a negative tick counts as 0.
    void Update(float ticks);

    std::vector<std::unique_ptr<GL3D_BONE>> bones;
    std::vector<GL3D_BONE*> roots;
    uint8_t ortBefore = 0;
    uint8_t ortAfter = 0;
    uint32_t firstTime = 0;
    uint32_t lastTime = 0;
};
