#include "GlCalls.h"
#include "RenderFixture.h"

#include "support/LogCapture.h"

#include <cstdio>

namespace render
{
namespace
{
using glcalls::GlCallLog;

GL3D_LIGHT* AddLight(GL3D_SCENE& scene, float r, float g, float b)
{
    auto* light = new GL3D_LIGHT;
    light->colour[0] = r;
    light->colour[1] = g;
    light->colour[2] = b;
    scene.Add(std::unique_ptr<GL3D_LIGHT>(light));
    return light;
}

TEST_F(RendererTest, WithTheLightingSwitchOffTheSceneIsDrawnUnlit)
{
    AddLight(m_scene, 0, 1, 0);
    AddQuad(AddMaterial(1, 0, 1), 0, 0, DEPTH, 100);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{255, 0, 255}), 0) << ReadPixel(512, 384);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(RendererTest, OnlyTheFirstEightLightsThatAreOnTakeEffect)
{
    // Lights off take no slot; of the ten that are on, the last two (green) find none.
    AddLight(m_scene, 1, 1, 1)->on = 0;
    for (int i = 0; i < 8; ++i)
        AddLight(m_scene, 0.1f, 0, 0);
    AddLight(m_scene, 0, 1, 0);
    AddLight(m_scene, 0, 1, 0);
    m_scene.lighting = 1;
    AddQuad(AddMaterial(1, 1, 1), 0, 0, DEPTH, 100);
    RenderFrame();
    // Eight times 0.1 red, a little less at the corners where the light falls in at a slant.
    const Rgb centre = ReadPixel(512, 384);
    EXPECT_NEAR(centre.r, 200, 8) << centre;
    EXPECT_EQ(centre.g, 0) << centre;
    EXPECT_EQ(m_scene.Lights()[1]->glLight, GLenum(GL_LIGHT0));
    EXPECT_EQ(m_scene.Lights()[8]->glLight, GLenum(GL_LIGHT7));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererTest, VertexLitMeshesShowTheirVertexColoursUnlit)
{
    AddLight(m_scene, 0, 1, 0);
    m_scene.lighting = 1;
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    GL3D_MESH* plain = AddQuad(material, 150, 0, DEPTH, 100);
    plain->colours.assign(4, GL3D_COLOUR{{1, 0, 0, 1}}); // ignored without vertexLight
    // Drawn first, from its display list, which reads no arrays: the coloured quad's draw after it
    // reads its own.
    ASSERT_TRUE(plain->BuildDisplayLists());
    GL3D_MESH* coloured = AddQuad(material, -150, 0, DEPTH, 100);
    coloured->colours.assign(4, GL3D_COLOUR{{1, 0, 0, 1}});
    coloured->vertexLight = 1;
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glCallList", plain->groups[0]->displayList), 1);
    EXPECT_EQ(log.Count("glVertexPointer"), 1);
    EXPECT_PRED3(Near, ReadPixel(362, 384), (Rgb{255, 0, 0}), 0) << ReadPixel(362, 384);
    const Rgb lit = ReadPixel(662, 384);
    EXPECT_GT(lit.g, 220) << lit;
    EXPECT_EQ(lit.r, 0) << lit;
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

struct FogCase
{
    const char* name;
    uint32_t passes;
    bool opaqueFogged;
    bool sortedFogged;
};

class Fog : public RendererTest, public ::testing::WithParamInterface<FogCase>
{
};

// White exponential fog at density 1/512: a red face at depth 512 keeps e^-1 of its colour.
TEST_P(Fog, FollowsItsSwitchBitsPerPass)
{
    const FogCase& c = GetParam();
    const float white[4] = {1, 1, 1, 1};
    std::copy(white, white + 4, m_scene.fogColour);
    m_scene.SetFog(GL_EXP, 1.0f / DEPTH);
    m_scene.fogPasses = c.passes;
    AddQuad(AddMaterial(1, 0, 0), -150, 0, DEPTH, 100);
    AddQuad(AddMaterial(1, 0, 0, 1), 150, 0, DEPTH, 100)->visibility = 0.999f;
    RenderFrame();
    const Rgb fogged{255, 161, 161};
    const Rgb clear{255, 0, 0};
    EXPECT_PRED3(Near, ReadPixel(362, 384), c.opaqueFogged ? fogged : clear, 4) << ReadPixel(362, 384);
    EXPECT_PRED3(Near, ReadPixel(662, 384), c.sortedFogged ? fogged : clear, 4) << ReadPixel(662, 384);
}

INSTANTIATE_TEST_SUITE_P(Renderer, Fog,
                         ::testing::Values(FogCase{"None", 0, false, false},
                                           FogCase{"Opaque", 1, true, false},
                                           FogCase{"EffectsOnly", 2, false, false},
                                           FogCase{"Sorted", 4, false, true}, FogCase{"All", 7, true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(RendererTest, TheShadowSwitchEndsTheProgramWithTheEngineAssertion)
{
    AddQuad(AddMaterial(1, 1, 1), 0, 0, DEPTH, 100);
    m_scene.shadows = 1;
    {
        support::LogCapture log(support::LogCapture::Slot::PRIMARY);
        RenderFrame();
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_NE(log.texts[0].find("Assertion failed! -> File ( GL3D/GL3D_Scene ), Line ( 2770 )"),
                  std::string::npos)
            << log.texts[0];
    }
    // With the log's own configuration (exit on error) the program ends; the message goes to
    // standard error instead of a box nobody could close here.
    support::LogCapture sink(support::LogCapture::Texts::KEEP_AND_ECHO);
    GetLog()->SetPrimarySink(&sink);
    EXPECT_EXIT(RenderFrame(), ::testing::ExitedWithCode(255), "Line \\( 2770 \\)");
    GetLog()->SetPrimarySink(nullptr);
}

TEST_F(RendererTest, AFrameOfSharedStateIssuesEachChangeOnce)
{
    m_textures.push_back(MakeTexture(4, [](int, int) { return 0xFFFFFFFFu; }));
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    Pass(material).texture = m_textures.back().get();
    for (int i = 0; i < 5; ++i)
        AddQuad(material, -400 + 200.0f * i, 0, DEPTH, 50);
    GL3D_MATERIAL* glass = AddMaterial(1, 1, 1);
    Pass(glass).opacity = 0.5f;
    for (int i = 0; i < 3; ++i)
        AddQuad(glass, -400 + 200.0f * i, 200, DEPTH, 50);
    RenderFrame();
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glDrawElements"), 8);
    const GLuint name = m_textures.back()->glName;
    EXPECT_EQ(log.Count("glBindTexture", name), 1);
    // On for the textured quads (the projected-light pass finds it on), off for the glass.
    EXPECT_EQ(log.Count("glEnable", GL_TEXTURE_2D), 1);
    // The frame's reset finds texturing off, as the glass of the frame before left it: only the glass.
    EXPECT_EQ(log.Count("glDisable", GL_TEXTURE_2D), 1);
    EXPECT_EQ(log.Count("glEnable", GL_BLEND), 1); // the projected-light pass; the glass keeps it
    EXPECT_EQ(log.Count("glBlendFunc"), 2);        // additive, then the glass's
    EXPECT_EQ(log.Count("glEnable", GL_ALPHA_TEST), 1);
    EXPECT_EQ(log.Count("glAlphaFunc"), 0); // the frame before set the same function
    EXPECT_EQ(log.Count("glEnableClientState", GL_TEXTURE_COORD_ARRAY), 1);
    // Both materials share all but the diffuse alpha: only that changes, once to each.
    EXPECT_EQ(log.Count("glMaterialfv", GL_DIFFUSE), 2);
    EXPECT_EQ(log.Count("glMaterialfv", GL_AMBIENT), 0);
    EXPECT_EQ(log.Count("glMaterialfv", GL_SPECULAR), 0);
    EXPECT_EQ(log.Count("glMaterialfv", GL_EMISSION), 0);
}
} // namespace
} // namespace render
