// The pace of a window's buffer swaps. Where the swap waits for the display's vertical blank, the
// display sets the pace and nothing here waits; where swaps come back sooner than the pace (no vertical
// blank: a virtual X server, software rendering, a compositor without one, a driver set to no vsync),
// the swap is followed by a sleep to an absolute deadline on the monotonic clock, one period after the
// last. SwapPacer decides, from the times it is given, and is free of clocks; WaitUntilDeadline is the
// one place where the main loop sleeps between frames.
#pragma once
#include <cstdint>

namespace platform
{
// The paces a window's swaps can be asked to keep, besides a number of frames a second:
// PACE_DRIVER (until one is asked for): the driver's own swap interval, and no wait after a swap;
// PACE_DISPLAY: the display's refresh rate (60 where the display does not say), the vertical blank asked
// for; PACE_UNPACED: as fast as the machine allows, the vertical blank not waited for.
constexpr int PACE_DRIVER = -2;
constexpr int PACE_DISPLAY = -1;
constexpr int PACE_UNPACED = 0;
constexpr int REFRESH_RATE_UNKNOWN = 60;

// Nanoseconds on the monotonic clock.
int64_t MonotonicNanoseconds();
// Sleeps until the monotonic clock reaches the deadline (at once when it has); never spins.
void WaitUntilDeadline(int64_t deadline);

class SwapPacer
{
public:
    // A swap that came back within this share of the period after the frame began did not wait for a
    // vertical blank: the pacer then waits for the rest.
    static constexpr double UNTHROTTLED_SHARE = 0.9;

    // Frames a second; 0 or less: no pacing at all.
    void SetRate(double framesPerSecond);
    double Rate() const { return m_rate; }
    // A swap came back at `now`: the deadline to wait for before the next frame begins, or 0 for none.
    int64_t DeadlineAfterSwap(int64_t now);
    // The next frame began at `now` (after the wait, or after the swap when there was none).
    void FrameBegan(int64_t now) { m_frameBegan = now; }

private:
    double m_rate = 0.0;
    int64_t m_period = 0;
    int64_t m_frameBegan = 0;
    int64_t m_deadline = 0;
    bool m_started = false;
};
} // namespace platform
