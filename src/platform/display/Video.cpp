#include "platform/display/Video.h"
#include "platform/display/DisplayLoss.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <SDL2/SDL.h>

namespace platform
{
namespace
{
// SDL falls back to a driver without a screen when it reaches no window system. Unless that driver
// was asked for by name, such a start is no display at all: a show drawn there would run unseen,
// with no way for the user to end it.
bool FellBackToNoScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::getenv("SDL_VIDEODRIVER") || !driver ||
        (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "platform: no window system reached (DISPLAY=%s), so there is no display\n",
                 display ? display : "");
    return true;
}
} // namespace

bool StartVideo()
{
    static const bool started = []
    {
        if (std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            std::fprintf(stderr, "platform: no video: %s\n", SDL_GetError());
            return false;
        }
        if (FellBackToNoScreen())
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        WatchDisplayConnection();
        return true;
    }();
    return started;
}
const char* VideoDriverName()
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

namespace
{
int g_screen = 0;
} // namespace

void ChooseScreen(int index)
{
    g_screen = index;
}

int ChosenScreen()
{
    const int screens = StartVideo() ? SDL_GetNumVideoDisplays() : 0;
    return g_screen >= 0 && g_screen < screens ? g_screen : 0;
}
} // namespace platform
