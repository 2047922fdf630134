// SDL's event queue needs only its events subsystem, which is started on first use so that programs
// and tests without a window can pump the queue too.
#include "platform/events/Events.h"

#include <algorithm>
#include <SDL2/SDL.h>
#include <vector>

namespace platform
{
namespace
{
struct Listener
{
    EventListener function;
    void* context;
};

std::vector<Listener> g_listeners;
// While listeners are being called, removed ones are blanked and swept afterwards, so the walk
// never loses its place.
int g_dispatchDepth = 0;

bool EnsureEventQueue()
{
    static bool started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    return started;
}

void SweepRemovedListeners()
{
    std::erase_if(g_listeners, [](const Listener& l) { return l.function == nullptr; });
}
} // namespace

void AddEventListener(EventListener listener, void* context)
{
    g_listeners.push_back({listener, context});
}

void RemoveEventListener(EventListener listener, void* context)
{
    for (Listener& l : g_listeners)
    {
        if (l.function == listener && l.context == context)
            l.function = nullptr;
    }
    if (g_dispatchDepth == 0)
        SweepRemovedListeners();
}

bool DispatchPendingEvent()
{
    SDL_Event event;
    if (!EnsureEventQueue() || SDL_PollEvent(&event) == 0)
        return false;
    ++g_dispatchDepth;
    for (size_t i = 0; i < g_listeners.size(); ++i)
    {
        Listener l = g_listeners[i];
        if (l.function)
            l.function(event, l.context);
    }
    if (--g_dispatchDepth == 0)
        SweepRemovedListeners();
    return true;
}

void WaitForEvent()
{
    if (EnsureEventQueue())
        SDL_WaitEvent(nullptr);
}
} // namespace platform
