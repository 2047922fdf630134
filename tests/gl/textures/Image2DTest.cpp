/*
 * Draws pictures through CImage2D in a real window and compares the pixels with colours worked out
 * by hand. The suite shares one window and one archive, which holds a picture of a single colour
 * and a grey file used as its mask. Each test loads its own images, and those that draw put Draw
 * between Begin2D and End2D, then look at the pixels or at the GL state handed back. The blend
 * equation's entry point is a global pointer that a test may clear, so the fixture saves and
 * restores it around each test.
 */
#include "OpenGL/Image2D.h"
#include "OpenGL/Extensions.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "support/Pixels.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;
using namespace support;

namespace
{
constexpr Rgba PICTURE{204, 102, 51, 255}; // 0.8, 0.4, 0.2
// Mid grey leaves room both ways: with the picture's green of 0.4, adding gives 0.9 and
// subtracting gives 0.1.
constexpr float BACKGROUND = 0.5f;

class Image2D : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_screen = std::make_unique<DeviceWindow>();
        s_archive = std::make_unique<TestArchive>();
        auto solid = [](int, int) { return PICTURE; };
        // Neither 300 nor 200 is a power of two, so the texture is larger than the picture and a
        // wrong texture coordinate would show at the edges.
        s_archive->Write("Textures/photo.tga", MakeTga(300, 200, {24, false, false}, solid));
        s_archive->Write("Textures/half.tga", MakeTga(300, 200, {8, true, false},
                                                      [](int, int) {
                                                          return Rgba{128, 128, 128, 0};
                                                      }));
    }
    static void TearDownTestSuite()
    {
        s_archive.reset();
        s_screen.reset();
    }
    void SetUp() override { m_blendEquation = glext::glBlendEquation; }
    void TearDown() override
    {
        // TearDown runs even after a failed ASSERT, so a test that cleared the pointer cannot
        // leave later tests without it.
        glext::glBlendEquation = m_blendEquation;
        glDisable(GL_CULL_FACE);
    }

    static std::unique_ptr<DeviceWindow> s_screen;
    static std::unique_ptr<TestArchive> s_archive;
    PFNGLBLENDEQUATIONPROC m_blendEquation = nullptr;
};
std::unique_ptr<DeviceWindow> Image2D::s_screen;
std::unique_ptr<TestArchive> Image2D::s_archive;

TEST_F(Image2D, PictureCoversExactlyItsPixelSize)
{
    CImage2D image;
    EXPECT_EQ(image.screenWidth, 1024.0f);
    EXPECT_EQ(image.screenHeight, 768.0f);
    ASSERT_TRUE(image.Load("Textures\\photo.tga", nullptr, GL_FORMAT_RGB, 0));
    EXPECT_EQ(image.width, 300u);
    EXPECT_EQ(image.height, 200u);
    // The texture's width is the next power of two above 300, while the image keeps the picture's
    // own size for drawing.
    EXPECT_EQ(image.texture->width, 512u);
    EXPECT_FLOAT_EQ(image.relativeWidth, 300.0f / 1024.0f);
    EXPECT_FLOAT_EQ(image.relativeHeight, 200.0f / 768.0f);

    ClearScreen(0, 0, 0);
    image.Begin2D(CImage2D::BLEND_OPAQUE);
    image.Draw(10, 20);
    image.End2D();
    Screenshot shot;
    Screenshot::Box box = shot.Differing({0, 0, 0});
    EXPECT_EQ(box.x0, 10);
    EXPECT_EQ(box.y0, 20);
    EXPECT_EQ(box.x1, 310);
    EXPECT_EQ(box.y1, 220);
    // The count equals the area of the box, 60000 pixels, so the picture has no holes in it.
    EXPECT_EQ(box.count, 300 * 200);
    // This is the picture's last pixel, 10 + 300 - 1 and 20 + 200 - 1: the full colour must reach
    // the far corner.
    Rgb corner = shot.At(309, 219);
    EXPECT_NEAR(corner.r, PICTURE.r, 2);
    EXPECT_NEAR(corner.g, PICTURE.g, 2);
    EXPECT_NEAR(corner.b, PICTURE.b, 2);
}

struct BlendCase
{
    const char* name;
    // The plain number goes to Begin2D as it is, so values other than 1 to 4 can be tried as well.
    int mode;
    bool withMask;      // alpha 128 from a mask file
    bool blendEquation; // the device has the entry point
    float r, g, b;      // expected over the grey background
};

// GoogleTest treats this as a suite of its own and runs the inherited SetUpTestSuite again for it.
// Both suites use the same static pointers, which works because suites run one after the other.
class Blending : public Image2D, public testing::WithParamInterface<BlendCase>
{
};

TEST_P(Blending, GivesTheColourOfTheMode)
{
    const BlendCase& c = GetParam();
    // Clearing the pointer plays a driver without the entry point. Rows that need it are skipped
    // where the driver really lacks it, since their colours could not come out.
    if (!c.blendEquation)
        glext::glBlendEquation = nullptr;
    else if (!glext::glBlendEquation)
        GTEST_SKIP() << "the driver has no blend equation";
    CImage2D image;
    ASSERT_TRUE(
        image.Load("Textures\\photo.tga", c.withMask ? "Textures\\half.tga" : nullptr, GL_FORMAT_RGB, 0));
    ClearScreen(BACKGROUND, BACKGROUND, BACKGROUND);
    image.Begin2D(c.mode);
    image.Draw(100, 100);
    image.End2D();
    // With the picture at (100, 100), this is its pixel (150, 100), the middle, far from any edge
    // filtering.
    Rgb p = Screenshot().At(250, 200);
    EXPECT_NEAR(p.r, c.r * 255, 3) << c.name;
    EXPECT_NEAR(p.g, c.g * 255, 3) << c.name;
    EXPECT_NEAR(p.b, c.b * 255, 3) << c.name;
    EXPECT_FALSE(image.blendEquationChanged) << "End2D puts the equation back";
    GLint equation = 0;
    // Asks GL itself, since the image's own flag only tells what the image believes.
    glGetIntegerv(GL_BLEND_EQUATION, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// Picture (0.8, 0.4, 0.2), alpha ALPHA = 128/255 with the mask, background 0.5.
constexpr float ALPHA = 128.0f / 255.0f;
INSTANTIATE_TEST_SUITE_P(
    Modes, Blending,
    testing::Values(BlendCase{"AlphaOpaque", 1, false, true, 0.8f, 0.4f, 0.2f},
                    BlendCase{"AlphaMasked", 1, true, true, 0.8f * ALPHA + 0.5f * (1 - ALPHA),
                              0.4f * ALPHA + 0.5f * (1 - ALPHA), 0.2f * ALPHA + 0.5f * (1 - ALPHA)},
                    BlendCase{"AddOpaque", 2, false, true, 1.0f, 0.9f, 0.7f},
                    BlendCase{"AddMasked", 2, true, true, 0.8f * ALPHA + 0.5f, 0.4f * ALPHA + 0.5f,
                              0.2f * ALPHA + 0.5f},
                    BlendCase{"SubtractOpaque", 3, false, true, 0.0f, 0.1f, 0.3f},
                    BlendCase{"SubtractMasked", 3, true, true, 0.5f - 0.8f * ALPHA, 0.5f - 0.4f * ALPHA,
                              0.5f - 0.2f * ALPHA},
                    BlendCase{"SubtractWithoutEquationOpaque", 3, false, false, 0.8f, 0.4f, 0.2f},
                    BlendCase{"SubtractWithoutEquationMasked", 3, true, false, 0.8f, 0.4f, 0.2f},
                    BlendCase{"ModulateOpaque", 4, false, true, 0.4f, 0.2f, 0.1f},
                    BlendCase{"ModulateMasked", 4, true, true, 0.4f, 0.2f, 0.1f},
                    BlendCase{"OtherOpaque", 0, false, true, 0.8f, 0.4f, 0.2f},
                    BlendCase{"OtherMasked", 7, true, true, 0.8f * ALPHA + 0.5f * (1 - ALPHA),
                              0.4f * ALPHA + 0.5f * (1 - ALPHA), 0.2f * ALPHA + 0.5f * (1 - ALPHA)}),
    [](const auto& info) { return info.param.name; });

// Both starting states are tried because an End2D that simply switched culling on, or left it off,
// would pass one of the rounds.
TEST_F(Image2D, EndRestoresFaceCullingOnlyWhenItWasOn)
{
    CImage2D image;
    ASSERT_TRUE(image.Load("Textures\\photo.tga", nullptr, GL_FORMAT_RGB, 0));
    for (bool culling : {true, false})
    {
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glstate::Forget(); // as code that changes state behind the shared mirror must
        image.Begin2D(CImage2D::BLEND_ALPHA);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        image.End2D();
        EXPECT_EQ(bool(glIsEnabled(GL_CULL_FACE)), culling);
    }
}

TEST_F(Image2D, ImagesShareTheTextureAndGiveItBack)
{
    // On the heap, so that it can be destroyed in mid-test while the second image still holds the
    // texture.
    auto first = std::make_unique<CImage2D>();
    CImage2D second;
    ASSERT_TRUE(first->Load("Textures\\photo.tga", nullptr, GL_FORMAT_RGB, 0));
    ASSERT_TRUE(second.Load("textures\\PHOTO.tga", nullptr, GL_FORMAT_RGB, 0));
    EXPECT_EQ(first->texture, second.texture);
    EXPECT_EQ(second.texture->refCount, 2);
    // The GL name is copied now because the reload below may free the record it is read from.
    GLuint name = second.texture->glName;
    first.reset();
    EXPECT_EQ(second.texture->refCount, 1);
    EXPECT_TRUE(second.Load("Textures\\photo.tga", "Textures\\half.tga", GL_FORMAT_RGB, 0))
        << "reloading unloads first";
    EXPECT_FALSE(glIsTexture(name));
    second.Unload();
    EXPECT_FALSE(second.loaded);
    EXPECT_EQ(second.width, 0u);
    EXPECT_EQ(GetTextureList(), nullptr);

    // A failed load must leave the image empty, with no texture pointer left to draw from or
    // release.
    EXPECT_FALSE(second.Load("Textures\\missing.tga", nullptr, GL_FORMAT_RGB, 0));
    EXPECT_FALSE(second.loaded);
    EXPECT_EQ(second.texture, nullptr);
}
} // namespace
