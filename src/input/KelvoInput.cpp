/*
 * Turns buffered keyboard and mouse records into EVENT_INPUT events. CreateInput makes the one
 * shared object, whose Initialize opens both devices and adds it to the server as a task; Update
 * then drains the keyboard before the mouse. Both go through ReadDevice, which tries to get a lost
 * device back, and both fill the same m_records, so one device's records must be dealt with before
 * the other is read. OnEvent gives the devices up and takes them again as the application's
 * activity changes.
 */
#include "input/KelvoInput.h"
#include "core/Advice.h"
#include "core/Log.h"
#include "platform/display/DisplayModes.h"
#include "platform/message_box/MessageBox.h"
#include <algorithm>

namespace
{
constexpr uint32_t DOWN = 0x80;
IKelvoInput* g_input = nullptr;

bool IsDown(uint32_t data)
{
    return (data & DOWN) != 0;
}
} // namespace

IKelvoInput::IKelvoInput()
{
    // Subscribed before Initialize has run, so OnEvent has to cope with devices that do not exist
    // and are not enabled yet.
    Subscribe(EVENT_ACTIVE_CHANGE, 4);
}

IKelvoInput::~IKelvoInput()
{
    // CreateInput also deletes an object whose Initialize failed for want of a server, so there
    // may be none to leave.
    if (GetServer())
    {
        GetServer()->RemoveTask(this);
    }
    m_keyboard.reset();
    m_mouse.reset();
    m_keyboardAcquired = m_mouseAcquired = false;
    m_keyboardEnabled = m_mouseEnabled = false;
}

bool IKelvoInput::Initialize(void* instance, const platform::DisplayWindow* window, bool exclusiveMouse)
{
    if (m_initialised)
    {
        return false;
    }
    if (!GetServer())
    {
        GetLog()->Error("IKelvoInput::Initialize() -> Server must be initialized first. %s",
                        advice::PROGRAM_FAULT);
        return false;
    }
    m_initialised = true;
    m_keyboard = std::make_unique<platform::KeyboardDevice>(window);
    m_mouse = std::make_unique<platform::MouseDevice>(window);
    platform::ScreenSize(m_maxX, m_maxY);
    m_minX = m_minY = 0;
    m_window = window;
    m_keyboardEnabled = m_mouseEnabled = true;
    if (!GetServer()->AddTask(this, "input", -1))
    {
        return false;
    }
    if (!AcquireMouse())
    {
        return false;
    }
    return AcquireKeyboard();
}

// Tries up to ACQUIRE_ATTEMPTS times in a row and leaves the flag telling how it ended. A null
// device returns false with the flag untouched.
bool IKelvoInput::Acquire(platform::BufferedDevice* device, bool& acquired)
{
    if (!device)
    {
        return false;
    }
    acquired = true;
    for (int attempt = 0; attempt < ACQUIRE_ATTEMPTS; ++attempt)
    {
        if (device->Acquire())
        {
            return true;
        }
    }
    acquired = false;
    return false;
}

bool IKelvoInput::AcquireKeyboard()
{
    return Acquire(m_keyboard.get(), m_keyboardAcquired);
}

bool IKelvoInput::AcquireMouse()
{
    return Acquire(m_mouse.get(), m_mouseAcquired);
}

void IKelvoInput::Update(float frameScale)
{
    if (m_keyboardEnabled)
    {
        GetKeyboardData();
    }
    if (m_mouseEnabled)
    {
        GetMouseData();
    }
}

bool IKelvoInput::ReadDevice(platform::BufferedDevice* device, bool& acquired, int& failures,
                             const char* question, const char* fatal, uint32_t& count)
{
    if (!acquired && !Acquire(device, acquired))
    {
        // With the limit at 255, the first 255 failed calls pass without a question and the 256th
        // asks. The count then goes back to 0, so another 256 failures come before the next
        // question.
        if (++failures > FAILURES_BEFORE_QUESTION)
        {
            if (!platform::AskYesNo("Warning:", question))
            {
                GetLog()->Error("%s: the show ends, as answered. Start it again when no other program holds "
                                "the keyboard and the mouse",
                                fatal);
            }
            failures = 0;
        }
        return false;
    }
    platform::ReadResult result = device->Read(m_records, platform::BufferedDevice::BUFFER_SIZE, count);
    if (result != platform::ReadResult::Ok)
    {
        // A failed read is taken as a lost device: it is acquired anew and read once more. If
        // Acquire fails it has cleared the flag, so the next call starts with the branch above.
        if (!Acquire(device, acquired))
        {
            return false;
        }
        result = device->Read(m_records, platform::BufferedDevice::BUFFER_SIZE, count);
    }
    return result == platform::ReadResult::Ok;
}

void IKelvoInput::GetKeyboardData()
{
    uint32_t count = 0;
    if (!m_keyboardEnabled || !m_keyboard ||
        !ReadDevice(m_keyboard.get(), m_keyboardAcquired, m_keyboardFailures,
                    "Can't acquire keyboard. Continue?",
                    "IKelvoInput::GetKeyboardData() -> Can't acquire device", count))
    {
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const int code = int(m_records[i].offset & 0xFF);
        const int label = int(m_records[i].label);
        if (code != 0)
            SendEvent(EVENT_INPUT, IsDown(m_records[i].data) ? INPUT_KEYDOWN : INPUT_KEYUP, code,
                      IsDown(m_records[i].data) ? 1 : 0);
        // Labels go out for presses only, after the same record's INPUT_KEYDOWN. A record with
        // code 0 skips the key event above and sends just its label, with 0 as the code.
        if (label != 0 && IsDown(m_records[i].data))
            SendEvent(EVENT_INPUT, INPUT_KEYLABEL, label, code);
    }
}

// Moves the pointer by the motion summed so far, within the screen limits, and zeroes the caller's
// sums so that no motion counts twice. At x = 5 a dx of -8 stops at 0.
void IKelvoInput::ApplyMotion(int& dx, int& dy)
{
    m_pointerX = std::clamp(m_pointerX + dx, m_minX, m_maxX);
    m_pointerY = std::clamp(m_pointerY + dy, m_minY, m_maxY);
    SendEvent(EVENT_INPUT, INPUT_MOUSEMOVE, m_pointerX, m_pointerY);
    dx = dy = 0;
}

void IKelvoInput::GetMouseData()
{
    uint32_t count = 0;
    if (!m_mouseEnabled || !m_mouse ||
        !ReadDevice(m_mouse.get(), m_mouseAcquired, m_mouseFailures, "Can't acquire mouse. Continue?",
                    "IKelvoInput::GetMouseData() -> Can't acquire device", count))
    {
        return;
    }
    int dx = 0, dy = 0, wheel = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const platform::InputRecord& record = m_records[i];
        const auto value = static_cast<int32_t>(record.data);
        switch (record.offset)
        {
        case platform::MOUSE_OFFSET_X:
            dx += value;
            break;
        case platform::MOUSE_OFFSET_Y:
            dy += value;
            break;
        case platform::MOUSE_OFFSET_WHEEL:
            wheel += value / platform::WHEEL_DELTA;
            break;
        case platform::MOUSE_OFFSET_BUTTON0:
        case platform::MOUSE_OFFSET_BUTTON0 + 1:
        {
            // Motion that came before a button change is sent first, so that the button event
            // carries the right position. From x = 0, the records +5, left down, +3 give a move to
            // 5, a press at 5 and, after the loop, a move to 8.
            if (dx != 0 || dy != 0)
            {
                ApplyMotion(dx, dy);
            }
            const bool left = record.offset == platform::MOUSE_OFFSET_BUTTON0;
            const int type = left ? (IsDown(record.data) ? INPUT_LBUTTONDOWN : INPUT_LBUTTONUP)
                                  : (IsDown(record.data) ? INPUT_RBUTTONDOWN : INPUT_RBUTTONUP);
            SendEvent(EVENT_INPUT, type, m_pointerX, m_pointerY);
            break;
        }
        default:
            break;
        }
    }
    if (dx != 0 || dy != 0)
    {
        ApplyMotion(dx, dy);
    }
    if (wheel != 0)
    {
        SendEvent(EVENT_INPUT, INPUT_WHEEL, wheel, 0);
    }
}

void IKelvoInput::OnEvent(int id, int a, int b, int c)
{
    if (id != EVENT_ACTIVE_CHANGE)
    {
        return;
    }
    if (a)
    {
        if (m_mouseEnabled)
        {
            AcquireMouse();
        }
        if (m_keyboardEnabled)
        {
            AcquireKeyboard();
        }
        return;
    }
    if (m_keyboard)
    {
        m_keyboard->Unacquire();
    }
    m_keyboardAcquired = false;
    if (m_mouse)
    {
        m_mouse->Unacquire();
    }
    m_mouseAcquired = false;
}

IKelvoInput* CreateInput(void* instance, const platform::DisplayWindow* window)
{
    if (g_input)
    {
        return g_input;
    }
    g_input = new IKelvoInput();
    if (!g_input->Initialize(instance, window, false))
    {
        // This also clears g_input, so the caller gets null and a later call starts with a new
        // object.
        DestroyInput();
    }
    return g_input;
}

IKelvoInput* GetInput()
{
    return g_input;
}

void DestroyInput()
{
    delete g_input;
    g_input = nullptr;
}
