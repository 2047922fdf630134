/*
 * Tests GL3D_LIGHT in three areas: fields read from definition text, the view matrix built from
 * position and target, and the sphere test against the projector frustum. Definition text goes
 * through ReadLight, which parses it in memory, finds the light block and passes that line range
 * to LoadShader; the tests then compare the light's public fields. Every test builds its own
 * light, so nothing carries over between them. Inside a test the same light is reused, and the
 * later steps depend on the earlier ones.
 */
#include "GL3D/Light.h"

#include "core/DefFile.h"
#include "OpenGL/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Loads a definition text and reads its first "light" block into the light.
void ReadLight(GL3D_LIGHT& light, const std::string& text)
{
    CDefFile parser;
    // A failed ASSERT returns from this helper only. The calling test still runs its own checks,
    // then on a light that was never loaded.
    ASSERT_EQ(parser.LoadFromMemory(text.data(), text.size()), 1);
    CLineRange block{};
    ASSERT_TRUE(parser.FindBlock("light", &block, nullptr));
    char scratch[CDefFile::VALUE_SIZE];
    EXPECT_TRUE(light.LoadShader(parser, block, scratch));
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so a quotient such as 51/255 still matches
// the literal 0.2f.
void ExpectColour(const float* got, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(got[0], r);
    EXPECT_FLOAT_EQ(got[1], g);
    EXPECT_FLOAT_EQ(got[2], b);
    EXPECT_FLOAT_EQ(got[3], a);
}
} // namespace

TEST(Light, Defaults)
{
    GL3D_LIGHT light;
    EXPECT_EQ(light.glLight, 0x4000u);
    EXPECT_EQ(light.type, GL3D_LIGHT_OMNI);
    EXPECT_EQ(light.on, 1u);
    EXPECT_EQ(light.multiplier, 1.0f);
    ExpectColour(light.colour, 1, 1, 1, 1);
    ExpectColour(light.projectColour, 1, 1, 1, 1);
    EXPECT_EQ(light.textureFormat, 0x8050u);
    EXPECT_EQ(light.textureFlags, 8u);
    EXPECT_EQ(light.frustumFov, -1.0f);
    EXPECT_EQ(light.projectedTexture, nullptr);
}

TEST(Light, ReadsEveryDefinitionKey)
{
    GL3D_LIGHT light;
    ReadLight(light, "light\r\n{\r\n"
                     "  lightName \"Spot01\"\r\n"
                     "  projectTexture \"Textures\\spot.tga\"\r\n"
                     "  doProjectMap 1\r\n"
                     "  texFormat GL_FORMAT_RGBA\r\n"
                     "  texFlags TEX_MIPMAPS | tex_clamp\r\n"
                     "  linearAtten 200\r\n"
                     "  quadAtten 0\r\n"
                     "  freeDirVector 0.5 -1 2\r\n"
                     "  freeLength 40\r\n"
                     "  useFreeTarget true\r\n"
                     "  multiplier 2\r\n"
                     "  lightOn 0\r\n"
                     "  lightColor <255,0,0,255>\r\n"
                     "  projectColor <0, 51,102,0>\r\n"
                     "  useProjectColor false\r\n"
                     "  shadowOn 1\r\n"
                     "}\r\n");
    EXPECT_EQ(light.projectTextureName, "Textures\\spot.tga");
    EXPECT_EQ(light.doProjectMap, 1);
    EXPECT_EQ(light.textureFormat, GL_FORMAT_RGBA);
    // The lower-case name counts too, and the spaces around the bar make it a word of its own
    // between the two names.
    EXPECT_EQ(light.textureFlags, TEX_MIPMAPS | TEX_CLAMP);
    // The key gives a range and the field holds its reciprocal: 1/200 = 0.005. A range of 0 is
    // stored as 0 instead of being divided by.
    EXPECT_FLOAT_EQ(light.linearAttenuation, 0.005f);
    EXPECT_EQ(light.quadraticAttenuation, 0.0f);
    EXPECT_EQ(light.freeDirection, CVector3(0.5f, -1.0f, 2.0f));
    EXPECT_EQ(light.freeLength, 40.0f);
    EXPECT_EQ(light.useFreeTarget, 1);
    EXPECT_EQ(light.multiplier, 2.0f);
    EXPECT_EQ(light.on, 0u);
    ExpectColour(light.colour, 1, 0, 0, 1);
    // Components are divided by 255, so 51 gives 0.2 and 102 gives 0.4; the space after the first
    // comma does no harm.
    ExpectColour(light.projectColour, 0, 0.2f, 0.4f, 0);
    // "useProjectColor false": projections take the light's colour.
    EXPECT_EQ(light.projectWithLightColour, 1);
    EXPECT_EQ(light.shadowOn, 1u);
}

TEST(Light, AbsentKeysKeepTheirValuesAndOddValuesFallBack)
{
    GL3D_LIGHT light;
    // These two differ from what reading a zero or a default would give, so the checks below show
    // that absent keys write nothing.
    light.multiplier = 3.0f;
    light.linearAttenuation = 0.25f;
    ReadLight(light, "LIGHT\r\n{\r\n"
                     "  TEXFORMAT GL_FORMAT_NOSUCH\r\n"
                     "  texflags TEX_MIPMAPS|TEX_CLAMP TEX_SYSMEMCOPY\r\n"
                     "  useProjectColor 1\r\n"
                     "  shadowOn yes\r\n"
                     "  projectTexture plain.tga\r\n"
                     "}\r\n");
    EXPECT_EQ(light.multiplier, 3.0f);
    EXPECT_EQ(light.linearAttenuation, 0.25f);
    ExpectColour(light.colour, 1, 1, 1, 1);
    EXPECT_EQ(light.textureFormat, 0x8050u);
    // Names stand at even positions only; "A|B" is a single unknown name.
    EXPECT_EQ(light.textureFlags, 0u);
    // The key's sense is inverted in the field: asking for the projection colour clears the flag
    // that selects the light's own colour.
    EXPECT_EQ(light.projectWithLightColour, 0);
    // The word "yes" does not switch a flag on, while "true" and 1 do.
    EXPECT_EQ(light.shadowOn, 0u);
    // A light takes a texture name without quotes.
    EXPECT_EQ(light.projectTextureName, "plain.tga");
}

TEST(Light, NonNumericValuesReadAsZeroOrLeaveComponentsUnchanged)
{
    GL3D_LIGHT light;
    // Distinct starting values reveal which components the scan wrote and which it left.
    light.freeDirection = {7, 8, 9};
    ReadLight(light, "light\r\n{\r\n"
                     "  multiplier abc\r\n"
                     "  quadAtten none\r\n"
                     "  freeDirVector 1 x 3\r\n"
                     "  lightColor <255,128>\r\n"
                     "  projectColor 255,0,0,255\r\n"
                     "}\r\n");
    // Text that is no number overwrites the multiplier with 0; the starting value 1 is not kept.
    EXPECT_EQ(light.multiplier, 0.0f);
    EXPECT_EQ(light.quadraticAttenuation, 0.0f);
    // The scan stops at the first word that is not a number.
    EXPECT_EQ(light.freeDirection, CVector3(1, 8, 9));
    // Missing numbers of a colour read as 0; a colour without its angle brackets has none at all.
    ExpectColour(light.colour, 1, 128.0f / 255.0f, 0, 0);
    ExpectColour(light.projectColour, 0, 0, 0, 0);
}

TEST(Light, ViewMatrixLooksFromThePositionAtTheTarget)
{
    GL3D_LIGHT light;
    light.position = {1, 2, 3};
    light.target = {1, 2, 13};
    light.UpdateViewMatrix();
    EXPECT_FLOAT_EQ(light.distance, 10.0f);
    EXPECT_EQ(light.viewMatrix.TransformPoint(light.target), CVector3(0, 0, 10));
    EXPECT_EQ(light.viewMatrix.TransformPoint(light.position), CVector3(0, 0, 0));

    // A free target lies free length along the free direction; here straight down.
    light.useFreeTarget = 1;
    // The target is now derived and replaces the one set by hand: (1, 2, 3) + 5 * (0, -1, 0) = (1,
    // -3, 3).
    light.freeDirection = {0, -1, 0};
    light.freeLength = 5;
    light.UpdateViewMatrix();
    EXPECT_EQ(light.target, CVector3(1, -3, 3));
    EXPECT_FLOAT_EQ(light.distance, 5.0f);
    const CVector3 t = light.viewMatrix.TransformPoint(light.target);
    EXPECT_NEAR(t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(t.y, 0.0f, 1e-5f);
    EXPECT_NEAR(t.z, 5.0f, 1e-5f);

    // A target on the position has no direction: the previous matrix stays.
    const CMatrix4 before = light.viewMatrix;
    light.freeLength = 0;
    light.UpdateViewMatrix();
    // The distance is still updated when the matrix is not, so a distance of 0 tells that the
    // matrix belongs to an earlier target.
    EXPECT_EQ(light.distance, 0.0f);
    EXPECT_EQ(light.viewMatrix, before);
}

TEST(Light, SphereAgainstTheProjectorFrustum)
{
    // Half-angle 22.5 degrees: at z = 100 the side planes stand at 41.42; a centre at 50 lies
    // 8.58 * cos(22.5) = 7.93 outside the plane.
    struct Case
    {
        CVector3 c;
        float r;
        bool inside;
    };
    // The first four cases bracket the depth range. At z = 0.5 a radius of 0.4 misses and 0.6
    // reaches, which puts the near plane about 1; at z = 5005 radii 4 and 6 put the far plane
    // about 5000.
    const Case cases[] = {
        {{0, 0, 0.5f}, 0.4f, false}, {{0, 0, 0.5f}, 0.6f, true},   {{0, 0, 5005}, 4, false},
        {{0, 0, 5005}, 6, true},     {{0, 0, -10}, 5, false},      {{50, 0, 100}, 7.9f, false},
        {{50, 0, 100}, 8.0f, true},  {{-50, 0, 100}, 7.9f, false}, {{-50, 0, 100}, 8.0f, true},
        {{0, 50, 100}, 7.9f, false}, {{0, 50, 100}, 8.0f, true},   {{0, -50, 100}, 7.9f, false},
        {{0, -50, 100}, 8.0f, true}, {{30, -30, 100}, 1.0f, true},
    };
    GL3D_LIGHT light;
    for (const Case& c : cases)
    {
        EXPECT_EQ(light.IsSphereInFrustum(c.c, c.r), c.inside)
            << c.c.x << "," << c.c.y << "," << c.c.z << " r " << c.r;
    }
    // No other method has been called on this light, so the sphere test itself replaced the
    // initial -1 with pi/4 and filled in the cotangent of half that angle, 1/tan(22.5 degrees) =
    // 2.4142.
    EXPECT_FLOAT_EQ(light.frustumFov, 0.7853982f);
    EXPECT_NEAR(light.frustumCotangent[0], 2.4142136f, 1e-5f);
}
