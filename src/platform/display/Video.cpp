#include "platform/display/Video.h"
#include <cstdio>
#include <SDL2/SDL.h>

namespace platform
{
bool StartVideo()
{
    static const bool started = []
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            return true;
        }
        std::fprintf(stderr, "platform: no video: %s\n", SDL_GetError());
        return false;
    }();
    return started;
}
} // namespace platform
