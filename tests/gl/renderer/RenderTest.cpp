/*
 * Renders small scenes and checks the result by reading pixels back, counting draw calls and
 * inspecting the meshes and OpenGL state afterwards. The scenes cover culling, the order of
 * opaque, sorted and after-shadow meshes, triangle sorting inside a group, and the state around
 * effects. Quads are often added in the order that would give the wrong picture if the renderer
 * simply followed mesh order, so the expected colour reveals the order used.
 */
#include "GlCalls.h"
#include "RenderFixture.h"

namespace render
{
namespace
{
using glcalls::GlCallLog;

// The fixture's clear colour as read back: 0.25 of 255 is 63.75, rounded to 64.
const Rgb CLEAR{0, 0, 64};

TEST_F(RendererTest, AnOpaqueTexturedQuadShowsItsTextureAndTheClearColourAroundIt)
{
    // Left half red, right half green; the top half brighter, so that the orientation shows.
    m_textures.push_back(MakeTexture(
        8, [](int x, int y) { return (x < 4 ? 0xC0000000u : 0x00C00000u) | (y < 4 ? 0x3F3F00FFu : 0xFFu); }));
    // The two halves are joined by OR: top left is 0xC0000000 | 0x3F3F00FF = 0xFF3F00FF, read as
    // (255, 63, 0), and bottom left is 0xC00000FF, read as (192, 0, 0).
    GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
    Pass(material).texture = m_textures.back().get();
    AddQuad(material, 0, 0, DEPTH, 100);
    RenderFrame();
    // The quad covers x 412 to 612 and y 284 to 484. Each sample lies in the middle of a quarter,
    // away from the colour edges that filtering would blend; the two clear samples lie 12 pixels
    // left of it and 16 above.
    EXPECT_PRED3(Near, ReadPixel(462, 434), (Rgb{255, 63, 0}), 3) << ReadPixel(462, 434);
    EXPECT_PRED3(Near, ReadPixel(562, 434), (Rgb{63, 255, 0}), 3) << ReadPixel(562, 434);
    EXPECT_PRED3(Near, ReadPixel(462, 334), (Rgb{192, 0, 0}), 3) << ReadPixel(462, 334);
    EXPECT_PRED3(Near, ReadPixel(562, 334), (Rgb{0, 192, 0}), 3) << ReadPixel(562, 334);
    EXPECT_PRED3(Near, ReadPixel(400, 384), CLEAR, 0) << ReadPixel(400, 384);
    EXPECT_PRED3(Near, ReadPixel(512, 500), CLEAR, 0) << ReadPixel(512, 500);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RendererTest, MeshesOutsideTheViewAndBackFacesAreNotDrawn)
{
    GL3D_MATERIAL* material = AddMaterial(1, 1, 0);
    GL3D_MESH* inside = AddQuad(material, 0, 0, DEPTH, 50);
    // At depth 512 the view reaches only 512 to the side, so x = 3000 is far outside.
    GL3D_MESH* beside = AddQuad(material, 3000, 0, DEPTH, 50);
    GL3D_MESH* behind = AddQuad(material, 0, 0, -DEPTH, 50);
    GL3D_MESH* turned = AddQuad(material, -200, 0, DEPTH, 50);
    // Swapping two corners of each triangle reverses its winding. The bounds stay in view, so the
    // quad is still submitted and it is OpenGL that discards it.
    std::swap(turned->groups[0]->indices[1], turned->groups[0]->indices[2]);
    std::swap(turned->groups[0]->indices[4], turned->groups[0]->indices[5]);
    GlCallLog log;
    RenderFrame();
    EXPECT_TRUE(inside->visible);
    EXPECT_FALSE(beside->visible);
    EXPECT_FALSE(behind->visible);
    EXPECT_EQ(log.Count("glDrawElements"), 2); // the inside quad and the turned one, which is culled
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{255, 255, 0}), 0) << ReadPixel(512, 384);
    EXPECT_PRED3(Near, ReadPixel(312, 384), CLEAR, 0) << ReadPixel(312, 384);
}

TEST_F(RendererTest, HiddenDummyAndInvisibleMeshesAreSkipped)
{
    GL3D_MATERIAL* material = AddMaterial(1, 1, 0);
    // Each quad would fill the middle of the view, so only its own flag or zero visibility can
    // keep it from being drawn.
    AddQuad(material, 0, 0, DEPTH, 50)->hidden = 1;
    AddQuad(material, 0, 0, DEPTH, 50)->dummy = 1;
    AddQuad(material, 0, 0, DEPTH, 50)->visibility = 0.0f;
    GlCallLog log;
    RenderFrame();
    EXPECT_EQ(log.Count("glDrawElements"), 0);
    for (GL3D_MESH* mesh : m_scene.Meshes())
        EXPECT_FALSE(mesh->visible);
}

TEST_F(RendererTest, WithoutACameraNothingIsCalled)
{
    AddQuad(AddMaterial(1, 1, 1), 0, 0, DEPTH, 50);
    m_scene.currentCamera = nullptr;
    // Done before the log starts, so that the log covers Render alone.
    m_scene.AllocSortBuffers();
    GlCallLog log;
    m_scene.Render(Device());
    EXPECT_TRUE(log.calls.empty());
}

// Half-transparent red near and green far over the blue clear colour: far first gives
// (0.5 red) over (0.5 green over blue).
TEST_F(RendererTest, TransparentMeshesAreDrawnFarthestFirst)
{
    GL3D_MATERIAL* red = AddMaterial(1, 0, 0);
    Pass(red).opacity = 0.5f;
    GL3D_MATERIAL* green = AddMaterial(0, 1, 0);
    Pass(green).opacity = 0.5f;
    // The sizes grow with the distance, so both quads cover about 102 pixels either side of the
    // centre. Red is added first, so mesh order would draw the near one first.
    AddQuad(red, 0, 0, 300, 60);
    AddQuad(green, 0, 0, 600, 120);
    RenderFrame();
    // Green over the clear colour gives about (0, 128, 32); red over that gives (128, 64, 16).
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{128, 64, 16}), 3) << ReadPixel(512, 384);
}

// A mesh in front of an opaque wall, first in mesh order. Drawn in the opaque pass at its place it
// blends with the clear colour and hides the wall; drawn sorted, after the wall, it blends with it.
struct PassCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    float visibility;
    // The pass's opacity, which is multiplied by the mesh's visibility to give the alpha: 0.5
    // times 0.5 blends with 0.25.
    float opacity;
    uint32_t doNotSort;
    Rgb expected;
};

class SortedOrOpaque : public RendererTest, public ::testing::WithParamInterface<PassCase>
{
};

TEST_P(SortedOrOpaque, DecidesWhereTheMeshIsDrawn)
{
    const PassCase& c = GetParam();
    GL3D_MATERIAL* front = AddMaterial(1, 0, 0);
    Pass(front).opacity = c.opacity;
    front->doNotSort = c.doNotSort;
    // Added before the wall and nearer than it: if it is drawn first, its depth makes the wall
    // fail the depth test behind it.
    AddQuad(front, 0, 0, 300, 50)->visibility = c.visibility;
    AddQuad(AddMaterial(0, 1, 0), 0, 0, 600, 200);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), c.expected, 3) << ReadPixel(512, 384);
}

// A quarter of red over green gives (64, 191, 0). With doNotSort, half of red over the clear
// colour gives (128, 0, 32), with no green because the wall is hidden.
INSTANTIATE_TEST_SUITE_P(
    Renderer, SortedOrOpaque,
    ::testing::Values(PassCase{"OpaqueAtHalfVisibilityIsSorted", 0.5f, 1.0f, 0, {128, 128, 0}},
                      PassCase{"TransparentIsSorted", 1.0f, 0.5f, 0, {128, 128, 0}},
                      PassCase{"QuarterAlphaFromOpacityTimesVisibility", 0.5f, 0.5f, 0, {64, 191, 0}},
                      PassCase{"DoNotSortKeepsItInMeshOrder", 1.0f, 0.5f, 1, {128, 0, 32}},
                      PassCase{"OpaqueIsDrawnInMeshOrder", 1.0f, 1.0f, 0, {255, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(RendererTest, TwoSidedTransparentGroupsAreReorderedFarthestTriangleFirst)
{
    for (const uint32_t doNotSort : {0u, 1u})
    {
        GL3D_MATERIAL* material = AddMaterial(1, 1, 1);
        material->flags = GL3D_MATERIAL_TWOSIDED;
        Pass(material).opacity = 0.5f;
        GL3D_MESH* mesh = AddQuad(material, 0, 0, DEPTH, 50);
        mesh->doNotSort = doNotSort;
        // Triangle 0 near, triangle 1 far.
        mesh->positions[2].z = 100.0f;
        // The corner depths of triangle 0 are now 400, 400 and 100, averaging 300; those of
        // triangle 1 are 400, 100 and 900, averaging about 467. Triangle 1 must therefore be drawn
        // first.
        mesh->positions[3].z = 900.0f;
        mesh->positions[0].z = mesh->positions[1].z = 400.0f;
        // A copy, because sorting rewrites the group's own index list during the frame.
        const std::vector<uint16_t> loaded = mesh->groups[0]->indices;
        RenderFrame();
        const std::vector<uint16_t> reordered = {0, 2, 3, 0, 1, 2};
        EXPECT_EQ(mesh->groups[0]->indices, doNotSort ? loaded : reordered) << "doNotSort " << doNotSort;
        // Hides this round's quad so that the next round draws only its own.
        m_scene.Meshes().back()->hidden = 1;
    }
}
} // namespace
} // namespace render

namespace render
{
namespace
{
TEST_F(RendererTest, MeshesDrawnAfterShadowsComeInTheSecondOpaqueRun)
{
    // Two quads on one plane: with equal depths the one drawn last shows.
    AddQuad(AddMaterial(1, 0, 0), 0, 0, DEPTH, 50)->drawAfterShadow = 1;
    AddQuad(AddMaterial(0, 1, 0), 0, 0, DEPTH, 50);
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{255, 0, 0}), 0) << ReadPixel(512, 384);
    // Without the flag both quads are drawn in mesh order, so green, added second, ends on top.
    m_scene.Meshes()[0]->drawAfterShadow = 0;
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(512, 384), (Rgb{0, 255, 0}), 0) << ReadPixel(512, 384);
}

// Notes the OpenGL state it finds when it is drawn.
class ProbeEffect : public GL3D_EFFECT
{
public:
    ProbeEffect() : GL3D_EFFECT("probe", 0) {}
    void Update(float, float) override {}
    void Render(const CMatrix4&, GL3D_STATECACHE& cache) override
    {
        ++drawn;
        // Starts at the value the test does not expect, so a query that wrote nothing would show
        // up as a failure.
        GLboolean mask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        depthWrites = mask;
        normalArray = glIsEnabled(GL_NORMAL_ARRAY);
        colourArray = glIsEnabled(GL_COLOR_ARRAY);
        // The cache must report what OpenGL was just asked: an effect changes state through it,
        // and a stale entry would make it skip a call that is needed.
        cacheAgrees = !cache.IsOn(GL3D_STATECACHE::DEPTH_MASK) && cache.IsOn(GL3D_STATECACHE::COLOR_ARRAY);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        identity = std::equal(m, m + 16, CMatrix4::Identity().m);
    }
    void Init(GL3D_SCENE*) override {}
    GL3D_EFFECT* Clone() const override { return new ProbeEffect(*this); }

    int drawn = 0;
    // Each default is the opposite of what the test expects, so a probe that was never drawn
    // cannot pass.
    bool depthWrites = true, normalArray = true, colourArray = false, cacheAgrees = false, identity = false;
};

TEST_F(RendererTest, EffectsAreDrawnWithoutDepthWritesAndNormalsThenTheStateIsRestored)
{
    AddQuad(AddMaterial(1, 1, 1), 0, 0, DEPTH, 50);
    auto* on = new ProbeEffect;
    auto* off = new ProbeEffect;
    // Shows that a disabled effect is skipped although it belongs to the scene.
    off->enabled = 0;
    m_scene.Add(std::unique_ptr<GL3D_EFFECT>(on));
    m_scene.Add(std::unique_ptr<GL3D_EFFECT>(off));
    RenderFrame();
    EXPECT_EQ(on->drawn, 1);
    EXPECT_EQ(off->drawn, 0);
    EXPECT_FALSE(on->depthWrites);
    EXPECT_FALSE(on->normalArray);
    EXPECT_TRUE(on->colourArray);
    EXPECT_TRUE(on->cacheAgrees);
    EXPECT_TRUE(on->identity);
    GLboolean mask = GL_FALSE;
    // Depth writes must be back on, because glClear also obeys the depth mask and the next frame
    // could not clear its depth buffer.
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // A frame ends with the texture matrix current, so code that loads another matrix afterwards
    // has to select its mode first.
    EXPECT_EQ(mode, GL_TEXTURE);
}
} // namespace
} // namespace render
