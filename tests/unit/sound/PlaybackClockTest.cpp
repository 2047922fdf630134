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
