// Mixing a module through our mixer (64-frame slices, position syncs watched, notices delivered)
// against libopenmpt rendering the same module on its own, both over the module's whole length.
// The mixer should cost no more than 1.1 times what libopenmpt costs.
#include "sound/Mixer.h"
#include "sound/SyncFile.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <libopenmpt/libopenmpt.h>
#include <numeric>
#include <random>

namespace
{
constexpr size_t BUFFER_FRAMES = 1024;

// A real module when tecnoballz-data is installed, else the generated test module.
std::string ModulePath()
{
    std::filesystem::path real = std::filesystem::path(fixtures::TECNOBALLZ_MUSIC) / "area1-game.mod";
    if (std::filesystem::exists(real))
        return real.string();
    std::filesystem::path made = support::MakeScratchDir("bench-mixer") / "bench.mod";
    fixtures::WriteBytes(made, fixtures::MakeModule({.orders = 32, .rowsPerPattern = 64, .speed = 6}));
    return made.string();
}

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One whole play of the module by libopenmpt alone; returns the frames rendered.
int64_t RenderWithLibopenmpt(openmpt_module* module, std::vector<float>& buffer)
{
    openmpt_module_set_position_order_row(module, 0, 0);
    int64_t frames = 0;
    size_t got;
    while ((got = openmpt_module_read_interleaved_float_stereo(module, 44100, BUFFER_FRAMES, buffer.data())) >
           0)
        frames += static_cast<int64_t>(got);
    benchmark::DoNotOptimize(buffer.data());
    return frames;
}

void CountSync(const sound::SyncEvent&, void* user)
{
    ++*static_cast<int*>(user);
}

void MarkEnd(const sound::SyncEvent&, void* user)
{
    *static_cast<bool*>(user) = true;
}

// The module in a mixer as the show has it: a few position syncs and the end sync set, notices
// delivered after every device-sized buffer.
struct MixerPlay
{
    sound::Mixer mixer;
    sound::ChannelHandle module = 0;
    int syncs = 0;
    bool ended = false;

    MixerPlay()
    {
        module = mixer.LoadModule(ModulePath().c_str());
        for (uint32_t position : {sound::MakePosition(sound::POSITION_ANY, 0), sound::MakePosition(1, 16),
                                  sound::MakePosition(2, 32)})
            mixer.SetSync(module, sound::SyncKind::Position, position, CountSync, &syncs);
        mixer.SetSync(module, sound::SyncKind::End, 0, MarkEnd, &ended);
    }

    int64_t Render(std::vector<float>& buffer)
    {
        ended = false;
        mixer.PlayModule(module, 0, 0);
        int64_t frames = 0;
        while (!ended)
        {
            mixer.Mix(buffer.data(), BUFFER_FRAMES);
            mixer.DeliverNotices();
            frames += BUFFER_FRAMES;
        }
        benchmark::DoNotOptimize(buffer.data());
        return frames;
    }
};

openmpt_module* OpenWithLibopenmpt(const std::vector<char>& bytes)
{
    return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
}

void BM_LibopenmptRender(benchmark::State& state)
{
    std::vector<char> bytes = ReadAll(ModulePath());
    openmpt_module* module = OpenWithLibopenmpt(bytes);
    std::vector<float> buffer(2 * BUFFER_FRAMES);
    int64_t frames = 0;
    for (auto _ : state)
        frames += RenderWithLibopenmpt(module, buffer);
    state.SetItemsProcessed(frames);
    openmpt_module_destroy(module);
}

void BM_MixerModule(benchmark::State& state)
{
    MixerPlay play;
    std::vector<float> buffer(2 * BUFFER_FRAMES);
    int64_t frames = 0;
    for (auto _ : state)
        frames += play.Render(buffer);
    state.SetItemsProcessed(frames);
    state.counters["syncs_per_play"] = benchmark::Counter(play.syncs, benchmark::Counter::kAvgIterations);
}

// Both in lockstep, one device-sized buffer of each in turn, each timed on its own, so that both see
// the same load on a busy machine; the fastest whole play of each is compared.
void BM_MixerOverLibopenmpt(benchmark::State& state)
{
    std::vector<char> bytes = ReadAll(ModulePath());
    openmpt_module* module = OpenWithLibopenmpt(bytes);
    MixerPlay play;
    std::vector<float> buffer(2 * BUFFER_FRAMES);
    using Clock = std::chrono::steady_clock;
    Clock::duration fastestLibopenmpt = Clock::duration::max(), fastestMixer = Clock::duration::max();
    for (auto _ : state)
    {
        openmpt_module_set_position_order_row(module, 0, 0);
        play.ended = false;
        play.mixer.PlayModule(play.module, 0, 0);
        Clock::duration libopenmpt{}, mixer{};
        bool libopenmptDone = false;
        while (!libopenmptDone || !play.ended)
        {
            auto start = Clock::now();
            if (!libopenmptDone)
                libopenmptDone = openmpt_module_read_interleaved_float_stereo(module, 44100, BUFFER_FRAMES,
                                                                              buffer.data()) == 0;
            auto middle = Clock::now();
            if (!play.ended)
            {
                play.mixer.Mix(buffer.data(), BUFFER_FRAMES);
                play.mixer.DeliverNotices();
            }
            auto end = Clock::now();
            libopenmpt += middle - start;
            mixer += end - middle;
            benchmark::DoNotOptimize(buffer.data());
        }
        fastestLibopenmpt = std::min(fastestLibopenmpt, libopenmpt);
        fastestMixer = std::min(fastestMixer, mixer);
    }
    auto milliseconds = [](Clock::duration d)
    { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["libopenmpt_ms"] = milliseconds(fastestLibopenmpt);
    state.counters["mixer_ms"] = milliseconds(fastestMixer);
    state.counters["ratio"] = milliseconds(fastestMixer) / milliseconds(fastestLibopenmpt);
    openmpt_module_destroy(module);
}

// A sync file of a million lines on the module: one whole play with every notice delivered, then every
// sync removed as the next track's load removes them. Should cost about what BM_MixerModule costs (a
// notice's sync and a row's syncs are each one lookup), where a scan of all syncs per notice took hours.
void BM_MixerMillionSyncs(benchmark::State& state)
{
    MixerPlay play;
    std::vector<float> buffer(2 * BUFFER_FRAMES);
    int64_t frames = 0;
    for (auto _ : state)
    {
        std::vector<sound::SyncHandle> handles;
        for (uint32_t i = 0; i < 1000000; ++i)
            handles.push_back(play.mixer.SetSync(play.module, sound::SyncKind::Position,
                                                 sound::MakePosition(i % 40, (i / 40) % 64), CountSync,
                                                 &play.syncs));
        frames += play.Render(buffer);
        for (const sound::SyncHandle handle : handles)
            play.mixer.RemoveSync(play.module, handle);
    }
    state.SetItemsProcessed(frames);
    state.counters["syncs_per_play"] = benchmark::Counter(play.syncs, benchmark::Counter::kAvgIterations);
}

// A stream's sync file of 100,000 "at" lines in no order (range(0): shuffled; 0, in time order, the
// reference): its text parsed, its points registered with the mixer as the sound system does on a load,
// then every sync removed as the next track's load removes them. Unsorted should cost about what sorted
// costs, where one insertion after another into the time-ordered list took quadratic time.
void BM_MixerTimeSyncFile(benchmark::State& state)
{
    constexpr size_t LINES = 100000;
    std::vector<size_t> order(LINES);
    std::iota(order.begin(), order.end(), 0);
    if (state.range(0) != 0)
        std::shuffle(order.begin(), order.end(), std::mt19937(32));
    std::string text;
    for (const size_t line : order)
        text += "at " + std::to_string(static_cast<double>(line) * 0.01) + "\n";
    MixerPlay play;
    using Clock = std::chrono::steady_clock;
    Clock::duration registering{}, removing{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const SyncPoints points = ParseSyncFile(text.data(), text.size());
        std::vector<uint64_t> frames;
        for (const double seconds : points.times)
            frames.push_back(TimeToFrame(seconds, play.mixer.Frequency()));
        const std::vector<sound::SyncHandle> handles =
            play.mixer.SetTimeSyncs(play.module, frames, CountSync, &play.syncs);
        const auto middle = Clock::now();
        for (const sound::SyncHandle handle : handles)
            play.mixer.RemoveSync(play.module, handle);
        registering += middle - start;
        removing += Clock::now() - middle;
        if (handles.size() != LINES)
            state.SkipWithError("not every line was registered");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["register_ms"] = std::chrono::duration<double, std::milli>(registering).count() / runs;
    state.counters["remove_ms"] = std::chrono::duration<double, std::milli>(removing).count() / runs;
}

BENCHMARK(BM_LibopenmptRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerOverLibopenmpt)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MixerMillionSyncs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MixerTimeSyncFile)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0)->Iterations(5);
} // namespace
