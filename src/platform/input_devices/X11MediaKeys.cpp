/*
 * Picks media key presses out of the X events that SDL passes on and maps their key symbols to
 * labels. Without EnableX11MediaKeys, SDL delivers no such events, and X11MediaKeyLabel has
 * nothing to read.
 */
#include "platform/input_devices/X11MediaKeys.h"
#include "platform/input_devices/KeyCodes.h"

#include <cstring>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_video.h>
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>

namespace platform
{
bool MediaKeysFromX11()
{
    // SDL gives null here until its video part is initialised, so ask only after that.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

void EnableX11MediaKeys()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

uint32_t X11MediaKeyLabel(const SDL_Event& event, SDL_Window* window)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 0;
    // A copy, because XLookupKeysym takes a pointer to an event it may change.
    XEvent x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress)
        return 0;
    if (window != nullptr)
    {
        SDL_SysWMinfo info;
        // SDL_GetWindowWMInfo fails unless the caller has filled in the version.
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
            info.info.x11.window != x.xkey.window)
            return 0;
    }
    // Index 0 is the key's plain symbol, index 1 the one with Shift.
    const KeySym symbol = XLookupKeysym(&x.xkey, (x.xkey.state & ShiftMask) ? 1 : 0);
    static constexpr struct
    {
        KeySym symbol;
        uint32_t label;
    } KEYS[] = {
        {XF86XK_AudioPlay, LABEL_MEDIA_PLAY},
        {XF86XK_AudioPause, LABEL_MEDIA_PAUSE},
        {XF86XK_AudioStop, LABEL_MEDIA_STOP},
        {XF86XK_AudioNext, LABEL_MEDIA_NEXT},
        {XF86XK_AudioPrev, LABEL_MEDIA_PREVIOUS},
        {XF86XK_AudioMute, LABEL_MEDIA_MUTE},
        {XF86XK_AudioRaiseVolume, LABEL_MEDIA_VOLUME_UP},
        {XF86XK_AudioLowerVolume, LABEL_MEDIA_VOLUME_DOWN},
    };
    for (const auto& key : KEYS)
        if (key.symbol == symbol)
            return key.label;
    return 0;
}
} // namespace platform
