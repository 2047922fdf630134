// One tracker module decoded by libopenmpt (MOD, XM, S3M, IT, MO3 and every other format it reads),
// rendered as interleaved stereo float at the mixer's rate. The mixer owns one per loaded module and
// asks it for its order and row between render slices, which is how position syncs are found.
// A song ends at the length libopenmpt computes for it; the short tail libopenmpt renders after the
// last row is cut, so a module always lasts exactly its length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct openmpt_module;

namespace platform
{
struct ModulePosition
{
    int32_t order = -1;
    int32_t row = -1;
    bool operator==(const ModulePosition&) const = default;
};

class ModuleDecoder
{
public:
    // None when the bytes are not a module libopenmpt can read.
    static std::unique_ptr<ModuleDecoder> Open(const void* data, size_t size, int rate);
    // How much of a file's start MayBeModule wants to see.
    static size_t ProbeBytes();
    // False when the file's first bytes (all of it when it is shorter) are surely not a module.
    static bool MayBeModule(const void* header, size_t size, uint64_t fileSize);
    ~ModuleDecoder();
    ModuleDecoder(const ModuleDecoder&) = delete;
    ModuleDecoder& operator=(const ModuleDecoder&) = delete;

    // Renders up to `frames` stereo frames; fewer (down to 0) once the song has ended.
    size_t Render(float* interleaved, size_t frames);
    bool Ended() const { return m_remaining == 0; }
    ModulePosition Position() const;
    void Seek(int order, int row);
    // 0..100 with 50 as unity gain; 100 doubles the level, 0 silences the module.
    void SetAmplify(int level);
    double DurationSeconds() const;

private:
    ModuleDecoder(openmpt_module* module, int rate);
    void SetRemainingFrom(double seconds);

    openmpt_module* m_module;
    int m_rate;
    uint64_t m_remaining = 0;
};
} // namespace platform
