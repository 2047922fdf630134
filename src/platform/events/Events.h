// The window-system event queue, and the event type the engine sees: window changes, keys, typed
// text, the pointer and its buttons, the quit request and events the program posts itself, translated
// here from SDL's so that nothing above the platform layer knows the window system. The server's main
// loop pumps the queue once per pass and blocks on it while the application is inactive; the windows
// and the input devices listen to what it delivers. Listeners are called on the main thread, in the
// order they were added, for every event.
#pragma once
#include <cstdint>

namespace platform
{
struct Event
{
    enum Kind
    {
        OTHER,
        QUIT,
        WINDOW, // see change
        KEY_DOWN,
        TEXT_INPUT,
        POINTER_MOTION,
        BUTTON_DOWN,
        BUTTON_UP,
        DROP_FILE, // a file dropped on a window: see path
        USER       // posted by the program: see code
    };
    enum WindowChange
    {
        NO_CHANGE,
        EXPOSED,
        FOCUS_GAINED,
        FOCUS_LOST,
        SHOWN,
        HIDDEN,
        MOVED,        // to x, y
        CLOSE,        // the user asks to close the window
        SIZE_CHANGED, // see width, height and state
        MINIMISED,
        MAXIMISED,
        RESTORED
    };
    // A window's state as a size change reports it.
    enum WindowState : unsigned
    {
        STATE_RESTORED,
        STATE_MINIMISED,
        STATE_MAXIMISED
    };
    enum Button
    {
        BUTTON_NONE,
        BUTTON_LEFT,
        BUTTON_MIDDLE,
        BUTTON_RIGHT,
        BUTTON_OTHER
    };

    Kind kind = OTHER;
    uint32_t windowId = 0; // 0 for events of no window
    WindowChange change = NO_CHANGE;
    // Size changes and their kin: the window's client size (0 by 0 when minimised or unknown) and state.
    int width = 0, height = 0;
    WindowState state = STATE_RESTORED;
    // Pointer motion: the position in client pixels and the buttons held (bit 0 left, 1 middle, 2
    // right); a move of the window: its new position.
    int x = 0, y = 0;
    unsigned buttons = 0;
    Button button = BUTTON_NONE;
    // A key pressed: its key code (the character it types for printable keys; 27 is Escape).
    unsigned key = 0;
    // Typed text: the code point of its first character (0 for a broken sequence).
    unsigned character = 0;
    // A dropped file: its local path, valid while the listeners are called.
    const char* path = nullptr;
    // A posted event: its type and code as the program gave them.
    uint32_t userType = 0;
    int32_t code = 0;
};

using EventListener = void (*)(const Event& event, void* context);

void AddEventListener(EventListener listener, void* context);
void RemoveEventListener(EventListener listener, void* context);

// Removes one event from the queue and hands it to every listener; false when the queue was empty.
bool DispatchPendingEvent();
// Blocks until the queue holds an event, without removing it.
void WaitForEvent();

// A USER event type of the program's own, for PostEvent; 0 when the queue has none left to give.
uint32_t RegisterEventType();
// Queues a USER event of that type with the code. Safe from any thread; it wakes WaitForEvent.
bool PostEvent(uint32_t type, int32_t code);

// Decides, as each event arrives (on whichever thread posts it), whether it is queued at all; a
// filter of none queues every event.
using EventFilter = bool (*)(const Event& event, void* context);
void SetEventFilter(EventFilter filter, void* context);
} // namespace platform
