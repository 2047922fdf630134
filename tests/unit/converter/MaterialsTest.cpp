// Material properties that the glTF files of the other tests cannot carry, from a scene built in
// memory as an importer would fill it: additive blending, wireframe, specular colour, opacity and
// an opacity map, and names made unique.
#include "ConvertSupport.h"

#include "GL3D/Material.h"
#include "GL3D/MatPass.h"

#include <assimp/material.h>
#include <GL/gl.h>

#include <fstream>

using namespace convert_test;
namespace fs = std::filesystem;

namespace
{
aiMaterial* Named(const char* name)
{
    auto* material = new aiMaterial;
    const aiString text(name);
    material->AddProperty(&text, AI_MATKEY_NAME);
    return material;
}

// Three materials: an additive wireframe glow with an opacity map, one without a name, and a
// second "glow".
void FillScene(aiScene& scene)
{
    scene.mRootNode = new aiNode("Root");
    scene.mNumMaterials = 3;
    scene.mMaterials = new aiMaterial*[3];
    aiMaterial* glow = scene.mMaterials[0] = Named("glow");
    const int additive = aiBlendMode_Additive, on = 1;
    const float opacity = 0.4f;
    const aiColor3D specular(0.5f, 0.6f, 0.7f);
    const aiString mask("maps\\mask.tga");
    glow->AddProperty(&additive, 1, AI_MATKEY_BLEND_FUNC);
    glow->AddProperty(&on, 1, AI_MATKEY_ENABLE_WIREFRAME);
    glow->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    glow->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    glow->AddProperty(&mask, AI_MATKEY_TEXTURE(aiTextureType_OPACITY, 0));
    scene.mMaterials[1] = Named("");
    scene.mMaterials[2] = Named("glow");
}

GL3D_MATERIAL* Material(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMaterial(name);
}
} // namespace

TEST(MaterialsTest, BlendingWireframeOpacityAndNamesCarryOver)
{
    const fs::path folder = TempFolder("materials");
    fs::create_directories(folder / "maps");
    std::ofstream(folder / "maps" / "mask.tga") << "mask bytes";
    aiScene source;
    FillScene(source);
    const converter::ConvertResult result =
        converter::ConvertScene(source, folder.string(), {(folder / "Textures").string()});
    ASSERT_TRUE(result.ok);
    GL3D_SCENE engine;
    ASSERT_EQ(fixture::Load(engine, result.scene), 1);

    GL3D_MATERIAL* glow = Material(engine, "glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->PassCount(), 1u);
    const GL3D_MATPASS& pass = *glow->passes[0];
    EXPECT_EQ(pass.srcBlend, uint32_t(GL_SRC_ALPHA));
    EXPECT_EQ(pass.dstBlend, uint32_t(GL_ONE));
    EXPECT_NEAR(pass.opacity, 0.4f, 1e-5f);
    ASSERT_NE(pass.OpacityTextureName(), nullptr);
    EXPECT_NE(std::string(pass.OpacityTextureName()).find("mask.tga"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "Textures" / "mask.tga"));
    EXPECT_EQ(glow->flags & GL3D_MATERIAL_WIREFRAME, uint32_t(GL3D_MATERIAL_WIREFRAME));
    EXPECT_NEAR(glow->specular[2], 0.7f, 1e-5f);

    EXPECT_NE(Material(engine, "Material1"), nullptr);
    GL3D_MATERIAL* second = Material(engine, "glow.2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->passes[0]->srcBlend, uint32_t(GL3D_BLEND_NOT_SET));
    EXPECT_EQ(second->flags, 0u);
    fs::remove_all(folder);
}
