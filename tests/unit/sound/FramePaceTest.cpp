// The main loop's frame length as the sound system reckons it.
#include "sound/FramePace.h"
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

// Feeds FramePace made-up time points and checks that Frame() is the median of the latest
// intervals, and zero while there are none. The mark before the loop only opens the first
// interval, so n intervals take n + 1 marks.
TEST(FramePace, IsTheMedianOfTheLastFewIntervalsSoOneSlowFrameDoesNotCount)
{
    const struct
    {
        // Sorted, the fourth row is 9, 10, 11, 12, 300, hence 11 ms.
        std::vector<std::chrono::milliseconds> intervals;
        std::chrono::milliseconds frame;
    } cases[] = {
        {{}, 0ms},
        {{10ms}, 10ms},
        {{10ms, 12ms, 300ms}, 12ms},
        {{10ms, 300ms, 11ms, 9ms, 12ms}, 11ms},
        {{50ms, 50ms, 50ms, 10ms, 10ms, 10ms, 10ms}, 10ms}, // only the last five are kept
    };
    for (const auto& c : cases)
    {
        FramePace pace;
        FramePace::Clock::time_point at{1s};
        pace.Mark(at);
        for (auto interval : c.intervals)
            pace.Mark(at += interval);
        EXPECT_EQ(pace.Frame(), c.frame) << c.intervals.size() << " intervals";
    }
    FramePace unmarked;
    EXPECT_EQ(unmarked.Frame(), FramePace::Clock::duration{});
}
