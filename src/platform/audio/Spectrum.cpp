#include "platform/audio/Spectrum.h"
#include <array>
#include <cmath>
#include <fftw3.h>
#include <numbers>

namespace platform
{
struct Spectrum::Plan
{
    float* input;
    fftwf_complex* output;
    fftwf_plan plan;
    std::array<float, SPECTRUM_SAMPLES> window;
};

Spectrum::Spectrum() : m_plan(new Plan)
{
    m_plan->input = fftwf_alloc_real(SPECTRUM_SAMPLES);
    // A real transform of 512 samples yields 257 bins; the buffer must hold the last one although
    // Compute does not report it.
    m_plan->output = fftwf_alloc_complex(SPECTRUM_BINS + 1);
    // The plan is tied to these two buffers, so they must stay in place until it is destroyed.
    m_plan->plan = fftwf_plan_dft_r2c_1d(static_cast<int>(SPECTRUM_SAMPLES), m_plan->input, m_plan->output,
                                         FFTW_ESTIMATE);
    for (size_t i = 0; i < SPECTRUM_SAMPLES; ++i)
        m_plan->window[i] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                                   SPECTRUM_SAMPLES);
}

Spectrum::~Spectrum()
{
    fftwf_destroy_plan(m_plan->plan);
    fftwf_free(m_plan->output);
    fftwf_free(m_plan->input);
    delete m_plan;
}

void Spectrum::Compute(const float* samples, float* magnitudes)
{
    for (size_t i = 0; i < SPECTRUM_SAMPLES; ++i)
        m_plan->input[i] = samples[i] * m_plan->window[i];
    fftwf_execute(m_plan->plan);
    // A sine of amplitude A on a bin gives A * N / 4 through the Hann window (coherent gain 1/2, and
    // half of its energy in the mirrored bin).
    constexpr float SCALE = 4.0f / SPECTRUM_SAMPLES;
    for (size_t i = 0; i < SPECTRUM_BINS; ++i)
        magnitudes[i] = SCALE * std::hypot(m_plan->output[i][0], m_plan->output[i][1]);
}
} // namespace platform
