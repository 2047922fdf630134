// Boxes go through SDL, owned by the program's shown window when there is one (the window manager keeps
// a box above its owner, and the owner gives up being kept above the others while the box is up); SDL
// needs no initialisation for them. Standard error always receives the text first, so a refused box (no
// display) still leaves the message readable.
#include "platform/message_box/MessageBox.h"
#include "platform/display/DisplayWindow.h"
#include "platform/message_box/BoxFocus.h"
#include "platform/message_box/BoxSignals.h"
#include "platform/message_box/BoxText.h"

#include <cstdio>
#include <cstdlib>
#include <SDL2/SDL_messagebox.h>
#include <string>
#include <unistd.h>

namespace platform
{
namespace
{
IMessageBoxResponder* g_responder = nullptr;

bool DisplayAvailable()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

Uint32 BoxFlags(BoxIcon icon)
{
    switch (icon)
    {
    case BoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case BoxIcon::Question:
        break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

void EchoToStandardError(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
}

enum ButtonId
{
    BUTTON_NO = 0,
    BUTTON_YES = 1
};
} // namespace

void ShowMessageBox(const char* caption, const char* text, BoxIcon icon)
{
    EchoToStandardError(caption, text);
    if (g_responder)
    {
        g_responder->Shown(caption, text, icon);
        return;
    }
    if (!DisplayAvailable())
        return;
    BoxSignals signals;
    NoneAbove boxOnTop;
    BoxFocus focus(caption);
    const std::string shown = WrapForBox(text ? text : "");
    SDL_ShowSimpleMessageBox(BoxFlags(icon), caption, shown.c_str(), DisplayWindow::BoxOwner());
}

bool AskYesNo(const char* caption, const char* text)
{
    EchoToStandardError(caption, text);
    if (g_responder)
        return g_responder->Answer(caption, text);
    if (!DisplayAvailable())
        return false;

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, BUTTON_NO, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, BUTTON_YES, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = DisplayWindow::BoxOwner();
    box.title = caption;
    const std::string shown = WrapForBox(text ? text : "");
    box.message = shown.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = BUTTON_NO;
    BoxSignals signals;
    NoneAbove boxOnTop;
    BoxFocus focus(caption);
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return false;
    return pressed == BUTTON_YES;
}

// Linux desktops have no system beep to ask for; a terminal's bell is the nearest thing.
void Beep()
{
    if (isatty(STDERR_FILENO))
    {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

void SetMessageBoxResponder(IMessageBoxResponder* responder)
{
    g_responder = responder;
}
} // namespace platform
