// A timer that wakes the main loop while it blocks on the event queue (the application inactive, its
// window minimised or hidden), for the work that goes on without frames: every period it posts an
// event, from a thread of its own, that IsWakeTick recognises. A tick not yet taken from the queue is
// not posted twice. Relies on SDL's timer and event queue.
#pragma once
#include "platform/events/Events.h"
#include <cstdint>

namespace platform
{
// Starts the ticks, or gives running ones the new period.
void StartWakeTicks(uint32_t periodMilliseconds);
void StopWakeTicks();
// True for a tick's event; taking it lets the next tick be posted.
bool IsWakeTick(const Event& event);
} // namespace platform
