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
constexpr uint32_t VERTICES = 20000;
constexpr int BONES = 30;
constexpr int KEYS = 8;
constexpr uint32_t TICKS_PER_KEY = 800;

void MakeSkinnedMesh(GL3D_MESH& mesh)
{
    mesh.vertexCount = VERTICES;
    mesh.positions.resize(VERTICES);
    mesh.normals.resize(VERTICES);
    for (uint32_t v = 0; v < VERTICES; ++v)
    {
        const float a = static_cast<float>(v) * 0.001f;
        mesh.positions[v] = {std::cos(a) * 10.0f, static_cast<float>(v % 100), std::sin(a) * 10.0f};
        mesh.normals[v] = Normalized(CVector3{std::cos(a), 0.2f, std::sin(a)});
    }
    mesh.skeleton = std::make_unique<GL3D_SKELETON>();
    // Entry b holds the influences of the skeleton's bone b, so both lists keep the same order and
    // length.
    mesh.boneWeights.resize(BONES);
    for (int b = 0; b < BONES; ++b)
    {
        auto bone = std::make_unique<GL3D_BONE>();
        bone->bindMatrix.SetTranslation(0.0f, static_cast<float>(-b), 0.0f);
        for (int k = 0; k < KEYS; ++k)
        {
            const float angle = 0.3f * static_cast<float>(k + b);
            // Keys lie at 800, 1600 and so on up to 6400 ticks; none is at 0.
            const uint32_t time = static_cast<uint32_t>(k + 1) * TICKS_PER_KEY;
            bone->positionKeys.push_back({time, {static_cast<float>(k), static_cast<float>(b), 0.0f}});
            // The rotation has unit length at any angle, since the squares of its cosine and sine
            // add up to 1.
            bone->rotationKeys.push_back({time, {std::cos(angle), 0.0f, std::sin(angle), 0.0f}});
        }
        mesh.skeleton->bones.push_back(std::move(bone));
    }
    for (uint32_t v = 0; v < VERTICES; ++v)
    {
        // The two weights of a vertex add up to 1, and the second bone wraps round: vertex 29 gets
        // 0.7 from bone 29 and 0.3 from bone 0.
        const uint32_t first = v % BONES;
        mesh.boneWeights[first].influences.push_back({v, 0.7f, {}});
        mesh.boneWeights[(first + 1) % BONES].influences.push_back({v, 0.3f, {}});
    }
    // Comes after the loops above because positions, bind matrices and influences must all be in
    // place by now.
    mesh.ComputeBindPositions();
    // Sized during setup so that growing these arrays is not counted as an allocation of the
    // frames.
    mesh.deformedPositions.resize(VERTICES);
    mesh.deformedNormals.resize(VERTICES);
}

void BM_SkinFrame(benchmark::State& state)
{
    GL3D_MESH mesh;
    MakeSkinnedMesh(mesh);
    float ticks = 0.0f;
    // Read after the mesh is built, which leaves its many setup allocations out of the difference.
    const long before = AllocationCount();
    for (auto _ : state)
    {
        mesh.UpdateSkin(ticks);
        benchmark::DoNotOptimize(mesh.deformedPositions.data());
        benchmark::ClobberMemory();
        ticks += 160.0f;
        // The sweep runs past the last key at 6400 up to 7200 ticks, so times before the first key
        // and after the last are evaluated too. At 160 ticks a frame it restarts after 46 frames.
        if (ticks > static_cast<float>(KEYS + 1) * TICKS_PER_KEY)
            ticks = 0.0f;
    }
    const long allocations = AllocationCount() - before;
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["vertices/s"] = benchmark::Counter(
        static_cast<double>(VERTICES) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkinFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
