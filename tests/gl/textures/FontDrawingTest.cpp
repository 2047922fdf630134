/*
 * Draws text in a real window and checks it by the pixels of the back buffer, the font's own
 * figures and the GL state. One window and one font are made for the whole suite and shared by its
 * tests. Tests that look at ink go through Draw, which clears to black, draws one string and
 * returns the box of changed pixels. That box is held against measured sizes, glyph advances or
 * the box of another string, so no stored reference picture is needed.
 */
#include "OpenGL/Font.h"
#include "OpenGL/Image2D.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "support/Pixels.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace fixtures;
using namespace support;

namespace
{
constexpr float WHITE[4] = {1, 1, 1, 1};
constexpr Rgb BLACK{0, 0, 0};

class FontDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_screen = std::make_unique<DeviceWindow>();
        s_font = std::make_unique<CFont>();
        ASSERT_TRUE(s_font->Create("Tahoma", 8, 0, 0, 0));
        s_font->UploadTexture();
    }
    static void TearDownTestSuite()
    {
        // The atlas texture lives in the window's GL context, so the font goes while that context
        // still exists.
        s_font.reset();
        s_screen.reset();
    }

    // Draws the text with its pen at the pixel (x, y) on black and returns what changed.
    static Screenshot::Box Draw(const char* text, int x, int y)
    {
        ClearScreen(0, 0, 0);
        s_font->BeginText();
        // The pen position is a fraction of the screen: on a screen 1024 wide, pixel 512 goes in
        // as 0.5.
        s_font->DrawText(float(x) / SCREEN_WIDTH, float(y) / SCREEN_HEIGHT, WHITE, text, 0);
        s_font->EndText();
        return Screenshot().Differing(BLACK);
    }

    static std::unique_ptr<DeviceWindow> s_screen;
    static std::unique_ptr<CFont> s_font;
};
std::unique_ptr<DeviceWindow> FontDrawing::s_screen;
std::unique_ptr<CFont> FontDrawing::s_font;

TEST_F(FontDrawing, AtlasTextureIsUploaded)
{
    ASSERT_TRUE(s_font->textureCreated);
    glBindTexture(GL_TEXTURE_2D, s_font->textureName);
    GLint width = 0, format = 0;
    // Asks the driver what it holds for level 0, so the size and format are those of the stored
    // texture.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(format, GL_RGBA4);
}

TEST_F(FontDrawing, GlyphPixelsStayInsideTheMeasuredBox)
{
    const int penX = 100, penY = 200;
    // The second string adds a line break and two codes above 127, so the height of several lines
    // and the upper glyphs are measured too.
    for (const char* text : {"Hello, World 123", "Two lines\nof text, \xc5ngstr\xf6m"})
    {
        FONT_SIZE size{};
        ASSERT_EQ(s_font->MeasureText(text, &size), 0);
        Screenshot::Box ink = Draw(text, penX, penY);
        // Rules out an empty or nearly empty box, whose limits would say nothing about the glyphs.
        ASSERT_GT(ink.count, 50) << text;
        // Each glyph's quad is one pixel wider and taller than its atlas rectangle, so the texels are
        // stretched by up to one pixel to the right and downwards.
        EXPECT_GE(ink.x0, penX) << text;
        EXPECT_GE(ink.y0, penY) << text;
        // x1 and y1 lie one past the last inked pixel: with the pen at 100 and a measured width of
        // 80, x1 may be 181 at most.
        EXPECT_LE(ink.x1, penX + size.width + 1) << text;
        EXPECT_LE(ink.y1, penY + size.height + 1) << text;
        // and the ink fills the box's width and its lines
        EXPECT_LT(ink.x0, penX + 3) << text;
        EXPECT_GT(ink.x1, penX + size.width - 4) << text;
        // Ink must reach the last line: for two lines of 13 pixels and a height of 26, y1 has to
        // pass 200 + 26 - 13 = 213.
        EXPECT_GT(ink.y1, penY + size.height - s_font->lineHeight) << text;
    }
}

TEST_F(FontDrawing, SixtyOneCharactersTakeTwoBatches)
{
    // Sixty characters are the most that one batch takes here, so the 61st must open a second.
    const std::string sixty(60, 'X');
    const std::string sixtyOne = sixty + "X";
    Screenshot::Box ink = Draw(sixty.c_str(), 10, 100);
    EXPECT_EQ(s_font->BatchesOfLastDraw(), 1);
    Screenshot::Box inkOfMore = Draw(sixtyOne.c_str(), 10, 100);
    EXPECT_EQ(s_font->BatchesOfLastDraw(), 2);
    // Both strings end in the same letter, so its ink ends equally far from its pen position and
    // the right edges differ by exactly one advance.
    EXPECT_EQ(inkOfMore.x1 - ink.x1, s_font->glyphs['X'].advanceX) << "the last character is drawn too";
    Draw((sixtyOne + "\x01\x02\n").c_str(), 10, 100);
    EXPECT_EQ(s_font->BatchesOfLastDraw(), 2) << "control bytes add no triangles";
}

TEST_F(FontDrawing, ControlBytesAndUnplacedCodesDrawNothing)
{
    Screenshot::Box plain = Draw("AB", 50, 50);
    // The literal is split because B is a hex digit: written in one piece, the last escape would
    // run on and read as \x1fB.
    Screenshot::Box controls = Draw("A\x01\x09\x0b\x1f"
                                    "B",
                                    50, 50);
    EXPECT_EQ(controls.x0, plain.x0);
    EXPECT_EQ(controls.x1, plain.x1) << "control bytes do not move the pen";
    EXPECT_EQ(controls.count, plain.count);

    // The four codes are 127, 128, 169 and 191: both ends of the range and two between.
    EXPECT_EQ(Draw("\x7f\x80\xa9\xbf", 50, 50).count, 0) << "codes 127..191 have no place in the atlas";
    Screenshot::Box moved = Draw("A\x80\xa9"
                                 "B",
                                 50, 50);
    int advance = s_font->glyphs[0x80].advanceX + s_font->glyphs[0xa9].advanceX;
    // With a total advance of zero the next check would pass even if the pen had not moved.
    ASSERT_GT(advance, 0);
    EXPECT_EQ(moved.x1, plain.x1 + advance) << "but they move the pen by their advance";
}

TEST_F(FontDrawing, StateAfterDrawing)
{
    // Lighting is off by default in GL, so it is switched on first to show that BeginText turns it
    // off.
    glEnable(GL_LIGHTING);
    s_font->BeginText();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    s_font->DrawText(0.1f, 0.1f, WHITE, "Linear", CFont::TEXT_LINEAR);
    GLint filter = 0, cull = 0;
    // This query answers for the texture bound at the moment, so it comes before EndText, while
    // the atlas is still bound after DrawText.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    s_font->EndText();
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(cull, GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

// Text over pictures, as the control panel draws them; the picture is saved in the build folder for
// a person to look at.
TEST_F(FontDrawing, TextOverPictures)
{
    TestArchive archive;
    archive.Write(
        "Textures/panel.tga",
        MakeTga(400, 120, {32, true, false},
                [](int x, int y) {
                    // The left half is opaque and the right half has alpha 128, so the background
                    // shows through the right half only.
                    return Rgba{uint8_t(40 + x / 4), uint8_t(60 + y), 160, uint8_t(x < 200 ? 255 : 128)};
                }));
    archive.Write("Pictures/000.jpg",
                  MakeJpeg(320, 240,
                           [](int x, int y) {
                               // Red grows to the right and green downwards, so a pixel's colour
                               // tells which part of the picture it came from.
                               return Rgba{uint8_t(x * 255 / 320), uint8_t(y * 255 / 240), 96, 255};
                           }));
    CImage2D panel, picture;
    ASSERT_TRUE(panel.Load("Textures\\panel.tga", nullptr, GL_FORMAT_RGBA, 0));
    ASSERT_TRUE(picture.Load("Pictures\\000.jpg", nullptr, GL_FORMAT_RGB, TEX_MIPMAPS));
    ClearScreen(0.1f, 0.1f, 0.15f);
    // Each Begin2D is closed by its End2D before the next drawing starts, and the text comes last
    // to lie on top. The panel covers x 100 to 499 and y 100 to 219, the picture x 600 to 919 and
    // y 300 to 539; the caption at y 550 stands just below the picture.
    picture.Begin2D(CImage2D::BLEND_OPAQUE);
    picture.Draw(600, 300);
    picture.End2D();
    panel.Begin2D(CImage2D::BLEND_ALPHA);
    panel.Draw(100, 100);
    panel.End2D();
    const float yellow[4] = {1, 1, 0.2f, 1};
    s_font->BeginText();
    s_font->DrawText(110.0f / SCREEN_WIDTH, 110.0f / SCREEN_HEIGHT, yellow,
                     "Now playing: 01 - Opening.mod\nNotes: \xc9t\xe9 \xe0 la plage, na\xefve caf\xe9", 0);
    s_font->DrawText(610.0f / SCREEN_WIDTH, 550.0f / SCREEN_HEIGHT, WHITE, "Pictures\\000.jpg 320x240", 0);
    s_font->EndText();
    Screenshot shot;
    Rgb text = shot.At(0, 0);
    // The clear colour 0.1 is 25.5 of 255, which may be stored as 25 or 26.
    EXPECT_NEAR(text.r, 26, 1) << "the background stays where nothing is drawn";
    // Away from the edges, where the repeating wrap blends in the opposite side.
    Rgb nearCorner = shot.At(600 + 300, 300 + 220);
    // Picture pixel (300, 220) was written with red 300 * 255 / 320 = 239 and green 220 * 255 /
    // 240 = 233; the lower limits leave room for JPEG loss and filtering.
    EXPECT_GT(nearCorner.r, 220);
    EXPECT_GT(nearCorner.g, 210);
    std::string path = std::string(MS_BINARY_DIR) + "/textures-screenshot.png";
    EXPECT_TRUE(shot.SavePng(path.c_str())) << path;
}
} // namespace
