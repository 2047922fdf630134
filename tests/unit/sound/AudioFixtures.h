// Test music made by code: a small four-channel ProTracker module with a sustained tone on every row
// (so its length and its rows are known exactly), and WAV/other files written through libsndfile.
// Shared by the sound, show configuration and audio output tests and by the benchmarks.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

namespace fixtures
{
struct ModuleShape
{
    int orders = 3;          // every order plays pattern 0
    int rowsPerPattern = 16; // rows after the last one are cut by a pattern break
    int speed = 3;           // ticks per row at the default 125 BPM (882 frames a tick at 44100 Hz)
};

constexpr int FRAMES_PER_TICK = 882;

inline int FramesPerRow(const ModuleShape& shape)
{
    return shape.speed * FRAMES_PER_TICK;
}

inline int ModuleFrames(const ModuleShape& shape)
{
    return shape.orders * shape.rowsPerPattern * FramesPerRow(shape);
}

inline void PutBigEndian16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

inline std::vector<uint8_t> MakeModule(const ModuleShape& shape = {})
{
    constexpr size_t HEADER = 1084, PATTERN = 64 * 4 * 4, SAMPLE_BYTES = 512;
    std::vector<uint8_t> out(HEADER + PATTERN + SAMPLE_BYTES, 0);
    std::snprintf(reinterpret_cast<char*>(out.data()), 20, "test module");
    // Sample 1: a looped square wave, full volume.
    const size_t sample = 20;
    PutBigEndian16(out, sample + 22, SAMPLE_BYTES / 2);
    out[sample + 25] = 64;
    PutBigEndian16(out, sample + 26, 0);
    PutBigEndian16(out, sample + 28, SAMPLE_BYTES / 2);
    for (int s = 1; s < 31; ++s)
        PutBigEndian16(out, 20 + 30 * s + 28, 1);
    out[950] = static_cast<uint8_t>(shape.orders);
    out[951] = 127;
    std::memcpy(&out[1080], "M.K.", 4);
    auto cell = [&](int row, int channel) { return &out[HEADER + (row * 4 + channel) * 4]; };
    for (int row = 0; row < shape.rowsPerPattern; ++row)
    {
        uint8_t* note = cell(row, 0); // C-2, sample 1, retriggered every row
        note[0] = 0x00 | (214 >> 8);
        note[1] = 214 & 0xFF;
        note[2] = 0x10;
    }
    uint8_t* speed = cell(0, 1);
    speed[2] = 0x0F;
    speed[3] = static_cast<uint8_t>(shape.speed);
    if (shape.rowsPerPattern < 64)
        cell(shape.rowsPerPattern - 1, 2)[2] = 0x0D;
    for (size_t i = 0; i < SAMPLE_BYTES; ++i)
        out[HEADER + PATTERN + i] = (i / 16) % 2 ? 0x60 : 0xA0;
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

struct ToneShape
{
    int rate = 44100;
    int channels = 1;
    int frames = 22050;
    double frequency = 440.0;
    double amplitude = 0.5;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
};

// Writes a sine through libsndfile; false when libsndfile refuses the format.
inline bool WriteTone(const std::filesystem::path& path, const ToneShape& shape)
{
    SF_INFO info = {};
    info.samplerate = shape.rate;
    info.channels = shape.channels;
    info.format = shape.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> frames(static_cast<size_t>(shape.frames * shape.channels));
    for (int i = 0; i < shape.frames; ++i)
        for (int c = 0; c < shape.channels; ++c)
            frames[static_cast<size_t>(i * shape.channels + c)] = static_cast<float>(
                shape.amplitude * std::sin(2.0 * std::numbers::pi * shape.frequency * i / shape.rate));
    sf_count_t written = sf_writef_float(file, frames.data(), shape.frames);
    sf_close(file);
    return written == shape.frames;
}

struct Click
{
    double seconds;
    float level;
};

// A click track: a short burst of decaying tone at each click, silence between (mono, 44100 Hz). In
// `surround`, two channels, the right one the left's opposite, as a module's surround channels play.
inline bool WriteClicks(const std::filesystem::path& path, const std::vector<Click>& clicks, double length,
                        bool surround = false)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = surround ? 2 : 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples(static_cast<size_t>(length * 44100), 0.0f);
    for (const Click& click : clicks)
    {
        const size_t start = static_cast<size_t>(click.seconds * 44100);
        for (size_t i = 0; i < 2000 && start + i < samples.size(); ++i)
            samples[start + i] += click.level * std::exp(-static_cast<float>(i) / 300.0f) *
                                  std::sin(static_cast<float>(i) * 0.9f + static_cast<float>(i * i % 7));
    }
    std::vector<float> frames;
    for (float sample : samples)
    {
        frames.push_back(sample);
        if (surround)
            frames.push_back(-sample);
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return true;
}

inline const char* const TECNOBALLZ_MUSIC = "/usr/share/games/tecnoballz/musics";
} // namespace fixtures
