// Frame-exact time for a render: a frame rate kept as a fraction (so 30000/1001 or 29.97 stay exact),
// the clock the whole program reads while it renders, and how many audio samples belong to each frame.
// Everything is computed from the frame number, never accumulated, so nothing drifts over a long video.
#pragma once
#include "platform/clock/Clock.h"
#include <cstdint>
#include <optional>
#include <string>

namespace render
{
// The longest render, and the latest time a script may name: 100 hours, longer than any show and far
// inside what a frame count holds.
constexpr double MOST_SECONDS = 360000.0;

struct FrameRate
{
    uint64_t numerator = 25;
    uint64_t denominator = 1;

    double PerSecond() const { return double(numerator) / double(denominator); }
    // The frame whose span [n / rate, (n + 1) / rate) holds the time.
    uint64_t FrameAt(double seconds) const;
    // The first sample of frame n at the sample rate: floor(n * sampleRate / rate). A frame's share is
    // the difference of two of these, so the fractions that one frame leaves go to the next.
    uint64_t FirstSample(uint64_t frame, uint32_t sampleRate) const;
    uint64_t SamplesOf(uint64_t frame, uint32_t sampleRate) const
    {
        return FirstSample(frame + 1, sampleRate) - FirstSample(frame, sampleRate);
    }
};

// "25", "29.97" or "30000/1001"; none for anything that is not a positive rate up to 1000.
std::optional<FrameRate> ParseFrameRate(const std::string& text);

// Both clocks of the platform, showing the start time of the frame set last. The counter runs at
// one million counts a second.
class VirtualClock : public platform::IClock
{
public:
    static constexpr int64_t FREQUENCY = 1000000;

    explicit VirtualClock(FrameRate rate) : m_rate(rate) {}
    void SetFrame(uint64_t frame);
    uint64_t Frame() const { return m_frame; }

    int64_t Counter() override { return m_counter; }
    int64_t Frequency() override { return FREQUENCY; }
    uint32_t Milliseconds() override { return static_cast<uint32_t>(m_counter / 1000); }

private:
    FrameRate m_rate;
    uint64_t m_frame = 0;
    int64_t m_counter = 0;
};
} // namespace render
