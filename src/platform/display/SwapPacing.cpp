#include "platform/display/SwapPacing.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace platform
{
namespace
{
constexpr int64_t NANOSECONDS = 1000000000;
}

int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * NANOSECONDS + now.tv_nsec;
}

void WaitUntilDeadline(int64_t deadline)
{
    const timespec until{time_t(deadline / NANOSECONDS), long(deadline % NANOSECONDS)};
    // A signal ends the sleep early; the deadline stays where it was.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
}

void SwapPacer::SetRate(double framesPerSecond)
{
    m_rate = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    m_period = m_rate > 0.0 ? int64_t(std::llround(double(NANOSECONDS) / m_rate)) : 0;
    m_frameBegan = 0;
    m_deadline = 0;
}

int64_t SwapPacer::DeadlineAfterSwap(int64_t now)
{
    if (m_period <= 0)
        return 0;
    const bool throttled =
        m_frameBegan == 0 || double(now - m_frameBegan) >= UNTHROTTLED_SHARE * double(m_period);
    if (throttled)
    {
        // The display (or the frame's own work) set this frame's pace: the next deadline follows it.
        m_deadline = now;
        return 0;
    }
    m_deadline += m_period;
    if (m_deadline > now)
        return m_deadline;
    // Late: a frame behind by less than a period is caught up by the next ones; further behind, the
    // pace begins afresh from now.
    if (now - m_deadline >= m_period)
        m_deadline = now;
    return 0;
}
} // namespace platform
