// The ticks that wake a blocked main loop: they arrive without any window, and a tick not yet taken
// is not posted again, so a loop that slept long finds one, not a pile.
#include "platform/events/WakeTicks.h"
#include "platform/events/Events.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{
void CountTick(const platform::Event& event, void* ticks)
{
    if (platform::IsWakeTick(event))
        ++*static_cast<int*>(ticks);
}

int DispatchAll()
{
    int ticks = 0;
    platform::AddEventListener(CountTick, &ticks);
    while (platform::DispatchPendingEvent())
    {
    }
    platform::RemoveEventListener(CountTick, &ticks);
    return ticks;
}
} // namespace

TEST(WakeTicks, WakeTheLoopOnceUntilTakenAndStopWhenStopped)
{
    using namespace std::chrono_literals;
    DispatchAll();
    platform::StartWakeTicks(2);
    platform::WaitForEvent(); // returns: a tick came
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(DispatchAll(), 1) << "twenty periods asleep, one tick";
    platform::WaitForEvent();
    EXPECT_EQ(DispatchAll(), 1) << "a taken tick lets the next one come";
    platform::StopWakeTicks();
    DispatchAll(); // one may have been posted as the timer stopped
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(DispatchAll(), 0);
}
