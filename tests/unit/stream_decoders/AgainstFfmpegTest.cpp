// The stream decoder against FFmpeg's own command-line decoding of the same files, made by ffmpeg's
// encoders here: each file lasts as long as ffmpeg decodes it, its tones keep their pitch through the
// rate conversion, and its channels land where the standard stereo downmix puts them.
#include "platform/audio/MusicFile.h"
#include "platform/audio/StreamDecoder.h"
#include "support/ScratchDir.h"

#include <cmath>
#include <cstdio>
#include <FLAC/stream_encoder.h>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int OUTPUT_RATE = 44100;

struct Decoded
{
    std::vector<float> left, right;
    uint64_t framesBeforePlay = 0;
};

Decoded DecodeWithOurs(const fs::path& file)
{
    Decoded decoded;
    std::string refusal;
    const int fd = platform::OpenMusicFile(file.c_str(), refusal);
    EXPECT_GE(fd, 0) << refusal;
    auto decoder = platform::StreamDecoder::Open(fd, OUTPUT_RATE);
    if (!decoder)
    {
        ADD_FAILURE() << file << " does not open";
        return decoded;
    }
    decoded.framesBeforePlay = decoder->Frames();
    std::vector<float> block(2 * 4096);
    while (const size_t got = decoder->Render(block.data(), 4096))
        for (size_t i = 0; i < got; ++i)
        {
            decoded.left.push_back(block[2 * i]);
            decoded.right.push_back(block[2 * i + 1]);
        }
    return decoded;
}

// The frames ffmpeg decodes from the file, at the file's own rate.
uint64_t FramesByFfmpeg(const fs::path& file, int channels)
{
    const std::string command = "ffmpeg -nostdin -v error -i '" + file.string() + "' -f f32le -";
    FILE* pipe = popen(command.c_str(), "r");
    uint64_t bytes = 0;
    char buffer[65536];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        bytes += got;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return bytes / (4 * static_cast<uint64_t>(channels));
}

void Encode(const std::string& source, const std::string& codec, const fs::path& file)
{
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i \"" + source + "\" " + codec + " '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The tone's frequency from its rising zero crossings (placed between samples), first to last.
double MeasuredFrequency(const std::vector<float>& samples, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
        {
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * OUTPUT_RATE / (last - first) : 0.0;
}

// The amplitude of one frequency in the samples (a Goertzel filter over a whole number of periods).
double Level(const std::vector<float>& samples, double frequency, size_t from, size_t count)
{
    const double w = 2 * std::numbers::pi * frequency / OUTPUT_RATE;
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i)
    {
        re += samples[from + i] * std::cos(w * static_cast<double>(i));
        im += samples[from + i] * std::sin(w * static_cast<double>(i));
    }
    return 2 * std::hypot(re, im) / static_cast<double>(count);
}

struct Tone
{
    double frequency;
    double left, right; // its level on each side after the downmix
};

struct Case
{
    const char* file;
    const char* source; // a lavfi source: one tone a channel
    const char* codec;
    int rate;
    int channels;
    std::vector<Tone> tones;
    double lengthTolerance;      // frames at 44100 from ffmpeg's own length
    double knownLengthTolerance; // frames: the length known before playing, from the length played
    // Where the container states the length and ffmpeg's command line plays the encoder's padding
    // past it (AAC in MP4), the stated length, which players keep to; 0: ffmpeg's length.
    double statedSeconds = 0;
};

constexpr double H = M_SQRT1_2 * 0.2; // a 0.2 tone 3 dB down

const std::vector<Case> CASES = {
    {"aac.m4a",
     "aevalsrc=0.2*sin(2*PI*1000*t)|0.2*sin(2*PI*1500*t):s=48000:d=3",
     "-c:a aac -b:a 256k",
     48000,
     2,
     {{1000, 0.2, 0}, {1500, 0, 0.2}},
     2,
     2,
     3.0},
    {"alac.m4a",
     "aevalsrc=0.2*sin(2*PI*1000*t)|0.2*sin(2*PI*1500*t):s=44100:d=3",
     "-c:a alac",
     44100,
     2,
     {{1000, 0.2, 0}, {1500, 0, 0.2}},
     0,
     0},
    {"vbr-without-xing.mp3",
     "aevalsrc=0.2*sin(2*PI*1000*t)|0.2*sin(2*PI*1500*t)*(1+floor(mod(t\\,4)/2)):s=44100:d=12",
     "-c:a libmp3lame -q:a 2 -write_xing 0",
     44100,
     2,
     {{1000, 0.2, 0}},
     0,
     1152},
    {"surround.ogg",
     "aevalsrc=0.2*sin(2*PI*500*t)|0.2*sin(2*PI*700*t)|0.2*sin(2*PI*900*t)|0.2*sin(2*PI*100*t)|"
     "0.2*sin(2*PI*1100*t)|0.2*sin(2*PI*1300*t):c=5.1:s=48000:d=3",
     "-c:a libvorbis -q:a 8",
     48000,
     6,
     {{500, 0.2, 0}, {700, 0, 0.2}, {900, H, H}, {100, 0, 0}, {1100, H, 0}, {1300, 0, H}},
     2,
     2},
    {"at-48k.flac",
     "aevalsrc=0.5*sin(2*PI*1000*t):s=48000:d=10",
     "-c:a flac",
     48000,
     1,
     {{1000, 0.5, 0.5}},
     1,
     1},
    {"seven-one.flac",
     "aevalsrc=0.2*sin(2*PI*500*t)|0.2*sin(2*PI*700*t)|0.2*sin(2*PI*900*t)|0.2*sin(2*PI*100*t)|"
     "0.2*sin(2*PI*1100*t)|0.2*sin(2*PI*1300*t)|0.2*sin(2*PI*1500*t)|0.2*sin(2*PI*1700*t):c=7.1:s=48000:d=3",
     "-c:a flac",
     48000,
     8,
     {{500, 0.2, 0},
      {700, 0, 0.2},
      {900, H, H},
      {100, 0, 0},
      {1100, H, 0},
      {1300, 0, H},
      {1500, H, 0},
      {1700, 0, H}},
     1,
     1},
    // A telephone's rate, one channel: on both sides at full level.
    {"mono-8k.wav",
     "aevalsrc=0.5*sin(2*PI*440*t):s=8000:d=3",
     "-c:a pcm_s16le",
     8000,
     1,
     {{440, 0.5, 0.5}},
     1,
     1},
    // The content decides, not the name.
    {"ogg-named.mp3",
     "aevalsrc=0.2*sin(2*PI*1000*t)|0.2*sin(2*PI*1500*t):s=44100:d=3",
     "-c:a libvorbis -f ogg",
     44100,
     2,
     {{1000, 0.2, 0}, {1500, 0, 0.2}},
     0,
     0},
    {"deep-24bit.flac",
     "aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1500*t):s=96000:d=2",
     "-c:a flac -sample_fmt s32",
     96000,
     2,
     {{1000, 0.5, 0}, {1500, 0, 0.5}},
     1,
     1},
};

TEST(StreamDecodersAgainstFfmpeg, LengthPitchAndChannelsAreAsFfmpegDecodesThem)
{
    const fs::path dir = support::MakeScratchDir("stream-decoders-ffmpeg", support::ScratchOwner::PROCESS);
    for (const Case& c : CASES)
    {
        SCOPED_TRACE(c.file);
        const fs::path file = dir / c.file;
        Encode(c.source, c.codec, file);
        const Decoded ours = DecodeWithOurs(file);
        const double reference =
            static_cast<double>(FramesByFfmpeg(file, c.channels)) * OUTPUT_RATE / static_cast<double>(c.rate);
        if (ours.left.size() <= size_t(OUTPUT_RATE))
        {
            ADD_FAILURE() << "decoded only " << ours.left.size() << " frames";
            continue; // the other files are still compared
        }
        const double expected = c.statedSeconds > 0 ? c.statedSeconds * OUTPUT_RATE : reference;
        EXPECT_NEAR(static_cast<double>(ours.left.size()), expected, c.lengthTolerance + 0.5);
        EXPECT_LE(static_cast<double>(ours.left.size()), reference + c.lengthTolerance + 0.5);
        EXPECT_NEAR(static_cast<double>(ours.framesBeforePlay), static_cast<double>(ours.left.size()),
                    c.knownLengthTolerance + 0.5);
        // Away from the ends, where encoders fade in and pad.
        const size_t from = OUTPUT_RATE / 4, count = OUTPUT_RATE / 2;
        for (const Tone& tone : c.tones)
        {
            SCOPED_TRACE(tone.frequency);
            EXPECT_NEAR(Level(ours.left, tone.frequency, from, count), tone.left, 0.01 + 0.05 * tone.left);
            EXPECT_NEAR(Level(ours.right, tone.frequency, from, count), tone.right, 0.01 + 0.05 * tone.right);
        }
    }
}

// A file cut short, as a failed copy leaves it: refused when nothing in it decodes (a cut Ogg's header
// once satisfied libsndfile, with a length of thousands of years), else played as far as it goes.
TEST(StreamDecoders, DamagedFilesAreRefusedOrPlayAsFarAsTheyGo)
{
    const fs::path dir = support::MakeScratchDir("stream-decoders-damaged", support::ScratchOwner::PROCESS);
    const struct
    {
        const char* file;
        const char* codec;
        uintmax_t keptBytes; // 0: the first half
        bool plays;
    } cases[] = {
        {"cut.ogg", "-c:a libvorbis", 5000, false},
        {"cut.m4a", "-c:a aac", 20000, false}, // its index comes last, and is lost
        {"cut.flac", "-c:a flac", 0, true},
        {"cut.mp3", "-c:a libmp3lame", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path whole = dir / (std::string("whole-") + c.file), cut = dir / c.file;
        Encode("aevalsrc=0.5*sin(2*PI*1000*t):s=44100:d=10", c.codec, whole);
        fs::copy_file(whole, cut);
        fs::resize_file(cut, c.keptBytes > 0 ? c.keptBytes : fs::file_size(whole) / 2);
        std::string refusal;
        auto decoder =
            platform::StreamDecoder::Open(platform::OpenMusicFile(cut.c_str(), refusal), OUTPUT_RATE);
        ASSERT_EQ(decoder != nullptr, c.plays);
        if (!decoder)
            continue;
        std::vector<float> block(2 * 4096);
        size_t frames = 0;
        while (const size_t got = decoder->Render(block.data(), 4096))
            frames += got;
        EXPECT_GT(frames, size_t(4 * OUTPUT_RATE));
        EXPECT_LT(frames, size_t(6 * OUTPUT_RATE));
    }
    const fs::path empty = dir / "empty.mp3";
    std::ofstream{empty};
    EXPECT_EQ(platform::UndecodableReason(empty.c_str()), "is empty (0 bytes)");
    EXPECT_EQ(platform::UndecodableReason((dir / "cut.ogg").c_str()),
              "is neither a module nor a stream that can be decoded");
}

// FFmpeg's decoder refuses FLAC of 32 bits a sample; it plays, at full scale, in its channels.
TEST(StreamDecoders, FlacOf32BitsPlays)
{
    const fs::path dir = support::MakeScratchDir("stream-decoders-flac32", support::ScratchOwner::PROCESS);
    const fs::path file = dir / "deep-32bit.flac";
    const int rate = 48000, frames = rate;
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 32);
    FLAC__stream_encoder_set_sample_rate(encoder, rate);
    ASSERT_EQ(FLAC__stream_encoder_init_file(encoder, file.c_str(), nullptr, nullptr),
              FLAC__STREAM_ENCODER_INIT_STATUS_OK);
    std::vector<FLAC__int32> samples(2 * frames, 0);
    for (int i = 0; i < frames; ++i)
        samples[2 * i + 1] =
            static_cast<FLAC__int32>(0.5 * 2147483647.0 * std::sin(2 * M_PI * 1000 * i / rate));
    ASSERT_TRUE(FLAC__stream_encoder_process_interleaved(encoder, samples.data(), frames));
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);

    const Decoded ours = DecodeWithOurs(file);
    ASSERT_EQ(ours.left.size(), size_t(OUTPUT_RATE));
    EXPECT_EQ(ours.framesBeforePlay, uint64_t(OUTPUT_RATE));
    EXPECT_NEAR(Level(ours.right, 1000, 4410, 22050), 0.5, 0.01);
    EXPECT_LT(Level(ours.left, 1000, 4410, 22050), 0.001);
    EXPECT_NEAR(MeasuredFrequency(ours.right, 1000, OUTPUT_RATE - 1000), 1000.0, 0.05);
}

// 1000 Hz at 48 kHz, resampled to 44.1 kHz: 1000.00 Hz over the first second and over the last, so
// nothing drifts over the track.
TEST(StreamDecodersAgainstFfmpeg, RateConversionKeepsThePitchExactly)
{
    const fs::path dir = support::MakeScratchDir("stream-decoders-pitch", support::ScratchOwner::PROCESS);
    const fs::path file = dir / "tone.flac";
    Encode("aevalsrc=0.5*sin(2*PI*1000*t):s=48000:d=30", "-c:a flac", file);
    const Decoded ours = DecodeWithOurs(file);
    ASSERT_EQ(ours.left.size(), size_t(30 * OUTPUT_RATE));
    EXPECT_NEAR(MeasuredFrequency(ours.left, 1000, OUTPUT_RATE + 1000), 1000.0, 0.05);
    EXPECT_NEAR(MeasuredFrequency(ours.left, ours.left.size() - OUTPUT_RATE - 1000, ours.left.size() - 1000),
                1000.0, 0.05);
    EXPECT_NEAR(MeasuredFrequency(ours.left, 1000, ours.left.size() - 1000), 1000.0, 0.001);
}
} // namespace
