/*
 * Drives the input code and the cursor query with real X server traffic; both tests skip
 * themselves unless MS_PRIVATE_DISPLAY is set. The input test sends keys and pointer moves through
 * xdotool, pumps them into SDL's queue, runs one input update and compares the recorded events.
 * The cursor test needs no server, device or input: it opens a bare window and warps the pointer
 * around it.
 */
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/OpenGLWindow.h"
#include "platform/display/Cursor.h"
#include "platform/events/Events.h"
#include "unit/input/InputEventRecorder.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <SDL2/SDL.h>
#include <vector>

namespace
{

// Lets the X server's events reach SDL's queue, then hands all of them out.
void PumpFor(Uint32 milliseconds)
{
    const Uint32 end = SDL_GetTicks() + milliseconds;
    while (SDL_GetTicks() < end)
    {
        while (platform::DispatchPendingEvent())
        {
        }
        SDL_Delay(5);
    }
}

class InputEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("MS_PRIVATE_DISPLAY"))
        {
            GTEST_SKIP()
                << "needs the focus and the pointer of a display of its own (tests/e2e/device runs it)";
        }
        CreateServer();
        ASSERT_TRUE(GetDevice()->CreateFullscreen(nullptr, 1024, 768, 32, 24, nullptr));
        m_window = GetDevice()->GetWindow()->GetHandle();
        ASSERT_NE(CreateInput(nullptr, m_window), nullptr);
        // The focus arrives some time after the window is shown, and without it the keys would go
        // elsewhere. Up to 200 rounds of 10 ms give it about two seconds.
        for (int i = 0; i < 200 && SDL_GetKeyboardFocus() != m_window->Sdl(); ++i)
        {
            PumpFor(10);
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), m_window->Sdl());
        m_recorder = std::make_unique<InputEventRecorder>();
    }
    void TearDown() override
    {
        // gtest runs TearDown after a skipped SetUp too, and then there is no server and nothing
        // to destroy.
        if (!GetServer())
        {
            return;
        }
        m_recorder.reset();
        DestroyDevice();
        DestroyInput();
        DestroyServer();
    }
    // The 200 ms let xdotool's events arrive. What was recorded up to then is dropped, so the
    // result holds what the single Update sends.
    std::vector<InputEvent> FrameAfter(const char* xdotoolArguments)
    {
        const std::string command = std::string("xdotool ") + xdotoolArguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        PumpFor(200);
        m_recorder->events.clear();
        GetInput()->Update(1.0f);
        return m_recorder->events;
    }
    platform::DisplayWindow* m_window = nullptr;
    std::unique_ptr<InputEventRecorder> m_recorder;
};
} // namespace

TEST_F(InputEndToEnd, XServerKeysAndPointerArriveAsInputEvents)
{
    FrameAfter("mousemove 100 100");
    // The later positions are counted from where the input code puts the pointer, not from the
    // 100, 100 given to xdotool.
    const int x = GetInput()->GetPointerX(), y = GetInput()->GetPointerY();
    const std::vector<InputEvent> pointer = {{INPUT_MOUSEMOVE, x + 5, y},   {INPUT_LBUTTONDOWN, x + 5, y},
                                             {INPUT_LBUTTONUP, x + 5, y},   {INPUT_MOUSEMOVE, x + 8, y},
                                             {INPUT_RBUTTONDOWN, x + 8, y}, {INPUT_RBUTTONUP, x + 8, y}};
    EXPECT_EQ(FrameAfter("mousemove_relative 5 0 click 1 mousemove_relative 3 0 click 3"), pointer);
    // Button 5 is X's wheel-down; two clicks within one frame are expected as a single event of
    // -2.
    EXPECT_EQ(FrameAfter("click 5 click 5"), (std::vector<InputEvent>{{INPUT_WHEEL, -2, 0}}));
    const std::vector<InputEvent> keys = {{INPUT_KEYDOWN, DIK_ESCAPE, 1},
                                          {INPUT_KEYUP, DIK_ESCAPE, 0},
                                          {INPUT_KEYDOWN, DIK_NEXT, 1},
                                          {INPUT_KEYUP, DIK_NEXT, 0}};
    EXPECT_EQ(FrameAfter("key Escape key Next"), keys);
}

TEST(PointerOfItsOwn, TheCursorPositionIsInClientPixels)
{
    if (!std::getenv("MS_PRIVATE_DISPLAY"))
    {
        GTEST_SKIP() << "moves the pointer, which the tests on a shared display must not see";
    }
    std::unique_ptr<platform::DisplayWindow> window(
        platform::DisplayWindow::Open("cursor", 200, 100, platform::WINDOW_POPUP, nullptr));
    ASSERT_TRUE(window);
    window->SetPosition(100, 50);
    window->Show();
    SDL_WarpMouseGlobal(130, 70);
    SDL_PumpEvents();
    int x = 0, y = 0;
    ASSERT_TRUE(platform::GetCursorPosition(*window, x, y));
    // The window's corner is at 100, 50, so the pointer at 130, 70 is at 30, 20 inside it.
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);

    // Asked ahead, the answer is where the pointer was when asked; asked twice, the later answer; and
    // with no question pending, the position is asked at once again.
    platform::AskCursorPosition(*window);
    SDL_WarpMouseGlobal(150, 90);
    SDL_PumpEvents();
    ASSERT_TRUE(platform::GetCursorPosition(*window, x, y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    ASSERT_TRUE(platform::GetCursorPosition(*window, x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
    // This question is asked with the pointer at 50, 40 and the next one at 40, 30; the second
    // replaces the first.
    platform::AskCursorPosition(*window);
    SDL_WarpMouseGlobal(140, 80);
    SDL_PumpEvents();
    platform::AskCursorPosition(*window);
    ASSERT_TRUE(platform::GetCursorPosition(*window, x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
}
