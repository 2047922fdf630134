#include "platform/display/DisplayModes.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/Video.h"
#include <optional>
#include <SDL2/SDL_video.h>

namespace platform
{
namespace
{
DisplayMode FromSdl(const SDL_DisplayMode& sdl)
{
    return DisplayMode{sdl.w, sdl.h, static_cast<int>(SDL_BYTESPERPIXEL(sdl.format)) * 8, sdl.refresh_rate};
}

class SdlDisplayModes : public IDisplayModes
{
public:
    bool GetMode(int index, DisplayMode& mode) override
    {
        SDL_DisplayMode sdl;
        if (!StartVideo() || index < 0 || index >= SDL_GetNumDisplayModes(0) ||
            SDL_GetDisplayMode(0, index, &sdl))
        {
            return false;
        }
        mode = FromSdl(sdl);
        return true;
    }

    bool Accepts(const DisplayMode& wanted) override
    {
        DisplayMode listed;
        for (int index = 0; GetMode(index, listed); ++index)
        {
            if (listed.width == wanted.width && listed.height == wanted.height &&
                listed.colorBits == wanted.colorBits &&
                (wanted.refreshRate == 0 || listed.refreshRate == wanted.refreshRate))
            {
                return true;
            }
        }
        return false;
    }

    int DesktopColorBits() override
    {
        SDL_DisplayMode sdl;
        if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &sdl))
        {
            return 0;
        }
        return FromSdl(sdl).colorBits;
    }
};

SdlDisplayModes g_sdlModes;
IDisplayModes* g_modes = &g_sdlModes;
std::optional<DisplayMode> g_fullscreenMode;
} // namespace

void SetDisplayModes(IDisplayModes* modes)
{
    g_modes = modes ? modes : &g_sdlModes;
}

bool GetDisplayMode(int index, DisplayMode& mode)
{
    return g_modes->GetMode(index, mode);
}

bool SetTemporaryFullscreenMode(const DisplayMode& mode)
{
    if (!g_modes->Accepts(mode))
    {
        return false;
    }
    g_fullscreenMode = mode;
    DisplayWindow::ApplyFullscreenModeToAll();
    return true;
}

void RestoreDesktopMode()
{
    g_fullscreenMode.reset();
    DisplayWindow::ApplyFullscreenModeToAll();
}

const DisplayMode* CurrentFullscreenMode()
{
    return g_fullscreenMode ? &*g_fullscreenMode : nullptr;
}

int DesktopColorBits()
{
    return g_modes->DesktopColorBits();
}

void ScreenSize(int& width, int& height)
{
    SDL_DisplayMode sdl{};
    if (!StartVideo() || SDL_GetCurrentDisplayMode(0, &sdl))
    {
        sdl.w = sdl.h = 0;
    }
    width = sdl.w;
    height = sdl.h;
}
} // namespace platform
