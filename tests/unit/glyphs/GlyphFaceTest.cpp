/*
 * Opens faces by name, pixel size and style, then checks the metrics, grey bitmaps and extents
 * they give for single characters. A face must be opened before it can render. The file behind a
 * name depends on the machine, so most expectations are ranges or relations between glyphs, not
 * exact pixels.
 */
#include "platform/glyphs/GlyphFace.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::GlyphBitmap;
using platform::GlyphFace;

namespace
{
// 8 points at the display's 96 dpi.
constexpr int SMALL_TEXT = 11;

TEST(GlyphFace, MissingFaceFallsBackToAnInstalledOne)
{
    GlyphFace face;
    ASSERT_TRUE(face.Open("Tahoma", SMALL_TEXT, false, false));
    EXPECT_FALSE(face.FilePath().empty());
    EXPECT_GT(face.Descent(), 0);
    EXPECT_GT(face.LineHeight(), SMALL_TEXT);
    EXPECT_LT(face.LineHeight(), 2 * SMALL_TEXT);
}

TEST(GlyphFace, BitmapHasPaddedRowsAndLevelsUpTo64)
{
    GlyphFace face;
    ASSERT_TRUE(face.Open("Tahoma", SMALL_TEXT, false, false));
    GlyphBitmap glyph;
    ASSERT_TRUE(face.Render('H', glyph));
    EXPECT_GT(glyph.boxWidth, 2);
    // Rows are padded to a multiple of four bytes, so a box 7 wide would have rows of 8. Pixels
    // must therefore be addressed with rowBytes, not with boxWidth.
    EXPECT_EQ(glyph.rowBytes % 4, 0);
    EXPECT_LT(glyph.rowBytes - glyph.boxWidth, 4);
    ASSERT_EQ(glyph.grey.size(), size_t(glyph.rowBytes * glyph.boxHeight));
    // A capital stands on the baseline and reaches most of the character height.
    EXPECT_EQ(glyph.originY, glyph.boxHeight);
    // 11 * 2 / 3 is 7 in integer arithmetic.
    EXPECT_GE(glyph.originY, SMALL_TEXT * 2 / 3);
    EXPECT_GT(glyph.advanceX, glyph.boxWidth);
    EXPECT_EQ(glyph.advanceY, 0);
    EXPECT_EQ(*std::max_element(glyph.grey.begin(), glyph.grey.end()), 64) << "the stems are fully covered";
    for (int y = 0; y < glyph.boxHeight; ++y)
        for (int x = glyph.boxWidth; x < glyph.rowBytes; ++x)
            EXPECT_EQ(glyph.grey[size_t(y * glyph.rowBytes + x)], 0) << "padding at " << x << "," << y;
}

TEST(GlyphFace, SpaceHasNoBitmapButAnExtent)
{
    GlyphFace face;
    ASSERT_TRUE(face.Open("Tahoma", SMALL_TEXT, false, false));
    GlyphBitmap glyph;
    // False here means that there is nothing to draw, not that the face failed. Text layout has to
    // take the width of a space from Extent.
    EXPECT_FALSE(face.Render(' ', glyph));
    EXPECT_TRUE(glyph.grey.empty());
    platform::TextExtent extent = face.Extent(' ');
    EXPECT_GT(extent.width, 0);
    EXPECT_EQ(extent.height, face.LineHeight());
}

TEST(GlyphFace, HighCodesAreLatin1)
{
    GlyphFace face;
    ASSERT_TRUE(face.Open("Tahoma", SMALL_TEXT, false, false));
    GlyphBitmap e, eAcute, aRing;
    ASSERT_TRUE(face.Render('e', e));
    ASSERT_TRUE(face.Render(0xe9, eAcute));
    ASSERT_TRUE(face.Render(0xc5, aRing));
    // The accent sits above the plain letter, which the two boxes share at the baseline.
    EXPECT_GT(eAcute.originY, e.originY);
    // originY is the height of the box's top above the baseline, so subtracting boxHeight gives
    // its bottom edge. Equal bottoms mean that the accent made the box grow upwards alone.
    EXPECT_EQ(eAcute.originY - eAcute.boxHeight, e.originY - e.boxHeight);
    EXPECT_EQ(eAcute.advanceX, e.advanceX);
    EXPECT_GT(aRing.originY, SMALL_TEXT * 2 / 3);
}

TEST(GlyphFace, StyleAndSizeChooseTheFace)
{
    GlyphFace regular, bold, large;
    ASSERT_TRUE(regular.Open("Tahoma", SMALL_TEXT, false, false));
    ASSERT_TRUE(bold.Open("Tahoma", SMALL_TEXT, true, false));
    ASSERT_TRUE(large.Open("Tahoma", 3 * SMALL_TEXT, false, false));
    EXPECT_NE(regular.FilePath(), bold.FilePath());
    EXPECT_GT(large.LineHeight(), 2 * regular.LineHeight());
    GlyphFace none;
    // A size of 0 is refused, and a face that did not open refuses to render.
    EXPECT_FALSE(none.Open("Tahoma", 0, false, false));
    GlyphBitmap glyph;
    EXPECT_FALSE(none.Render('A', glyph));
}
} // namespace
