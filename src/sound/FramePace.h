// How long the main loop's frames last, from the times it passes one point of its frame: the median of
// the last few intervals, so that one slow frame (a track being loaded) does not stand for the next.
// The sound system uses it to tell when the frame being drawn will be shown.
#pragma once
#include <array>
#include <chrono>
#include <cstddef>

class FramePace
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t KEPT = 5;

    // Notes that a frame reached the point at `now`.
    void Mark(Clock::time_point now);
    // Zero until two frames have been marked.
    Clock::duration Frame() const;

private:
    Clock::time_point m_last;
    bool m_started = false;
    std::array<Clock::duration, KEPT> m_intervals{};
    size_t m_count = 0;
};
