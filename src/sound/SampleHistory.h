// The last mixed samples of one channel, kept as the mixer produces them: enough of them to take the
// spectrum of what is heard rather than of what was last mixed, since the mix runs ahead of the
// device. The transform itself is platform/audio's Spectrum.
#pragma once
#include "platform/audio/Spectrum.h"
#include <array>
#include <cstddef>

namespace sound
{
using platform::SPECTRUM_BINS;
using platform::SPECTRUM_SAMPLES;
// How far behind the newest mixed frame a spectrum may be taken: the mix runs ahead of what is heard.
constexpr size_t SPECTRUM_LAG_FRAMES = 4096;

class SampleHistory
{
public:
    void Clear();
    // Keeps the newest SPECTRUM_SAMPLES + SPECTRUM_LAG_FRAMES stereo frames as they are; the mixer
    // calls this for every block it renders, so it only copies.
    void Push(const float* interleaved, size_t frames);
    // Mono, oldest first: the SPECTRUM_SAMPLES frames that end `lag` frames before the newest (at most
    // SPECTRUM_LAG_FRAMES before it).
    void CopyOut(float* samples, size_t lag = 0) const;

private:
    static constexpr size_t KEPT = SPECTRUM_SAMPLES + SPECTRUM_LAG_FRAMES;
    std::array<float, 2 * KEPT> m_ring = {};
    size_t m_next = 0; // in frames
};
} // namespace sound
