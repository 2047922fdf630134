/*
 * Turns the loss of the X connection into a reported exit: a stored callback gets the message
 * first, and stderr with exit code 255 serves when none is set or it returns.
 */
#include "platform/display/DisplayLoss.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <SDL2/SDL.h>
#include <string>
#include <unistd.h>
#include <X11/Xlib.h>

namespace platform
{
namespace
{
constexpr int FATAL_EXIT = 255;
void (*g_ended)(const char*) = nullptr;

int ConnectionLost(Display* display)
{
    static std::atomic<bool> reporting{false};
    if (reporting.exchange(true)) // lost again while the loss was reported
        _exit(FATAL_EXIT);
    const char* name = display != nullptr ? DisplayString(display) : "";
    const std::string why = std::string("The connection to the display ") + name +
                            " was lost: the X server ended, or was stopped";
    if (g_ended != nullptr)
        g_ended(why.c_str());
    std::fprintf(stderr, "%s\n", why.c_str());
    // _exit runs no exit handlers or static destructors, which might still use the dead
    // connection.
    _exit(FATAL_EXIT);
}
} // namespace

void OnDisplayLost(void (*ended)(const char* why))
{
    g_ended = ended;
}

void WatchDisplayConnection()
{
    // Under another video driver Xlib's process-wide handler is left alone.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(ConnectionLost);
}
} // namespace platform
