// The animated test models that Assimp ships (3DS, ASE and Collada, with cameras, rolls, rotating
// and nested objects), converted and played by the engine: every named node's mesh or dummy keeps
// its parent, and its transform, and every camera's eye, target, view direction, up direction and
// field of view, agree with Assimp's own playback at times through and past the animation.
#include "ConvertSupport.h"

#include "GL3D/Camera.h"
#include "GL3D/Light.h"

#include <functional>
#include <map>

using namespace convert_test;

namespace
{
struct Model
{
    const char* file;
    size_t cameras; // how many the file has, so that a lost one shows
    size_t lights;
};

const Model MODELS_TABLE[] = {
    {"3DS/CameraRollAnim.3ds", 1, 0},
    {"3DS/CameraRollAnimWithChildObject.3ds", 1, 0},
    {"3DS/RotatingCube.3DS", 0, 0},
    {"3DS/TargetCameraAnim.3ds", 1, 0},
    {"ASE/CameraRollAnim.ase", 1, 0},
    {"ASE/CameraRollAnimWithChildObject.ase", 1, 0},
    {"ASE/RotatingCube.ASE", 0, 0},
    {"ASE/TargetCameraAnim.ase", 1, 0},
    {"ASE/anim.ASE", 0, 0},
    {"Collada/anims_with_full_rotations_between_keys.DAE", 0, 0},
    {"Collada/box_nested_animation.dae", 0, 0},
    {"Collada/cameras.dae", 3, 0},
    {"Collada/lights.dae", 0, 5},
};

void PrintTo(const Model& model, std::ostream* out)
{
    *out << model.file;
}

class AnimatedModelsTest : public ::testing::TestWithParam<Model>
{
};

void ForEachNode(const aiNode& node, const std::function<void(const aiNode&)>& visit)
{
    visit(node);
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        ForEachNode(*node.mChildren[c], visit);
}

// Nodes whose name is theirs alone, so that they can be found in the converted scene by it.
std::vector<const aiNode*> NamedNodes(const aiScene& scene)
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
float Extent(const aiScene& scene)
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

const aiNode* NodeNamed(const aiScene& scene, const aiString& name)
{
    return scene.mRootNode->FindNode(name);
}

// Ticks from before the first key to past the last, on and between key times.
std::vector<float> SampleTicks(const aiScene& scene)
{
    const double end = scene.mNumAnimations ? scene.mAnimations[0]->mDuration : 0;
    const float endTicks = float(end / SourceTicksPerSecond(scene) * converter::GL3D_TICKS_PER_SECOND);
    return {0.0f, endTicks * 0.13f, endTicks * 0.5f, endTicks * 0.77f, endTicks, endTicks * 1.5f + 10};
}
} // namespace

TEST_P(AnimatedModelsTest, NodesKeepTheirParentsAndPlayAsInTheSource)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam().file);
    ASSERT_TRUE(converted->loaded);
    const aiScene& source = *converted->source;
    GL3D_SCENE& engine = converted->engine;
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

TEST_P(AnimatedModelsTest, CamerasLookAndRollAsInTheSource)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam().file);
    ASSERT_TRUE(converted->loaded);
    const aiScene& source = *converted->source;
    GL3D_SCENE& engine = converted->engine;
    ASSERT_EQ(source.mNumCameras, GetParam().cameras);
    const float tolerance = 2e-3f * Extent(source);
    for (const float ticks : SampleTicks(source))
    {
        engine.Evaluate(ticks);
        const double time = ticks / converter::GL3D_TICKS_PER_SECOND * SourceTicksPerSecond(source);
        for (unsigned c = 0; c < source.mNumCameras; ++c)
        {
            const aiCamera& expected = *source.mCameras[c];
            auto* camera =
                static_cast<GL3D_CAMERA*>(engine.FindObject(expected.mName.C_Str(), GL3DTYPE_CAMERA));
            ASSERT_NE(camera, nullptr) << expected.mName.C_Str();
            const aiMatrix4x4 world = PlayedWorld(source, *NodeNamed(source, expected.mName), time);
            const CVector3 eye = Mirrored(world * expected.mPosition);
            const CVector3 target = Mirrored(world * (expected.mPosition + expected.mLookAt));
            EXPECT_LT(Distance(camera->position, eye), tolerance)
                << expected.mName.C_Str() << " at " << ticks;
            EXPECT_LT(Distance(camera->target, target), tolerance)
                << expected.mName.C_Str() << " at " << ticks;
            EXPECT_NEAR(camera->fov, 2 * expected.mHorizontalFOV, 1e-5f);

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

TEST_P(AnimatedModelsTest, LightsSitWhereTheSourcePutsThem)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam().file);
    ASSERT_TRUE(converted->loaded);
    const aiScene& source = *converted->source;
    ASSERT_EQ(source.mNumLights, GetParam().lights);
    converted->engine.Evaluate(0);
    for (unsigned l = 0; l < source.mNumLights; ++l)
    {
        const aiLight& expected = *source.mLights[l];
        if (expected.mType == aiLightSource_AMBIENT)
        {
            const float* ambient = converted->engine.ambient;
            EXPECT_EQ(CVector3(ambient[0], ambient[1], ambient[2]),
                      CVector3(expected.mColorAmbient.r, expected.mColorAmbient.g, expected.mColorAmbient.b));
            continue;
        }
        auto* light =
            static_cast<GL3D_LIGHT*>(converted->engine.FindObject(expected.mName.C_Str(), GL3DTYPE_LIGHT));
        ASSERT_NE(light, nullptr) << expected.mName.C_Str();
        if (expected.mType == aiLightSource_DIRECTIONAL)
            continue;
        const aiMatrix4x4 world = PlayedWorld(source, *NodeNamed(source, expected.mName), 0);
        EXPECT_LT(Distance(light->position, Mirrored(world * expected.mPosition)), 1e-3f * Extent(source));
        EXPECT_EQ(light->type, expected.mType == aiLightSource_SPOT ? GL3D_LIGHT_SPOT : GL3D_LIGHT_OMNI);
    }
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, AnimatedModelsTest, ::testing::ValuesIn(MODELS_TABLE),
                         [](const ::testing::TestParamInfo<Model>& info)
                         {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
