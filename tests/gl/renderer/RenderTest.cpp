#include "GlCalls.h"
#include "RenderFixture.h"

namespace render
{
namespace
{
using glcalls::GlCallLog;

const Rgb kClear{0, 0, 64};

TEST_F(RendererTest, AnOpaqueTexturedQuadShowsItsTextureAndTheClearColourAroundIt)
{
    // Left half red, right half green; top half brighter, so the picture's orientation shows.
    textures.push_back(MakeTexture(
        8, [](int x, int y) { return (x < 4 ? 0xC0000000u : 0x00C00000u) | (y < 4 ? 0x3F3F00FFu : 0xFFu); }));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    Pass(material).texture = textures.back().get();
    AddQuad(material, 0, 0, kDepth, 100);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(462, 434), (Rgb{255, 63, 0}), 3) << ReadPixel(462, 434);
    EXPECT_PRED3(Near, ReadPixel(562, 434), (Rgb{63, 255, 0}), 3) << ReadPixel(562, 434);
    EXPECT_PRED3(Near, ReadPixel(462, 334), (Rgb{192, 0, 0}), 3) << ReadPixel(462, 334);
    EXPECT_PRED3(Near, ReadPixel(562, 334), (Rgb{0, 192, 0}), 3) << ReadPixel(562, 334);
    EXPECT_PRED3(Near, ReadPixel(400, 384), kClear, 0) << ReadPixel(400, 384);
    EXPECT_PRED3(Near, ReadPixel(512, 500), kClear, 0) << ReadPixel(512, 500);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
} // namespace render
