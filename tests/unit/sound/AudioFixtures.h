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
struct ModSpec
{
    int orders = 3;          // every order plays pattern 0
    int rowsPerPattern = 16; // rows after the last one are cut by a pattern break
    int speed = 3;           // ticks per row at the default 125 BPM (882 frames a tick at 44100 Hz)
};

constexpr int FRAMES_PER_TICK = 882;

inline int FramesPerRow(const ModSpec& spec)
{
    return spec.speed * FRAMES_PER_TICK;
}

inline int ModuleFrames(const ModSpec& spec)
{
    return spec.orders * spec.rowsPerPattern * FramesPerRow(spec);
}

inline void PutBigEndian16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

inline std::vector<uint8_t> MakeModule(const ModSpec& spec = {})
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
    out[950] = static_cast<uint8_t>(spec.orders);
    out[951] = 127;
    std::memcpy(&out[1080], "M.K.", 4);
    auto cell = [&](int row, int channel) { return &out[HEADER + (row * 4 + channel) * 4]; };
    for (int row = 0; row < spec.rowsPerPattern; ++row)
    {
        uint8_t* note = cell(row, 0); // C-2, sample 1, retriggered every row
        note[0] = 0x00 | (214 >> 8);
        note[1] = 214 & 0xFF;
        note[2] = 0x10;
    }
    uint8_t* speed = cell(0, 1);
    speed[2] = 0x0F;
    speed[3] = static_cast<uint8_t>(spec.speed);
    if (spec.rowsPerPattern < 64)
        cell(spec.rowsPerPattern - 1, 2)[2] = 0x0D;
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

struct ToneSpec
{
    int rate = 44100;
    int channels = 1;
    int frames = 22050;
    double frequency = 440.0;
    double amplitude = 0.5;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
};

// Writes a sine through libsndfile; false when libsndfile refuses the format.
inline bool WriteTone(const std::filesystem::path& path, const ToneSpec& spec)
{
    SF_INFO info = {};
    info.samplerate = spec.rate;
    info.channels = spec.channels;
    info.format = spec.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> frames(static_cast<size_t>(spec.frames * spec.channels));
    for (int i = 0; i < spec.frames; ++i)
        for (int c = 0; c < spec.channels; ++c)
            frames[static_cast<size_t>(i * spec.channels + c)] = static_cast<float>(
                spec.amplitude * std::sin(2.0 * std::numbers::pi * spec.frequency * i / spec.rate));
    sf_count_t written = sf_writef_float(file, frames.data(), spec.frames);
    sf_close(file);
    return written == spec.frames;
}

// A fresh folder under the build tree for one test's files.
inline std::filesystem::path MakeScratchDir(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::path(MS_BINARY_DIR) / "test-scratch" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline const char* TECNOBALLZ_MUSIC = "/usr/share/games/tecnoballz/musics";
} // namespace fixtures
