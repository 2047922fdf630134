#include "platform/display/Cursor.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/Video.h"
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_syswm.h>

namespace platform
{
namespace
{
int g_displayCount = 0;

// The X server is asked where the pointer is now: SDL's own record of it follows relative motion only,
// and misses a pointer moved absolutely (a tablet, a touch screen, a virtual machine's pointer).
bool AskTheXServer(const DisplayWindow& window, int& x, int& y)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Sdl(), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y,
                         &buttons) == True;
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
