#include "platform/audio/PlaybackClock.h"
#include <algorithm>
#include <cstdint>

namespace platform
{
void PlaybackClock::Handed(uint64_t firstFrame, size_t frames, TimePoint at, size_t mixedAhead)
{
    std::lock_guard guard(m_lock);
    m_started = true;
    m_first = firstFrame;
    m_frames = frames + mixedAhead;
    m_at = at;
}

uint64_t PlaybackClock::FrameAt(TimePoint at) const
{
    std::lock_guard guard(m_lock);
    if (!m_started || at <= m_at)
        return m_first;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(at - m_at).count();
    constexpr int64_t NS = 1000000000;
    const auto buffer = static_cast<int64_t>(m_frames);
    // Once all of it has played it no longer matters how long ago that was.
    if (elapsed >= buffer * NS / m_frequency + 1)
        return m_first + m_frames;
    return m_first + static_cast<uint64_t>(std::min(elapsed * m_frequency / NS, buffer));
}
} // namespace platform
