/*
 * Checks the single-line keys of a pass: blending, texture flags, names and formats, coordinate
 * generation, combiner settings and the bump light. Read puts the keys in a pass block and runs
 * LoadShader on it. Several tests read twice into one pass, or set fields first, because the point
 * is often whether a bad, empty or absent value replaces the old one or leaves it alone. That rule
 * differs from key to key.
 */
#include "Definition.h"
#include "GL3D/MatPass.h"
#include "GL3D/MatPassNames.h"
#include "OpenGL/Texture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
void Read(GL3D_MATPASS& pass, const std::string& keys)
{
    Definition def(("pass\n{\n" + keys + "}\n").c_str(), "pass");
    pass.LoadShader("test.def", def.file, def.block, def.scratch);
}

struct BlendCase
{
    const char* line;
    uint8_t on;
    uint32_t source, destination;
};

TEST(PassKeys, BlendFuncTakesOneOrTwoNames)
{
    // A single name leaves the destination at 0. GL_NONE as the first name turns blending off and
    // the second name is then ignored. An unknown second name does not turn it off: the sentinel
    // 0xFFFFFFFF is stored as the destination.
    const BlendCase cases[] = {
        {"blendFunc GL_ONE\n", 1, 1, 0},
        {"blendFunc GL_SRC_ALPHA gl_one\n", 1, 0x302, 1},
        {"blendFunc gl_none\n", 0, 0, 0},
        {"blendFunc GL_NONE GL_ONE\n", 0, 0, 0},
        {"blendFunc GL_DST_COLOR GL_BOGUS\n", 1, 0x306, 0xFFFFFFFF},
        {"BLENDFUNC GL_ONE_MINUS_DST_ALPHA GL_SRC_ALPHA_SATURATE\n", 1, 0x305, 0x308},
    };
    for (const BlendCase& c : cases)
    {
        GL3D_MATPASS pass;
        Read(pass, c.line);
        EXPECT_EQ(pass.blendOn, c.on) << c.line;
        EXPECT_EQ(pass.srcBlend, c.source) << c.line;
        EXPECT_EQ(pass.dstBlend, c.destination) << c.line;
    }
    GL3D_MATPASS untouched;
    untouched.SetBlend(true, 1, 1);
    // The key without any name changes nothing, so the blend set just before stays.
    Read(untouched, "blendFunc\n");
    EXPECT_EQ(untouched.srcBlend, 1u);
}

struct FlagCase
{
    const char* value;
    uint32_t flags;
};

TEST(PassKeys, FlagListsReadNamesAtEvenPositionsOnly)
{
    // The word at each odd position is skipped whatever it is, which is why "+" and "," work as
    // well as "|", and why the second of two names without a separator is lost. An unknown name
    // adds no bits.
    const FlagCase cases[] = {
        {"TEX_MIPMAPS | TEX_CLAMP", TEX_MIPMAPS | TEX_CLAMP},
        {"TEX_CLAMP TEX_MIPMAPS", TEX_CLAMP},
        {"tex_compress + tex_sysmemcopy , TEX_BOGUS", TEX_COMPRESS | TEX_SYSMEMCOPY},
        {"", 0},
    };
    for (const FlagCase& c : cases)
    {
        GL3D_MATPASS pass;
        // The stray bits show that a list replaces the flags and does not add to them; even an
        // empty list clears them.
        pass.textureFlags = 0xF0;
        Read(pass, std::string("texFlags ") + c.value + "\ntexFlagsRemove " + c.value + "\n");
        EXPECT_EQ(pass.textureFlags, c.flags) << c.value;
        EXPECT_EQ(pass.textureFlagsRemoved, c.flags) << c.value;
    }
}

TEST(PassKeys, TextureNamesFormatAndOpacity)
{
    GL3D_MATPASS pass;
    pass.SetTextureNames("base.tga", "alpha.tga");
    Read(pass, "diffuseMap \"new.tga\"\nbumpMap \"\"\nopacity 0.75\ntexFormat gl_format_rgb\n");
    EXPECT_STREQ(pass.BaseTextureName(), "new.tga");
    EXPECT_STREQ(pass.OpacityTextureName(), "alpha.tga"); // kept
    EXPECT_EQ(pass.BumpMapName(), nullptr);               // an empty name is ignored
    EXPECT_EQ(pass.opacity, 0.75f);
    EXPECT_EQ(pass.textureFormat, 0x8051u);
    Read(pass,
         "opacityMap \"mask.tga\"\nbumpMap \"bump.tga\"\ntexFormat GL_FORMAT_RGBX\ndiffuseMap unquoted\n");
    // The unquoted name in the second read is ignored, so the name from the first read stays.
    EXPECT_STREQ(pass.BaseTextureName(), "new.tga");
    EXPECT_STREQ(pass.OpacityTextureName(), "mask.tga");
    EXPECT_STREQ(pass.BumpMapName(), "bump.tga");
    // The first read had set 0x8051, so an unknown format name does overwrite the earlier choice.
    EXPECT_EQ(pass.textureFormat, 0x8050u); // unknown format: the default
}

TEST(PassKeys, TcGenReplacesTheReflectionMapsSphereMappingButADiffuseMapDoesNot)
{
    GL3D_MATPASS reflection; // as the scene file leaves a pass with a reflection map
    reflection.SetTextureNames("chrome.tga", nullptr);
    reflection.tcGen = GL3D_TCGEN_SPHERE;
    Read(reflection, "diffuseMap \"paint.tga\"\n");
    EXPECT_STREQ(reflection.BaseTextureName(), "paint.tga");
    EXPECT_EQ(reflection.tcGen, GL3D_TCGEN_SPHERE);
    Read(reflection, "tcGen GL_SPHERE_MAP\n");
    // GL_SPHERE_MAP is not one of the generation tokens and parses as 0. That value is stored all
    // the same, so the key ends the sphere mapping even though the name is unknown.
    EXPECT_EQ(reflection.tcGen, GL3D_TCGEN_NONE);
    // The second plane gets one number only and ends with zeros in the other three components.
    Read(reflection, "tcGen gl_texgen_object\ngenPlaneS 0 0 1 0.5\ngenPlaneT 2\n");
    EXPECT_EQ(reflection.tcGen, GL3D_TCGEN_OBJECT);
    EXPECT_EQ(std::vector<float>(reflection.genPlaneS, reflection.genPlaneS + 4),
              (std::vector<float>{0, 0, 1, 0.5f}));
    EXPECT_EQ(std::vector<float>(reflection.genPlaneT, reflection.genPlaneT + 4),
              (std::vector<float>{2, 0, 0, 0}));
}

TEST(PassKeys, CombinerKeysUseTheNameTable)
{
    GL3D_MATPASS pass;
    Read(pass,
         "combineFuncRgb GL_INTERPOLATE_EXT\ncombineFuncAlpha gl_replace\n"
         "sourceRgb0 GL_TEXTURE\nsourceRgb1 GL_PRIMARY_COLOR_EXT\nsourceRgb2 GL_PREVIOUS_EXT\n"
         "sourceAlpha0 GL_CONSTANT_EXT\nsourceAlpha1 GL_BOGUS\nsourceAlpha2 GL_TEXTURE\n"
         "operandRgb0 GL_ONE_MINUS_SRC_COLOR\noperandRgb1 GL_SRC_ALPHA\noperandRgb2 GL_ONE_MINUS_SRC_ALPHA\n"
         "operandAlpha0 GL_ONE_MINUS_SRC_ALPHA\noperandAlpha1 GL_SRC_ALPHA\noperandAlpha2 GL_ZERO\n"
         "constantColor 0.5 0.25\n");
    // Both arrays list the fields in the same order, and a failure prints the index, so a new key
    // must go to the same place in each. The 0xFFFF entry is the 16-bit sentinel: an unknown name
    // is stored as such and does not leave the field at its default.
    const uint16_t expected[] = {0x8575, 0x1E01, 0x1702, 0x8577, 0x8578, 0x8576, 0xFFFF,
                                 0x1702, 0x301,  0x302,  0x303,  0x303,  0x302,  0};
    const uint16_t actual[] = {
        pass.combineFuncRgb, pass.combineFuncAlpha, pass.sourceRgb0,    pass.sourceRgb1,   pass.sourceRgb2,
        pass.sourceAlpha0,   pass.sourceAlpha1,     pass.sourceAlpha2,  pass.operandRgb0,  pass.operandRgb1,
        pass.operandRgb2,    pass.operandAlpha0,    pass.operandAlpha1, pass.operandAlpha2};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "combiner key " << i;
    // The last two components were not given and show the 1 they held before the read.
    EXPECT_EQ(std::vector<float>(pass.constantColor, pass.constantColor + 4),
              (std::vector<float>{0.5f, 0.25f, 1, 1})); // missing numbers keep their component
}

TEST(PassTextures, NothingLoadsWithoutATextureManager)
{
    GL3D_MATPASS pass;
    // This test holds only while no texture manager has been set up in the process. The missing
    // manager is what fails the call, since this pass has no texture to look for.
    EXPECT_FALSE(pass.LoadTextures()); // not even an untextured pass succeeds
    pass.SetTextureNames("Textures\\a.tga", nullptr);
    EXPECT_FALSE(pass.LoadTextures());
    EXPECT_EQ(pass.texture, nullptr);
}

TEST(PassKeys, ASecondBumpLightForOnePassAsserts)
{
    GL3D_MATPASS pass;
    Read(pass, "bumpLight \"Lamp\"\n");
    EXPECT_STREQ(pass.BumpLightName(), "Lamp");
    // Capturing begins after the first light is read, so the single message expected below belongs
    // to the second one.
    support::LogCapture log(support::LogCapture::Slot::PRIMARY);
    Read(pass, "bumpLight \"Other\"\n");
    ASSERT_EQ(log.texts.size(), 1u);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // The rest of the message, starting with the file, is left out of the comparison.
    EXPECT_EQ(log.texts[0].rfind("Assertion failed! -> File (", 0), 0u);
}
} // namespace
