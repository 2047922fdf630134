/*
 * Checks the glyph metrics, the packed atlas and the text measuring of CFont against real faces.
 * Tests that need other sizes or a failing Create build their own font, while the SmallFont tests
 * read one shared 8 point font. Create fills the metrics, pixels and texture coordinates that the
 * other checks compare with each other, so most expected values come from the font itself.
 */
#include "OpenGL/Font.h"

#include <gtest/gtest.h>

namespace
{
// The font is created once for the whole suite, so tests must only read it; a change made by one
// would show up in the next.
class SmallFont : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_font = new CFont;
        ASSERT_TRUE(s_font->Create("Tahoma", 8, 0, 0, 0));
    }
    static void TearDownTestSuite() { delete s_font; }
    static CFont* s_font;
};
CFont* SmallFont::s_font;

// Codes 127 to 191 get no place in the atlas: 126 and 192 are packed, 127 and 191 are not.
bool Packed(int code)
{
    return (code >= 32 && code <= 126) || code >= 192;
}

TEST(Font, AtlasSizeFollowsThePointSizeUnlessGiven)
{
    // A requested size of 0 lets the point size decide, and the rows sit on both sides of each
    // step: 15 gives 256 and 16 gives 512, 35 gives 512 and 36 gives 1024. The last row shows that
    // a given size wins.
    struct
    {
        uint32_t points;
        int requestWidth, requestHeight;
        uint32_t width, height;
    } cases[] = {
        {8, 0, 0, 256, 256},  {15, 0, 0, 256, 256},   {16, 0, 0, 512, 512},
        {35, 0, 0, 512, 512}, {36, 0, 0, 1024, 1024}, {8, 512, 128, 512, 128},
    };
    for (const auto& c : cases)
    {
        CFont font;
        ASSERT_TRUE(font.Create("Tahoma", c.points, 0, c.requestWidth, c.requestHeight)) << c.points;
        EXPECT_EQ(font.atlasWidth, c.width) << c.points;
        EXPECT_EQ(font.atlasHeight, c.height) << c.points;
        EXPECT_EQ(font.pointSize, c.points);
    }
}

TEST(Font, FaceTooLargeForItsAtlasFails)
{
    CFont font;
    EXPECT_FALSE(font.Create("Tahoma", 72, 0, 128, 128));
    // The height is what this face gets by default, so the width of 64 alone makes it fail.
    EXPECT_FALSE(font.Create("Tahoma", 8, 0, 64, 256))
        << "narrower than one row of glyphs is fine, but not this";
}

TEST_F(SmallFont, MetricsOfAnElevenPixelFace)
{
    const CFont& font = *s_font;
    EXPECT_STREQ(font.faceName, "Tahoma");
    EXPECT_GT(font.lineHeight, 11);
    EXPECT_GT(font.ascent, 8);
    EXPECT_LT(font.ascent, font.lineHeight);
    for (int code = 0; code < 32; ++code)
    {
        EXPECT_EQ(font.glyphs[code].width, 0) << code;
        EXPECT_EQ(font.glyphs[code].advanceX, 0) << code;
    }
    const FONT_GLYPH& space = font.glyphs[' '];
    EXPECT_GT(space.advanceX, 0);
    EXPECT_EQ(space.width, space.advanceX);
    EXPECT_EQ(space.height, font.lineHeight);
    EXPECT_EQ(space.originY, -font.ascent);
    const FONT_GLYPH& h = font.glyphs['H'];
    EXPECT_EQ(h.width % 4, 0);
    EXPECT_GT(h.originY, 5);
    // Capacity is tested because a vector that was merely cleared would still hold its memory.
    EXPECT_EQ(h.bitmap.capacity(), 0u) << "bitmaps go once the atlas is packed";
}

// Every packed code has its own rectangle inside the atlas; coverage lies only inside rectangles.
TEST_F(SmallFont, AtlasHoldsEachPackedCodeInItsOwnRectangle)
{
    const CFont& font = *s_font;
    // One entry per texel: -1 while free, afterwards the code that claimed it.
    std::vector<int> owner(font.atlasWidth * font.atlasHeight, -1);
    for (int code = 32; code < 256; ++code)
    {
        const float* r = font.uv[code - 32];
        if (!Packed(code))
        {
            EXPECT_TRUE(r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0) << code;
            continue;
        }
        // Adding 0.5 before the cut rounds to the nearest texel, so a product of 2.9999 gives 3
        // and not 2.
        int x0 = int(r[0] * font.atlasWidth + 0.5f), y0 = int(r[1] * font.atlasHeight + 0.5f);
        int x1 = int(r[2] * font.atlasWidth + 0.5f), y1 = int(r[3] * font.atlasHeight + 0.5f);
        EXPECT_EQ(x1 - x0, font.glyphs[code].width) << code;
        EXPECT_EQ(y1 - y0, font.glyphs[code].height) << code;
        // These must stop the test, since the loop below would write past the end of owner.
        ASSERT_LE(x1, int(font.atlasWidth)) << code;
        ASSERT_LE(y1, int(font.atlasHeight)) << code;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                ASSERT_EQ(owner[y * font.atlasWidth + x], -1)
                    << code << " overlaps " << owner[y * font.atlasWidth + x];
                owner[y * font.atlasWidth + x] = code;
            }
    }
    uint8_t brightestH = 0;
    for (size_t i = 0; i < owner.size(); ++i)
    {
        if (owner[i] < 0)
        {
            ASSERT_EQ(font.atlasPixels[i], 0) << "coverage outside every glyph at " << i;
        }
        if (owner[i] == 'H')
            brightestH = std::max(brightestH, font.atlasPixels[i]);
    }
    EXPECT_EQ(brightestH, 255) << "a fully covered texel is 255";
}

TEST_F(SmallFont, MeasureText)
{
    const CFont& font = *s_font;
    // The cast matters where char is signed: 0xE9 would otherwise become a negative index.
    auto advance = [&](const char* text)
    {
        int sum = 0;
        for (const char* p = text; *p; ++p)
            sum += font.glyphs[static_cast<unsigned char>(*p)].advanceX;
        return sum;
    };
    // Width is that of the widest line and height counts newlines plus one, so an empty text is
    // still one line high. Control codes add no width.
    struct
    {
        const char* text;
        int width, lines;
    } cases[] = {
        {"ab\ncde", std::max(advance("ab"), advance("cde")), 2},
        {"abcdef\nx", advance("abcdef"), 2},
        {"", 0, 1},
        {"\n\n", 0, 3},
        {"a\x01\x1f"
         "b",
         advance("ab"), 1},
        {"\xe9\xc5", advance("\xe9\xc5"), 1},
    };
    for (const auto& c : cases)
    {
        FONT_SIZE size{-1, -1};
        ASSERT_EQ(font.MeasureText(c.text, &size), 0) << c.text;
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.lines * font.lineHeight) << c.text;
    }
    // Without this the accented row could pass by comparing 0 with 0.
    EXPECT_GT(advance("\xe9\xc5"), 0);
    FONT_SIZE untouched{7, 9};
    EXPECT_NE(font.MeasureText(nullptr, &untouched), 0);
    EXPECT_EQ(untouched.width, 7);
    EXPECT_EQ(untouched.height, 9);
    EXPECT_NE(font.MeasureText("a", nullptr), 0);
}

TEST(Font, MissingFaceFallsBackAndReleaseEmptiesTheFont)
{
    CFont font;
    ASSERT_TRUE(font.Create("No Such Face At All", 8, 1, 0, 0));
    EXPECT_GT(font.glyphs['W'].advanceX, 0);
    // Release drops glyphs and pixels, but the vertex buffer keeps its full batch size.
    font.Release();
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_TRUE(font.atlasPixels.empty());
    EXPECT_EQ(font.vertices.size(), size_t(CFont::BATCH_VERTICES));
}
} // namespace
