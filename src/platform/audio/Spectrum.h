// The spectrum of 512 samples: a Hann window and one FFTW plan made when the object is built,
// magnitudes of the 256 lowest bins, lowest frequency first, scaled so that a full-scale sine centred
// on a bin reads 1.0 there. The sound engine keeps the samples (sound/SampleHistory) and asks for the
// transform; FFTW stays behind this header.
#pragma once
#include <cstddef>

namespace platform
{
constexpr size_t SPECTRUM_SAMPLES = 512;
constexpr size_t SPECTRUM_BINS = SPECTRUM_SAMPLES / 2;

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
