// The spectrum of the last 512 mixed samples: a Hann window and one FFTW plan made when the object is
// built, magnitudes of the 256 lowest bins, lowest frequency first, scaled so that a full-scale sine
// centred on a bin reads 1.0 there. SampleHistory keeps the samples as the mixer produces them, enough
// of them to take the spectrum of what is heard rather than of what was last mixed.
#pragma once
#include <array>
#include <cstddef>

namespace platform
{
constexpr size_t SPECTRUM_SAMPLES = 512;
constexpr size_t SPECTRUM_BINS = SPECTRUM_SAMPLES / 2;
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

class Spectrum
{
public:
    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // samples: SPECTRUM_SAMPLES, oldest first; magnitudes: SPECTRUM_BINS.
    void Compute(const float* samples, float* magnitudes);

private:
    struct Plan;
    Plan* m_plan;
};
} // namespace platform
