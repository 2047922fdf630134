// Frame time of the scene renderer against a minimal one, at 1024x768 in the current OpenGL (run it
// under scripts/with-xvfb for llvmpipe). The scene has 200 meshes of 500 triangles each, 150 opaque
// (four textured materials) and 50 transparent (two materials), all in view. The minimal renderer
// draws the same triangles from prebuilt display lists with the state set once; its blended variant
// also blends the transparent ones, the part of the engine's work a state-free renderer skips and
// the one that costs the rasteriser most. "allocs/frame" counts every global operator new made
// while the engine's frames run; it must stay 0. On a busy machine the rasteriser's threads make
// wall times wander; LP_NUM_THREADS=0 rasterises on the calling thread, so that the CPU column
// holds the whole frame.
#include "core/Server.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "tracks/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace
{
constexpr int MESHES = 200;
constexpr int OPAQUE = 150;
constexpr int COLUMNS = 25; // quads of a mesh's patch: 25 x 10, two triangles each
constexpr int ROWS = 10;

std::unique_ptr<IOpenGLTexture> MakeTexture(uint32_t colour)
{
    auto texture = std::make_unique<IOpenGLTexture>();
    texture->width = texture->height = 64;
    texture->dataFormat = GL_RGBA;
    texture->internalFormat = GL_RGBA8;
    for (int i = 0; i < 64 * 64; ++i)
    {
        const uint32_t texel = ((i / 8 + i / 512) & 1) ? colour : colour / 2;
        for (int shift : {24, 16, 8, 0})
            texture->pixels.push_back(uint8_t(texel >> shift));
    }
    texture->Upload();
    return texture;
}

// A patch of COLUMNS x ROWS quads facing the camera, 120 x 60 units, centred on (x, y, z).
GL3D_MESH* MakePatch(GL3D_MATERIAL* material, float x, float y, float z)
{
    auto* mesh = new GL3D_MESH;
    for (int r = 0; r <= ROWS; ++r)
    {
        for (int c = 0; c <= COLUMNS; ++c)
        {
            const float u = float(c) / COLUMNS, v = float(r) / ROWS;
            mesh->positions.push_back({x - 60 + 120 * u, y - 30 + 60 * v, z + 5.0f * float((c + r) % 3)});
            mesh->texCoords.push_back({u, v});
        }
    }
    mesh->vertexCount = uint32_t(mesh->positions.size());
    for (int r = 0; r < ROWS; ++r)
    {
        for (int c = 0; c < COLUMNS; ++c)
        {
            const uint16_t a = uint16_t(r * (COLUMNS + 1) + c), b = uint16_t(a + 1);
            const uint16_t d = uint16_t(a + COLUMNS + 1), e = uint16_t(d + 1);
            mesh->faces.push_back({{a, b, e}, 0});
            mesh->faces.push_back({{a, e, d}, 0});
        }
    }
    mesh->faceCount = uint32_t(mesh->faces.size());
    mesh->faceMaterials.assign(mesh->faceCount, 0);
    mesh->BuildGroups(&material, 1);
    mesh->ComputeNormals();
    mesh->ComputeBounds();
    mesh->currentPositions = mesh->positions.data();
    mesh->currentNormals = mesh->normals.data();
    mesh->BuildDisplayLists();
    return mesh;
}

struct World
{
    World()
    {
        auto* camera = new GL3D_CAMERA;
        camera->target = CVector3(0, 0, 1);
        camera->fov = 1.5707964f;
        camera->aspect = 4.0f / 3.0f;
        scene.Add(std::unique_ptr<GL3D_CAMERA>(camera));
        scene.currentCamera = camera;
        for (uint32_t colour : {0xFF8040FFu, 0x40FF80FFu, 0x8040FFFFu, 0xFFFF40FFu})
        {
            textures.push_back(MakeTexture(colour));
            auto* material = new GL3D_MATERIAL;
            material->AddPass(std::make_unique<GL3D_MATPASS>());
            material->passes[0]->texture = textures.back().get();
            scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
        }
        for (float opacity : {0.5f, 0.3f})
        {
            auto* material = new GL3D_MATERIAL;
            material->AddPass(std::make_unique<GL3D_MATPASS>());
            material->passes[0]->opacity = opacity;
            scene.Add(std::unique_ptr<GL3D_MATERIAL>(material));
        }
        // The opaque patches tile the view in three layers, the transparent ones float in front.
        for (int i = 0; i < MESHES; ++i)
        {
            const bool opaque = i < OPAQUE;
            const int slot = opaque ? i % 50 : i - OPAQUE;
            const float x = -480.0f + 120.0f * float(slot % 10) - (opaque ? 0.0f : 30.0f);
            const float y = -300.0f + 120.0f * float(slot / 10);
            const float z = opaque ? 600.0f + 100.0f * float(i / 50) : 450.0f + 2.0f * float(slot);
            GL3D_MATERIAL* material = scene.Materials()[opaque ? i % 4 : 4 + i % 2];
            scene.Add(std::unique_ptr<GL3D_MESH>(MakePatch(material, x, y, z)));
        }
        scene.AllocSortBuffers();
        for (GL3D_MESH* mesh : scene.Meshes())
            lists.push_back(mesh->groups[0]->displayList);
    }
    ~World()
    {
        for (GL3D_MATERIAL* material : scene.Materials())
            material->passes[0]->texture = nullptr;
        scene.Clear();
        textures.clear();
    }

    support::DeviceWindow window; // made first, gone last
    COpenGLDevice* device = window.Device();
    GL3D_SCENE scene;
    std::vector<std::unique_ptr<IOpenGLTexture>> textures;
    std::vector<GLuint> lists;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_EngineFrame(benchmark::State& state)
{
    World& world = TheWorld();
    world.scene.Render(world.device);
    glFinish();
    const long before = AllocationCount();
    for (auto _ : state)
    {
        world.scene.Render(world.device);
        glFinish();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
    state.counters["triangles"] = double(MESHES * COLUMNS * ROWS * 2);
}

// The same triangles with the state set once: one texture, no blending, one call list per mesh.
// blended: the transparent meshes drawn last with blending and the alpha test, two state changes a
// frame, to show what the blending itself costs.
void MinimalFrames(benchmark::State& state, bool blended)
{
    World& world = TheWorld();
    GL3D_CAMERA& camera = *world.scene.currentCamera;
    world.scene.Render(world.device); // builds the camera's matrices
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.projectionMatrix.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.viewMatrix.m);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, world.textures[0]->glName);
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.0f);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < MESHES; ++i)
        {
            if (blended && i == OPAQUE)
            {
                glEnable(GL_BLEND);
                glEnable(GL_ALPHA_TEST);
                glColor4f(1, 1, 1, 0.5f);
            }
            glCallList(world.lists[size_t(i)]);
        }
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glColor4f(1, 1, 1, 1);
        glFinish();
    }
    state.counters["triangles"] = double(MESHES * COLUMNS * ROWS * 2);
}

void BM_MinimalFrame(benchmark::State& state)
{
    MinimalFrames(state, false);
}

void BM_MinimalBlendedFrame(benchmark::State& state)
{
    MinimalFrames(state, true);
}

// Two rounds, interleaved, so that a busy machine shows in both.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalBlendedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalBlendedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();
