#include "platform/audio/OnsetEnvelope.h"
#include <algorithm>
#include <aubio/aubio.h>
#include <cmath>

namespace platform
{
namespace
{
constexpr unsigned BANDS = 40;
// log(1 + LOUDNESS x): quiet passages still show their onsets, loud ones do not swamp them.
constexpr float LOUDNESS = 20.0f;

constexpr unsigned CHANNELS = 2;
} // namespace

struct OnsetEnvelope::Analysis
{
    aubio_pvoc_t* vocoders[CHANNELS];
    aubio_filterbank_t* bands;
    fvec_t* input;
    cvec_t* spectrum;
    cvec_t* magnitudes; // the mean of the two channels' magnitudes
    fvec_t* levels;
};

OnsetEnvelope::OnsetEnvelope(int rate) : m_rate(rate), m_analysis(new Analysis), m_previous(BANDS, 0.0f)
{
    for (aubio_pvoc_t*& vocoder : m_analysis->vocoders)
        vocoder = new_aubio_pvoc(WINDOW, HOP);
    m_analysis->bands = new_aubio_filterbank(BANDS, WINDOW);
    aubio_filterbank_set_mel_coeffs_slaney(m_analysis->bands, static_cast<smpl_t>(rate));
    m_analysis->input = new_fvec(HOP);
    m_analysis->spectrum = new_cvec(WINDOW);
    m_analysis->magnitudes = new_cvec(WINDOW);
    m_analysis->levels = new_fvec(BANDS);
    m_hop.reserve(CHANNELS * HOP);
}

OnsetEnvelope::~OnsetEnvelope()
{
    del_fvec(m_analysis->levels);
    del_cvec(m_analysis->magnitudes);
    del_cvec(m_analysis->spectrum);
    del_fvec(m_analysis->input);
    del_aubio_filterbank(m_analysis->bands);
    for (aubio_pvoc_t* vocoder : m_analysis->vocoders)
        del_aubio_pvoc(vocoder);
    delete m_analysis;
}

void OnsetEnvelope::Push(const float* frames, size_t count)
{
    while (count > 0)
    {
        const size_t take = std::min(count, HOP - m_hop.size() / CHANNELS);
        m_hop.insert(m_hop.end(), frames, frames + CHANNELS * take);
        frames += CHANNELS * take;
        count -= take;
        if (m_hop.size() == CHANNELS * HOP)
        {
            AnalyseHop();
            m_hop.clear();
        }
    }
}

void OnsetEnvelope::AnalyseHop()
{
    smpl_t* input = fvec_get_data(m_analysis->input);
    smpl_t* magnitudes = m_analysis->magnitudes->norm;
    std::fill(magnitudes, magnitudes + m_analysis->magnitudes->length, smpl_t(0));
    for (unsigned channel = 0; channel < CHANNELS; ++channel)
    {
        for (size_t i = 0; i < HOP; ++i)
            input[i] = m_hop[CHANNELS * i + channel];
        aubio_pvoc_do(m_analysis->vocoders[channel], m_analysis->input, m_analysis->spectrum);
        for (uint_t bin = 0; bin < m_analysis->spectrum->length; ++bin)
            magnitudes[bin] += m_analysis->spectrum->norm[bin] / CHANNELS;
    }
    aubio_filterbank_do(m_analysis->bands, m_analysis->magnitudes, m_analysis->levels);
    const smpl_t* levels = fvec_get_data(m_analysis->levels);
    float flux = 0.0f;
    for (unsigned band = 0; band < BANDS; ++band)
    {
        const float level = std::log1p(LOUDNESS * static_cast<float>(levels[band]));
        flux += std::max(0.0f, level - m_previous[band]);
        m_previous[band] = level;
    }
    m_values.push_back(flux);
}

// The vocoder's window ends with the hop just pushed. A sound shows in the flux once it has come
// about a third of the way into the window, where the taper lets enough of it through for the
// log-compressed bands to rise: so clicks measure (within a millisecond over a click track).
double OnsetEnvelope::Seconds(size_t index) const
{
    constexpr double ONSET_DEPTH = 0.32;
    return (static_cast<double>((index + 1) * HOP) - ONSET_DEPTH * WINDOW) / m_rate;
}

double OnsetEnvelope::HopSeconds() const
{
    return static_cast<double>(HOP) / m_rate;
}
} // namespace platform
