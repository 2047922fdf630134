/*
 * Builds small scenes with the gl3dw writer, reads them back and checks the materials and the
 * ambient colour that result. Cases that need a texture folder go through LoadWithFolder, which
 * sets the folder on the scene before the bytes are read; the others use LoadScene. A LogRecorder
 * is made before the load wherever a test also checks what was logged, and a refused file shows as
 * a null scene with one error.
 */
#include "FileTestSupport.h"

#include "GL3D/Material.h"
#include "GL3D/MatPassNames.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{

// Alpha has no parameter because the writer's colours have three components and the loaded ones
// must end with 1. Taking the array by reference fixes its length at four, so a pointer or a
// shorter array does not compile.
void ExpectRgba(const float (&rgba)[4], float r, float g, float b, const char* what)
{
    EXPECT_FLOAT_EQ(rgba[0], r) << what;
    EXPECT_FLOAT_EQ(rgba[1], g) << what;
    EXPECT_FLOAT_EQ(rgba[2], b) << what;
    EXPECT_FLOAT_EQ(rgba[3], 1.0f) << what;
}

// Gives null when the reader refuses the bytes, so a caller can test for success or refusal. The
// byte vector stays alive across the call, as the reader gets just a pointer and a size.
std::unique_ptr<GL3D_SCENE> LoadWithFolder(const gl3dw::Scene& file, const char* folder)
{
    const std::vector<uint8_t> bytes = gl3dw::WriteScene(file);
    auto scene = std::make_unique<GL3D_SCENE>();
    scene->SetTextureFolder(folder);
    GL3D_File reader;
    return reader.LoadFromMemory(TEST_FILE, bytes.data(), bytes.size(), scene.get()) ? std::move(scene)
                                                                                     : nullptr;
}

} // namespace

TEST(GL3DFileMaterials, StandardMaterialBecomesOneMaterialWithOnePass)
{
    LogRecorder log;
    gl3dw::Scene file;
    gl3dw::Material& m = file.AddMaterial("Red");
    m.flags = 3;
    m.transparencyType = 2;
    // Differs from the white expected below, so a reader that used this value would fail the test.
    m.ambient = {0.1f, 0.1f, 0.1f};
    m.diffuse = {1, 0, 0};
    m.specular = {0.5f, 0.25f, 0.125f};
    m.emission = {0, 0, 0.75f};
    // Stored as transparency but read back as opacity: 1 - 0.25 = 0.75.
    m.transparency = 0.25f;
    m.wireSize = 3;
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Materials().size(), 1u);
    const GL3D_MATERIAL& material = *scene->Materials()[0];
    EXPECT_EQ(material.name, "Red");
    EXPECT_EQ(scene->FindObject("Red", GL3DTYPE_MATERIAL), &material);
    EXPECT_EQ(material.flags, 3u);
    ExpectRgba(material.ambient, 1, 1, 1, "ambient is not read");
    ExpectRgba(material.diffuse, 1, 0, 0, "diffuse");
    ExpectRgba(material.specular, 0.5f, 0.25f, 0.125f, "specular");
    ExpectRgba(material.emission, 0, 0, 0.75f, "emission");
    EXPECT_EQ(material.wireSize, 3.0f);
    ASSERT_EQ(material.passes.size(), 1u);
    const GL3D_MATPASS& pass = *material.passes[0];
    EXPECT_FLOAT_EQ(pass.opacity, 0.75f);
    EXPECT_TRUE(pass.blendOn);
    // Source alpha with a destination factor of one adds to what is already drawn, unlike the
    // usual GL_ONE_MINUS_SRC_ALPHA mix.
    EXPECT_EQ(pass.srcBlend, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(pass.dstBlend, static_cast<uint32_t>(GL_ONE));
    EXPECT_EQ(pass.BaseTextureName(), nullptr);
    EXPECT_TRUE(log.Quiet());
}

TEST(GL3DFileMaterials, OnlyTransparencyTypeTwoBlends)
{
    // The values lie on both sides of 2, so neither "not zero" nor "2 and above" would pass as the
    // rule for blending.
    for (uint32_t type : {0u, 1u, 3u})
    {
        gl3dw::Scene file;
        file.AddMaterial("M").transparencyType = type;
        const auto scene = LoadScene(file);
        ASSERT_TRUE(scene);
        EXPECT_FALSE(scene->Materials()[0]->passes[0]->blendOn) << type;
    }
}

TEST(GL3DFileMaterials, MapsSetTheTextureNamesThroughTheTextureFolder)
{
    struct Case
    {
        const char* name;
        // An empty optional leaves that map unset in the written material.
        std::optional<std::string> diffuse, opacity, reflection;
        const char* base;
        const char* opacityName;
        bool sphereMap;
    };
    // In the last case wood.tga is expected nowhere: the reflection map takes the base texture's
    // place, while the opacity map keeps its own.
    const Case cases[] = {
        {"diffuse", "wood.tga", {}, {}, "Textures\\wood.tga", nullptr, false},
        {"diffuse and opacity",
         "leaf.tga",
         "leaf_a.tga",
         {},
         "Textures\\leaf.tga",
         "Textures\\leaf_a.tga",
         false},
        {"opacity alone", {}, "mask.tga", {}, nullptr, "Textures\\mask.tga", false},
        {"reflection replaces diffuse", "wood.tga", "mask.tga", "env.jpg", "Textures\\env.jpg",
         "Textures\\mask.tga", true},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        gl3dw::Scene file;
        gl3dw::Material& m = file.AddMaterial("M");
        m.diffuseMap = c.diffuse;
        m.opacityMap = c.opacity;
        m.reflectionMap = c.reflection;
        const auto scene = LoadWithFolder(file, "Textures");
        ASSERT_TRUE(scene) << c.name << ": " << OnlyError(log);
        const GL3D_MATPASS& pass = *scene->Materials()[0]->passes[0];
        // EXPECT_STREQ counts two null pointers as equal, so cases without a texture need no
        // branch of their own.
        EXPECT_STREQ(pass.BaseTextureName(), c.base) << c.name;
        EXPECT_STREQ(pass.OpacityTextureName(), c.opacityName) << c.name;
        // Comparing two bools checks both directions: sphere mapping must be on with a reflection
        // map and off without one.
        EXPECT_EQ(pass.tcGen == GL3D_TCGEN_SPHERE, c.sphereMap) << c.name;
    }
}

TEST(GL3DFileMaterials, LibrariesAppendInReadingOrder)
{
    gl3dw::Scene file;
    file.AddMaterial("A");
    file.AddMaterial("B");
    // Adds another library before C, yet the scene must hold one flat list in which A, B and C
    // keep their order.
    file.materialLibraries.emplace_back();
    file.AddMaterial("C");
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->Materials().size(), 3u);
    EXPECT_EQ(scene->Materials()[0]->name, "A");
    EXPECT_EQ(scene->Materials()[1]->name, "B");
    EXPECT_EQ(scene->Materials()[2]->name, "C");
}

TEST(GL3DFileMaterials, TexturePathLongerThanItsBufferIsRefused)
{
    LogRecorder log;
    gl3dw::Scene file;
    // 600 characters pass the limit of 512 even without the folder in front, and the whole load
    // must fail rather than drop the texture.
    file.AddMaterial("Long").diffuseMap = std::string(600, 'x');
    EXPECT_EQ(LoadWithFolder(file, "Textures"), nullptr);
    EXPECT_NE(OnlyError(log).find("Chunk \"MATD\""), std::string::npos) << OnlyError(log);
    EXPECT_NE(OnlyError(log).find("longer than 512 bytes"), std::string::npos) << OnlyError(log);
}

TEST(GL3DFileMaterials, EnvironmentSetsTheAmbientColour)
{
    gl3dw::Scene file = SceneWithMaterial();
    // The two colours differ so that taking the wrong one is caught: the second becomes the
    // ambient colour, with an alpha of 1 added.
    file.environment = gl3dw::Environment{{0.9f, 0.9f, 0.9f}, {0.25f, 0.5f, 0.75f}};
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene);
    EXPECT_FLOAT_EQ(scene->ambient[0], 0.25f);
    EXPECT_FLOAT_EQ(scene->ambient[1], 0.5f);
    EXPECT_FLOAT_EQ(scene->ambient[2], 0.75f);
    EXPECT_FLOAT_EQ(scene->ambient[3], 1.0f);
}

TEST(GL3DFileMaterials, OnlyTheFirstEnvironmentCountsAndUnknownChunksAreSkipped)
{
    LogRecorder log;
    gl3dw::Scene file = SceneWithMaterial();
    file.environment = gl3dw::Environment{{}, {0.5f, 0.5f, 0.5f}};
    gl3dw::ChunkWriter second;
    // Six floats fill the two colours of an environment. If the later chunk won, ambient would be
    // 0.125 instead of 0.5.
    for (int i = 0; i < 6; ++i)
    {
        second.F32(0.125f);
    }
    file.extraChunks.push_back({"ENVT", second.Take()});
    file.extraChunks.push_back({"ZZZZ", {1, 2, 3}});
    file.AddAnimation().nodes.emplace_back();
    // An unknown chunk one level deeper and without any data, so skipping must also work inside a
    // node and for a length of zero.
    file.animations[0].nodes[0].extraChunks.push_back({"QQQQ", {}});
    const auto scene = LoadScene(file);
    ASSERT_TRUE(scene) << OnlyError(log);
    EXPECT_FLOAT_EQ(scene->ambient[0], 0.5f);
    EXPECT_TRUE(log.Quiet());
}
