// SDL's event queue needs only its events subsystem, which is started on first use so that programs
// and tests without a window can pump the queue too.
#include "platform/events/Events.h"

#include "platform/events/RawEvents.h"

#include <algorithm>
#include <SDL2/SDL.h>
#include <vector>

namespace platform
{
namespace
{
// One of the two kinds of listener; the other's function is null.
struct Listener
{
    EventListener engine;
    RawEventListener raw;
    void* context;

    bool Removed() const { return engine == nullptr && raw == nullptr; }
};

// Kept in the order of adding, which is the order of calling; engine and raw listeners share the
// one list so that they interleave.
std::vector<Listener> g_listeners;
// While listeners are being called, removed ones are blanked and swept afterwards, so the walk
// never loses its place.
int g_dispatchDepth = 0;

EventFilter g_filter = nullptr;
void* g_filterContext = nullptr;

bool EnsureEventQueue()
{
    // The static runs the start-up once and keeps its result, so a failed start is not tried
    // again.
    static bool started = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    return started;
}

void SweepRemovedListeners()
{
    std::erase_if(g_listeners, [](const Listener& l) { return l.Removed(); });
}

// Blanks every entry that matches, so a listener added twice with the same context goes entirely.
// The caller passes null for the kind it does not mean, which keeps the two kinds apart. Blanking
// leaves the indexes of a running dispatch valid; the entries are erased here only when no
// dispatch is under way.
void Remove(EventListener engine, RawEventListener raw, void* context)
{
    for (Listener& l : g_listeners)
    {
        if (l.engine == engine && l.raw == raw && l.context == context)
            l.engine = nullptr, l.raw = nullptr;
    }
    if (g_dispatchDepth == 0)
        SweepRemovedListeners();
}

// The code point of the first character of UTF-8 text (0 for none or a broken sequence).
unsigned FirstCharacter(const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The lead byte gives the length of the sequence. A continuation byte in first place (0x80 to
    // 0xBF) gives 0 and is refused; empty text counts as length 1 and yields its terminator, 0.
    const int length = bytes[0] < 0x80    ? 1
                       : bytes[0] >= 0xF0 ? 4
                       : bytes[0] >= 0xE0 ? 3
                       : bytes[0] >= 0xC0 ? 2
                                          : 0;
    if (length == 0)
        return 0;
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For C3 A9 the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 233.
    unsigned code = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        // The terminator is no continuation byte either, so a sequence cut short ends here before
        // anything past the text is read.
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    return code;
}

Event::Button ButtonOf(uint8_t button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return Event::BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE:
        return Event::BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT:
        return Event::BUTTON_RIGHT;
    default:
        return Event::BUTTON_OTHER;
    }
}

Event::WindowState StateOf(SDL_Window* window)
{
    // A window that no longer exists has no flags and so reports as restored. Minimised is tested
    // first and wins when both flags are set.
    const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
    return (flags & SDL_WINDOW_MINIMIZED)   ? Event::STATE_MINIMISED
           : (flags & SDL_WINDOW_MAXIMIZED) ? Event::STATE_MAXIMISED
                                            : Event::STATE_RESTORED;
}

// The window changes that carry nothing but their kind.
Event::WindowChange PlainChange(Uint8 sdlChange)
{
    static constexpr struct
    {
        Uint8 sdl;
        Event::WindowChange change;
    } CHANGES[] = {
        {SDL_WINDOWEVENT_RESTORED, Event::RESTORED},
        {SDL_WINDOWEVENT_EXPOSED, Event::EXPOSED},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Event::FOCUS_GAINED},
        {SDL_WINDOWEVENT_FOCUS_LOST, Event::FOCUS_LOST},
        {SDL_WINDOWEVENT_SHOWN, Event::SHOWN},
        {SDL_WINDOWEVENT_HIDDEN, Event::HIDDEN},
        {SDL_WINDOWEVENT_CLOSE, Event::CLOSE},
    };
    for (const auto& entry : CHANGES)
        if (entry.sdl == sdlChange)
            return entry.change;
    // A change missing from the table still arrives as a WINDOW event, only without a kind of
    // change.
    return Event::NO_CHANGE;
}

// A size change carries the size it reports; minimising reports none, the others the window's size.
void TranslateWindowEvent(const SDL_WindowEvent& from, Event& to)
{
    // The lookup gives null for a window already destroyed; width and height then keep their zeros
    // unless the event brings its own.
    SDL_Window* window = SDL_GetWindowFromID(from.windowID);
    if (window)
        SDL_GetWindowSize(window, &to.width, &to.height);
    switch (from.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        to.change = Event::SIZE_CHANGED;
        to.state = StateOf(window);
        // The event's own size replaces the one just read from the window, which may have changed
        // again since the event was queued.
        to.width = from.data1;
        to.height = from.data2;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        to.change = Event::MINIMISED;
        to.state = Event::STATE_MINIMISED;
        to.width = to.height = 0;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        to.change = Event::MAXIMISED;
        to.state = Event::STATE_MAXIMISED;
        break;
    case SDL_WINDOWEVENT_MOVED:
        to.change = Event::MOVED;
        to.x = from.data1;
        to.y = from.data2;
        break;
    default:
        to.change = PlainChange(from.event);
        break;
    }
}

int FilterTrampoline(void*, SDL_Event* event)
{
    // SDL queues the event on 1 and drops it on 0. The filter sees the translated event, and sees
    // it on the thread that posts it.
    return !g_filter || g_filter(TranslateEvent(*event), g_filterContext) ? 1 : 0;
}
} // namespace

Event TranslateEvent(const SDL_Event& from)
{
    Event to;
    to.windowId = EventWindowId(from);
    switch (from.type)
    {
    case SDL_QUIT:
        to.kind = Event::QUIT;
        break;
    case SDL_WINDOWEVENT:
        to.kind = Event::WINDOW;
        TranslateWindowEvent(from.window, to);
        break;
    case SDL_KEYDOWN:
        to.kind = Event::KEY_DOWN;
        to.key = static_cast<unsigned>(from.key.keysym.sym);
        break;
    case SDL_TEXTINPUT:
        to.kind = Event::TEXT_INPUT;
        to.character = FirstCharacter(from.text.text);
        break;
    case SDL_MOUSEMOTION:
        to.kind = Event::POINTER_MOTION;
        to.x = from.motion.x;
        to.y = from.motion.y;
        to.buttons = from.motion.state;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        to.kind = from.type == SDL_MOUSEBUTTONDOWN ? Event::BUTTON_DOWN : Event::BUTTON_UP;
        to.button = ButtonOf(from.button.button);
        break;
    case SDL_DROPFILE:
        // Borrowed from the SDL event, not copied: DispatchPendingEvent frees the string once the
        // listeners have returned.
        to.kind = Event::DROP_FILE;
        to.path = from.drop.file;
        break;
    default:
        // Types outside the user range stay OTHER. Key releases and the wheel end up there too,
        // though with their window id set; raw listeners get them in full.
        if (from.type >= SDL_USEREVENT && from.type < SDL_LASTEVENT)
        {
            to.kind = Event::USER;
            to.userType = from.type;
            to.code = from.user.code;
        }
        break;
    }
    return to;
}

uint32_t EventWindowId(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_DROPFILE:
        return event.drop.windowID;
    default:
        return 0;
    }
}

void AddEventListener(EventListener listener, void* context)
{
    g_listeners.push_back({listener, nullptr, context});
}

void RemoveEventListener(EventListener listener, void* context)
{
    Remove(listener, nullptr, context);
}

void AddRawEventListener(RawEventListener listener, void* context)
{
    g_listeners.push_back({nullptr, listener, context});
}

void RemoveRawEventListener(RawEventListener listener, void* context)
{
    Remove(nullptr, listener, context);
}

bool DispatchPendingEvent()
{
    SDL_Event event;
    if (!EnsureEventQueue() || SDL_PollEvent(&event) == 0)
        return false;
    // Translated once, before the walk, so that all engine listeners see the same window size and
    // state.
    const Event translated = TranslateEvent(event);
    ++g_dispatchDepth;
    // The size is read afresh on each pass, so a listener added during the walk also hears this
    // event.
    for (size_t i = 0; i < g_listeners.size(); ++i)
    {
        // A copy, because a listener that adds another may make the vector reallocate while it is
        // being called.
        const Listener l = g_listeners[i];
        if (l.engine)
            l.engine(translated, l.context);
        else if (l.raw)
            l.raw(event, l.context);
    }
    // A listener may dispatch further events itself; only the outermost call sweeps, as the outer
    // walks still rely on their indexes.
    if (--g_dispatchDepth == 0)
        SweepRemovedListeners();
    // SDL leaves the dropped file's name to the receiver to free, and no listener may use it
    // beyond this point.
    if (event.type == SDL_DROPFILE)
        SDL_free(event.drop.file);
    return true;
}

void WaitForEvent()
{
    // Without an event queue this returns at once instead of blocking.
    if (EnsureEventQueue())
        SDL_WaitEvent(nullptr);
}

uint32_t RegisterEventType()
{
    if (!EnsureEventQueue())
        return 0;
    const Uint32 type = SDL_RegisterEvents(1);
    // SDL reports exhaustion as the largest Uint32. Turning it into 0 is unambiguous, because user
    // types start at SDL_USEREVENT.
    return type == static_cast<Uint32>(-1) ? 0 : type;
}

bool PostEvent(uint32_t type, int32_t code)
{
    SDL_Event event{};
    event.type = type;
    event.user.code = code;
    // SDL_PushEvent gives 1 only for an event really queued, so one the filter turned away returns
    // false just as a failure does.
    return SDL_PushEvent(&event) == 1;
}

void SetEventFilter(EventFilter filter, void* context)
{
    g_filter = filter;
    g_filterContext = context;
    // The trampoline is installed only while there is a filter, which spares SDL the translation
    // otherwise. SDL also discards the events already queued when a filter is set.
    SDL_SetEventFilter(filter ? FilterTrampoline : nullptr, nullptr);
}
} // namespace platform
