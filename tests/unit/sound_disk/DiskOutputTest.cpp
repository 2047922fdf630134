// The real output path: the sound system opens SDL's disk audio driver, SDL's audio thread pulls the
// mixer, and the file it writes holds the track, audible, for exactly as long as the track lasts; and
// with a device (which never waits for beats) the next stream's cuts are there when it loads.
#include "sound/SoundSystem.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <thread>

namespace
{
std::vector<float> ReadFloats(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes left over after the last whole float are dropped by the division; an empty file gives
    // an empty vector.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(DiskOutput, PlaysATrackThroughSdlForItsWholeLength)
{
    std::filesystem::path dir = support::MakeScratchDir("disk-output");
    const fixtures::ModuleShape shape;
    fixtures::WriteBytes(dir / "a.mod", fixtures::MakeModule(shape));
    fixtures::WriteBytes(dir / "end.bin", {1, 2, 3});
    std::filesystem::path output = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1); // milliseconds per buffer: faster than real time

    std::vector<uint32_t> events;
    SoundSystem* sound = CreateSoundSystem();
    sound->Create(nullptr, 0, -1, 44100);
    sound->SetGlobalVolume(100);
    sound->AddTrack((dir / "a.mod").c_str(), 50);
    sound->AddTrack((dir / "end.bin").c_str(), 50); // fails to load, so playback stops after the first
    sound->SetCallback([](uint32_t event, void* user)
                       { static_cast<std::vector<uint32_t>*>(user)->push_back(event); },
                       &events);
    ASSERT_TRUE(sound->PlayNext());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sound->IsLoaded() && std::chrono::steady_clock::now() < deadline)
    {
        sound->DeliverNotices();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(sound->IsLoaded()) << "the end of the track was never delivered";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DestroySoundSystem();
    EXPECT_EQ(events, std::vector<uint32_t>{SOUND_PLAY});

    std::vector<float> samples = ReadFloats(output);
    auto audible = [](float sample) { return std::abs(sample) > 1e-4f; };
    auto first = std::find_if(samples.begin(), samples.end(), audible);
    auto last = std::find_if(samples.rbegin(), samples.rend(), audible);
    ASSERT_NE(first, samples.end()) << "the file holds only silence";
    const long frames = (std::distance(first, last.base())) / 2;
    EXPECT_NEAR(frames, fixtures::ModuleFrames(shape), 8);
    float peak = 0.0f;
    for (auto it = first; it != last.base(); ++it)
        peak = std::max(peak, std::abs(*it));
    EXPECT_GT(peak, 0.1f);
}

TEST(DiskOutput, TheNextStreamsCutsAreSetWhenItLoads)
{
    std::filesystem::path dir = support::MakeScratchDir("disk-output-next");
    std::vector<fixtures::Click> clicks;
    for (int i = 0; i < 16; ++i)
        clicks.push_back({0.5 + 0.5 * i, i % 4 == 0 ? 0.9f : 0.4f});
    for (const char* name : {"one.wav", "two.wav"})
        ASSERT_TRUE(fixtures::WriteClicks(dir / name, clicks, 9.0));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);

    SoundSystem* sound = CreateSoundSystem();
    sound->Create(nullptr, 0, -1, 44100);
    for (const char* name : {"one.wav", "two.wav"})
        sound->AddTrack((dir / name).c_str(), 50);
    ASSERT_TRUE(sound->PlayNext());
    std::vector<double> ahead;
    sound->GetBeatWorker()->Wait((dir / "two.wav").string(), ahead); // tracked while the first plays
    ASSERT_FALSE(ahead.empty());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sound->GetCurrentIndex() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        sound->DeliverNotices(); // the first track's end loads the second in here
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(sound->GetCurrentIndex(), 1u) << "the first track's end was never delivered";
    EXPECT_EQ(sound->GetSyncs().size(), ahead.size()) << "the cuts before any delivery of the second";
    DestroySoundSystem();
}
} // namespace
