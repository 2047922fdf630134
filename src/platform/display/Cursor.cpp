/*
 * Keeps the pointer's display counter in step with SDL and turns SDL's global pointer position
 * into a window-relative one.
 */
#include "platform/display/Cursor.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/Video.h"
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>

namespace platform
{
namespace
{
int g_displayCount = 0;
}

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
    if (!StartVideo())
    {
        return false;
    }
    int screenX = 0, screenY = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    window.Position(left, top);
    // The result is negative left of or above the window; screen x 500 with the window at 420
    // gives 80.
    x = screenX - left;
    y = screenY - top;
    return true;
}
} // namespace platform
