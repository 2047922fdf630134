/*
 * Checks how a GL3D_MATPASS turns texture names, frame names and tcMod entries into loaded
 * textures, blend settings and a texture matrix. The archive with the test pictures is written
 * once for the suite, while each test gets its own window and device. Passes share loaded textures
 * through one list, and the first test counts that list to see both the sharing and the release.
 */
#include "GL3D/Material.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "support/TestArchive.h"
#include "unit/materials/Definition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An uncompressed true-colour TGA of one colour, 24 or 32 bits per pixel.
std::vector<uint8_t> Tga(int size, int bits)
{
    // The 18 zero bytes are the TGA header, where zero means no identifier and no colour map.
    // Bytes 13 and 15, the high halves of width and height, stay zero, so size must be below 256.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<uint8_t>(size);
    bytes[14] = static_cast<uint8_t>(size);
    bytes[16] = static_cast<uint8_t>(bits);
    bytes[17] = bits == 32 ? 8 : 0;
    for (int i = 0; i < size * size; ++i)
    {
        // TGA stores blue first, so this is red at half alpha; bits / 8 copies 3 or 4 of the
        // bytes, and the 24-bit picture leaves the alpha out.
        const uint8_t bgra[4] = {0, 0, 255, 128};
        bytes.insert(bytes.end(), bgra, bgra + bits / 8);
    }
    return bytes;
}

size_t LoadedTextures()
{
    return GetTextureList() ? GetTextureList()->size() : 0;
}

// The window is a member, so it is constructed before SetUp and destroyed after TearDown; the
// device is thus made and destroyed while the window exists.
class PassTextures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_archive = std::make_unique<support::TestArchive>("meshes");
        s_archive->Write("Textures/rgb.tga", Tga(8, 24));
        s_archive->Write("Textures/rgba.tga", Tga(8, 32));
        s_archive->Write("Textures/bump.tga", Tga(8, 24));
    }
    static void TearDownTestSuite() { s_archive.reset(); }

    void SetUp() override { GetDevice(); } // the texture manager comes with the device
    void TearDown() override { DestroyDevice(); }

    support::GlWindow m_window{64, 64, support::GlWindow::View::UNIT_SQUARE};
    static inline std::unique_ptr<support::TestArchive> s_archive;
};

TEST_F(PassTextures, AnRgbaTextureTurnsAlphaBlendingOnUnlessBlendingIsAlreadyOn)
{
    {
        GL3D_MATPASS pass;
        pass.SetTextureNames("Textures\\rgba.tga", nullptr);
        ASSERT_TRUE(pass.LoadTextures());
        ASSERT_NE(pass.texture, nullptr);
        EXPECT_EQ(pass.blendOn, 1);
        EXPECT_EQ(pass.srcBlend, static_cast<uint32_t>(GL_SRC_ALPHA));
        EXPECT_EQ(pass.dstBlend, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_FALSE(pass.LoadTextures()); // already loaded

        // Upper case in the name still finds the same texture. Blending is set before loading, and
        // loading must then leave the GL_ONE factor alone although the texture has alpha.
        GL3D_MATPASS additive;
        additive.SetTextureNames("Textures\\RGBA.TGA", nullptr);
        additive.SetBlend(true, GL_SRC_ALPHA, GL_ONE);
        ASSERT_TRUE(additive.LoadTextures());
        EXPECT_EQ(additive.texture, pass.texture); // shared by name
        EXPECT_EQ(additive.dstBlend, static_cast<uint32_t>(GL_ONE));

        GL3D_MATPASS opaque;
        opaque.SetTextureNames("Textures\\rgb.tga", nullptr);
        ASSERT_TRUE(opaque.LoadTextures());
        EXPECT_EQ(opaque.blendOn, 0);
        EXPECT_EQ(LoadedTextures(), 2u);
    }
    EXPECT_EQ(LoadedTextures(), 0u); // every pass released what it held
}

TEST_F(PassTextures, FlagsToRemoveApplyToTheBaseTextureOnly)
{
    GL3D_MATPASS pass;
    pass.SetTextureNames("Textures\\rgb.tga", nullptr);
    pass.SetBumpMapName("Textures\\bump.tga");
    pass.textureFlags = TEX_CLAMP | TEX_SYSMEMCOPY;
    pass.textureFlagsRemoved = TEX_CLAMP;
    ASSERT_TRUE(pass.LoadTextures());
    ASSERT_NE(pass.bumpTexture, nullptr);
    EXPECT_EQ(pass.texture->flags, static_cast<uint32_t>(TEX_SYSMEMCOPY));
    EXPECT_EQ(pass.bumpTexture->flags, static_cast<uint32_t>(TEX_CLAMP | TEX_SYSMEMCOPY));
}

TEST_F(PassTextures, MissingTexturesFailAndLeaveThePassWithout)
{
    // With no name set there is nothing to load, and that counts as success.
    GL3D_MATPASS untextured;
    EXPECT_TRUE(untextured.LoadTextures());
    GL3D_MATPASS missing;
    missing.SetTextureNames("Textures\\none.tga", nullptr);
    EXPECT_FALSE(missing.LoadTextures());
    EXPECT_EQ(missing.texture, nullptr);
    GL3D_MATPASS badBump;
    badBump.SetTextureNames("Textures\\rgb.tga", nullptr);
    badBump.SetBumpMapName("Textures\\none.tga");
    EXPECT_FALSE(badBump.LoadTextures());
    EXPECT_NE(badBump.texture, nullptr);
}

TEST_F(PassTextures, FramesLoadInOrderAndStopAtTheFirstFailure)
{
    GL3D_MATPASS pass;
    pass.SetFrameCount(3);
    pass.SetFrameName(0, "Textures\\rgb.tga");
    pass.SetFrameName(1, "Textures\\none.tga");
    // This picture exists in the archive, so its empty slot below shows that loading stopped at
    // frame 1.
    pass.SetFrameName(2, "Textures\\rgba.tga");
    EXPECT_FALSE(pass.LoadTextures());
    EXPECT_NE(pass.frameTextures[0], nullptr);
    EXPECT_EQ(pass.frameTextures[1], nullptr);
    EXPECT_EQ(pass.frameTextures[2], nullptr);

    GL3D_MATERIAL material;
    material.AddPass(std::make_unique<GL3D_MATPASS>());
    material.passes[0]->SetFrameCount(2);
    material.passes[0]->SetFrameName(0, "Textures\\rgb.tga");
    material.passes[0]->SetFrameName(1, "Textures\\rgba.tga");
    material.LoadTexture(nullptr);
    EXPECT_EQ(material.animated, 1);
    material.passes[0]->frameSpeed = 1.0f;
    material.Update(0.0f, 1.0f);
    EXPECT_EQ(material.passes[0]->currentFrameTexture, material.passes[0]->frameTextures[1]);
}

// Wraps the keys in a pass block; they must end with a newline so that the closing brace gets its
// own line.
void ComposeFrom(GL3D_MATPASS& pass, const std::string& keys)
{
    Definition def(("pass\n{\n" + keys + "}\n").c_str(), "pass");
    pass.LoadShader("tcmod.def", def.file, def.block, def.scratch);
}

struct TcModCase
{
    const char* keys;
    float m[16];
};

TEST_F(PassTextures, TcModEntriesComposeTheTextureMatrixOnTheOpenGLStack)
{
    // A scale entry divides: 2 gives 0.5, and 0 gives 0 instead of a division by zero. In the
    // rotation case the shift (0.5, 0) turns by 90 degrees into (0, 0.5), elements 12 and 13. An
    // unknown word leaves the identity but still sets the flag.
    const TcModCase cases[] = {
        {"tcMod scale 2 4\n", {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"tcMod scale 0 2\n", {0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"tcMod scroll 0.25 0.5\n", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0.5f, 0, 1}},
        // Each entry multiplies on the right: the scroll is turned by the rotation before it.
        {"TCMOD ROTATE 90\ntcMod scroll 0.5 0\n", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1}},
        {"tcMod wobble 3\n", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const TcModCase& c : cases)
    {
        SCOPED_TRACE(c.keys);
        GL3D_MATPASS pass;
        // A leftover scale of 9 would show in the result unless composing starts from the
        // identity.
        pass.textureMatrix.SetScale(9, 9, 9);
        ComposeFrom(pass, c.keys);
        EXPECT_EQ(pass.hasTextureMatrix, 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(pass.textureMatrix[i], c.m[i], 1e-6f) << "element " << i;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
    GL3D_MATPASS none;
    ComposeFrom(none, "opacity 1\n");
    EXPECT_EQ(none.hasTextureMatrix, 0);
}
} // namespace
