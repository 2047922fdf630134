/*
 * Drives the buffered input devices from SDL events down to the records a reader takes out.
 * Records enter a BufferedDevice directly through Record, or through Translate, which turns an SDL
 * event into zero or more of them. They wait in a bounded queue until Read removes them.
 * Acquisition gates the whole path, so each device test acquires before it expects data. ReadAll
 * is the common way out and also checks the result code.
 */
#include "platform/input_devices/BufferedDevice.h"
#include "platform/input_devices/InputDevices.h"
#include "platform/input_devices/KeyCodes.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace platform;

namespace
{
// Drains the device with one Read sized for a full queue, so a second call shows whether anything
// was left behind.
std::vector<InputRecord> ReadAll(BufferedDevice& device, ReadResult expected = ReadResult::Ok)
{
    InputRecord records[BufferedDevice::BUFFER_SIZE];
    // Starts non-zero so that a Read which failed without setting the count would return a
    // non-empty vector and fail the emptiness checks.
    uint32_t count = 99;
    EXPECT_EQ(device.Read(records, BufferedDevice::BUFFER_SIZE, count), expected);
    return {records, records + count};
}
} // namespace

TEST(BufferedDevice, KeepsRecordsOnlyWhileAcquiredAndHandsThemOutOldestFirst)
{
    BufferedDevice device;
    // Recorded before Acquire, so it must vanish: the read after acquisition below finds two
    // records, not three.
    device.Record(5, 0x80, 1);
    EXPECT_TRUE(ReadAll(device, ReadResult::NotAcquired).empty());

    ASSERT_TRUE(device.Acquire());
    device.Record(5, 0x80, 10);
    device.Record(5, 0, 11);
    const auto records = ReadAll(device);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].data, 0u);
    EXPECT_EQ(records[1].timeStamp, 11u);
    // Only the order of sequence numbers is fixed here, not their values or their spacing.
    EXPECT_LT(records[0].sequence, records[1].sequence);
    EXPECT_TRUE(ReadAll(device).empty());
}

TEST(BufferedDevice, HoldsAtMost128RecordsAndDropsTheNewest)
{
    BufferedDevice device;
    ASSERT_TRUE(device.Acquire());
    // Offsets number the records 0 to 199. The queue keeps 0 to 127 and refuses the later 72, so a
    // full queue never overwrites older input.
    for (uint32_t i = 0; i < 200; ++i)
    {
        device.Record(i, 0, i);
    }
    // Smaller than the queue on purpose: a partial read still returns Ok and leaves 128 - 40 = 88
    // records, the last with offset 127.
    InputRecord records[40];
    uint32_t count = 0;
    ASSERT_EQ(device.Read(records, 40, count), ReadResult::Ok);
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(records[0].offset, 0u);
    const auto rest = ReadAll(device);
    ASSERT_EQ(rest.size(), 88u);
    EXPECT_EQ(rest.back().offset, 127u);
}

TEST(BufferedDevice, LostInputIsReportedOnceAndNeedsAnAcquisition)
{
    BufferedDevice device;
    ASSERT_TRUE(device.Acquire());
    device.Record(1, 0x80, 0);
    device.LoseInput();
    EXPECT_FALSE(device.IsAcquired());
    // The first read after the loss reports InputLost and uses that state up; the next one reports
    // plain NotAcquired.
    ReadAll(device, ReadResult::InputLost);
    ReadAll(device, ReadResult::NotAcquired);

    device.RefuseAcquisition(true);
    EXPECT_FALSE(device.Acquire());
    device.RefuseAcquisition(false);
    ASSERT_TRUE(device.Acquire());
    // The record made before LoseInput must not reappear once the device is acquired again.
    EXPECT_TRUE(ReadAll(device).empty()) << "what came before the loss is gone";
}

TEST(KeyCodes, FollowTheScanCodeSetWithExtendedKeysAbove0x80)
{
    // Extended keys carry the code of their plain partner plus 0x80: Return is 0x1C and keypad
    // Enter 0x9C, left Ctrl 0x1D and right Ctrl 0x9D. A key without a code gives 0, as F24 does.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},   {SDL_SCANCODE_PAGEUP, 201},  {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_A, 0x1E},     {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_RCTRL, 0x9D},  {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_F12, 0x58},   {SDL_SCANCODE_KP_0, 0x52},   {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_UNKNOWN, 0},  {SDL_SCANCODE_F24, 0},
    };
    for (const auto& [scancode, code] : cases)
    {
        EXPECT_EQ(KeyCodeOf(scancode), code) << SDL_GetScancodeName(scancode);
    }
}

TEST(KeyCodes, NoTwoKeysShareACode)
{
    std::set<int> seen;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
    {
        const int code = KeyCodeOf(static_cast<SDL_Scancode>(scancode));
        // Zero is shared by the keys that have no code, so it is left out of the uniqueness check.
        if (code != 0)
        {
            EXPECT_TRUE(seen.insert(code).second) << "code " << code << " twice";
        }
    }
    // Without this, a mapping that returned 0 for everything would pass, since the loop would
    // never assert.
    EXPECT_GT(seen.size(), 100u);
}

namespace
{
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0, Uint32 window = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event Motion(int dx, int dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

SDL_Event Button(Uint32 type, Uint8 button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    return event;
}

// Steps are vertical wheel notches; direction tells whether SDL reports them with the sign
// reversed.
SDL_Event Wheel(int steps, Uint32 direction)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    event.wheel.direction = direction;
    return event;
}
} // namespace

TEST(KeyboardDevice, RecordsPressAndReleaseWithoutRepeats)
{
    KeyboardDevice keyboard(nullptr);
    ASSERT_TRUE(keyboard.Acquire());
    // Five events give two records: the auto-repeat is skipped, F24 has no key code, and mouse
    // motion is not keyboard input.
    keyboard.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    keyboard.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1));
    keyboard.Translate(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    keyboard.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F24));
    keyboard.Translate(Motion(3, 4));
    const auto records = ReadAll(keyboard);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].offset, KEY_ESCAPE);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(records[1].offset, KEY_ESCAPE);
    EXPECT_EQ(records[1].data, 0u);
}

TEST(MouseDevice, RecordsAxesButtonsAndWheelDeltas)
{
    MouseDevice mouse(nullptr);
    ASSERT_TRUE(mouse.Acquire());
    mouse.Translate(Motion(5, 0));
    mouse.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    mouse.Translate(Motion(-3, 7));
    mouse.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    mouse.Translate(Wheel(2, SDL_MOUSEWHEEL_NORMAL));
    mouse.Translate(Wheel(1, SDL_MOUSEWHEEL_FLIPPED));
    mouse.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));

    // A zero axis makes no record, so the first motion gives X alone and the second X then Y. The
    // right button lands on the second button offset. A wheel notch counts 120: 2 steps give 240,
    // and 1 flipped step gives -120. The key event adds nothing.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {MOUSE_OFFSET_X, 5},        {MOUSE_OFFSET_BUTTON0, 0x80},  {MOUSE_OFFSET_X, -3},
        {MOUSE_OFFSET_Y, 7},        {MOUSE_OFFSET_BUTTON0 + 1, 0}, {MOUSE_OFFSET_WHEEL, 240},
        {MOUSE_OFFSET_WHEEL, -120},
    };
    const auto records = ReadAll(mouse);
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(records[i].offset, expected[i].first) << i;
        // Record data is unsigned, so negative deltas are stored modulo 2^32; the cast brings -3
        // back from 0xFFFFFFFD.
        EXPECT_EQ(static_cast<int32_t>(records[i].data), expected[i].second) << i;
    }
}

TEST(EventFedDevice, IsLostWithTheFocus)
{
    KeyboardDevice keyboard(nullptr);
    ASSERT_TRUE(keyboard.Acquire());
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    keyboard.Translate(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, 0, 7));
    // Losing the window focus has the same effect as LoseInput: the next read reports InputLost,
    // although a key was pressed just before.
    keyboard.Translate(focusLost);
    ReadAll(keyboard, ReadResult::InputLost);
}
