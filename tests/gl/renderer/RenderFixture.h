// The renderer tests' world: one 1024x768 windowed OpenGL device for the test program, scenes made of
// engine objects (quads of meshes, materials with passes, textures made from pixels), and read-back of
// the frame. The camera sits at the origin looking along +z with a 90-degree view, so a point
// (x, y, 512) lands on the pixel (512 + x, 384 + y), counted from the bottom left.
#pragma once
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/StateCache.h"
#include "OpenGL/Texture.h"
#include "support/Pixels.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class COpenGLDevice;

namespace render
{
constexpr int WIDTH = support::SCREEN_WIDTH;
constexpr int HEIGHT = support::SCREEN_HEIGHT;
constexpr float DEPTH = 512.0f; // the distance at which one world unit is one pixel

COpenGLDevice* Device();

using support::Near;
using support::ReadPixel;
using support::Rgb;

// A square texture from a function of its texel (x, y; row 0 is the picture's top row) to RGBA.
std::unique_ptr<IOpenGLTexture> MakeTexture(int size, const std::function<uint32_t(int x, int y)>& texel,
                                            uint32_t flags = 0);

class RendererTest : public ::testing::Test
{
protected:
    RendererTest();
    ~RendererTest() override;

    // A material with one pass (more with AddPass) and the given diffuse colour.
    GL3D_MATERIAL* AddMaterial(float r, float g, float b, float a = 1.0f);
    GL3D_MATPASS& Pass(GL3D_MATERIAL* material, size_t index = 0) { return *material->passes[index]; }
    GL3D_MATPASS& AddPass(GL3D_MATERIAL* material);
    // A square facing the camera, centred on (x, y, z) with half-size h, two triangles in one group.
    GL3D_MESH* AddQuad(GL3D_MATERIAL* material, float x, float y, float z, float h);
    // Sizes the sort buffers and renders one frame.
    void RenderFrame();

    GL3D_SCENE m_scene;
    GL3D_CAMERA* m_camera = nullptr;
    std::vector<std::unique_ptr<IOpenGLTexture>> m_textures;
};
} // namespace render
