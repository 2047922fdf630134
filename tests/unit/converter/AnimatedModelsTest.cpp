// The animated test models that Assimp ships (3DS, ASE and Collada, with cameras, rolls, rotating
// and nested objects), converted and played by the engine: every named node's mesh or dummy keeps
// its parent, and its transform, and every camera's eye, target, view direction, up direction and
// field of view, agree with Assimp's own playback at times through and past the animation.
#include "ConvertSupport.h"

#include "GL3D/Light.h"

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

} // namespace

TEST_P(AnimatedModelsTest, NodesKeepTheirParentsAndPlayAsInTheSource)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam().file);
    ASSERT_TRUE(converted->loaded);
    ExpectNodesPlayAsInTheSource(*converted);
}

TEST_P(AnimatedModelsTest, CamerasLookAndRollAsInTheSource)
{
    const auto converted = ConvertAndLoad(std::string(MODELS) + "/" + GetParam().file);
    ASSERT_TRUE(converted->loaded);
    ASSERT_EQ(converted->source->mNumCameras, GetParam().cameras);
    ExpectCamerasPlayAsInTheSource(*converted);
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
        auto* light = converted->engine.FindLight(expected.mName.C_Str());
        ASSERT_NE(light, nullptr) << expected.mName.C_Str();
        if (expected.mType == aiLightSource_DIRECTIONAL)
            continue;
        const aiMatrix4x4 world = PlayedWorld(source, *NodeNamed(source, expected.mName), 0);
        EXPECT_LT(Distance(light->position, Mirrored(world * expected.mPosition)), 1e-3f * Extent(source));
        EXPECT_EQ(light->type, expected.mType == aiLightSource_SPOT ? GL3D_LIGHT_SPOT : GL3D_LIGHT_OMNI);
        // Assimp's 1/(c + l·d + q·d²) is the engine's, with the constant term as 1/multiplier.
        EXPECT_NEAR(light->linearAttenuation, expected.mAttenuationLinear, 1e-6f);
        EXPECT_NEAR(light->quadraticAttenuation, expected.mAttenuationQuadratic, 1e-6f);
        EXPECT_NEAR(1.0f / light->multiplier, expected.mAttenuationConstant, 1e-6f);
        if (expected.mType == aiLightSource_SPOT)
        {
            EXPECT_NEAR(light->falloff, std::min(180.0, expected.mAngleOuterCone * 180 / M_PI), 1e-3);
            EXPECT_NEAR(light->hotspot, expected.mAngleInnerCone * 180 / M_PI, 1e-3);
        }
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
