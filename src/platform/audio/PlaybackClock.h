// Where the audio device is in the mixer's output at a given moment, worked out from the buffers handed
// to it: a buffer starts to play when the device takes it and plays at the output rate, and the output
// already mixed for the device's next take follows it without a gap; nothing plays past that. SDL's
// dummy and disk drivers work so; a sound card may add a delay of its own that SDL does not tell. The
// audio thread notes each buffer, any thread asks.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace platform
{
class PlaybackClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit PlaybackClock(int frequency) : m_frequency(frequency) {}

    // `mixedAhead`: the frames after the buffer that are mixed already and go to the device next.
    void Handed(uint64_t firstFrame, size_t frames, TimePoint at, size_t mixedAhead = 0);
    // The output frame playing at `at`: 0 before the first buffer, the last buffer's first frame for a
    // moment before it was handed, and at most the frame after the last one mixed.
    uint64_t FrameAt(TimePoint at) const;

private:
    const int m_frequency;
    mutable std::mutex m_lock;
    bool m_started = false;
    uint64_t m_first = 0;
    size_t m_frames = 0; // the buffer's and the mixed-ahead frames
    TimePoint m_at;
};
} // namespace platform
