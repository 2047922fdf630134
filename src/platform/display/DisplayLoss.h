// The connection to the window system lost while the program runs (the X server ended or was killed).
// Xlib would print its own text and end the process with exit code 1; the engine's handler is called
// instead, so that the loss is reported, and logged, as the program's other fatal errors are.
#pragma once

namespace platform
{
// `ended` must not return; if it does, the process ends with exit code 255. Taken by the next display
// started (and by one that runs already).
void OnDisplayLost(void (*ended)(const char* why));
// Called by the display's start-up once SDL runs on the window system.
void WatchDisplayConnection();
} // namespace platform
