/*
 * Checks the rules that turn texture settings into OpenGL values: words into flags and formats,
 * sizes into powers of two, and depth or alpha needs into data and internal formats. They are
 * plain functions of their arguments, so tables of inputs and results suffice.
 */
#include "OpenGL/Texture.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextureWords, FlagsAndFormatsParseWithoutRegardToCase)
{
    // Each word goes through both parsers, and the one it does not belong to must answer 0. Near
    // misses such as TEX_CLAMPED show that the whole word has to match.
    struct
    {
        const char* word;
        uint32_t flag;
        GLenum format;
    } cases[] = {
        {"TEX_MIPMAPS", 1, 0},
        {"tex_compress", 2, 0},
        {"Tex_SysMemCopy", 4, 0},
        {"tex_clamp", 8, 0},
        {"GL_FORMAT_RGB", 0, 0x8051},
        {"gl_format_rgba", 0, 0x8058},
        {"GL_FORMAT_RGBA5551", 0, 0x8057},
        {"GL_FORMAT_RGBA4444", 0, 0x8056},
        {"GL_FORMAT_RGB565", 0, 0x8050},
        {"GL_FORMAT_RGB332", 0, 0x2A10},
        {"GL_FORMAT_RGBX", 0, 0},
        {"TEX_CLAMPED", 0, 0},
        {"TEX_", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ParseTextureFlag(c.word), c.flag) << c.word;
        EXPECT_EQ(ParseTextureFormat(c.word), c.format) << c.word;
    }
    EXPECT_EQ(ParseTextureFlag(nullptr), 0u);
    EXPECT_EQ(ParseTextureFormat(nullptr), 0u);
}

TEST(TextureRules, PowerOfTwoSizes)
{
    // Sizes round up to a power of two and are then capped: 300 gives 512, while 1000 would give
    // 1024 but stops at the maximum of 512. Exact powers stay as they are.
    struct
    {
        uint32_t size, max, expected;
    } cases[] = {
        {300, 4096, 512}, {200, 4096, 256}, {256, 4096, 256},   {257, 4096, 512}, {1, 4096, 1},
        {2, 4096, 2},     {3, 4096, 4},     {2048, 1024, 1024}, {1000, 512, 512}, {768, 16384, 1024},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerOfTwoSize(c.size, c.max), c.expected) << c.size << " under " << c.max;
}

TEST(TextureRules, DataAndInternalFormats)
{
    // Either a wish for alpha or a depth of 32 gives RGBA; 8 bits without alpha still count as
    // RGB.
    EXPECT_EQ(TextureDataFormat(false, 24), GLenum(GL_RGB));
    EXPECT_EQ(TextureDataFormat(false, 8), GLenum(GL_RGB));
    EXPECT_EQ(TextureDataFormat(true, 24), GLenum(GL_RGBA));
    EXPECT_EQ(TextureDataFormat(false, 32), GLenum(GL_RGBA));

    EXPECT_EQ(AlphaInternalFormat(GL_FORMAT_RGB565), GLenum(GL_RGBA4));
    for (GLenum other : {GL_FORMAT_RGBA4444, GL_FORMAT_RGB, GL_FORMAT_RGBA5551, GL_FORMAT_RGB332, GLenum(0)})
        EXPECT_EQ(AlphaInternalFormat(other), GLenum(GL_RGBA8)) << other;

    for (GLenum rgb : {GL_FORMAT_RGB565, GL_FORMAT_RGB, GL_FORMAT_RGB332})
        EXPECT_EQ(CompressedInternalFormat(rgb), 0x84EDu) << rgb;
    for (GLenum rgba : {GL_FORMAT_RGBA4444, GL_FORMAT_RGBA5551, GL_FORMAT_RGBA})
        EXPECT_EQ(CompressedInternalFormat(rgba), 0x84EEu) << rgba;
    // A format outside both groups comes back unchanged.
    EXPECT_EQ(CompressedInternalFormat(GL_ALPHA8), GLenum(GL_ALPHA8));
}
} // namespace
