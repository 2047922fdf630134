/*
 * Loads a small scene from files written by the fixture and checks what each loading stage leaves
 * behind. SetUp writes the pictures and the shader definition and then creates the device, which
 * has to exist before textures are loaded. Load builds the meshes, their display lists and the
 * materials; LoadTextures then fills the material passes and gives tangents to the mesh that needs
 * them.
 */
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "OpenGL/OpenGLDevice.h"
#include "support/GlWindow.h"
#include "unit/gl3d_scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// An uncompressed 8x8 24-bit TGA of one colour.
std::string Tga()
{
    // The 18 header bytes stay zero except the image type, the low bytes of width and height, and
    // the bit depth. With 64 texels of 3 bytes the file comes to 210 bytes.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = 8;
    bytes[14] = 8;
    bytes[16] = 24;
    for (int i = 0; i < 64; ++i)
        bytes += std::string("\x10\x20\x30", 3);
    return bytes;
}

GL3D_MESH* Mesh(GL3D_SCENE& scene, const char* name)
{
    return scene.FindMesh(name);
}

// Bumpy uses a material whose pass the definition gives a bump map and a bump light; Plain uses a
// plain textured material, Card a two-sided one.
gl3dw::Scene TexturedFile()
{
    gl3dw::Scene file;
    // The order of these calls fixes the material numbers 0, 1 and 2 that the meshes refer to
    // below.
    file.AddMaterial("Stone").diffuseMap = "stone.tga";
    file.AddMaterial("Plain").diffuseMap = "stone.tga";
    file.AddMaterial("Card").flags = 1;
    for (const char* name : {"Bumpy", "Plain", "Card"})
    {
        gl3dw::Mesh& mesh = fixture::AddTriangle(file, name);
        mesh.texCoords = {{0, 0}, {1, 0}, {0, 1}};
    }
    // Relies on AddTriangle having put the meshes in list 0 in the order of the names; std::get
    // throws if an entry holds something else.
    std::get<gl3dw::Mesh>(file.objectLists[0][0]).allFacesMaterial = 0;
    std::get<gl3dw::Mesh>(file.objectLists[0][1]).allFacesMaterial = 1;
    std::get<gl3dw::Mesh>(file.objectLists[0][2]).allFacesMaterial = 2;
    file.AddLight("Lamp");
    return file;
}

class SceneTextures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(fixture::Folder() / "Textures");
        fixture::WriteText("Textures/stone.tga", Tga());
        fixture::WriteText("Textures/bump.tga", Tga());
        fixture::WriteText("stone.def", "shader\n{\n    shaderMaterial \"Stone\"\n    pass\n    {\n"
                                        "        bumpMap \"Textures\\bump.tga\"\n        bumpLight \"Lamp\"\n"
                                        "    }\n}\n");
        GetDevice(); // the texture manager comes with the device
    }
    // Runs before m_window is destroyed, so the device goes while the OpenGL context still exists.
    void TearDown() override { DestroyDevice(); }

    support::GlWindow m_window{64, 64, support::GlWindow::View::UNIT_SQUARE};
};
} // namespace

TEST_F(SceneTextures, LoadingBuildsDisplayListsAndTexturesGiveBumpedMeshesTangents)
{
    GL3D_SCENE scene;
    scene.SetTextureFolder("Textures");
    fixture::WriteScene("textured.kvf", TexturedFile());
    ASSERT_EQ(scene.Load("textured.kvf", "stone.def"), 1);
    EXPECT_NE(Mesh(scene, "Plain")->groups[0]->displayList, 0u);
    EXPECT_NE(Mesh(scene, "Bumpy")->groups[0]->displayList, 0u);
    EXPECT_EQ(Mesh(scene, "Card")->groups[0]->displayList, 0u);

    scene.LoadTextures(0, 0xFFFFFFFF, 0x8051);
    GL3D_MATPASS& stone = *scene.Materials()[0]->passes[0];
    EXPECT_NE(stone.texture, nullptr);
    EXPECT_NE(stone.bumpTexture, nullptr);
    // The definition names the light as text; after loading, the pass points at the very object
    // that a search by name finds.
    EXPECT_EQ(stone.bumpLight, scene.FindObject("Lamp", GL3DTYPE_LIGHT));
    EXPECT_EQ(stone.textureFormat, 0x8051u);
    EXPECT_EQ(scene.Materials()[1]->passes[0]->textureFormat, 0x8051u);
    // Both meshes have texture coordinates and the same diffuse picture, so the bump map is what
    // decides about tangents.
    EXPECT_EQ(Mesh(scene, "Bumpy")->hasTangents, 1);
    EXPECT_EQ(Mesh(scene, "Plain")->hasTangents, 0);
}
