// Helpers of the converter tests: convert an Assimp scene and load the result with the engine's
// reader and keyframer, and play the same animation as Assimp defines it (keys interpolated
// linearly and by the shorter arc, held at both ends) to compare against, mirrored in z into the
// engine's space.
#pragma once

#include "converter/Convert.h"
#include "GL3D/Camera.h"
#include "GL3D/KFNode.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "support/ScratchDir.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace convert_test
{

constexpr const char* MODELS = "/usr/share/assimp/models";

// A folder of this test process for files of one kind (made by the caller).
inline std::filesystem::path TempFolder(const std::string& purpose)
{
    return support::ScratchDirPath("converter_" + purpose, support::ScratchOwner::PROCESS);
}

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
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        if (node->name == name && node->kind == kind)
            return node;
    return nullptr;
}

inline std::string ParentName(const GL3D_SCENE& scene, const GL3D_KFNODE& node)
{
    for (const GL3D_KFNODE* parent : scene.KeyframeNodes())
        if (parent->id == node.parentId)
            return parent->name;
    return "<none>";
}

inline void ForEachNode(const aiNode& node, const std::function<void(const aiNode&)>& visit)
{
    visit(node);
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        ForEachNode(*node.mChildren[c], visit);
}

// Nodes whose name is theirs alone, so that they can be found in the converted scene by it.
inline std::vector<const aiNode*> NamedNodes(const aiScene& scene)
{
    std::map<std::string, int> uses;
    ForEachNode(*scene.mRootNode, [&](const aiNode& node) { ++uses[node.mName.C_Str()]; });
    std::vector<const aiNode*> nodes;
    ForEachNode(*scene.mRootNode,
                [&](const aiNode& node)
                {
                    if (node.mName.length && uses[node.mName.C_Str()] == 1)
                        nodes.push_back(&node);
                });
    return nodes;
}

// The scene's size, for tolerances that hold at any scale.
inline float Extent(const aiScene& scene)
{
    float extent = 1;
    ForEachNode(*scene.mRootNode,
                [&](const aiNode& node)
                {
                    const aiVector3D p = PlayedWorld(scene, node, 0) * aiVector3D();
                    extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                });
    return extent;
}

inline const aiNode* NodeNamed(const aiScene& scene, const aiString& name)
{
    return scene.mRootNode->FindNode(name);
}

// Ticks from before the first key to past the last, on and between key times.
inline std::vector<float> SampleTicks(const aiScene& scene)
{
    const double end = scene.mNumAnimations ? scene.mAnimations[0]->mDuration : 0;
    const float endTicks = float(end / SourceTicksPerSecond(scene) * converter::GL3D_TICKS_PER_SECOND);
    return {0.0f, endTicks * 0.13f, endTicks * 0.5f, endTicks * 0.77f, endTicks, endTicks * 1.5f + 10};
}

// Every node with a name of its own keeps its parent and its kind (mesh or dummy), and its
// transform follows Assimp's playback at times through and past the animation.
inline void ExpectNodesPlayAsInTheSource(Converted& converted)
{
    const aiScene& source = *converted.source;
    GL3D_SCENE& engine = converted.engine;
    const float tolerance = 2e-3f * Extent(source);
    const std::vector<const aiNode*> nodes = NamedNodes(source);
    ASSERT_FALSE(nodes.empty());

    for (const aiNode* node : nodes)
    {
        const std::string name = node->mName.C_Str();
        const GL3D_KFNODE* kf = KeyframeNode(engine, name, KFNODE_MESH);
        ASSERT_NE(kf, nullptr) << name;
        if (node->mParent && node->mParent->mName.length)
        {
            EXPECT_EQ(ParentName(engine, *kf), node->mParent->mName.C_Str()) << name;
        }
        EXPECT_EQ(static_cast<GL3D_MESH*>(kf->object)->dummy, node->mNumMeshes == 0) << name;
    }
    for (const float ticks : SampleTicks(source))
    {
        engine.Evaluate(ticks);
        const double time = ticks / converter::GL3D_TICKS_PER_SECOND * SourceTicksPerSecond(source);
        for (const aiNode* node : nodes)
        {
            const CMatrix4 expected = MirroredMatrix(PlayedWorld(source, *node, time));
            const CMatrix4& actual =
                *static_cast<GL3D_MESH*>(KeyframeNode(engine, node->mName.C_Str(), KFNODE_MESH)->object)
                     ->currentMatrix;
            for (int e : {0, 1, 2, 4, 5, 6, 8, 9, 10})
                ASSERT_NEAR(actual[e], expected[e], 2e-3f)
                    << node->mName.C_Str() << " element " << e << " at " << ticks;
            for (int e : {12, 13, 14})
                ASSERT_NEAR(actual[e], expected[e], tolerance)
                    << node->mName.C_Str() << " element " << e << " at " << ticks;
        }
    }
}

// Every camera's eye, target, field of view and up direction follow Assimp's playback.
inline void ExpectCamerasPlayAsInTheSource(Converted& converted)
{
    const aiScene& source = *converted.source;
    GL3D_SCENE& engine = converted.engine;
    const float tolerance = 2e-3f * Extent(source);
    for (const float ticks : SampleTicks(source))
    {
        engine.Evaluate(ticks);
        const double time = ticks / converter::GL3D_TICKS_PER_SECOND * SourceTicksPerSecond(source);
        for (unsigned c = 0; c < source.mNumCameras; ++c)
        {
            const aiCamera& expected = *source.mCameras[c];
            auto* camera = engine.FindCamera(expected.mName.C_Str());
            ASSERT_NE(camera, nullptr) << expected.mName.C_Str();
            const aiMatrix4x4 world = PlayedWorld(source, *NodeNamed(source, expected.mName), time);
            const CVector3 eye = Mirrored(world * expected.mPosition);
            const CVector3 target = Mirrored(world * (expected.mPosition + expected.mLookAt));
            EXPECT_LT(Distance(camera->position, eye), tolerance)
                << expected.mName.C_Str() << " at " << ticks;
            EXPECT_LT(Distance(camera->target, target), tolerance)
                << expected.mName.C_Str() << " at " << ticks;
            EXPECT_NEAR(camera->fov, expected.mHorizontalFOV, 1e-5f);

            // The view puts the viewing direction on +z and the camera's up on +y.
            camera->BuildView();
            aiVector3D up = aiMatrix3x3(world) * expected.mUp;
            const CVector3 upInView = camera->viewMatrix.TransformVector(Mirrored(up.Normalize()));
            EXPECT_NEAR(upInView.x, 0.0f, 2e-2f) << expected.mName.C_Str() << " at " << ticks;
            EXPECT_GT(upInView.y, 0.99f) << expected.mName.C_Str() << " at " << ticks;
            const CVector3 targetInView = camera->viewMatrix.TransformPoint(target);
            EXPECT_GT(targetInView.z, 0.0f);
            EXPECT_NEAR(targetInView.x, 0.0f, tolerance);
            EXPECT_NEAR(targetInView.y, 0.0f, tolerance);
        }
    }
}

} // namespace convert_test
