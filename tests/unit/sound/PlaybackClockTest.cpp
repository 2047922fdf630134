// The device's place in the output, worked out from the buffers handed to it.
#include "platform/audio/PlaybackClock.h"
#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

TEST(PlaybackClock, PlaysTheLastBufferHandedFromItsHandingAtTheRateAndNoFurther)
{
    PlaybackClock clock(1000); // a frame a millisecond
    const PlaybackClock::TimePoint t0{10s};
    EXPECT_EQ(clock.FrameAt(t0), 0u);
    clock.Handed(4096, 1024, t0);
    const struct
    {
        std::chrono::nanoseconds after;
        uint64_t frame;
    } cases[] = {
        {-5ms, 4096}, {0ms, 4096}, {1ms, 4097}, {999us, 4096}, {700ms, 4796}, {1024ms, 5120}, {1h, 5120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clock.FrameAt(t0 + c.after), c.frame) << c.after.count() << " ns";
    clock.Handed(5120, 512, t0 + 1030ms);
    EXPECT_EQ(clock.FrameAt(t0 + 1040ms), 5130u);
}

// The buffer mixed ahead is what the device takes next, so a moment past the buffer handed is in it:
// a cut whose sound begins there is due in the frame shown then, not a frame later.
TEST(PlaybackClock, PlaysOnIntoTheBufferMixedAheadAndNoFurther)
{
    PlaybackClock clock(1000);
    const PlaybackClock::TimePoint t0{10s};
    clock.Handed(4096, 1024, t0, 1024);
    EXPECT_EQ(clock.FrameAt(t0 + 1000ms), 5096u);
    EXPECT_EQ(clock.FrameAt(t0 + 1030ms), 5126u);
    EXPECT_EQ(clock.FrameAt(t0 + 2048ms), 6144u);
    EXPECT_EQ(clock.FrameAt(t0 + 1h), 6144u);
}
