/*
 * Wraps SDL windows and keeps the live ones in g_windows, in the order they were made, so that
 * program-wide changes can reach them. Open makes a window hidden, then sends its style through
 * SetStyle, which ends in ApplyFullscreenMode; a later change of the temporary mode reaches the
 * same function through ApplyFullscreenModeToAll. Whether a topmost window is really kept above
 * others also depends on a shared count of message boxes.
 */
#include "platform/display/DisplayWindow.h"

#include "platform/display/DisplayModes.h"
#include "platform/display/Video.h"
#include <algorithm>
#include <cstdio>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_video.h>
#include <vector>

namespace platform
{
namespace
{
std::vector<DisplayWindow*> g_windows;
int g_keepNoneAbove = 0; // boxes up (a box may ask a question while another is up)

void AskForPixelFormat(const PixelFormat& format)
{
    // 32 or 24 bits give 8 per channel, 16 give 5-6-5, 15 give 5-5-5 and 8 give 3-3-2. SDL applies
    // these attributes to windows made afterwards, so they must be set before SDL_CreateWindow.
    const int channel = format.colorBits >= 24 ? 8 : format.colorBits >= 15 ? 5 : 3;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.colorBits == 16 ? 6 : channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel == 3 ? 2 : channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
}

Uint32 SdlFormatOf(int colorBits)
{
    // A mode of 32 bits takes the default, RGB888, which has 4 bytes per pixel and so agrees with
    // the bytes-times-8 count in DisplayMode; 24 means packed 3-byte pixels.
    switch (colorBits)
    {
    case 24:
        return SDL_PIXELFORMAT_RGB24;
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    case 15:
        return SDL_PIXELFORMAT_RGB555;
    case 8:
        return SDL_PIXELFORMAT_INDEX8;
    default:
        return SDL_PIXELFORMAT_RGB888;
    }
}
} // namespace

DisplayWindow* DisplayWindow::Open(const char* title, int clientWidth, int clientHeight, unsigned style,
                                   const PixelFormat* format)
{
    if (!StartVideo())
    {
        return nullptr;
    }
    // Stays hidden until Show, so that the style set below is in place before the window is seen.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (format)
    {
        AskForPixelFormat(*format);
        // Drawn at the output's own pixels when it is scaled, not at its coordinates blown up.
        flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    }
    const int screen = ChosenScreen();
    SDL_Window* window =
        SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED_DISPLAY(screen),
                         SDL_WINDOWPOS_UNDEFINED_DISPLAY(screen), clientWidth, clientHeight, flags);
    if (!window)
    {
        std::fprintf(stderr, "platform: no window: %s\n", SDL_GetError());
        return nullptr;
    }
    // The constructor only records the style; SetStyle is what passes it to SDL. The caller owns
    // the result, and deleting it destroys the SDL window.
    auto* made = new DisplayWindow(window, 0, format != nullptr);
    made->SetStyle(style);
    return made;
}

DisplayWindow::DisplayWindow(SDL_Window* window, unsigned style, bool openGL)
    : m_window(window), m_style(style), m_openGL(openGL)
{
    g_windows.push_back(this);
}

DisplayWindow::~DisplayWindow()
{
    // Taken off the list first, so that no program-wide call can reach a destroyed window.
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
    SDL_DestroyWindow(m_window);
}

uint32_t DisplayWindow::Id() const
{
    return SDL_GetWindowID(m_window);
}

void DisplayWindow::SetTitle(const char* title)
{
    SDL_SetWindowTitle(m_window, title ? title : "");
}

bool DisplayWindow::SetIcon(const void* imageBytes, size_t size)
{
    // The final 1 makes SDL_image close the stream, on failure as well.
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(imageBytes, static_cast<int>(size)), 1);
    if (icon == nullptr)
        return false;
    SDL_SetWindowIcon(m_window, icon);
    // SDL keeps its own copy of the icon, so the surface can go.
    SDL_FreeSurface(icon);
    return true;
}

void DisplayWindow::SetStyle(unsigned style)
{
    // Stored first, because ApplyFullscreenMode reads it at the end.
    m_style = style;
    SDL_SetWindowBordered(m_window, (style & WINDOW_POPUP) ? SDL_FALSE : SDL_TRUE);
    // While a box is up the wish stays in m_style alone; KeepNoneAbove grants it when the last box
    // closes.
    SDL_SetWindowAlwaysOnTop(m_window,
                             (style & WINDOW_TOPMOST) && g_keepNoneAbove == 0 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(m_window, (style & WINDOW_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
    ApplyFullscreenMode();
}

void DisplayWindow::SetClientSize(int width, int height)
{
    SDL_SetWindowSize(m_window, width, height);
}

void DisplayWindow::ClientSize(int& width, int& height) const
{
    SDL_GetWindowSize(m_window, &width, &height);
}

SurfaceScale DisplayWindow::Scale() const
{
    SurfaceScale scale;
    ClientSize(scale.windowWidth, scale.windowHeight);
    // An 800 by 600 window on an output scaled by 2 can have a drawable of 1600 by 1200. Without
    // OpenGL both sizes are the same, so the scale is one to one.
    if (m_openGL)
        SDL_GL_GetDrawableSize(m_window, &scale.pixelWidth, &scale.pixelHeight);
    else
        ClientSize(scale.pixelWidth, scale.pixelHeight);
    return scale;
}

void DisplayWindow::OuterSize(int& width, int& height) const
{
    int top = 0, left = 0, bottom = 0, right = 0;
    // Borders of 30 on top and 1 on the other sides turn 800 by 600 into 802 by 631; when SDL
    // cannot tell them, the client size is returned.
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
    {
        top = left = bottom = right = 0;
    }
    ClientSize(width, height);
    width += left + right;
    height += top + bottom;
}

void DisplayWindow::SetPosition(int x, int y)
{
    SDL_SetWindowPosition(m_window, x, y);
}

void DisplayWindow::WarpPointer(int x, int y)
{
    // SDL warps in window coordinates, so surface pixels are converted back first.
    const SurfaceScale scale = Scale();
    SDL_WarpMouseInWindow(m_window, scale.WindowX(x), scale.WindowY(y));
}

void DisplayWindow::Position(int& x, int& y) const
{
    SDL_GetWindowPosition(m_window, &x, &y);
}

void DisplayWindow::Show()
{
    // Cleared even when SDL reports no minimised state, or IsMinimised would go on answering true.
    m_minimiseAsked = false;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
    {
        SDL_RestoreWindow(m_window);
    }
    SDL_ShowWindow(m_window);
}

void DisplayWindow::Hide()
{
    SDL_HideWindow(m_window);
}

void DisplayWindow::Focus()
{
    SDL_RaiseWindow(m_window);
    // Without a window manager nobody answers the raise request with the focus: take it directly.
    SDL_SetWindowInputFocus(m_window);
}

void DisplayWindow::Minimise()
{
    m_minimiseAsked = true;
    SDL_MinimizeWindow(m_window);
}

bool DisplayWindow::IsVisible() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

bool DisplayWindow::IsMinimised() const
{
    return m_minimiseAsked || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void DisplayWindow::ApplyFullscreenMode()
{
    // Desktop full screen wins when both style bits are set. The temporary mode needs its style
    // bit and a mode in force; failing both, a window still in full screen leaves it.
    const DisplayMode* mode = CurrentFullscreenMode();
    if (m_style & WINDOW_DESKTOP_FULLSCREEN)
    {
        // SDL's desktop flag includes the plain full-screen bit, so the whole mask is compared: a
        // window in the temporary mode has only that one bit and must still be switched.
        if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP)
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    else if ((m_style & WINDOW_FULLSCREEN) && mode)
    {
        SDL_DisplayMode sdl{SdlFormatOf(mode->colorBits), mode->width, mode->height, mode->refreshRate,
                            nullptr};
        // Set before entering full screen, since this is the mode SDL then switches to.
        SDL_SetWindowDisplayMode(m_window, &sdl);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
    }
    else if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN)
    {
        SDL_SetWindowFullscreen(m_window, 0);
    }
}

void DisplayWindow::KeepNoneAbove(bool none)
{
    // Only the steps from 0 to 1 and from 1 to 0 touch the windows. With two nested boxes the
    // count goes 1, 2, 1, 0: the first step lowers the topmost windows, the last raises them
    // again, and those between return early. Calls must come in pairs, as NoneAbove makes them.
    g_keepNoneAbove += none ? 1 : -1;
    if (g_keepNoneAbove > 1 || (!none && g_keepNoneAbove > 0))
        return;
    for (DisplayWindow* window : g_windows)
    {
        if (window->m_style & WINDOW_TOPMOST)
            SDL_SetWindowAlwaysOnTop(window->m_window, none ? SDL_FALSE : SDL_TRUE);
    }
}

SDL_Window* DisplayWindow::BoxOwner()
{
    for (DisplayWindow* window : g_windows)
    {
        if (window->IsVisible())
            return window->m_window;
    }
    return nullptr;
}

void DisplayWindow::ApplyFullscreenModeToAll()
{
    for (DisplayWindow* window : g_windows)
    {
        window->ApplyFullscreenMode();
    }
}
} // namespace platform
