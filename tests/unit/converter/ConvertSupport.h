// Helpers of the converter tests: convert an Assimp scene and load the result with the engine's
// reader and keyframer, and play the same animation as Assimp defines it (keys interpolated
// linearly and by the shorter arc, held at both ends) to compare against, mirrored in z into the
// engine's space.
#pragma once

#include "converter/Convert.h"
#include "GL3D/KFNode.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace convert_test
{

constexpr const char* MODELS = "/usr/share/assimp/models";

struct Converted
{
    Assimp::Importer importer;
    const aiScene* source = nullptr;
    converter::ConvertResult result;
    GL3D_SCENE engine;
    bool loaded = false;
};

// Imports the file, converts it and loads the converted scene in the engine.
inline std::unique_ptr<Converted> ConvertAndLoad(const std::string& path, const std::string& texturesDir = {})
{
    auto out = std::make_unique<Converted>();
    std::string error;
    out->source = converter::ImportScene(out->importer, path, error);
    EXPECT_NE(out->source, nullptr) << path << ": " << error;
    if (!out->source)
        return out;
    out->result = converter::ConvertScene(*out->source, std::filesystem::path(path).parent_path().string(),
                                          converter::ConvertOptions{texturesDir});
    EXPECT_TRUE(out->result.ok) << out->result.error;
    out->loaded = fixture::Load(out->engine, out->result.scene) == 1;
    EXPECT_TRUE(out->loaded);
    return out;
}

inline double SourceTicksPerSecond(const aiScene& scene)
{
    return scene.mNumAnimations ? converter::TicksPerSecond(*scene.mAnimations[0])
                                : converter::DEFAULT_TICKS_PER_SECOND;
}

inline const aiNodeAnim* ChannelOf(const aiScene& scene, const aiNode& node)
{
    if (!scene.mNumAnimations)
        return nullptr;
    const aiAnimation& animation = *scene.mAnimations[0];
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
        if (animation.mChannels[c]->mNodeName == node.mName)
            return animation.mChannels[c];
    return nullptr;
}

template <typename KeyT> double Fraction(const KeyT* keys, unsigned count, double t, unsigned& k)
{
    k = 0;
    if (t <= keys[0].mTime)
        return 0;
    while (k + 1 < count && t >= keys[k + 1].mTime)
        ++k;
    if (k + 1 == count)
        return 0;
    return (t - keys[k].mTime) / (keys[k + 1].mTime - keys[k].mTime);
}

inline aiMatrix4x4 PlayedLocal(const aiScene& scene, const aiNode& node, double t)
{
    const aiNodeAnim* channel = ChannelOf(scene, node);
    if (!channel)
        return node.mTransformation;
    aiVector3D scale, position;
    aiQuaternion rotation;
    node.mTransformation.Decompose(scale, rotation, position);
    unsigned k;
    if (channel->mNumPositionKeys)
    {
        const double u = Fraction(channel->mPositionKeys, channel->mNumPositionKeys, t, k);
        position = channel->mPositionKeys[k].mValue;
        if (u > 0)
            position += (channel->mPositionKeys[k + 1].mValue - position) * float(u);
    }
    if (channel->mNumScalingKeys)
    {
        const double u = Fraction(channel->mScalingKeys, channel->mNumScalingKeys, t, k);
        scale = channel->mScalingKeys[k].mValue;
        if (u > 0)
            scale += (channel->mScalingKeys[k + 1].mValue - scale) * float(u);
    }
    if (channel->mNumRotationKeys)
    {
        const double u = Fraction(channel->mRotationKeys, channel->mNumRotationKeys, t, k);
        rotation = channel->mRotationKeys[k].mValue;
        if (u > 0)
            aiQuaternion::Interpolate(rotation, channel->mRotationKeys[k].mValue,
                                      channel->mRotationKeys[k + 1].mValue, float(u));
    }
    return aiMatrix4x4(scale, rotation.Normalize(), position);
}

inline aiMatrix4x4 PlayedWorld(const aiScene& scene, const aiNode& node, double t)
{
    const aiMatrix4x4 local = PlayedLocal(scene, node, t);
    return node.mParent ? PlayedWorld(scene, *node.mParent, t) * local : local;
}

inline CVector3 Mirrored(const aiVector3D& v)
{
    return CVector3(v.x, v.y, -v.z);
}

// The engine matrix (rows: images of the axes, then the translation) of the mirror F·M·F of an
// Assimp matrix: its z axis goes where the mirror of M's image of -z points.
inline CMatrix4 MirroredMatrix(const aiMatrix4x4& m)
{
    CMatrix4 out = CMatrix4::Identity();
    const aiVector3D origin = m * aiVector3D(0, 0, 0);
    const aiVector3D axes[3] = {m * aiVector3D(1, 0, 0) - origin, m * aiVector3D(0, 1, 0) - origin,
                                m * aiVector3D(0, 0, -1) - origin};
    for (int axis = 0; axis < 3; ++axis)
    {
        const CVector3 image = Mirrored(axes[axis]);
        out[axis * 4 + 0] = image.x;
        out[axis * 4 + 1] = image.y;
        out[axis * 4 + 2] = image.z;
    }
    const CVector3 t = Mirrored(origin);
    out[12] = t.x;
    out[13] = t.y;
    out[14] = t.z;
    return out;
}

inline float Distance(const CVector3& a, const CVector3& b)
{
    const CVector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

inline const GL3D_KFNODE* KeyframeNode(const GL3D_SCENE& scene, const std::string& name, uint32_t kind)
{
    for (const GL3D_KFNODE* node = scene.firstNode; node; node = node->next)
        if (node->name == name && node->kind == kind)
            return node;
    return nullptr;
}

inline std::string ParentName(const GL3D_SCENE& scene, const GL3D_KFNODE& node)
{
    for (const GL3D_KFNODE* parent = scene.firstNode; parent; parent = parent->next)
        if (parent->id == node.parentId)
            return parent->name;
    return "<none>";
}

} // namespace convert_test
