/*
 * Keeps the latest intervals in a ring and sorts a copy for the median, leaving the ring's order
 * intact.
 */
#include "sound/FramePace.h"
#include <algorithm>

void FramePace::Mark(Clock::time_point now)
{
    // The first mark has no predecessor to measure from.
    if (m_started)
        m_intervals[m_count++ % KEPT] = now - m_last;
    m_started = true;
    m_last = now;
}

FramePace::Clock::duration FramePace::Frame() const
{
    const size_t kept = std::min(m_count, KEPT);
    if (kept == 0)
        return {};
    std::array<Clock::duration, KEPT> sorted = m_intervals;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(kept));
    return sorted[kept / 2];
}
