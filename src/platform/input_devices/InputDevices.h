// The system keyboard and mouse as buffered devices bound to one window, fed from SDL's events through
// the event queue's listeners. Keys are recorded with their engine key codes and their labels
// (KeyCodes.h), key repeats are not; the mouse records relative motion per axis, buttons 0 (left), 1 (right),
// 2 (middle) and the wheel in deltas of 120 per step. Losing the window's focus takes both devices away.
#pragma once
#include "platform/input_devices/BufferedDevice.h"
#include <SDL2/SDL_events.h>

namespace platform
{
class DisplayWindow;

constexpr uint32_t MOUSE_OFFSET_X = 0;
constexpr uint32_t MOUSE_OFFSET_Y = 4;
constexpr uint32_t MOUSE_OFFSET_WHEEL = 8;
constexpr uint32_t MOUSE_OFFSET_BUTTON0 = 12; // button n is at MOUSE_OFFSET_BUTTON0 + n
constexpr int32_t WHEEL_DELTA = 120;

class EventFedDevice : public BufferedDevice
{
public:
    // Without a window the device takes the events of every window.
    explicit EventFedDevice(const DisplayWindow* window);
    ~EventFedDevice() override;
    EventFedDevice(const EventFedDevice&) = delete;
    EventFedDevice& operator=(const EventFedDevice&) = delete;

    // Records what the event means to this device; events of other windows are ignored.
    void Translate(const SDL_Event& event);

protected:
    virtual void TranslateOwn(const SDL_Event& event) = 0;

private:
    static void Listen(const SDL_Event& event, void* self);
    uint32_t m_windowId;
};

// Each press also records the key's label on the user's layout (KeyCodes.h), and media keys are
// recorded by their label alone, with no key code.
class KeyboardDevice : public EventFedDevice
{
public:
    explicit KeyboardDevice(const DisplayWindow* window);

protected:
    void TranslateOwn(const SDL_Event& event) override;

private:
    SDL_Window* m_window;
    bool m_x11MediaKeys;
};

class MouseDevice : public EventFedDevice
{
public:
    using EventFedDevice::EventFedDevice;

protected:
    void TranslateOwn(const SDL_Event& event) override;
};
} // namespace platform
