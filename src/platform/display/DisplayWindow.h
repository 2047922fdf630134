// One top-level SDL window: title, client size, position, visibility, focus, minimising, and the
// frame styles the engine asks for (framed, frameless, resizable, full screen in the temporary mode or in
// the desktop's own mode, topmost).
// A window made with a pixel format carries an OpenGL surface of that format: on this platform the
// format is fixed when the window is made, so it is asked for then (see GLContext.h). On a scaled
// (HiDPI) output that surface has the output's pixels, more than the window's coordinates (Scale).
#pragma once
#include "platform/display/SurfaceScale.h"
#include "platform/display/SwapPacing.h"
#include <cstddef>
#include <cstdint>

struct SDL_Window;

namespace platform
{
enum WindowStyle : unsigned
{
    WINDOW_POPUP = 1u << 0,      // no frame, no caption
    WINDOW_OVERLAPPED = 1u << 1, // frame and caption
    WINDOW_FULLSCREEN = 1u << 2, // covers the screen while a temporary full-screen mode is in force
    WINDOW_TOPMOST = 1u << 3,
    WINDOW_DESKTOP_FULLSCREEN = 1u << 4, // covers the screen in the desktop's own mode: no mode change
    WINDOW_RESIZABLE = 1u << 5,          // the user may drag its size
};

struct PixelFormat
{
    int colorBits = 32;
    int depthBits = 24;
    int stencilBits = 0;
    bool doubleBuffer = true;
};

class DisplayWindow
{
public:
    // None when the window cannot be made (no display, no visual of that pixel format).
    static DisplayWindow* Open(const char* title, int clientWidth, int clientHeight, unsigned style,
                               const PixelFormat* format);
    ~DisplayWindow();
    DisplayWindow(const DisplayWindow&) = delete;
    DisplayWindow& operator=(const DisplayWindow&) = delete;

    // The SDL window id that this window's events carry.
    uint32_t Id() const;
    SDL_Window* Sdl() const { return m_window; }
    bool HasOpenGL() const { return m_openGL; }

    void SetTitle(const char* title);
    // The window's icon from an image file's bytes (SVG, PNG ...); false when they do not decode.
    bool SetIcon(const void* imageBytes, size_t size);
    unsigned Style() const { return m_style; }
    void SetStyle(unsigned style);
    void SetClientSize(int width, int height);
    void ClientSize(int& width, int& height) const;
    // The client area in window coordinates beside its drawing surface's size in pixels.
    SurfaceScale Scale() const;
    // The size with the frame, as far as the window system tells it (no window manager: no frame).
    void OuterSize(int& width, int& height) const;
    void SetPosition(int x, int y);
    // Moves the pointer to a place in the client area, in the surface's pixels, as the user would.
    void WarpPointer(int x, int y);
    void Position(int& x, int& y) const;

    void Show();
    void Hide();
    void Focus();
    void Minimise();
    bool IsVisible() const;
    // Minimised, or asked to be and not shown again since (without a window manager nothing else
    // reports it).
    bool IsMinimised() const;

    // Follows a change of the temporary full-screen mode (or of the style): enters it or leaves it.
    static void ApplyFullscreenModeToAll();
    // While a message box is up, no window of the program is kept above the others, so that the box,
    // which has no owner window, is not hidden behind one; each takes its own back afterwards.
    static void KeepNoneAbove(bool none);
    // The window a message box belongs to, so that the window manager keeps the box above it: the
    // program's first shown window, or none.
    static SDL_Window* BoxOwner();

    // The pace of its buffer swaps, as SetSwapPace (GLContext.h) asked for it, and its pacer.
    int SwapPace() const { return m_swapPace; }
    void SetSwapPaceAsked(int pace) { m_swapPace = pace; }
    SwapPacer& Pacer() { return m_pacer; }

private:
    DisplayWindow(SDL_Window* window, unsigned style, bool openGL);
    void ApplyFullscreenMode();

    SDL_Window* m_window;
    unsigned m_style;
    bool m_openGL;
    bool m_minimiseAsked = false;
    int m_swapPace = PACE_DRIVER;
    SwapPacer m_pacer;
};

// Keeps no window above the others for as long as it lives (see KeepNoneAbove).
class NoneAbove
{
public:
    NoneAbove() { DisplayWindow::KeepNoneAbove(true); }
    ~NoneAbove() { DisplayWindow::KeepNoneAbove(false); }
    NoneAbove(const NoneAbove&) = delete;
    NoneAbove& operator=(const NoneAbove&) = delete;
};
} // namespace platform
