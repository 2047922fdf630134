/*
 * Runs tables of text and expected values through the parsers that turn words of a definition file
 * into numbers: blend and combiner names, texture generation tokens and colours.
 */
#include "GL3D/MatPassNames.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* name;
    uint32_t value;
};

TEST(GLNames, TableValuesIgnoreLetterCase)
{
    const NameCase cases[] = {
        {"GL_NONE", 0},
        {"gl_zero", 0},
        {"GL_ONE", 1},
        {"GL_SRC_COLOR", 0x300},
        {"GL_ONE_MINUS_SRC_COLOR", 0x301},
        {"GL_DST_COLOR", 0x306},
        {"GL_ONE_MINUS_DST_COLOR", 0x307},
        {"GL_SRC_ALPHA", 0x302},
        {"Gl_One_Minus_Src_Alpha", 0x303},
        {"GL_DST_ALPHA", 0x304},
        {"GL_ONE_MINUS_DST_ALPHA", 0x305},
        {"GL_SRC_ALPHA_SATURATE", 0x308},
        {"GL_REPLACE", 0x1E01},
        {"GL_MODULATE", 0x2100},
        {"GL_ADD", 0x104},
        {"GL_ADD_SIGNED_EXT", 0x8574},
        {"gl_interpolate_ext", 0x8575},
        {"GL_TEXTURE", 0x1702},
        {"GL_CONSTANT_EXT", 0x8576},
        {"GL_PRIMARY_COLOR_EXT", 0x8577},
        {"GL_PREVIOUS_EXT", 0x8578},
    };
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(ParseGLName(c.name), c.value) << c.name;
        // The table's values all fit in 16 bits, so the narrow parser must agree with the wide
        // one.
        EXPECT_EQ(ParseGLName16(c.name), static_cast<uint16_t>(c.value)) << c.name;
    }
}

TEST(GLNames, UnknownNamesGiveTheSentinelOfTheirWidth)
{
    // Names must match in full: one entry is a known name plus a letter, another a known name cut
    // short. The sentinel is all ones because 0 is already the value of GL_NONE and GL_ZERO.
    for (const char* name : {"GL_ONES", "GL_ADD_SIGNED", "", "ONE"})
    {
        EXPECT_EQ(ParseGLName(name), 0xFFFFFFFFu) << name;
        EXPECT_EQ(ParseGLName16(name), 0xFFFFu) << name;
    }
    EXPECT_EQ(ParseGLName(nullptr), 0xFFFFFFFFu);
}

TEST(GLNames, TexGenTokens)
{
    // Here 0 doubles as the answer for unknown, empty and null text, so a caller cannot tell a
    // wrong token from no generation.
    const NameCase cases[] = {
        {"GL_TEXGEN_EYE", 1}, {"gl_texgen_object", 2}, {"GL_TEXGEN_SPHERE", 3}, {"GL_SPHERE_MAP", 0}, {"", 0},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ParseTexGen(c.name), c.value) << c.name;
    EXPECT_EQ(ParseTexGen(nullptr), 0u);
}

struct ColourCase
{
    const char* text;
    float rgba[4];
};

TEST(GLNames, ColoursAreIntegersOver255WithOneSeparatorEach)
{
    const ColourCase cases[] = {
        {"51,51,51,255", {0.2f, 0.2f, 0.2f, 1.0f}},
        {"255;0:0/255", {1.0f, 0.0f, 0.0f, 1.0f}},
        {"255, 128, 0, 255", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"255,,0,0", {1.0f, 0.0f, 0.0f, 0.0f}}, // two separators: the scan stops at the second
        {"10,20", {10 / 255.0f, 20 / 255.0f, 0.0f, 0.0f}},
        {"", {0, 0, 0, 0}},
    };
    for (const ColourCase& c : cases)
    {
        // The filler 9 proves that all four components are written, even when the text is empty or
        // stops early.
        float out[4] = {9, 9, 9, 9};
        ParseColour255(c.text, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.rgba[i], 1e-6f) << c.text << " component " << i;
    }
}
} // namespace
