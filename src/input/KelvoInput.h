// The keyboard and mouse component: a task registered as "input" that reads the buffered keyboard and
// mouse (platform/input_devices) every frame and sends what happened as EVENT_INPUT events through the
// server: key presses and releases with the engine's key codes, each press followed by the key's label
// on the user's layout, a pointer position made from relative motion and kept inside the screen, left and
// right button changes and wheel steps. It gives the devices up while the application is inactive. Needs the
// server (core/Server.h) before it is initialised.
#pragma once
#include "core/Server.h"
#include "platform/input_devices/InputDevices.h"
#include "platform/input_devices/KeyCodes.h"
#include <memory>

constexpr int INPUT_KEYDOWN = 1;   // b = key code, c = 1
constexpr int INPUT_KEYUP = 2;     // b = key code, c = 0
constexpr int INPUT_MOUSEMOVE = 3; // b, c = pointer x, y (so are the button events)
constexpr int INPUT_LBUTTONDOWN = 4;
constexpr int INPUT_LBUTTONUP = 5;
constexpr int INPUT_RBUTTONDOWN = 6;
constexpr int INPUT_RBUTTONUP = 7;
constexpr int INPUT_WHEEL = 8; // b = wheel steps, c = 0
// After a key's INPUT_KEYDOWN (or alone, for a media key that has no key code): b = the key's label on
// the user's layout (the character it types, or a KEY_LABEL_ below), c = its key code or 0.
constexpr int INPUT_KEYLABEL = 9;

// The key codes the show reacts to (the player's other keys are known by their labels).
constexpr int DIK_ESCAPE = platform::KEY_ESCAPE;
constexpr int DIK_PRIOR = platform::KEY_PAGE_UP;
constexpr int DIK_NEXT = platform::KEY_PAGE_DOWN;
constexpr int DIK_RETURN = platform::KEY_RETURN;
constexpr int DIK_NUMPADENTER = platform::KEY_PAD_ENTER;
constexpr int DIK_LMENU = platform::KEY_LEFT_ALT;
constexpr int DIK_RMENU = platform::KEY_RIGHT_ALT;

constexpr int KEY_LABEL_RIGHT = platform::LABEL_RIGHT;
constexpr int KEY_LABEL_LEFT = platform::LABEL_LEFT;
constexpr int KEY_LABEL_PLAY = platform::LABEL_MEDIA_PLAY;
constexpr int KEY_LABEL_PAUSE = platform::LABEL_MEDIA_PAUSE;
constexpr int KEY_LABEL_STOP = platform::LABEL_MEDIA_STOP;
constexpr int KEY_LABEL_NEXT = platform::LABEL_MEDIA_NEXT;
constexpr int KEY_LABEL_PREVIOUS = platform::LABEL_MEDIA_PREVIOUS;
constexpr int KEY_LABEL_MUTE = platform::LABEL_MEDIA_MUTE;
constexpr int KEY_LABEL_VOLUME_UP = platform::LABEL_MEDIA_VOLUME_UP;
constexpr int KEY_LABEL_VOLUME_DOWN = platform::LABEL_MEDIA_VOLUME_DOWN;

class IKelvoInput : public CTask
{
public:
    static constexpr int ACQUIRE_ATTEMPTS = 21;
    static constexpr int FAILURES_BEFORE_QUESTION = 255;

    IKelvoInput();
    ~IKelvoInput() override;

    void OnEvent(int id, int a, int b, int c) override;
    void Update(float frameScale) override;
    int Init(int param) override { return 1; }

    // instance has no meaning on this platform; without a window the devices take every window's events.
    // The mouse is never taken exclusively on this platform.
    bool Initialize(void* instance, const platform::DisplayWindow* window, bool exclusiveMouse);
    bool AcquireKeyboard();
    bool AcquireMouse();
    void GetKeyboardData();
    void GetMouseData();

    platform::KeyboardDevice* GetKeyboard() const { return m_keyboard.get(); }
    platform::MouseDevice* GetMouse() const { return m_mouse.get(); }
    int GetPointerX() const { return m_pointerX; }
    int GetPointerY() const { return m_pointerY; }

private:
    bool Acquire(platform::BufferedDevice* device, bool& acquired);
    // Reads this frame's records; false when there is nothing to read.
    bool ReadDevice(platform::BufferedDevice* device, bool& acquired, int& failures, const char* question,
                    const char* fatal, uint32_t& count);
    void ApplyMotion(int& dx, int& dy);

    const platform::DisplayWindow* m_window = nullptr;
    bool m_initialised = false;
    std::unique_ptr<platform::KeyboardDevice> m_keyboard;
    std::unique_ptr<platform::MouseDevice> m_mouse;
    bool m_mouseAcquired = false;
    bool m_keyboardAcquired = false;
    bool m_keyboardEnabled = false;
    bool m_mouseEnabled = false;
    int m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    int m_keyboardFailures = 0;
    int m_mouseFailures = 0;
    int m_pointerX = 0, m_pointerY = 0;
    platform::InputRecord m_records[platform::BufferedDevice::BUFFER_SIZE];
};

// The existing component, or a new one initialised for the window; none when that fails.
IKelvoInput* CreateInput(void* instance, const platform::DisplayWindow* window);
IKelvoInput* GetInput();
void DestroyInput();
