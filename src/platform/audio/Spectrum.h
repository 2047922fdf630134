// The spectrum of the last 512 mixed samples: a Hann window and one FFTW plan made when the object is
// built, magnitudes of the 256 lowest bins, lowest frequency first, scaled so that a full-scale sine
// centred on a bin reads 1.0 there. SampleHistory keeps those samples as the mixer produces them.
#pragma once
#include <array>
#include <cstddef>

namespace platform
{
constexpr size_t SPECTRUM_SAMPLES = 512;
constexpr size_t SPECTRUM_BINS = SPECTRUM_SAMPLES / 2;

class SampleHistory
{
public:
    void Clear();
    // Keeps the newest SPECTRUM_SAMPLES stereo frames as they are; the mixer calls this for every
    // block it renders, so it only copies.
    void Push(const float* interleaved, size_t frames);
    // Mono, oldest first.
    void CopyOut(float* samples) const;

private:
    std::array<float, 2 * SPECTRUM_SAMPLES> m_ring = {};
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
