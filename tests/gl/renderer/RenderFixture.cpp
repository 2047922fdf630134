/*
 * Opens one device window for the whole test program and builds the small scenes that the tests
 * draw into it. The window exists from the environment's SetUp to its TearDown, and each test's
 * fixture then makes its own scene and camera. The scene owns the objects added to it, while the
 * helpers hand back plain pointers for the test to adjust before rendering a frame.
 */
#include "RenderFixture.h"

#include "core/Log.h"
#include "core/Server.h"
#include "OpenGL/OpenGLDevice.h"
#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <stdexcept>

namespace render
{
namespace
{
class DeviceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The sink goes in before the window opens and comes out after the window is deleted, so
        // it also receives what is logged in between.
        GetLog()->SetPrimarySink(&sink);
        window = new support::DeviceWindow(WIDTH, HEIGHT);
    }
    void TearDown() override
    {
        delete window;
        GetLog()->SetPrimarySink(nullptr);
    }
    support::LogCapture sink;
    // Not owned by the environment: a death test's child ends through exit(), which deletes the
    // environment, and must not close the window the parent still draws into.
    support::DeviceWindow* window = nullptr;
};

// Registered during static initialisation; GoogleTest takes ownership and calls SetUp before the
// first test.
DeviceEnvironment* g_environment =
    static_cast<DeviceEnvironment*>(::testing::AddGlobalTestEnvironment(new DeviceEnvironment));
} // namespace

// Usable only between SetUp and TearDown, since the window pointer is null before and dangling
// after.
COpenGLDevice* Device()
{
    return g_environment->window->Device();
}

std::unique_ptr<IOpenGLTexture> MakeTexture(int size, const std::function<uint32_t(int x, int y)>& texel,
                                            uint32_t flags)
{
    auto texture = std::make_unique<IOpenGLTexture>();
    texture->width = texture->height = uint32_t(size);
    texture->dataFormat = GL_RGBA;
    texture->internalFormat = GL_RGBA8;
    texture->flags = flags;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const uint32_t rgba = texel(x, y);
            // The highest byte goes first, so 0xFF8040FF is stored as the bytes 255, 128, 64, 255
            // (red, green, blue, alpha).
            for (int shift : {24, 16, 8, 0})
                texture->pixels.push_back(uint8_t(rgba >> shift));
        }
    }
    if (!texture->Upload())
        throw std::runtime_error("texture upload failed");
    return texture;
}

RendererTest::RendererTest()
{
    m_camera = new GL3D_CAMERA;
    m_camera->position = CVector3(0, 0, 0);
    m_camera->target = CVector3(0, 0, 1);
    // A quarter turn across the width: at depth d the view reaches d to either side and 3d/4 up
    // and down.
    m_camera->fov = 1.5707964f;
    m_camera->aspect = 4.0f / 3.0f;
    m_camera->nearPlane = 10.0f;
    m_camera->farPlane = 10000.0f;
    m_scene.Add(std::unique_ptr<GL3D_CAMERA>(m_camera));
    m_scene.currentCamera = m_camera;
    glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
}

// Members are destroyed after this body, m_textures before m_scene, so the scene's objects must
// let go of the textures here.
RendererTest::~RendererTest()
{
    // The textures belong to the test, not to the texture manager.
    for (GL3D_MATERIAL* material : m_scene.Materials())
    {
        for (auto& pass : material->passes)
        {
            pass->texture = pass->currentFrameTexture = pass->bumpTexture = nullptr;
            pass->frameTextures.clear();
        }
    }
    for (GL3D_LIGHT* light : m_scene.Lights())
        light->projectedTexture = nullptr;
}

GL3D_MATERIAL* RendererTest::AddMaterial(float r, float g, float b, float a)
{
    auto* material = new GL3D_MATERIAL;
    const float diffuse[4] = {r, g, b, a};
    std::copy(diffuse, diffuse + 4, material->diffuse);
    material->AddPass(std::make_unique<GL3D_MATPASS>());
    m_scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
    return material;
}

GL3D_MATPASS& RendererTest::AddPass(GL3D_MATERIAL* material)
{
    material->AddPass(std::make_unique<GL3D_MATPASS>());
    return *material->passes.back();
}

GL3D_MESH* RendererTest::AddQuad(GL3D_MATERIAL* material, float x, float y, float z, float h)
{
    auto* mesh = new GL3D_MESH;
    // Counter-clockwise as seen by the camera, which makes it a front face. The texture
    // coordinates below put v = 0 at the top edge, where row 0 belongs.
    mesh->positions = {{x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}};
    mesh->texCoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh->vertexCount = 4;
    mesh->faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    mesh->faceCount = 2;
    mesh->faceMaterials = {0, 0};
    mesh->BuildGroups(&material, 1);
    mesh->ComputeNormals();
    mesh->ComputeBounds();
    // These point into the mesh's own vectors: editing elements in place shows in the next frame,
    // but reallocating a vector would leave them dangling.
    mesh->currentPositions = mesh->positions.data();
    mesh->currentNormals = mesh->normals.data();
    mesh->name = "quad" + std::to_string(m_scene.Meshes().size());
    m_scene.Add(std::unique_ptr<GL3D_MESH>(mesh));
    return mesh;
}

void RendererTest::RenderFrame()
{
    // Repeated for each frame because a test may add meshes between two frames.
    m_scene.AllocSortBuffers();
    m_scene.Render(Device());
}
} // namespace render
