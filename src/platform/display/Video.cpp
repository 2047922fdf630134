#include "platform/display/Video.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <SDL2/SDL.h>

namespace platform
{
namespace
{
// SDL falls back to a driver without a screen when it reaches no window system; say so, since
// everything after it (no display modes, no windows) only makes sense with that known.
void ReportDriverWithoutScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "platform: no window system reached (DISPLAY=%s); SDL uses its '%s' driver\n",
                     display ? display : "", driver);
    }
}
} // namespace

bool StartVideo()
{
    static const bool started = []
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            ReportDriverWithoutScreen();
            return true;
        }
        std::fprintf(stderr, "platform: no video: %s\n", SDL_GetError());
        return false;
    }();
    return started;
}
} // namespace platform
