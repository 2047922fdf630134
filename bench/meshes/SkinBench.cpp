// Per-frame cost of skinning: a 20,000-vertex mesh with 30 bones, two influences per vertex, every
// bone keyed in position and rotation, evaluated at a time that sweeps its keys. The "allocs/frame"
// counter counts every global operator new made while frames run; it must stay 0.
#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"
#include "tracks/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr uint32_t kVertices = 20000;
constexpr int kBones = 30;
constexpr int kKeys = 8;
constexpr uint32_t kTicksPerKey = 800;

void MakeSkinnedMesh(GL3D_MESH& mesh)
{
    mesh.vertexCount = kVertices;
    mesh.positions.resize(kVertices);
    mesh.normals.resize(kVertices);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        const float a = static_cast<float>(v) * 0.001f;
        mesh.positions[v] = {std::cos(a) * 10.0f, static_cast<float>(v % 100), std::sin(a) * 10.0f};
        mesh.normals[v] = Normalized(CVector3{std::cos(a), 0.2f, std::sin(a)});
    }
    mesh.skeleton = std::make_unique<GL3D_SKELETON>();
    mesh.boneWeights.resize(kBones);
    for (int b = 0; b < kBones; ++b)
    {
        auto bone = std::make_unique<GL3D_BONE>();
        bone->bindMatrix.SetTranslation(0.0f, static_cast<float>(-b), 0.0f);
        for (int k = 0; k < kKeys; ++k)
        {
            const float angle = 0.3f * static_cast<float>(k + b);
            const uint32_t time = static_cast<uint32_t>(k + 1) * kTicksPerKey;
            bone->positionKeys.push_back({time, {static_cast<float>(k), static_cast<float>(b), 0.0f}});
            bone->rotationKeys.push_back({time, {std::cos(angle), 0.0f, std::sin(angle), 0.0f}});
        }
        mesh.skeleton->bones.push_back(std::move(bone));
    }
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        const uint32_t first = v % kBones;
        mesh.boneWeights[first].influences.push_back({v, 0.7f, {}});
        mesh.boneWeights[(first + 1) % kBones].influences.push_back({v, 0.3f, {}});
    }
    mesh.ComputeBindPositions();
    mesh.deformedPositions.resize(kVertices);
    mesh.deformedNormals.resize(kVertices);
}

void BM_SkinFrame(benchmark::State& state)
{
    GL3D_MESH mesh;
    MakeSkinnedMesh(mesh);
    float ticks = 0.0f;
    const long before = AllocationCount();
    for (auto _ : state)
    {
        mesh.UpdateSkin(ticks);
        benchmark::DoNotOptimize(mesh.deformedPositions.data());
        benchmark::ClobberMemory();
        ticks += 160.0f;
        if (ticks > static_cast<float>(kKeys + 1) * kTicksPerKey)
            ticks = 0.0f;
    }
    const long allocations = AllocationCount() - before;
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(kVertices) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkinFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
