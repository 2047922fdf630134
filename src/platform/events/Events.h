// The window-system event queue, over SDL's. The server's main loop pumps it once per pass and blocks
// on it while the application is inactive; the window and the input devices listen to what it delivers.
// Listeners are called on the main thread, in the order they were added, for every event.
#pragma once
#include <SDL2/SDL_events.h>

namespace platform
{
using EventListener = void (*)(const SDL_Event& event, void* context);

void AddEventListener(EventListener listener, void* context);
void RemoveEventListener(EventListener listener, void* context);

// Removes one event from the queue and hands it to every listener; false when the queue was empty.
bool DispatchPendingEvent();
// Blocks until the queue holds an event, without removing it.
void WaitForEvent();
} // namespace platform
