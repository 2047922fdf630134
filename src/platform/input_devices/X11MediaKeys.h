// The media keys as the X server names them. SDL 2 has no key for XF86AudioPause, and takes a media key
// pressed with Shift for the key's first symbol: on X11 the media keys are therefore read from the X
// server's own key events (SDL's window-manager events), at the level Shift chooses, and SDL's own
// media keys are left unlabelled. Elsewhere (Wayland) SDL's keys serve alone.
#pragma once
#include <cstdint>
#include <SDL2/SDL_events.h>

struct SDL_Window;

namespace platform
{
// True when SDL's video driver is X11: then call EnableX11MediaKeys once and label media keys with
// X11MediaKeyLabel.
bool MediaKeysFromX11();
// Has SDL hand over the X server's own events.
void EnableX11MediaKeys();
// The media key label (KeyCodes.h) of an X key press that the event carries for the window (for every
// window when none is given); 0 for anything else.
uint32_t X11MediaKeyLabel(const SDL_Event& event, SDL_Window* window);
} // namespace platform
