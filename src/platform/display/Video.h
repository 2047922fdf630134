// Start-up of SDL's video subsystem, shared by every display module. It is started on first use and
// stays up for the life of the process (SDL counts the start-ups itself).
#pragma once

namespace platform
{
// True when the video subsystem runs; the first failure is written to standard error.
bool StartVideo();
} // namespace platform
