/*
 * Applies GL3D_LIGHT objects to a real OpenGL context and reads the resulting light state back
 * from OpenGL. The state tests set fields, call Apply and compare what Read returns for the
 * light's slot. The model-view matrix in force during Apply affects the result, so the fixture
 * resets it first. The last test follows a projected texture through loading, reloading and
 * release, using its reference count and a search by name to see whether it is still held.
 */
#include "GL3D/Light.h"

#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/TextureManager.h"
#include "support/GlWindow.h"
#include "support/TestArchive.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LightState
{
    float ambient[4], diffuse[4], specular[4], position[4], direction[3];
    float cutoff, exponent, constant, linear, quadratic;
};

// Takes the slot as a GL_LIGHT enum. Position and direction come back in eye space, as OpenGL
// stores them, not as they were passed in.
LightState Read(GLenum light)
{
    LightState s{};
    glGetLightfv(light, GL_AMBIENT, s.ambient);
    glGetLightfv(light, GL_DIFFUSE, s.diffuse);
    glGetLightfv(light, GL_SPECULAR, s.specular);
    glGetLightfv(light, GL_POSITION, s.position);
    glGetLightfv(light, GL_SPOT_DIRECTION, s.direction);
    glGetLightfv(light, GL_SPOT_CUTOFF, &s.cutoff);
    glGetLightfv(light, GL_SPOT_EXPONENT, &s.exponent);
    glGetLightfv(light, GL_CONSTANT_ATTENUATION, &s.constant);
    glGetLightfv(light, GL_LINEAR_ATTENUATION, &s.linear);
    glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &s.quadratic);
    return s;
}

class LightGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Also leaves the model-view matrix selected, which a later glTranslatef in a test relies
        // on.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    support::GlWindow m_context;
};

// A 2x2 uncompressed 24-bit TGA.
std::vector<uint8_t> SmallTga()
{
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    for (int i = 0; i < 4; ++i)
    {
        // TGA stores blue first, so each texel is pure red.
        bytes.insert(bytes.end(), {0, 0, 255});
    }
    return bytes;
}
} // namespace

TEST_F(LightGl, SpotLightCutOffDirectionAndAttenuation)
{
    GL3D_LIGHT light;
    // A slot other than the first, to show that Apply enables its own light and leaves GL_LIGHT0
    // off.
    light.glLight = GL_LIGHT0 + 3;
    light.type = GL3D_LIGHT_SPOT;
    // The falloff is the full angle of the cone, while OpenGL wants the half angle, hence the
    // cutoff of 30 below.
    light.falloff = 60.0f;
    light.position = {1, 2, 3};
    // Target minus position is (0, 0, -5), which is normalised to the direction (0, 0, -1).
    light.target = {1, 2, -2};
    // The multiplier acts through the constant attenuation, 1 / 2 = 0.5; the linear and quadratic
    // terms and the colour arrive unscaled.
    light.multiplier = 2.0f;
    light.linearAttenuation = 0.01f;
    light.quadraticAttenuation = 0.0004f;
    // Blue is not set, so the expected diffuse value of 1 is the light's default.
    light.colour[0] = 0.5f;
    light.colour[1] = 0.25f;
    light.Apply();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + 3));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));

    const LightState s = Read(GL_LIGHT0 + 3);
    EXPECT_EQ(s.cutoff, 30.0f);
    EXPECT_EQ(s.exponent, 0.0f);
    EXPECT_FLOAT_EQ(s.direction[0], 0.0f);
    EXPECT_FLOAT_EQ(s.direction[1], 0.0f);
    EXPECT_FLOAT_EQ(s.direction[2], -1.0f);
    EXPECT_FLOAT_EQ(s.constant, 0.5f);
    EXPECT_FLOAT_EQ(s.linear, 0.01f);
    EXPECT_FLOAT_EQ(s.quadratic, 0.0004f);
    const float black[4] = {0, 0, 0, 1};
    const float diffuse[4] = {0.5f, 0.25f, 1, 1};
    const float position[4] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(s.ambient[i], black[i]);
        EXPECT_FLOAT_EQ(s.specular[i], black[i]);
        EXPECT_FLOAT_EQ(s.diffuse[i], diffuse[i]);
        EXPECT_FLOAT_EQ(s.position[i], position[i]);
    }
}

TEST_F(LightGl, OmniLightAndTheModelViewMatrix)
{
    GL3D_LIGHT light;
    light.position = {1, 2, 3};
    // Has to come before Apply, because OpenGL transforms the position when it is set: 1 + 10 = 11
    // in x.
    glTranslatef(10, 0, 0);
    light.Apply();
    const LightState s = Read(GL_LIGHT0);
    // In OpenGL a cutoff of 180 means no cone at all.
    EXPECT_EQ(s.cutoff, 180.0f);
    EXPECT_FLOAT_EQ(s.constant, 1.0f);
    // The position is a point, carried into eye space by the current model-view matrix.
    EXPECT_FLOAT_EQ(s.position[0], 11.0f);
    EXPECT_FLOAT_EQ(s.position[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(LightGl, DegenerateValuesStayValidGlState)
{
    GL3D_LIGHT light;
    light.type = GL3D_LIGHT_SPOT;
    light.position = light.target = {4, 4, 4};
    // Half of 270 is 135, which OpenGL rejects; spot cutoffs may run from 0 to 90, or be 180. The
    // value is held at 90.
    light.falloff = 270.0f;
    // The constant term is the inverse of the multiplier, so zero must end in a very large number,
    // which leaves the light practically dark.
    light.multiplier = 0.0f;
    // OpenGL reports an error for negative attenuation, so zero is passed instead.
    light.linearAttenuation = -1.0f;
    light.Apply();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const LightState s = Read(GL_LIGHT0);
    // A target on the position gives a zero direction; the cone is at most a half space.
    EXPECT_EQ(s.direction[0], 0.0f);
    EXPECT_EQ(s.direction[1], 0.0f);
    EXPECT_EQ(s.direction[2], 0.0f);
    EXPECT_EQ(s.cutoff, 90.0f);
    EXPECT_EQ(s.linear, 0.0f);
    EXPECT_GT(s.constant, 1e30f);
}

TEST_F(LightGl, ProjectedTextureIsLoadedClampedAndReleased)
{
    support::TestArchive archive;
    archive.Write("Textures/spot.tga", SmallTga());
    GL3D_LIGHT light;
    light.projectTextureName = "Textures\\spot.tga";
    light.LoadTexture(); // no device, no texture manager
    EXPECT_EQ(light.projectedTexture, nullptr);

    GetDevice();
    light.projectTextureName.clear();
    light.LoadTexture(); // no name: nothing to load
    EXPECT_EQ(light.projectedTexture, nullptr);

    light.projectTextureName = "Textures\\spot.tga";
    // Clamping is not requested here; LoadTexture adds that flag itself.
    light.textureFlags = TEX_MIPMAPS;
    light.LoadTexture();
    ASSERT_NE(light.projectedTexture, nullptr);
    EXPECT_EQ(light.projectedTexture->flags & TEX_CLAMP, TEX_CLAMP);
    EXPECT_EQ(light.projectedTexture->refCount, 1);
    // Loading again first lets go of the old one.
    light.LoadTexture();
    ASSERT_NE(light.projectedTexture, nullptr);
    // Still 1 and not 2, so the reload did not leave an extra reference behind.
    EXPECT_EQ(light.projectedTexture->refCount, 1);
    light.ReleaseTexture();
    EXPECT_EQ(light.projectedTexture, nullptr);
    // Giving up the last reference also removes the texture from the manager, so its name is no
    // longer found.
    EXPECT_EQ(textures::Find("Textures\\spot.tga", nullptr), nullptr);

    light.projectTextureName = "Textures\\missing.tga";
    light.LoadTexture();
    EXPECT_EQ(light.projectedTexture, nullptr);
    // The context is a fixture member and outlives this call, so the device is destroyed while
    // OpenGL is still usable.
    DestroyDevice();
}
