/*
 * Turns SDL events into buffered records. Each device registers itself as a raw event listener;
 * Listen leads to Translate, which sorts out the window and the loss of focus, and then to the
 * TranslateOwn of the keyboard or the mouse, which calls Record.
 */
#include "platform/input_devices/InputDevices.h"
#include "platform/display/DisplayWindow.h"
#include "platform/events/RawEvents.h"
#include "platform/input_devices/KeyCodes.h"
#include "platform/input_devices/X11MediaKeys.h"

#include <SDL2/SDL_timer.h>

namespace platform
{
namespace
{
constexpr uint32_t DOWN = 0x80;

// SDL numbers the middle button 2 and the right one 3, so those two change places here; SDL's
// button 4 becomes 3.
int ButtonNumber(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return sdlButton - 1; // the further buttons keep SDL's order
    }
}
} // namespace

// SDL never gives a window the id 0, so 0 can stand for every window.
EventFedDevice::EventFedDevice(const DisplayWindow* window) : m_windowId(window ? window->Id() : 0)
{
    AddRawEventListener(&EventFedDevice::Listen, this);
}

EventFedDevice::~EventFedDevice()
{
    // The same function and pointer as were registered, so that no event reaches a destroyed
    // device.
    RemoveRawEventListener(&EventFedDevice::Listen, this);
}

void EventFedDevice::Listen(const SDL_Event& event, void* self)
{
    static_cast<EventFedDevice*>(self)->Translate(event);
}

void EventFedDevice::Translate(const SDL_Event& event)
{
    // The X server's own events name their window themselves (X11MediaKeys.h).
    if (m_windowId != 0 && event.type != SDL_SYSWMEVENT && EventWindowId(event) != m_windowId)
    {
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
    {
        LoseInput();
        return;
    }
    TranslateOwn(event);
}

KeyboardDevice::KeyboardDevice(const DisplayWindow* window)
    : EventFedDevice(window), m_window(window ? window->Sdl() : nullptr), m_x11MediaKeys(MediaKeysFromX11())
{
    if (m_x11MediaKeys)
        EnableX11MediaKeys();
}

// Where the X server supplies the media keys, KeyLabelOf is told to leave them unlabelled, or one
// press would be recorded with its label twice.
void KeyboardDevice::TranslateOwn(const SDL_Event& event)
{
    if (event.type == SDL_SYSWMEVENT)
    {
        // Such a press has key code 0 and no release follows it. SDL_GetTicks runs on the same
        // clock as the time stamps of SDL's events.
        if (const uint32_t label = m_x11MediaKeys ? X11MediaKeyLabel(event, m_window) : 0)
            Record(0, DOWN, SDL_GetTicks(), label);
        return;
    }
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat)
    {
        return;
    }
    const uint8_t code = KeyCodeOf(event.key.keysym.scancode);
    // Only a press says what the key is labelled; a release is known by its place alone.
    const uint32_t label = event.type == SDL_KEYDOWN ? KeyLabelOf(event.key.keysym.sym, !m_x11MediaKeys) : 0;
    // A key known by its label alone is recorded when pressed but not when released, since both
    // values are then 0.
    if (code != 0 || label != 0)
    {
        Record(code, event.type == SDL_KEYDOWN ? DOWN : 0, event.key.timestamp, label);
    }
}

void MouseDevice::TranslateOwn(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        if (event.motion.xrel != 0)
        {
            // Movement to the left keeps its sign in two's complement: -3 is stored as 0xFFFFFFFD.
            Record(MOUSE_OFFSET_X, static_cast<uint32_t>(event.motion.xrel), event.motion.timestamp);
        }
        if (event.motion.yrel != 0)
        {
            Record(MOUSE_OFFSET_Y, static_cast<uint32_t>(event.motion.yrel), event.motion.timestamp);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Record(MOUSE_OFFSET_BUTTON0 + ButtonNumber(event.button.button),
               event.type == SDL_MOUSEBUTTONDOWN ? DOWN : 0, event.button.timestamp);
        break;
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports its steps with the opposite sign. One step of -1 is stored as
        // -120, that is 0xFFFFFF88.
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (steps != 0)
        {
            Record(MOUSE_OFFSET_WHEEL, static_cast<uint32_t>(steps * WHEEL_DELTA), event.wheel.timestamp);
        }
        break;
    }
    default:
        break;
    }
}
} // namespace platform
