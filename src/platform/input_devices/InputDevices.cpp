/*
 * Turns SDL events into buffered records. Each device is registered as a raw event listener for as
 * long as it lives: Listen brings the event back to the object, Translate drops other windows'
 * events and handles the loss of focus, and TranslateOwn records what concerns the keyboard or the
 * mouse. Record ignores what arrives while the device is not acquired, so the translation does not
 * check for it.
 */
#include "platform/input_devices/InputDevices.h"
#include "platform/display/DisplayWindow.h"
#include "platform/events/RawEvents.h"
#include "platform/input_devices/KeyCodes.h"

namespace platform
{
namespace
{
constexpr uint32_t DOWN = 0x80;

// SDL numbers left 1, middle 2 and right 3, while the records put right before middle: 1, 2, 3
// become 0, 2, 1, and SDL's 4 becomes 3.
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

EventFedDevice::EventFedDevice(const DisplayWindow* window) : m_windowId(window ? window->Id() : 0)
{
    AddRawEventListener(&EventFedDevice::Listen, this);
}

EventFedDevice::~EventFedDevice()
{
    // Takes the same function and object as were registered; a listener left behind would be
    // called with a dead object.
    RemoveRawEventListener(&EventFedDevice::Listen, this);
}

void EventFedDevice::Listen(const SDL_Event& event, void* self)
{
    static_cast<EventFedDevice*>(self)->Translate(event);
}

void EventFedDevice::Translate(const SDL_Event& event)
{
    // A device made without a window has id 0 and takes the events of every window.
    if (m_windowId != 0 && EventWindowId(event) != m_windowId)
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

void KeyboardDevice::TranslateOwn(const SDL_Event& event)
{
    // A held key sends further down events marked as repeats; without them a press is one record
    // down and one up.
    if ((event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat)
    {
        return;
    }
    const uint8_t code = KeyCodeOf(event.key.keysym.scancode);
    if (code != 0)
    {
        Record(code, event.type == SDL_KEYDOWN ? DOWN : 0, event.key.timestamp);
    }
}

void MouseDevice::TranslateOwn(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        // A diagonal move makes two records with one timestamp, x first. The cast keeps the sign:
        // -3 is stored as 0xFFFFFFFD and is -3 again when read as signed.
        if (event.motion.xrel != 0)
        {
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
        // SDL reports a flipped wheel with its sign reversed, so negating it restores the usual
        // direction.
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
