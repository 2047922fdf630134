// The pace of buffer swaps: driven with times of our own, frame by frame, as the swap path drives it.
#include "platform/display/SwapPacing.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using platform::SwapPacer;
constexpr int64_t MS = 1000000;
constexpr int64_t PERIOD_60 = 16666667;

struct Frame
{
    int64_t work;          // from the frame's start to its swap's return
    int64_t oversleep = 0; // how much later than asked its wait ends (the system's scheduling)
};

// Each frame followed by the wait the pacer asks for; returns the times at which each frame began, the
// first at 1 s.
std::vector<int64_t> RunFrames(SwapPacer& pacer, const std::vector<Frame>& frames)
{
    std::vector<int64_t> began;
    int64_t now = 1000 * MS;
    for (const Frame& frame : frames)
    {
        began.push_back(now);
        now += frame.work;
        if (const int64_t deadline = pacer.DeadlineAfterSwap(now))
        {
            EXPECT_GT(deadline, now);
            now = deadline + frame.oversleep;
        }
        pacer.FrameBegan(now);
    }
    return began;
}

TEST(SwapPacer, FastFramesBeginOnePeriodApart)
{
    SwapPacer pacer;
    pacer.SetRate(60.0);
    const std::vector<int64_t> began = RunFrames(pacer, std::vector<Frame>(121, Frame{3 * MS}));
    // Two seconds of 3 ms frames take two seconds, not 0.36 s: the deadlines keep the period exactly,
    // without drift (each is one period after the last, not after the frame's end).
    EXPECT_NEAR(double(began.back() - began[1]), 119.0 * PERIOD_60, 2.0);
    for (size_t i = 2; i < began.size(); ++i)
        EXPECT_NEAR(double(began[i] - began[i - 1]), double(PERIOD_60), 1.0) << "frame " << i;
}

TEST(SwapPacer, SwapsThatWaitedForTheDisplayAreNotHeldBack)
{
    // The display's vertical blank came a little sooner than the rate said (59.94 Hz against 60): had
    // the pacer waited for its own deadlines, they would drift past a blank and lose a frame.
    SwapPacer pacer;
    pacer.SetRate(60.0);
    const int64_t blank = 16683350;
    int64_t now = 0;
    pacer.FrameBegan(now);
    for (int i = 0; i < 600; ++i)
    {
        now += blank;
        EXPECT_EQ(pacer.DeadlineAfterSwap(now), 0) << "frame " << i;
        pacer.FrameBegan(now);
    }
}

TEST(SwapPacer, LateFramesAreCaughtUpOrBeginAfresh)
{
    struct Case
    {
        const char* what;
        double rate;
        std::vector<Frame> frames;
        int64_t lastBegan; // the last frame's start, from the first frame's
    };
    // The first frame has nothing to be measured from: the pace begins after it.
    const std::vector<Case> cases = {
        // 20 ms of work is no frame for the pacer to hold back; the fast frames after it begin one
        // period apart from its end.
        {"a slow frame", 60.0, {{3 * MS}, {20 * MS}, {3 * MS}, {3 * MS}}, 3 * MS + 20 * MS + PERIOD_60},
        // A wait that ended 15 ms late puts the next swap past its deadline by less than a period:
        // that deadline is kept, and the frame after it begins where it would have.
        {"a short delay",
         60.0,
         {{3 * MS}, {3 * MS, 15 * MS}, {3 * MS}, {3 * MS}, {3 * MS}},
         3 * MS + 3 * PERIOD_60},
        // 40 ms late is more than a period behind: the pace begins afresh from that swap.
        {"a long delay",
         60.0,
         {{3 * MS}, {3 * MS, 40 * MS}, {3 * MS}, {3 * MS}, {3 * MS}},
         3 * MS + PERIOD_60 + 40 * MS + 3 * MS + PERIOD_60},
        {"no pacing", 0.0, {{3 * MS}, {3 * MS}, {3 * MS}}, 6 * MS},
    };
    for (const Case& c : cases)
    {
        SwapPacer pacer;
        pacer.SetRate(c.rate);
        const std::vector<int64_t> began = RunFrames(pacer, c.frames);
        EXPECT_NEAR(double(began.back() - began.front()), double(c.lastBegan), 2.0) << c.what;
    }
}

TEST(SwapPacer, ACapBelowTheDisplayWaitsAfterSwapsThatWaitedForIt)
{
    // At 30 frames a second on a 60 Hz display whose swaps wait for its blank: each swap returns after
    // 16.7 ms, and the pacer waits for the rest of the 33.3 ms.
    SwapPacer pacer;
    pacer.SetRate(30.0);
    const std::vector<int64_t> began = RunFrames(pacer, std::vector<Frame>(31, Frame{PERIOD_60}));
    EXPECT_NEAR(double(began.back() - began[1]), 29.0 * 33333333.0, 30.0);
}

TEST(SwapPacer, WaitUntilDeadlineReturnsOnlyOnceItHasPassed)
{
    for (int64_t ahead : {-MS, int64_t(0), 2 * MS})
    {
        const int64_t deadline = platform::MonotonicNanoseconds() + ahead;
        platform::WaitUntilDeadline(deadline);
        EXPECT_GE(platform::MonotonicNanoseconds(), deadline);
    }
}
} // namespace
