// Per-frame cost of the keyframer's track evaluation: 1,000 TCB tracks of 16 keys each, evaluated once
// per frame at a time that sweeps the keyed range and beyond (cycling). The "allocs/frame" counter
// counts every global operator new made while frames run; it must stay 0.
#include "AllocationCounter.h"
#include "GL3D/Track.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int TRACKS = 1000;
constexpr int KEYS = 16;
constexpr int TICKS_PER_KEY = 800;

// Keys with varied values, tangents and ease, so that every branch of the blend is taken.
std::vector<std::unique_ptr<GL3D_KFTRACK>> MakeTracks(bool spinning)
{
    std::vector<std::unique_ptr<GL3D_KFTRACK>> tracks;
    for (int t = 0; t < TRACKS; ++t)
    {
        auto track = std::make_unique<GL3D_KFTRACK>();
        for (int k = 0; k < KEYS; ++k)
        {
            auto* key = new GL3D_KFKEY;
            key->time = k * TICKS_PER_KEY;
            key->easeFrom = (k % 3) * 0.2f;
            key->easeTo = (k % 2) * 0.3f;
            const float v = std::sin(0.1f * float(t + k));
            key->floatValue = v;
            key->floatIn = key->floatOut = 0.5f * v;
            key->vectorValue = {v, 2 * v, -v};
            key->vectorIn = key->vectorOut = {0.1f, 0.2f, 0.3f};
            const float half = 0.5f * v;
            key->rotationValue = key->rotationIn = key->rotationOut = {std::cos(half), 0, std::sin(half), 0};
            key->angle = spinning && k % 4 == 0 ? 9.0f * float(k + 1) : 1.0f;
            key->axis = {0, 1, 0};
            track->AddKey(key);
        }
        track->keyCount = KEYS;
        track->ortAfter = 2;
        track->Finish();
        tracks.push_back(std::move(track));
    }
    return tracks;
}

template <typename Eval> void RunFrames(benchmark::State& state, bool spinning, Eval eval)
{
    const long start = AllocationCount();
    const auto tracks = MakeTracks(spinning);
    if (AllocationCount() == start)
    {
        state.SkipWithError("the allocation counter sees no allocations: it is not linked in");
        return;
    }
    float time = 0.0f;
    const long before = AllocationCount();
    for (auto _ : state)
    {
        for (const auto& track : tracks)
        {
            benchmark::DoNotOptimize(eval(*track, time));
        }
        time += 160.0f; // one frame step at 30 frames per second
    }
    const long allocations = AllocationCount() - before;
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["tracks/s"] =
        benchmark::Counter(double(TRACKS) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void FloatTracks(benchmark::State& state)
{
    RunFrames(state, false, [](const GL3D_KFTRACK& t, float time) { return t.EvaluateFloat(time); });
}

void VectorTracks(benchmark::State& state)
{
    RunFrames(state, false, [](const GL3D_KFTRACK& t, float time) { return t.EvaluateVector(time); });
}

void RotationTracks(benchmark::State& state)
{
    RunFrames(state, false, [](const GL3D_KFTRACK& t, float time) { return t.EvaluateRotation(time); });
}

void SpinningRotationTracks(benchmark::State& state)
{
    RunFrames(state, true, [](const GL3D_KFTRACK& t, float time) { return t.EvaluateRotation(time); });
}
} // namespace

BENCHMARK(FloatTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(RotationTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpinningRotationTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
