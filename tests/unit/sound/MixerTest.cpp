// The mixer pulled directly, with no device: module and stream playback, syncs and their timing,
// pause, stop, volumes, amplification and bad files.
#include "platform/audio/Mixer.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace platform;

namespace
{
using Fired = SyncEvent;

void Record(const SyncEvent& event, void* user)
{
    static_cast<std::vector<Fired>*>(user)->push_back(event);
}

struct Pulled
{
    size_t frames = 0;
    float peak = 0.0f;
};

// Pulls the mixer in device-sized buffers, delivering notices after each, as the show's frames would.
Pulled Pull(Mixer& mixer, size_t frames, size_t buffer = 1024)
{
    std::vector<float> out(2 * buffer);
    Pulled result;
    while (result.frames < frames)
    {
        size_t n = std::min(buffer, frames - result.frames);
        mixer.Mix(out.data(), n);
        for (size_t i = 0; i < 2 * n; ++i)
            result.peak = std::max(result.peak, std::abs(out[i]));
        result.frames += n;
        mixer.DeliverNotices();
    }
    return result;
}

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        modulePath = (dir / "tone.mod").string();
        fixtures::WriteBytes(modulePath, fixtures::MakeModule(shape));
        streamPath = (dir / "tone.wav").string();
        fixtures::WriteTone(streamPath, {.rate = 22050, .frames = 11025});
    }

    // A full-scale stereo sine centred on the spectrum's bin, one second long.
    ChannelHandle LoadSine(int bin)
    {
        std::filesystem::path sine = dir / "sine.wav";
        fixtures::WriteTone(sine, {.rate = 44100,
                                   .channels = 2,
                                   .frames = 44100,
                                   .frequency = bin * 44100.0 / SPECTRUM_SAMPLES,
                                   .amplitude = 1.0});
        return mixer.LoadStream(sine.c_str());
    }

    fixtures::ModuleShape shape;
    std::filesystem::path dir;
    std::string modulePath, streamPath;
    Mixer mixer;
    std::vector<Fired> fired;
};

TEST_F(MixerTest, ModuleEndSyncFiresAfterExactlyItsLength)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    ASSERT_NE(module, 0u);
    SyncHandle end = mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    ASSERT_TRUE(mixer.PlayModule(module, 0, 0));
    Pulled pulled = Pull(mixer, fixtures::ModuleFrames(shape) + 10000);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].sync, end);
    EXPECT_EQ(fired[0].frame, static_cast<uint64_t>(fixtures::ModuleFrames(shape)));
    EXPECT_GT(pulled.peak, 0.1f);
    EXPECT_FALSE(mixer.IsPlaying(module));
}
} // namespace

namespace
{
TEST_F(MixerTest, PositionSyncsFireWhereTheirRowBeginsInRegistrationOrder)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    struct
    {
        uint32_t position;
        std::vector<int> rowsFromStart; // rows counted from the song's start where it must fire
    } cases[] = {
        {MakePosition(1, 4), {16 + 4}},
        {MakePosition(0, 0), {0}},
        {MakePosition(1, 4), {16 + 4}},
        {MakePosition(POSITION_ANY, 15), {15, 31, 47}},
        {MakePosition(2, POSITION_ANY), {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}},
        {MakePosition(3, 0), {}},
    };
    std::vector<std::pair<SyncHandle, int>> expected; // (sync, row) in firing order
    std::vector<SyncHandle> handles;
    for (const auto& c : cases)
        handles.push_back(mixer.SetSync(module, SyncKind::Position, c.position, Record, &fired));
    for (int row = 0; row < 48; ++row)
        for (size_t i = 0; i < std::size(cases); ++i)
            if (std::ranges::count(cases[i].rowsFromStart, row))
                expected.push_back({handles[i], row});
    mixer.PlayModule(module, 0, 0);
    Pull(mixer, fixtures::ModuleFrames(shape) + 4096, 4096);

    ASSERT_EQ(fired.size(), expected.size());
    for (size_t i = 0; i < fired.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(fired[i].sync, expected[i].first);
        EXPECT_EQ(fired[i].position, MakePosition(expected[i].second / 16, expected[i].second % 16));
        uint64_t rowStart = static_cast<uint64_t>(expected[i].second) * fixtures::FramesPerRow(shape);
        EXPECT_GT(fired[i].frame, rowStart);
        EXPECT_LE(fired[i].frame, rowStart + Mixer::MODULE_SLICE_FRAMES);
    }
}

TEST_F(MixerTest, PlayFromAnOrderAndRowStartsThere)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    mixer.SetSync(module, SyncKind::Position, MakePosition(2, 0), Record, &fired);
    mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    mixer.PlayModule(module, 2, 0);
    Pull(mixer, fixtures::ModuleFrames(shape));
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_LE(fired[0].frame, Mixer::MODULE_SLICE_FRAMES);
    EXPECT_EQ(fired[1].frame, static_cast<uint64_t>(fixtures::ModuleFrames(shape) / 3));
}

// A channel started later counts its own frames from its start; the output frame counts from the
// mixer's first frame, so the two differ by the frames mixed before the start, whatever the buffers.
TEST_F(MixerTest, NoticesTellWhereInTheOutputTheyFired)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    ChannelHandle stream = mixer.LoadStream(streamPath.c_str());
    mixer.SetSync(module, SyncKind::Position, MakePosition(0, 1), Record, &fired);
    mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    mixer.SetSync(stream, SyncKind::End, 0, Record, &fired);
    Pull(mixer, 1000 + 700, 1000);
    mixer.PlayModule(module, 0, 0);
    Pull(mixer, 4096, 512);
    mixer.PlayStream(stream);
    Pull(mixer, fixtures::ModuleFrames(shape), 1024);
    ASSERT_EQ(fired.size(), 3u);
    const uint64_t streamStart = 1700 + 4096;
    const uint64_t started[] = {1700, streamStart, 1700};
    for (size_t i = 0; i < fired.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(fired[i].outputFrame, started[i] + fired[i].frame);
    }
    EXPECT_EQ(fired[1].channel, stream);
}

// A row began somewhere in the slice after which its sync was found, so its notice is due from the
// slice's first frame; a channel's end is due from the frame after its last.
TEST_F(MixerTest, NoticesAskedForUpToAnOutputFrameAreThoseDueByThenInFiringOrder)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    SyncHandle rows[] = {mixer.SetSync(module, SyncKind::Position, MakePosition(0, 1), Record, &fired),
                         mixer.SetSync(module, SyncKind::Position, MakePosition(0, 2), Record, &fired)};
    SyncHandle end = mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    std::vector<float> out(2 * 1024);
    mixer.Mix(out.data(), 1024);
    mixer.PlayModule(module, 0, 0);
    for (int i = 0; i < fixtures::ModuleFrames(shape) / 1024 + 2; ++i)
        mixer.Mix(out.data(), 1024);
    const uint64_t slice = Mixer::MODULE_SLICE_FRAMES;
    auto sliceStart = [&](int row) { return 1024 + row * fixtures::FramesPerRow(shape) / slice * slice; };
    const uint64_t ended = 1024 + fixtures::ModuleFrames(shape);
    const struct
    {
        uint64_t played;
        std::vector<SyncHandle> fired;
    } cases[] = {
        {sliceStart(1) - 1, {}},         {sliceStart(1), {rows[0]}},
        {sliceStart(2) - 1, {rows[0]}},  {sliceStart(2), {rows[0], rows[1]}},
        {ended - 1, {rows[0], rows[1]}}, {ended, {rows[0], rows[1], end}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.played);
        mixer.DeliverNotices(c.played);
        std::vector<SyncHandle> handles;
        for (const Fired& f : fired)
            handles.push_back(f.sync);
        EXPECT_EQ(handles, c.fired);
    }
    EXPECT_EQ(fired[0].outputFrame, sliceStart(1) + slice);
}

TEST_F(MixerTest, PausingOrStoppingAChannelMakesItsWaitingNoticesDueAtOnce)
{
    for (void (Mixer::*halt)(ChannelHandle) : {&Mixer::Pause, &Mixer::Stop})
    {
        fired.clear();
        ChannelHandle module = mixer.LoadModule(modulePath.c_str());
        ChannelHandle other = mixer.LoadModule(modulePath.c_str());
        for (ChannelHandle channel : {module, other})
            mixer.SetSync(channel, SyncKind::Position, MakePosition(0, 1), Record, &fired);
        mixer.PlayModule(module, 0, 0);
        mixer.PlayModule(other, 0, 0);
        std::vector<float> out(2 * 8192);
        const uint64_t start = mixer.Mix(out.data(), 8192);
        mixer.DeliverNotices(start);
        EXPECT_TRUE(fired.empty());
        (mixer.*halt)(module);
        mixer.DeliverNotices(start);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].channel, module);
        mixer.Free(module);
        mixer.Free(other);
    }
}

TEST_F(MixerTest, NoticesWaitForDeliveryAndDieWithTheirSyncOrChannel)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    SyncHandle any =
        mixer.SetSync(module, SyncKind::Position, MakePosition(POSITION_ANY, POSITION_ANY), Record, &fired);
    mixer.PlayModule(module, 0, 0);
    std::vector<float> out(2 * 8192);
    mixer.Mix(out.data(), 8192);
    EXPECT_TRUE(fired.empty());
    mixer.DeliverNotices();
    EXPECT_EQ(fired.size(), 4u); // rows 0..3 begin within 8192 frames of 2646
    mixer.Mix(out.data(), 8192);
    mixer.RemoveSync(module, any);
    mixer.DeliverNotices();
    EXPECT_EQ(fired.size(), 4u);

    mixer.SetSync(module, SyncKind::Position, MakePosition(POSITION_ANY, POSITION_ANY), Record, &fired);
    mixer.Mix(out.data(), 8192);
    mixer.Free(module);
    mixer.DeliverNotices();
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_FALSE(mixer.IsPlaying(module));
}

TEST_F(MixerTest, PauseHoldsThePlacePauseAndStopAreSilent)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    mixer.PlayModule(module, 0, 0);
    EXPECT_GT(Pull(mixer, 50000).peak, 0.1f);
    mixer.Pause(module);
    EXPECT_FALSE(mixer.IsPlaying(module));
    EXPECT_EQ(Pull(mixer, 500000).peak, 0.0f);
    EXPECT_TRUE(fired.empty());
    mixer.Resume(module);
    Pull(mixer, fixtures::ModuleFrames(shape) - 50000);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].frame, static_cast<uint64_t>(fixtures::ModuleFrames(shape)));

    mixer.PlayModule(module, 0, 0);
    EXPECT_GT(Pull(mixer, 10000).peak, 0.1f) << "a module that ended plays again";
    mixer.Stop(module);
    mixer.Resume(module); // a stopped channel is not paused
    EXPECT_EQ(Pull(mixer, fixtures::ModuleFrames(shape)).peak, 0.0f);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MixerTest, StreamIsResampledEndsWithItsEndSyncAndTakesNoPositionSync)
{
    ChannelHandle stream = mixer.LoadStream(streamPath.c_str());
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(mixer.SetSync(stream, SyncKind::Position, MakePosition(0, 0), Record, &fired), 0u);
    mixer.SetSync(stream, SyncKind::End, 0, Record, &fired);
    ASSERT_TRUE(mixer.PlayStream(stream));
    EXPECT_FALSE(mixer.PlayModule(stream, 0, 0));
    Pulled pulled = Pull(mixer, 44100);
    EXPECT_NEAR(pulled.peak, 0.5f, 0.02f);
    ASSERT_EQ(fired.size(), 1u);
    // Half a second at 22050 Hz comes out as half a second at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(fired[0].frame), 22050.0, 64.0);

    mixer.PlayStream(stream);
    Pull(mixer, 44100);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].frame, fired[0].frame);
}

TEST_F(MixerTest, VolumesScaleMusicAndStreamsApart)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    ChannelHandle stream = mixer.LoadStream(streamPath.c_str());
    auto peakOf = [&](ChannelHandle channel)
    {
        channel == module ? mixer.PlayModule(module, 0, 0) : mixer.PlayStream(stream);
        float peak = Pull(mixer, 8192).peak;
        mixer.Stop(channel);
        return peak;
    };
    float moduleFull = peakOf(module), streamFull = peakOf(stream);
    mixer.SetVolumes(50, -1, -1);
    EXPECT_NEAR(peakOf(module), moduleFull / 2, 1e-3);
    EXPECT_NEAR(peakOf(stream), streamFull, 1e-3);
    mixer.SetVolumes(-1, -1, 0);
    EXPECT_EQ(peakOf(stream), 0.0f);
    EXPECT_NEAR(peakOf(module), moduleFull / 2, 1e-3);
}

TEST_F(MixerTest, AmplificationFiftyIsUnityAndAppliesToModulesOnly)
{
    ChannelHandle module = mixer.LoadModule(modulePath.c_str());
    ChannelHandle stream = mixer.LoadStream(streamPath.c_str());
    auto peakAt = [&](ChannelHandle channel, int level)
    {
        mixer.SetAmplify(channel, level);
        channel == module ? mixer.PlayModule(module, 0, 0) : mixer.PlayStream(stream);
        float peak = Pull(mixer, 8192).peak;
        mixer.Stop(channel);
        return peak;
    };
    float unity = peakAt(module, 50);
    EXPECT_NEAR(peakAt(module, 100), 2 * unity, 0.01 * unity);
    EXPECT_NEAR(peakAt(module, 25), unity / 2, 0.01 * unity);
    EXPECT_EQ(peakAt(module, 0), 0.0f);
    EXPECT_NEAR(peakAt(stream, 0), 0.5f, 0.02f);
}

TEST_F(MixerTest, FilesThatAreNeitherModuleNorStreamDoNotLoad)
{
    std::vector<uint8_t> module = fixtures::MakeModule(shape);
    std::vector<uint8_t> random(4096);
    uint32_t seed = 12345;
    for (auto& byte : random)
        byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    std::vector<uint8_t> wav;
    {
        std::FILE* file = std::fopen(streamPath.c_str(), "rb");
        wav.resize(30);
        ASSERT_EQ(std::fread(wav.data(), 1, wav.size(), file), wav.size());
        std::fclose(file);
    }
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"random", random},
        {"truncated module", std::vector<uint8_t>(module.begin(), module.begin() + 600)},
        {"truncated wav", wav},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        std::filesystem::path path = dir / "bad.bin";
        fixtures::WriteBytes(path, bytes);
        EXPECT_EQ(mixer.LoadModule(path.c_str()), 0u);
        EXPECT_EQ(mixer.LoadStream(path.c_str()), 0u);
    }
    EXPECT_EQ(mixer.LoadModule((dir / "missing.mod").c_str()), 0u);
    EXPECT_EQ(mixer.LoadStream((dir / "missing.wav").c_str()), 0u);
    // A stream is not taken for a module.
    EXPECT_EQ(mixer.LoadModule(streamPath.c_str()), 0u);
}

TEST_F(MixerTest, SpectrumOfAGeneratedSinePeaksInItsBin)
{
    const int bin = 20;
    ChannelHandle stream = LoadSine(bin);
    ASSERT_NE(stream, 0u);
    mixer.SetVolumes(-1, -1, 10); // the spectrum is of the channel, before the global volume
    mixer.PlayStream(stream);
    Pull(mixer, 4096);
    float magnitudes[SPECTRUM_BINS];
    ASSERT_TRUE(mixer.GetSpectrum(stream, magnitudes));
    EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
    EXPECT_NEAR(magnitudes[bin], 1.0f, 0.02f);
    EXPECT_FALSE(mixer.GetSpectrum(stream + 100, magnitudes));
}

// The spectrum as heard: taken before an output frame, it is of the samples mixed before that frame.
TEST_F(MixerTest, SpectrumBeforeAnOutputFrameIsOfTheSamplesMixedBeforeIt)
{
    const int bin = 20;
    ChannelHandle stream = LoadSine(bin);
    ASSERT_NE(stream, 0u);
    Pull(mixer, 3000);
    mixer.PlayStream(stream);
    Pull(mixer, 4096);
    const uint64_t started = 3000;
    float magnitudes[SPECTRUM_BINS];
    ASSERT_TRUE(mixer.GetSpectrum(stream, magnitudes, started));
    EXPECT_LT(*std::max_element(magnitudes, magnitudes + SPECTRUM_BINS), 1e-6f) << "before the stream began";
    ASSERT_TRUE(mixer.GetSpectrum(stream, magnitudes, started + 2048));
    EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
    EXPECT_NEAR(magnitudes[bin], 1.0f, 0.02f);
}

TEST(MixerRealModules, DebianModulesPlayToTheirEnd)
{
    const char* name = "high-score.mod";
    std::filesystem::path path = std::filesystem::path(fixtures::TECNOBALLZ_MUSIC) / name;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "tecnoballz-data is not installed";
    Mixer mixer;
    std::vector<Fired> fired;
    ChannelHandle module = mixer.LoadModule(path.c_str());
    ASSERT_NE(module, 0u);
    mixer.SetSync(module, SyncKind::Position, MakePosition(1, 0), Record, &fired);
    mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    mixer.PlayModule(module, 0, 0);
    Pulled pulled = Pull(mixer, 70 * 44100, 4096);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_LT(fired[0].frame, fired[1].frame);
    EXPECT_EQ(fired[1].frame, 3048192u); // 69.12 s, as libopenmpt computes its length
    EXPECT_GT(pulled.peak, 0.05f);
}
} // namespace

namespace
{
// Every kind of stream file a show uses, at other rates and channel counts: it lasts its length at
// the output rate and its tone keeps its pitch.
TEST_F(MixerTest, StreamFormatsAreDecodedAndResampledToTheOutputRate)
{
    const int bin = 20;
    const double frequency = bin * 44100.0 / SPECTRUM_SAMPLES;
    const struct
    {
        const char* name;
        int format;
        int rate;
        int channels;
        double lengthTolerance; // lossy encoders may pad the end
    } cases[] = {
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 2},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 32000, 1, 2},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 1200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = dir / c.name;
        ASSERT_TRUE(fixtures::WriteTone(path, {.rate = c.rate,
                                               .channels = c.channels,
                                               .frames = c.rate / 2,
                                               .frequency = frequency,
                                               .amplitude = 0.8,
                                               .format = c.format}));
        ChannelHandle stream = mixer.LoadStream(path.c_str());
        ASSERT_NE(stream, 0u);
        fired.clear();
        mixer.SetSync(stream, SyncKind::End, 0, Record, &fired);
        mixer.PlayStream(stream);
        Pull(mixer, 8192);
        float magnitudes[SPECTRUM_BINS];
        mixer.GetSpectrum(stream, magnitudes);
        EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
        EXPECT_NEAR(magnitudes[bin], 0.8f, 0.06f);
        Pull(mixer, 44100);
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_NEAR(static_cast<double>(fired[0].frame), 22050.0, c.lengthTolerance);
        mixer.Free(stream);
    }
}
} // namespace
