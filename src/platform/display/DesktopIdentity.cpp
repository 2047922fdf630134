#include "platform/display/DesktopIdentity.h"

#include <cstdlib>
#include <SDL2/SDL.h>

namespace platform
{
void SetDesktopIdentity(const char* name, const char* iconName, const char* activity)
{
    SDL_SetHint(SDL_HINT_APP_NAME, name);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, name);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, name);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music");
    SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, activity);
    // SDL holds the inhibit from the moment video starts unless the screen saver is allowed.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL's PulseAudio output names no icon and no role (its hint serves PipeWire alone); libpulse takes
    // properties from the environment. A value the user set is kept.
    setenv("PULSE_PROP_application.icon_name", iconName, 0);
    setenv("PULSE_PROP_media.role", "music", 0);
}

void HoldIdleInhibit(bool hold)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || hold == !SDL_IsScreenSaverEnabled())
        return;
    if (hold)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
} // namespace platform
