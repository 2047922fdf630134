// Start-up of SDL's video subsystem, shared by every display module. It is started on first use and
// stays up for the life of the process (SDL counts the start-ups itself).
#pragma once

namespace platform
{
// True when the video subsystem runs on a window system; the first failure is written to standard
// error. A screenless driver SDL falls back to by itself counts as a failure (no display); one named
// in SDL_VIDEODRIVER is taken as asked.
bool StartVideo();
} // namespace platform
