/*
 * A ring of stereo frames: Push writes at m_next and wraps, and CopyOut reads a mono window back
 * from that same point.
 */
#include "sound/SampleHistory.h"
#include <algorithm>
#include <cstring>

namespace sound
{
void SampleHistory::Clear()
{
    m_ring.fill(0.0f);
    m_next = 0;
}

void SampleHistory::Push(const float* interleaved, size_t frames)
{
    if (frames > KEPT)
    {
        interleaved += 2 * (frames - KEPT);
        frames = KEPT;
    }
    const size_t first = std::min(frames, KEPT - m_next);
    std::memcpy(&m_ring[2 * m_next], interleaved, first * 2 * sizeof(float));
    std::memcpy(&m_ring[0], interleaved + 2 * first, (frames - first) * 2 * sizeof(float));
    m_next = (m_next + frames) % KEPT;
}

void SampleHistory::CopyOut(float* samples, size_t lag) const
{
    // KEPT is added first so that the unsigned result cannot pass below zero: with m_next 0 and
    // the largest lag it is exactly 0.
    const size_t start = m_next + KEPT - SPECTRUM_SAMPLES - std::min(lag, SPECTRUM_LAG_FRAMES);
    for (size_t i = 0; i < SPECTRUM_SAMPLES; ++i)
    {
        const size_t frame = (start + i) % KEPT;
        samples[i] = 0.5f * (m_ring[2 * frame] + m_ring[2 * frame + 1]);
    }
}
} // namespace sound
