/*
 * Draws small scenes through the renderer and checks how a material's passes reach OpenGL, by the
 * pixels read back, by the calls a GlCallLog records, or by the state left after the frame. The
 * passes hold plain pointers to the textures in m_textures, which must outlive the frames. A quad
 * of size 100 at DEPTH covers columns 412 to 611 and rows 284 to 483, counted from the bottom, so
 * one unit is one pixel. The last test calls BumpColour directly and draws nothing.
 */
#include "GlCalls.h"
#include "RenderFixture.h"

#include "GL3D/MatPassNames.h"
#include "GL3D/SceneRender.h"
#include "OpenGL/OpenGLDevice.h"

namespace render
{
namespace
{
using glcalls::GlCallLog;

// Not black, so a pixel drawn black can be told from one left undrawn.
const Rgb CLEAR{0, 0, 64};

// Left half (s < 0.5) red, right half green, opaque.
uint32_t RedGreen(int x, int)
{
    // Colours are written as red, green, blue, alpha from the top byte down; x < 4 is the left
    // half when the texture is 8 wide.
    return x < 4 ? 0xFF0000FFu : 0x00FF00FFu;
}

TEST_F(RendererTest, APassWithItsOwnBlendingDrawsOnlyTexelsThatPassTheAlphaTest)
{
    // Left half white but fully transparent, right half opaque red; replacing blend factors would
    // write the white texels too if the alpha test let them through.
    m_textures.push_back(MakeTexture(8, [](int x, int) { return x < 4 ? 0xFFFFFF00u : 0xFF0000FFu; }));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    GL3D_MATPASS& pass = Pass(material);
    pass.texture = m_textures.back().get();
    pass.SetBlend(true, GL_ONE, GL_ZERO);
    AddQuad(material, 0, 0, DEPTH, 100);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(462, 384), CLEAR, 0) << ReadPixel(462, 384);
    EXPECT_PRED3(Near, ReadPixel(562, 384), (Rgb{255, 0, 0}), 0) << ReadPixel(562, 384);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint function = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    EXPECT_EQ(function, GL_GREATER);
}

TEST_F(RendererTest, AdditivePassesAddUpInOneGroup)
{
    // The first pass writes half red and the second adds as much: about 128 + 128, held at 255.
    // Blue 0 shows that the first pass replaced the background, which has blue 64.
    GL3D_MATERIAL* material = AddMaterial(0.5f, 0, 0);
    AddPass(material).SetBlend(true, GL_ONE, GL_ONE);
    material->doNotSort = 1;
    AddQuad(material, 0, 0, DEPTH, 100);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{255, 0, 0}), 2) << ReadPixel(512, 384);
}

// Passes are combined when they fit the units: 2 on 2 give green. With 3 on 2 or 2 on 1 the first
// pass alone is drawn, not as many as would fit.
struct MultiCase
{
    const char* name;
    int units;  // the device's texture units during the frame
    int passes; // all with multiTexture
    Rgb expected;
};

class MultiTexture : public RendererTest, public ::testing::WithParamInterface<MultiCase>
{
};

// Yellow modulated with cyan is green; the first pass alone is yellow.
TEST_P(MultiTexture, CombinesAllPassesOrFallsBackToTheFirst)
{
    const MultiCase& c = GetParam();
    m_textures.push_back(MakeTexture(4, [](int, int) { return 0xFFFF00FFu; }));
    m_textures.push_back(MakeTexture(4, [](int, int) { return 0x00FFFFFFu; }));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    material->multiTexture = 1;
    Pass(material).texture = m_textures[0].get();
    for (int i = 1; i < c.passes; ++i)
        AddPass(material).texture = m_textures[1].get();
    AddQuad(material, 0, 0, DEPTH, 100);
    // The limit belongs to the device, not to the scene, so it is put back right after the frame.
    const int units = Device()->maxTextureUnits;
    Device()->maxTextureUnits = c.units;
    GlCallLog log;
    RenderFrame();
    Device()->maxTextureUnits = units;
    EXPECT_EQ(log.Count("glDrawElements"), 1);
    EXPECT_PRED3(Near, ReadPixel(512, 384), c.expected, 2) << ReadPixel(512, 384);
    // The clean-up leaves only unit 0 texturing, in the modulate mode.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Renderer, MultiTexture,
                         ::testing::Values(MultiCase{"TwoPassesOnTwoUnits", 2, 2, {0, 255, 0}},
                                           MultiCase{"ThreePassesOnTwoUnits", 2, 3, {255, 255, 0}},
                                           MultiCase{"TwoPassesOnOneUnit", 1, 2, {255, 255, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RendererTest, EyeLinearGenerationTakesItsPlanes)
{
    // s follows y instead of x: the bottom of the quad red, the top green.
    m_textures.push_back(MakeTexture(8, RedGreen));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    GL3D_MATPASS& pass = Pass(material);
    pass.texture = m_textures.back().get();
    pass.tcGen = GL3D_TCGEN_EYE;
    // s = y / 200 + 0.5 runs from 0 at y = -100 to 1 at y = 100. Row 334 is y = -50, so s = 0.25
    // falls in the red half; row 434 gives 0.75, green.
    pass.SetGenPlane(GL_S, 0, 1.0f / 200, 0, 0.5f);
    pass.SetGenPlane(GL_T, 1.0f / 200, 0, 0, 0.5f);
    AddQuad(material, 0, 0, DEPTH, 100);
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glTexGenfv", GL_EYE_PLANE), 2);
    EXPECT_PRED3(Near, ReadPixel(512, 334), (Rgb{255, 0, 0}), 2) << ReadPixel(512, 334);
    EXPECT_PRED3(Near, ReadPixel(512, 434), (Rgb{0, 255, 0}), 2) << ReadPixel(512, 434);
}

TEST_F(RendererTest, SphereMappingSetsTheModeButNoPlane)
{
    m_textures.push_back(MakeTexture(8, RedGreen));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    Pass(material).texture = m_textures.back().get();
    Pass(material).tcGen = GL3D_TCGEN_SPHERE;
    AddQuad(material, 0, 0, DEPTH, 100);
    GlCallLog log;
    RenderFrame();
    // The log keeps the last argument of glTexGeni, here the mode: once for s and once for t.
    EXPECT_EQ(log.Count("glTexGeni", GL_SPHERE_MAP), 2);
    EXPECT_EQ(log.Count("glTexGenfv"), 0);
}

TEST_F(RendererTest, TheAnimationFrameTakesPrecedenceAndTheTextureMatrixMovesTheTexture)
{
    m_textures.push_back(MakeTexture(8, [](int, int) { return 0x0000FFFFu; }));
    m_textures.push_back(MakeTexture(8, RedGreen));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    GL3D_MATPASS& pass = Pass(material);
    pass.texture = m_textures[0].get();
    pass.currentFrameTexture = m_textures[1].get();
    AddQuad(material, 0, 0, DEPTH, 100);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(462, 384), (Rgb{255, 0, 0}), 2) << ReadPixel(462, 384);

    // Half a turn of s swaps the two halves (the texture repeats).
    pass.textureMatrix = CMatrix4::Identity();
    // Element 12 shifts s. Column 462 goes from 0.25 to 0.75, green; column 562 goes from 0.75 to
    // 1.25, which wraps to 0.25, red.
    pass.textureMatrix[12] = 0.5f;
    pass.hasTextureMatrix = 1;
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(462, 384), (Rgb{0, 255, 0}), 2) << ReadPixel(462, 384);
    EXPECT_PRED3(Near, ReadPixel(562, 384), (Rgb{255, 0, 0}), 2) << ReadPixel(562, 384);

    // Without its matrix the pass gets the identity back.
    pass.hasTextureMatrix = 0;
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(462, 384), (Rgb{255, 0, 0}), 2) << ReadPixel(462, 384);
}

TEST_F(RendererTest, WireframeDrawsTheEdgesWithTheLineWidthAndTheFirstPassOnly)
{
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    material->flags = GL3D_MATERIAL_WIREFRAME;
    material->wireSize = 5.0f;
    AddPass(material).SetBlend(true, GL_ZERO, GL_ZERO); // would blacken the edges if it were drawn
    AddQuad(material, 0, 0, DEPTH, 100);
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glLineWidth", 5), 1);
    EXPECT_EQ(log.Count("glDrawElements"), 0);
    // The bottom edge lies between rows 283 and 284; five pixels wide, it covers 282 to 285 at least.
    for (int row = 282; row <= 285; ++row)
        EXPECT_PRED3(Near, ReadPixel(512, row), (Rgb{255, 255, 255}), 0) << "row " << row;
    // The edge is centred on 284, so 2.5 pixels each way reach from 281.5 to 286.5; rows 279 and
    // 289 lie outside. Column 470 is off the middle, where a diagonal edge would cross.
    EXPECT_PRED3(Near, ReadPixel(512, 289), CLEAR, 0) << ReadPixel(512, 289);
    EXPECT_PRED3(Near, ReadPixel(512, 279), CLEAR, 0) << ReadPixel(512, 279);
    EXPECT_PRED3(Near, ReadPixel(470, 384), CLEAR, 0) << ReadPixel(470, 384);
}

TEST_F(RendererTest, GroupsWithDisplayListsAreCalledInsteadOfDrawnFromArrays)
{
    GL3D_MATERIAL* material = AddMaterial(0, 1, 1);
    GL3D_MESH* mesh = AddQuad(material, 0, 0, DEPTH, 100);
    ASSERT_TRUE(mesh->BuildDisplayLists());
    // The log starts after the lists are built, so calls made while building are not counted.
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glCallList", mesh->groups[0]->displayList), 1);
    EXPECT_EQ(log.Count("glDrawElements"), 0);
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{0, 255, 255}), 0) << ReadPixel(512, 384);
}

TEST_F(RendererTest, TheBumpPassDarkensFacesTurnedAwayFromItsLight)
{
    // A flat normal map, (0, 0, 1) in the tangent frame.
    m_textures.push_back(MakeTexture(8, [](int, int) { return 0x8080FFFFu; }));
    m_textures.push_back(MakeTexture(8, [](int, int) { return 0xFFFFFFFFu; }));
    auto* light = new GL3D_LIGHT;
    // The scene owns the light; the pass and this test keep plain pointers to it.
    m_scene.Add(std::unique_ptr<GL3D_LIGHT>(light));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    GL3D_MATPASS& pass = Pass(material);
    pass.texture = m_textures[1].get();
    pass.bumpTexture = m_textures[0].get();
    pass.bumpLight = light;
    GL3D_MESH* mesh = AddQuad(material, 0, 0, DEPTH, 100);
    // The light direction is expressed in the tangent frame, so the mesh needs its tangents before
    // the first frame.
    mesh->ComputeTangents();
    ASSERT_TRUE(Device()->hasTextureEnvDot3);

    light->position = CVector3(0, 0, 0); // in front of the face: the picture stays
    RenderFrame();
    EXPECT_GT(ReadPixel(512, 384).r, 230) << ReadPixel(512, 384);
    light->position = CVector3(100000, 0, DEPTH); // along the face: no light reaches it
    RenderFrame();
    EXPECT_LT(ReadPixel(512, 384).r, 20) << ReadPixel(512, 384);
    // The light still stands at the side, yet with the switch off the face is plain white.
    m_scene.bumpMapping = 0;
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{255, 255, 255}), 0) << ReadPixel(512, 384);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each component maps -1..1 to 0..1, so 0.5 stands for zero. Half of the last argument is added to
// z: with the light at the side z is 0.5 + 0.25 / 2 = 0.625, and on the light itself 0.5 + 0.5 / 2
// = 0.75, where the zero distance must not lead to a division by zero.
TEST(BumpColour, IsTheLightDirectionInTheTangentFramePackedIntoColour)
{
    const CVector3 t(1, 0, 0), b(0, 1, 0), n(0, 0, 1);
    const CVector3 along = BumpColour({0, 0, 10}, {0, 0, 0}, t, b, n, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(along.z, 1.0f);
    EXPECT_FLOAT_EQ(along.x, 0.5f);
    const CVector3 side = BumpColour({10, 0, 0}, {0, 0, 0}, t, b, n, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(side.x, 1.0f);
    EXPECT_FLOAT_EQ(side.z, 0.625f);
    // On the light itself: the zero direction.
    const CVector3 on = BumpColour({2, 3, 4}, {2, 3, 4}, t, b, n, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(on.x, 0.5f);
    EXPECT_FLOAT_EQ(on.y, 0.5f);
    EXPECT_FLOAT_EQ(on.z, 0.75f);
}
} // namespace
} // namespace render
