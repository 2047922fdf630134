// The platform layer's own side of the event queue: listeners that take SDL's events as they are
// (the input devices, which need SDL's scan codes), and the translation of an SDL event into the
// engine's (Events.h). For the platform's modules and the tests that drive them; nothing above the
// platform layer includes this header.
#pragma once
#include "platform/events/Events.h"

#include <SDL2/SDL_events.h>

namespace platform
{
using RawEventListener = void (*)(const SDL_Event& event, void* context);

// Heard in the same order as the engine's listeners, interleaved with them as they were added.
void AddRawEventListener(RawEventListener listener, void* context);
void RemoveRawEventListener(RawEventListener listener, void* context);

// The engine's event for SDL's; a window's size and state are read from the window as it is now.
Event TranslateEvent(const SDL_Event& event);
// The id of the window an event belongs to; 0 for events of no window.
uint32_t EventWindowId(const SDL_Event& event);
} // namespace platform
