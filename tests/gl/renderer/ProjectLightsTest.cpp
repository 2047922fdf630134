#include "GlCalls.h"
#include "RenderFixture.h"

namespace render
{
namespace
{
using glcalls::GlCallLog;

const Rgb GREY{51, 51, 51};

// A projector at the camera aimed at a target 256 away: the projection is parallel, and s runs
// from 0 to 1 as world x runs from -256 to 256 (t likewise with y).
class ProjectedLight : public RendererTest
{
protected:
    ProjectedLight()
    {
        m_light = new GL3D_LIGHT;
        m_light->target = CVector3(0, 0, 256);
        m_light->doProjectMap = 1;
        m_scene.Add(std::unique_ptr<GL3D_LIGHT>(m_light));
        // Left half red, right half green.
        m_textures.push_back(MakeTexture(64, [](int x, int) { return x < 32 ? 0xFF0000FFu : 0x00FF00FFu; }));
        m_light->projectedTexture = m_textures.back().get();
        m_grey = AddMaterial(0.2f, 0.2f, 0.2f);
    }
    GL3D_MESH* AddReceiver(float x, float h)
    {
        GL3D_MESH* mesh = AddQuad(m_grey, x, 0, DEPTH, h);
        mesh->receiveProjectedLight = 1;
        return mesh;
    }
    void RenderWithProjection()
    {
        m_scene.PrepareMeshes();
        RenderFrame();
    }

    GL3D_LIGHT* m_light = nullptr;
    GL3D_MATERIAL* m_grey = nullptr;
};

TEST_F(ProjectedLight, AddsItsTextureOntoReceiversOnly)
{
    AddReceiver(-128, 50);
    AddQuad(m_grey, 128, 0, DEPTH, 50); // inside the projector's square, but does not receive
    RenderWithProjection();
    EXPECT_PRED3(Near, ReadPixel(384, 384), (Rgb{255, 51, 51}), 3) << ReadPixel(384, 384);
    EXPECT_PRED3(Near, ReadPixel(640, 384), GREY, 1) << ReadPixel(640, 384);
}

TEST_F(ProjectedLight, IsNotMovedByATextureMatrixLeftByThePassesBeforeIt)
{
    AddReceiver(-128, 50);
    Pass(m_grey).textureMatrix[12] = 0.5f; // would move the projection onto the green half
    Pass(m_grey).hasTextureMatrix = 1;
    RenderWithProjection();
    EXPECT_PRED3(Near, ReadPixel(384, 384), (Rgb{255, 51, 51}), 3) << ReadPixel(384, 384);
}

TEST_F(ProjectedLight, OutsideTheSquareTheBorderTexelsAreUsed)
{
    // s from 0.93 to 1.24: clamped, the right column (green, blended with the black border by the
    // linear filter); repeated, it would turn red.
    AddReceiver(300, 80);
    RenderWithProjection();
    EXPECT_PRED3(Near, ReadPixel(752, 384), (Rgb{51, 255, 51}), 3) << ReadPixel(752, 384);
    const Rgb outside = ReadPixel(862, 384);
    EXPECT_EQ(outside.r, 51) << outside;
    EXPECT_GT(outside.g, 100) << outside;
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, m_light->projectedTexture->glName);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
}

TEST_F(ProjectedLight, TheLightColourTintsItWhenTheProjectColourIsNotUsed)
{
    m_light->colour[0] = 0.0f;
    m_light->colour[1] = 0.0f;
    m_light->colour[2] = 1.0f;
    m_light->projectColour[2] = 0.0f;
    AddReceiver(-128, 50);
    RenderWithProjection();
    // The project colour (1, 1, 0) keeps the red half red.
    EXPECT_PRED3(Near, ReadPixel(384, 384), (Rgb{255, 51, 51}), 3) << ReadPixel(384, 384);
    // The light colour (blue) takes all of the red texel away.
    m_light->projectWithLightColour = 1;
    RenderFrame();
    EXPECT_PRED3(Near, ReadPixel(384, 384), GREY, 1) << ReadPixel(384, 384);
}

TEST_F(ProjectedLight, NothingIsProjectedWithoutATextureOrOutsideTheVolume)
{
    AddReceiver(-128, 50);
    GL3D_MESH* away = AddReceiver(0, 50);
    away->positions = {{-50, 3000, DEPTH}, {50, 3000, DEPTH}, {50, 3100, DEPTH}, {-50, 3100, DEPTH}};
    away->ComputeBounds(); // far above the projector's 45-degree square
    m_light->projectedTexture = nullptr;
    GlCallLog log;
    RenderWithProjection();
    EXPECT_EQ(log.Count("glDrawElements"), 1); // the receiver's own group
    EXPECT_PRED3(Near, ReadPixel(384, 384), GREY, 1) << ReadPixel(384, 384);

    m_light->projectedTexture = m_textures.back().get();
    log.Clear();
    RenderFrame();
    EXPECT_EQ(log.Count("glDrawElements"), 2); // plus the projection onto the receiver in the volume
}
} // namespace
} // namespace render
