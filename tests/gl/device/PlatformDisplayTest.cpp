/*
 * Checks the platform layer's screen modes, windows, pointer counter, OpenGL contexts and keyboard
 * on a real display, mostly by comparing what the layer reports with what SDL or OpenGL reports
 * for the same window. Tests that need a window open their own and hold it in a unique_ptr, so it
 * is gone when the test returns. The full-screen mode and the pointer counter outlast any window,
 * so the tests that change them put them back before they end.
 */
#include "platform/display/Cursor.h"
#include "platform/display/DisplayModes.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/GLContext.h"
#include "platform/input_devices/InputDevices.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <SDL2/SDL_video.h>
#include <string>

using namespace platform;

TEST(PlatformDisplay, TheScreenListsItsOwnSizeWithColourBitsFromBytesPerPixel)
{
    int width = 0, height = 0;
    ScreenSize(width, height);
    ASSERT_GT(width, 0);
    bool listed = false;
    DisplayMode mode;
    // The modes have no separate count: the loop runs until GetDisplayMode refuses an index. A
    // negative index must be refused as well, which the last check covers.
    for (int index = 0; GetDisplayMode(index, mode); ++index)
    {
        listed |= mode.width == width && mode.height == height && mode.colorBits == 32;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(DesktopColorBits(), 32);
    EXPECT_FALSE(GetDisplayMode(-1, mode));
}

TEST(PlatformDisplay, AFullScreenWindowFollowsTheTemporaryModeAndTheWayBack)
{
    int width = 0, height = 0;
    ScreenSize(width, height);
    // Each refused mode differs from the screen's own in one value, the width or the colour bits,
    // so each check fails for one reason. A refusal must leave no current mode behind.
    EXPECT_FALSE(SetTemporaryFullscreenMode({width + 16, height, 32, 0}));
    EXPECT_FALSE(SetTemporaryFullscreenMode({width, height, 16, 0}));
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);

    std::unique_ptr<DisplayWindow> window(
        DisplayWindow::Open("full", width, height, WINDOW_POPUP | WINDOW_FULLSCREEN, nullptr));
    ASSERT_TRUE(window);
    // The window is already open here, so the flag read below has to hold for an existing window,
    // and after RestoreDesktopMode the same window must have lost it.
    ASSERT_TRUE(SetTemporaryFullscreenMode({width, height, 32, 0}));
    ASSERT_NE(CurrentFullscreenMode(), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_FULLSCREEN);
    RestoreDesktopMode();
    EXPECT_EQ(CurrentFullscreenMode(), nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_FULLSCREEN);
}

TEST(PlatformDisplay, AWindowHasItsTitleSizePositionAndVisibility)
{
    std::unique_ptr<DisplayWindow> window(
        DisplayWindow::Open("A title", 320, 200, WINDOW_OVERLAPPED, nullptr));
    ASSERT_TRUE(window);
    EXPECT_STREQ(SDL_GetWindowTitle(window->Sdl()), "A title");
    // Open leaves the window hidden; it appears only with Show.
    EXPECT_FALSE(window->IsVisible());
    window->Show();
    EXPECT_TRUE(window->IsVisible());
    // These values differ from the 320x200 the window was opened with, so the read-back cannot
    // pass on the old size.
    window->SetClientSize(300, 180);
    window->SetPosition(40, 30);
    int w = 0, h = 0, x = 0, y = 0;
    window->ClientSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 180);
    window->Position(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    window->Minimise();
    EXPECT_TRUE(window->IsMinimised());
    // Show must also bring a minimised window back, not only a hidden one.
    window->Show();
    EXPECT_FALSE(window->IsMinimised());
    window->Hide();
    EXPECT_FALSE(window->IsVisible());
}

// A message box belongs to the shown window, and no window is kept above it while it is up, also when a
// box asks a question while another one is up, or a window takes a topmost style meanwhile.
TEST(PlatformDisplay, WhileABoxIsUpNoWindowIsKeptAboveTheOthers)
{
    // Opened first and never shown, so BoxOwner has to choose by visibility and not simply take
    // the oldest window.
    std::unique_ptr<DisplayWindow> hidden(DisplayWindow::Open("hidden", 64, 64, WINDOW_TOPMOST, nullptr));
    std::unique_ptr<DisplayWindow> shown(DisplayWindow::Open("shown", 64, 64, WINDOW_TOPMOST, nullptr));
    ASSERT_TRUE(hidden && shown);
    shown->Show();
    EXPECT_EQ(DisplayWindow::BoxOwner(), shown->Sdl());
    // Asks SDL afresh on each call, so the result is the window's real state and not the style it
    // was given.
    const auto above = [&] { return (SDL_GetWindowFlags(shown->Sdl()) & SDL_WINDOW_ALWAYS_ON_TOP) != 0; };
    ASSERT_TRUE(above());
    {
        NoneAbove box;
        EXPECT_FALSE(above());
        {
            NoneAbove question;
            // Asking for topmost while boxes are up must not raise the window at once; the style
            // takes effect when the last NoneAbove goes.
            shown->SetStyle(WINDOW_TOPMOST | WINDOW_OVERLAPPED);
            EXPECT_FALSE(above());
        }
        // Two NoneAbove objects overlapped and only the inner one has ended, so the outer must
        // still hold the window down.
        EXPECT_FALSE(above()) << "the first box is still up";
    }
    EXPECT_TRUE(above());
    shown->Hide();
    EXPECT_EQ(DisplayWindow::BoxOwner(), nullptr);
}

TEST(PlatformDisplay, TheCursorCounterShowsThePointerFromZeroUp)
{
    // The counter is expected to start at 0. Two hides take it to -2, so one show gives -1 and the
    // pointer stays hidden; the second show reaches 0 and reveals it, which also leaves the
    // counter as it was found.
    EXPECT_EQ(ChangeCursorCount(false), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ChangeCursorCount(false), -2);
    EXPECT_EQ(ChangeCursorCount(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ChangeCursorCount(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(PlatformDisplay, AnOpenGLWindowGivesAContextOfTheAskedBits)
{
    const PixelFormat format{32, 24, 8, true};
    std::unique_ptr<DisplayWindow> window(DisplayWindow::Open("gl", 64, 64, WINDOW_POPUP, &format));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->HasOpenGL());
    GLContext context = CreateGLContext(*window);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(MakeGLContextCurrent(window.get(), context));

    const GLSurfaceBits bits = ReadGLSurfaceBits();
    // The asked bits are a lower limit, since a driver may give more. For colour, 24 is accepted
    // although 32 was asked.
    EXPECT_GE(bits.colorBits, 24);
    EXPECT_GE(bits.depthBits, 24);
    EXPECT_GE(bits.stencilBits, 8);
    EXPECT_TRUE(bits.doubleBuffer);

    EXPECT_NE(std::string(GLExtensionString()).find("GL_ARB_multitexture"), std::string::npos);
    const char* glx = WindowSystemExtensionString(*window);
    ASSERT_NE(glx, nullptr);
    EXPECT_NE(std::string(glx).find("GLX_"), std::string::npos);
    EXPECT_NE(GetGLProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_EQ(GetGLProcAddress(nullptr), nullptr);

    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapWindowBuffers(*window);
    // OpenGL keeps an error until it is read, so this one check after the swap covers the clear
    // calls too.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The context is released before it is deleted, and deleted while its window still exists.
    EXPECT_TRUE(MakeGLContextCurrent(nullptr, nullptr));
    DeleteGLContext(context);
    std::unique_ptr<DisplayWindow> plain(DisplayWindow::Open("plain", 64, 64, WINDOW_POPUP, nullptr));
    // A window opened without a pixel format has no OpenGL, so it must yield no context.
    EXPECT_EQ(CreateGLContext(*plain), nullptr);
}

TEST(PlatformDisplay, InputDevicesTakeOnlyTheirWindowsEvents)
{
    std::unique_ptr<DisplayWindow> window(DisplayWindow::Open("input", 64, 64, WINDOW_POPUP, nullptr));
    ASSERT_TRUE(window);
    KeyboardDevice keyboard(window.get());
    ASSERT_TRUE(keyboard.Acquire());
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    // An id that is not this window's: the first key press must be dropped, and the same press
    // with the right id kept, which makes one record from two events.
    event.key.windowID = window->Id() + 1;
    keyboard.Translate(event);
    event.key.windowID = window->Id();
    keyboard.Translate(event);
    InputRecord records[4];
    uint32_t count = 0;
    ASSERT_EQ(keyboard.Read(records, 4, count), ReadResult::Ok);
    EXPECT_EQ(count, 1u);
}
