/*
 * Posts an SDL user event at a fixed period from a timer thread and recognises it again on the
 * receiving side. The atomic g_posted links the two: PostTick sets it when it queues a tick,
 * IsWakeTick clears it when the tick is taken, so a busy loop does not pile ticks up.
 */
#include "platform/events/WakeTicks.h"

#include <atomic>
#include <SDL2/SDL.h>

namespace platform
{
namespace
{
SDL_TimerID g_timer = 0;
// Read on SDL's timer thread too: a stopped timer's last call may still be running.
std::atomic<uint32_t> g_period{0};
std::atomic<uint32_t> g_eventType{0};
std::atomic<bool> g_posted{false};

// On SDL's timer thread.
Uint32 PostTick(Uint32, void*)
{
    if (!g_posted.exchange(true))
    {
        SDL_Event event{};
        event.type = g_eventType;
        // A tick that was not queued must not count as pending, or no later one would be posted.
        if (SDL_PushEvent(&event) != 1)
            g_posted = false;
    }
    return g_period;
}
} // namespace

void StartWakeTicks(uint32_t periodMilliseconds)
{
    if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        return;
    if (g_eventType == 0)
    {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == Uint32(-1))
            return;
        g_eventType = type;
    }
    StopWakeTicks();
    // At least 1, because PostTick returns this value and SDL ends a timer whose callback returns
    // 0.
    g_period = periodMilliseconds > 0 ? periodMilliseconds : 1;
    g_posted = false;
    g_timer = SDL_AddTimer(g_period, PostTick, nullptr);
}

void StopWakeTicks()
{
    if (g_timer != 0)
        SDL_RemoveTimer(g_timer);
    g_timer = 0;
}

bool IsWakeTick(const Event& event)
{
    if (g_eventType == 0 || event.kind != Event::USER || event.userType != g_eventType)
        return false;
    g_posted = false;
    return true;
}
} // namespace platform
