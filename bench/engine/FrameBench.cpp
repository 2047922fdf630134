// Per-frame engine work on the CPU: the scene clock (UpdateTime), the keyframer (Evaluate, skinning
// included), the camera and visibility step and the depth sorting of transparent meshes and of the
// triangles of two-sided ones; no OpenGL. Timed for the demo show's scene and for a large synthetic
// scene, and for the synthetic scene against the same arithmetic over flat arrays (FlatFrame), both
// run side by side in every iteration so that a busy machine weighs on both alike; the medians are
// compared. "allocs_per_frame" counts every global operator new during the engine's frames.
#include "FlatFrame.h"
#include "SyntheticScene.h"

#include "core/VFS.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "gl3d_writer/Writer.h"
#include "support/ScratchDir.h"
#include "tracks/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = []
    {
        auto path = support::MakeScratchDir("bench_engine", support::ScratchOwner::PROCESS);
        VFS_Init();
        VFS_AddResourceFile(path.c_str(), 1);
        return path;
    }();
    return folder;
}

bool LoadInto(GL3D_SCENE& scene, const char* name)
{
    scene.displayLists = 0;
    return scene.Load(name, nullptr) == 1 && scene.currentCamera;
}

bool LoadSynthetic(GL3D_SCENE& scene, bool nodes, bool skin)
{
    const std::string name =
        std::string("synthetic") + (nodes ? "_nodes" : "") + (skin ? "_skin" : "") + ".kvf";
    return gl3dw::SaveScene(bench::MakeSyntheticScene(nodes, skin), (Folder() / name).string()) &&
           LoadInto(scene, name.c_str());
}

// The demo show's scene as its builder writes it.
bool LoadDemo(GL3D_SCENE& scene)
{
    const std::string command =
        std::string(MS_BINARY_DIR "/tools/demo/demo_scene ") + (Folder() / "demo.kvf").string();
    return std::system(command.c_str()) == 0 && LoadInto(scene, "demo.kvf");
}

// The CPU side of one frame, in the renderer's order: meshes are entered into the sort farthest last
// with their first deferred group, sorted, then two-sided groups have their triangles sorted.
// Returns the number of meshes sorted.
[[gnu::noinline]] uint32_t EngineFrame(GL3D_SCENE& scene)
{
    scene.Evaluate(scene.UpdateTime());
    GL3D_CAMERA& camera = *scene.currentCamera;
    camera.BuildProjection();
    camera.BuildView();
    DecideVisibility(scene.Meshes(), camera);
    GL3D_SORTBUFFERS& sort = scene.SortBuffers();
    uint32_t sorted = 0;
    for (GL3D_MESH* mesh : scene.Meshes())
    {
        if (!mesh->visible || sorted == sort.capacity)
            continue;
        for (const auto& group : mesh->groups)
        {
            if (group->material && !group->material->passes.empty() && Deferred(*mesh, *group->material))
            {
                GL3D_SORTPAIR& pair = sort.pairs[0][sorted++];
                pair.key = MeshSortKey(*mesh);
                pair.record->mesh = mesh;
                break;
            }
        }
    }
    if (sorted > 1)
        RadixSort(sorted, sort.pairs[0].data(), sort.pairs[1].data());
    GL3D_MESH* first = nullptr;
    GL3D_MESH** link = &first;
    for (uint32_t i = sorted; i-- > 0;)
    {
        GL3D_MESH* mesh = sort.pairs[0][i].record->mesh;
        *link = mesh;
        link = &mesh->nextSorted;
    }
    *link = nullptr;
    for (GL3D_MESH* mesh = first; mesh; mesh = mesh->nextSorted)
        for (const auto& group : mesh->groups)
            if (group->material && (group->material->flags & GL3D_MATERIAL_TWOSIDED) && !mesh->doNotSort &&
                Deferred(*mesh, *group->material))
                SortGroupTriangles(scene, *mesh, *group);
    return sorted;
}

struct SceneSize
{
    double nodes = 0, skinnedVertices = 0, meshes = 0;
};

SceneSize SizeOf(const GL3D_SCENE& scene)
{
    SceneSize size;
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        size.nodes += node->active ? 1 : 0;
    for (const GL3D_MESH* mesh : scene.Meshes())
        size.skinnedVertices += mesh->skeleton ? mesh->vertexCount : 0;
    size.meshes = double(scene.Meshes().size());
    return size;
}

double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double NanosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void Report(benchmark::State& state, const SceneSize& size, double engineNs, long allocations)
{
    state.counters["engine_us"] = engineNs / 1000.0;
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["nodes"] = size.nodes;
    state.counters["skinned_vertices"] = size.skinnedVertices;
    if (size.nodes > 0)
        state.counters["ns_per_node"] = engineNs / size.nodes;
    if (size.skinnedVertices > 0)
        state.counters["ns_per_vertex"] = engineNs / size.skinnedVertices;
}

void DemoScene(benchmark::State& state)
{
    GL3D_SCENE scene;
    if (!LoadDemo(scene))
        return state.SkipWithError("the demo scene could not be built or loaded");
    std::vector<double> engine;
    engine.reserve(1 << 16);
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = AllocationCount();
        const auto start = Clock::now();
        EngineFrame(scene);
        const double ns = NanosecondsSince(start);
        allocations += AllocationCount() - before;
        if (engine.size() < engine.capacity())
            engine.push_back(ns);
    }
    Report(state, SizeOf(scene), Median(engine), allocations);
}

// Engine and flat loop must agree on what they computed, or the comparison would mean nothing.
bool Agree(GL3D_SCENE& scene, uint32_t sorted, bench::FlatFrame& flat)
{
    if (sorted != flat.SortedCount())
        return false;
    uint32_t visible = 0;
    for (const GL3D_MESH* mesh : scene.Meshes())
        visible += mesh->visible;
    if (visible != flat.VisibleCount())
        return false;
    size_t node = 0;
    for (const GL3D_MESH* mesh : scene.Meshes())
    {
        if (mesh->skeleton)
        {
            for (uint32_t v = 0; v < mesh->vertexCount; ++v)
                if (Length(mesh->currentPositions[v] - flat.SkinPositions()[v]) > 1e-3f)
                    return false;
            continue;
        }
        const CMatrix4& a = *mesh->currentMatrix;
        const CMatrix4& b = flat.World()[node++];
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a[i] - b[i]) > 1e-3f * (1.0f + std::fabs(a[i])))
                return false;
    }
    return true;
}

void Synthetic(benchmark::State& state)
{
    const bool nodes = state.range(0) != 0, skin = state.range(1) != 0;
    GL3D_SCENE scene;
    bench::FlatFrame flat;
    if (!LoadSynthetic(scene, nodes, skin))
        return state.SkipWithError("the synthetic scene could not be loaded");
    if (!flat.CopyFrom(scene))
        return state.SkipWithError("the flat loop does not handle this scene");
    for (int frame = 0; frame < 7; ++frame)
    {
        const uint32_t sorted = EngineFrame(scene);
        flat.Run(scene.currentTime);
        if (!Agree(scene, sorted, flat))
            return state.SkipWithError("the engine and the flat loop disagree");
    }
    std::vector<double> engine, reference;
    engine.reserve(1 << 16);
    reference.reserve(1 << 16);
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = AllocationCount();
        auto start = Clock::now();
        EngineFrame(scene);
        const double engineNs = NanosecondsSince(start);
        allocations += AllocationCount() - before;
        start = Clock::now();
        flat.Run(scene.currentTime);
        const double flatNs = NanosecondsSince(start);
        if (engine.size() < engine.capacity())
        {
            engine.push_back(engineNs);
            reference.push_back(flatNs);
        }
    }
    const double engineNs = Median(engine), flatNs = Median(reference);
    Report(state, SizeOf(scene), engineNs, allocations);
    state.counters["flat_us"] = flatNs / 1000.0;
    state.counters["engine_over_flat"] = engineNs / flatNs;
}

} // namespace

BENCHMARK(DemoScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(Synthetic)
    ->ArgNames({"nodes", "skin"})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
