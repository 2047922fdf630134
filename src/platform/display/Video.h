// Start-up of SDL's video subsystem, shared by every display module. It is started on first use and
// stays up for the life of the process (SDL counts the start-ups itself). Where a Wayland compositor
// runs (WAYLAND_DISPLAY), SDL's Wayland driver is asked for first and X11 is the fallback, unless
// SDL_VIDEODRIVER names one.
#pragma once

namespace platform
{
// True when the video subsystem runs on a window system; the first failure is written to standard
// error. A screenless driver SDL falls back to by itself counts as a failure (no display); one named
// in SDL_VIDEODRIVER is taken as asked.
bool StartVideo();
// The name of the video driver SDL runs on ("wayland", "x11" ...); empty before StartVideo.
const char* VideoDriverName();

// The screen (0 for the first) that windows open on and whose display modes are used; a screen that is
// not there is taken to be the first. Choose it before the first window opens.
void ChooseScreen(int index);
int ChosenScreen();
} // namespace platform
