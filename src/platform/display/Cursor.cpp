#include "platform/display/Cursor.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/Video.h"
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_syswm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace platform
{
namespace
{
int g_displayCount = 0;

bool X11WindowOf(const DisplayWindow& window, ::Display*& display, ::Window& xWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Sdl(), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return true;
}

// A question asked ahead goes over a connection of its own, so that its answer can be waited for later
// without holding up SDL's.
struct PointerQuestion
{
    xcb_connection_t* connection = nullptr;
    bool unreachable = false; // no connection could be made: questions are asked when needed
    ::Window window = 0;
    xcb_query_pointer_cookie_t cookie{};
    bool pending = false;

    ~PointerQuestion()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    bool Connect(::Display* display)
    {
        if (!connection && !unreachable)
        {
            connection = xcb_connect(DisplayString(display), nullptr);
            if (xcb_connection_has_error(connection))
            {
                xcb_disconnect(connection);
                connection = nullptr;
                unreachable = true;
            }
        }
        return connection != nullptr;
    }

    // The answer to the question asked for xWindow, if one was: whether the pointer is on its screen.
    std::optional<bool> TakeAnswer(::Window xWindow, int& x, int& y)
    {
        if (!pending || window != xWindow)
            return std::nullopt;
        pending = false;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
        if (!reply)
            return std::nullopt;
        x = reply->win_x;
        y = reply->win_y;
        const bool onItsScreen = reply->same_screen != 0;
        std::free(reply);
        return onItsScreen;
    }
};

PointerQuestion g_question;

// The X server is asked where the pointer is now: SDL's own record of it follows relative motion only,
// and misses a pointer moved absolutely (a tablet, a touch screen, a virtual machine's pointer).
bool AskTheXServer(const DisplayWindow& window, int& x, int& y)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!X11WindowOf(window, display, xWindow))
        return false;
    if (const std::optional<bool> answer = g_question.TakeAnswer(xWindow, x, y))
        return *answer;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(display, xWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons) == True;
}

// Elsewhere SDL's pointer position in the window serves while the pointer is over it.
bool AskSdl(const DisplayWindow& window, int& x, int& y)
{
    if (SDL_GetMouseFocus() != window.Sdl())
        return false;
    SDL_GetMouseState(&x, &y);
    return true;
}
} // namespace

int ChangeCursorCount(bool show)
{
    g_displayCount += show ? 1 : -1;
    if (StartVideo())
    {
        SDL_ShowCursor(g_displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return g_displayCount;
}

void AskCursorPosition(const DisplayWindow& window)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!StartVideo() || !X11WindowOf(window, display, xWindow) || !g_question.Connect(display))
        return;
    if (g_question.pending)
        xcb_discard_reply(g_question.connection, g_question.cookie.sequence);
    g_question.cookie = xcb_query_pointer(g_question.connection, xcb_window_t(xWindow));
    xcb_flush(g_question.connection);
    g_question.window = xWindow;
    g_question.pending = true;
}

bool GetCursorPosition(const DisplayWindow& window, int& x, int& y)
{
    if (!StartVideo() || !(AskTheXServer(window, x, y) || AskSdl(window, x, y)))
        return false;
    const SurfaceScale scale = window.Scale();
    x = scale.PixelsX(x);
    y = scale.PixelsY(y);
    return true;
}
} // namespace platform
