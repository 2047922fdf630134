/*
 * Answers questions about display modes through one replaceable back end, g_modes, and remembers
 * the temporary full-screen mode. Setting or clearing that mode is done in two steps: the value is
 * stored, then the open windows are told to apply it and read it back through
 * CurrentFullscreenMode. The SDL back end and the table one share the same matching rule.
 */
#include "platform/display/DisplayModes.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/Video.h"
#include <algorithm>
#include <optional>
#include <SDL2/SDL_video.h>

namespace platform
{
namespace
{
DisplayMode FromSdl(const SDL_DisplayMode& sdl)
{
    // RGB565 takes 2 bytes and reads 16; RGB888 is stored in 4 bytes and reads 32, though only 24
    // bits carry colour.
    return DisplayMode{sdl.w, sdl.h, static_cast<int>(SDL_BYTESPERPIXEL(sdl.format)) * 8, sdl.refresh_rate};
}

bool Matches(const DisplayMode& listed, const DisplayMode& wanted)
{
    // The wildcard works one way: a wanted rate of 0 takes a listed 60, but a wanted 60 does not
    // take a listed 0.
    return listed.width == wanted.width && listed.height == wanted.height &&
           listed.colorBits == wanted.colorBits &&
           (wanted.refreshRate == 0 || listed.refreshRate == wanted.refreshRate);
}

class SdlDisplayModes : public IDisplayModes
{
public:
    bool GetMode(int index, DisplayMode& mode) override
    {
        SDL_DisplayMode sdl;
        // A failed count from SDL is negative, so even index 0 is then past the end.
        if (!StartVideo() || index < 0 || index >= SDL_GetNumDisplayModes(ChosenScreen()) ||
            SDL_GetDisplayMode(ChosenScreen(), index, &sdl))
        {
            return false;
        }
        mode = FromSdl(sdl);
        return true;
    }

    bool Accepts(const DisplayMode& wanted) override
    {
        DisplayMode listed;
        // GetMode ends the loop by failing past the last mode; without video it fails at once and
        // nothing is accepted.
        for (int index = 0; GetMode(index, listed); ++index)
        {
            if (Matches(listed, wanted))
            {
                return true;
            }
        }
        return false;
    }

    int DesktopColorBits() override
    {
        SDL_DisplayMode sdl;
        if (!StartVideo() || SDL_GetDesktopDisplayMode(ChosenScreen(), &sdl))
        {
            return 0;
        }
        return FromSdl(sdl).colorBits;
    }

    void ScreenSize(int& width, int& height) override
    {
        SDL_DisplayMode sdl{};
        if (!StartVideo() || SDL_GetCurrentDisplayMode(ChosenScreen(), &sdl))
        {
            sdl.w = sdl.h = 0;
        }
        width = sdl.w;
        height = sdl.h;
    }
};

SdlDisplayModes g_sdlModes;
IDisplayModes* g_modes = &g_sdlModes;
std::optional<DisplayMode> g_fullscreenMode;
} // namespace

void SetDisplayModes(IDisplayModes* modes)
{
    // The back end is borrowed, not owned: it must stay alive until another one is set.
    g_modes = modes ? modes : &g_sdlModes;
}

bool GetDisplayMode(int index, DisplayMode& mode)
{
    return g_modes->GetMode(index, mode);
}

bool SetTemporaryFullscreenMode(const DisplayMode& mode)
{
    // A refusal leaves an earlier temporary mode, and the windows showing it, as they were.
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
    // Points into the stored value, so it must not be kept across RestoreDesktopMode.
    return g_fullscreenMode ? &*g_fullscreenMode : nullptr;
}

int DesktopColorBits()
{
    return g_modes->DesktopColorBits();
}

void ScreenSize(int& width, int& height)
{
    g_modes->ScreenSize(width, height);
}

bool TableDisplayModes::GetMode(int index, DisplayMode& mode)
{
    if (index < 0 || index >= int(modes.size()))
    {
        return false;
    }
    mode = modes[index];
    return true;
}

void TableDisplayModes::ScreenSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}

bool TableDisplayModes::Accepts(const DisplayMode& wanted)
{
    // Recorded before the verdict, so that refused requests are kept too.
    requests.push_back(wanted);
    if (refuseRates && wanted.refreshRate != 0)
    {
        return false;
    }
    return std::any_of(modes.begin(), modes.end(),
                       [&](const DisplayMode& listed) { return Matches(listed, wanted); });
}
} // namespace platform
