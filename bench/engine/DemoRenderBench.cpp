// The demo show's scene drawn at 1024x768 in the current OpenGL (run it under scripts/with-xvfb for
// llvmpipe), set up as the show task sets it up: the scene's frame (UpdateTime, Evaluate, Render)
// against a minimal renderer drawing the same visible triangles from the same display lists, with the
// state set once and each pass's own texture bound. "allocs/frame" counts every global operator new of the
// scene's frames; it must stay 0.
#include "core/Server.h"
#include "core/VFS.h"
#include "engine/MinimalDraw.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/Texture.h"
#include "support/GlWindow.h"
#include "tracks/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <vector>

namespace
{
constexpr uint32_t SCENE_TEXTURE_FORMAT = 0x8051; // GL_RGB8, as the show loads its scene

struct DemoWorld
{
    DemoWorld()
    {
        VFS_Init();
        // The demo show's archive content as the build stages it: scene.kvf and Textures.
        VFS_AddResourceFile(MS_BINARY_DIR "/demo-archive", 1);
        scene.SetTextureFolder("Textures");
        loaded = scene.Load("scene.kvf", nullptr) == 1 && scene.currentCamera;
        if (!loaded)
            return;
        scene.LoadTextures(0, 0xFFFFFFFF, SCENE_TEXTURE_FORMAT);
        scene.shadows = 0;
        scene.bumpMapping = 0;
        scene.lighting = 0;
        scene.SetFog(GL_EXP2, 0.0006f);
        scene.SetFogPasses(false, false, false);
    }
    ~DemoWorld() { scene.Clear(); }

    support::DeviceWindow window; // made first, gone last
    COpenGLDevice* device = window.Device();
    GL3D_SCENE scene;
    bool loaded = false;
};

DemoWorld& TheWorld()
{
    static DemoWorld world;
    return world;
}

void BM_DemoSceneFrame(benchmark::State& state)
{
    DemoWorld& world = TheWorld();
    if (!world.loaded)
        return state.SkipWithError("the demo scene did not load (build the demo show first)");
    world.scene.Evaluate(world.scene.UpdateTime());
    world.scene.Render(world.device);
    glFinish();
    const long before = AllocationCount();
    for (auto _ : state)
    {
        world.scene.Evaluate(world.scene.UpdateTime());
        world.scene.Render(world.device);
        glFinish();
    }
    state.counters["allocs/frame"] = double(AllocationCount() - before) / double(state.iterations());
}

// What the last frame drew: each visible mesh's modelview and its groups' triangles.
void BM_DemoMinimalFrame(benchmark::State& state)
{
    DemoWorld& world = TheWorld();
    if (!world.loaded)
        return state.SkipWithError("the demo scene did not load (build the demo show first)");
    GL3D_SCENE& scene = world.scene;
    scene.Evaluate(scene.UpdateTime());
    scene.Render(world.device); // visibility and modelviews of this frame
    const std::vector<GroupDraw> draws = VisibleDraws(scene);
    SetMinimalSceneState(scene);
    long triangles = 0;
    for (const GroupDraw& draw : draws)
        triangles += draw.group->triangleCount;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const GroupDraw& draw : draws)
            DrawMinimal(draw, 1);
        glFinish();
    }
    state.counters["triangles"] = double(triangles);
    state.counters["groups"] = double(draws.size());
}

// Two rounds, interleaved, so that a busy machine shows in both.
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DemoMinimalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DemoMinimalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
