/*
 * Checks how CFrameTimer turns elapsed time into a frame scale: the seconds since the last tick
 * multiplied by the nominal rate passed to Start. The timer reads whichever clock is installed
 * through platform::SetClock, so the tests move a fake clock by hand and get exact results. The
 * installed clock is a fixture member or a local object, so nullptr must be set again before that
 * object goes away.
 */
#include "core/FrameTimer.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace
{
// A clock without a high-resolution counter, so the timer falls back to milliseconds.
class MillisecondClock : public platform::IClock
{
public:
    uint32_t now = 0;
    int64_t Counter() override { return 0; }
    int64_t Frequency() override { return 0; }
    uint32_t Milliseconds() override { return now; }
};

class FrameTimerTest : public testing::Test
{
protected:
    void SetUp() override { platform::SetClock(&m_clock); }
    void TearDown() override { platform::SetClock(nullptr); }
    platform::ManualClock m_clock;
    CFrameTimer m_timer;
};
} // namespace

TEST_F(FrameTimerTest, ScaleIsElapsedTimeInNominalFrames)
{
    m_timer.Start(85.0f);
    struct
    {
        double seconds;
        float scale;
    } frames[] = {{1.0 / 85, 1.0f}, {2.0 / 85, 2.0f}, {0.5 / 85, 0.5f}, {0.0, 1.0f}};
    // The last entry advances the clock by nothing: the elapsed time is then 0, but the scale is 1
    // rather than 0.
    for (auto frame : frames)
    {
        m_clock.AdvanceSeconds(frame.seconds);
        float elapsed = -1.0f;
        EXPECT_NEAR(m_timer.Tick(&elapsed), frame.scale, 1e-4) << frame.seconds;
        EXPECT_NEAR(elapsed, frame.seconds, 1e-6);
    }
}

TEST_F(FrameTimerTest, PausedTickGivesOneAndNoTimeAndResumeMeasuresFromResumption)
{
    m_timer.Start(85.0f);
    m_clock.AdvanceSeconds(1.0 / 85);
    m_timer.Pause();
    m_clock.AdvanceSeconds(10.0);
    float elapsed = -1.0f;
    EXPECT_EQ(m_timer.Tick(&elapsed), 1.0f);
    EXPECT_EQ(elapsed, 0.0f);
    m_clock.AdvanceSeconds(5.0);
    // The 10 and 5 seconds spent paused are dropped, as is the 1/85 before the pause. Only the
    // 3/85 after this call count, giving 3.0.
    m_timer.Resume();
    m_clock.AdvanceSeconds(3.0 / 85);
    EXPECT_NEAR(m_timer.Tick(&elapsed), 3.0f, 1e-4);
    EXPECT_NEAR(elapsed, 3.0 / 85, 1e-6);
}

TEST_F(FrameTimerTest, StartSynchronisesSoEarlierTimeIsNotAFrame)
{
    m_clock.AdvanceSeconds(100.0);
    m_timer.Start(30.0f);
    m_clock.AdvanceSeconds(1.0 / 30);
    EXPECT_NEAR(m_timer.Tick(), 1.0f, 1e-4);
}

TEST(FrameTimerMillisecondTest, FallsBackToMillisecondsReplacingZeroAndSurvivingWrap)
{
    MillisecondClock clock;
    clock.now = 0xFFFFFFF0u;
    platform::SetClock(&clock);
    CFrameTimer timer;
    timer.Start(50.0f);
    EXPECT_EQ(timer.Tick(), 1.0f) << "two ticks within one millisecond";
    // 0xFFFFFFF0 + 40 wraps to 24, yet the unsigned difference is still 40 ms, and 0.040 s * 50
    // gives a scale of 2.
    clock.now += 40;
    float elapsed = 0.0f;
    EXPECT_NEAR(timer.Tick(&elapsed), 2.0f, 1e-5) << "across the 32-bit wrap";
    EXPECT_NEAR(elapsed, 0.040f, 1e-6);
    platform::SetClock(nullptr);
}

TEST(ClockTest, RealClockMovesForwardAndManualClockShowsOneTimeOnBothClocks)
{
    platform::IClock& real = platform::GetClock();
    int64_t before = real.Counter();
    EXPECT_GT(real.Frequency(), 0);
    EXPECT_GE(real.Counter(), before);

    platform::ManualClock manual(1000000);
    manual.AdvanceSeconds(2.5);
    manual.AdvanceCounts(1000);
    // 2.5 s at 1000000 counts per second is 2500000 counts, plus 1000 makes 2501000, or 2501 ms.
    EXPECT_EQ(manual.Counter(), 2501000);
    EXPECT_EQ(manual.Milliseconds(), 2501u);
    platform::SetClock(&manual);
    EXPECT_EQ(&platform::GetClock(), &manual);
    platform::SetClock(nullptr);
    EXPECT_EQ(&platform::GetClock(), &real);
}
