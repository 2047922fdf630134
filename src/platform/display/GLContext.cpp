/*
 * Binds OpenGL contexts to windows through SDL and paces their swaps in two layers: the driver's
 * swap interval and a timed wait by the window's SwapPacer. The pace is kept in the DisplayWindow,
 * so it can be set before a context is current; MakeGLContextCurrent then asks for the matching
 * interval. After a paced swap, SwapWindowBuffers updates the pacer's rate, waits for a deadline
 * if there is one, and marks the start of the next frame.
 */
#include "platform/display/GLContext.h"
#include "platform/display/DisplayWindow.h"
#include <GL/gl.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_video.h>
#include <string>

namespace platform
{
namespace
{
// Adaptive vsync first (a late frame is shown at once instead of waiting a whole refresh), then plain
// vsync; none at all for the unpaced swaps.
void AskForSwapInterval(int pace)
{
    if (pace == PACE_DRIVER)
        return;
    if (pace == PACE_UNPACED)
    {
        SDL_GL_SetSwapInterval(0);
        return;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
}

double PaceRate(DisplayWindow& window)
{
    const int pace = window.SwapPace();
    // A pace of 60 gives 60.0, and one of 0 or below gives 0.0.
    if (pace != PACE_DISPLAY)
        return pace > 0 ? pace : 0.0;
    const int refresh = RefreshRateOf(window);
    return refresh > 0 ? refresh : REFRESH_RATE_UNKNOWN;
}
} // namespace

GLContext CreateGLContext(DisplayWindow& window)
{
    if (!window.HasOpenGL())
    {
        return nullptr;
    }
    return SDL_GL_CreateContext(window.Sdl());
}

bool MakeGLContextCurrent(DisplayWindow* window, GLContext context)
{
    if (!window || !context)
    {
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    }
    if (SDL_GL_MakeCurrent(window->Sdl(), context) != 0)
        return false;
    // SDL sets the interval on the current context, so this must follow the successful switch.
    AskForSwapInterval(window->SwapPace());
    return true;
}

void DeleteGLContext(GLContext context)
{
    if (context)
    {
        SDL_GL_DeleteContext(context);
    }
}

void SwapWindowBuffers(DisplayWindow& window)
{
    SDL_GL_SwapWindow(window.Sdl());
    if (window.SwapPace() == PACE_DRIVER)
        return;
    SwapPacer& pacer = window.Pacer();
    // The display may change under the window (another screen, another mode).
    const double rate = PaceRate(window);
    // SetSwapPace leaves the pacer at 0.0; with a new pace of 60 the next swap finds the
    // difference and sets 60.0 here.
    if (rate != pacer.Rate())
        pacer.SetRate(rate);
    int64_t now = MonotonicNanoseconds();
    // A deadline of 0 means there is nothing to wait for.
    if (const int64_t deadline = pacer.DeadlineAfterSwap(now))
    {
        WaitUntilDeadline(deadline);
        // Read again after the wait, so that the next frame is counted from its end.
        now = MonotonicNanoseconds();
    }
    pacer.FrameBegan(now);
}

void SetSwapPace(DisplayWindow& window, int framesPerSecond)
{
    window.SetSwapPaceAsked(framesPerSecond < PACE_DRIVER ? PACE_DRIVER : framesPerSecond);
    window.Pacer().SetRate(0.0);
    // Asked only when this window is current, or the interval would land on another window's
    // context; otherwise MakeGLContextCurrent asks later.
    if (SDL_GL_GetCurrentWindow() == window.Sdl() && SDL_GL_GetCurrentContext())
        AskForSwapInterval(window.SwapPace());
}

int GrantedSwapInterval()
{
    return SDL_GL_GetCurrentContext() ? SDL_GL_GetSwapInterval() : 0;
}

int RefreshRateOf(DisplayWindow& window)
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.Sdl());
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

GLSurfaceBits ReadGLSurfaceBits()
{
    int red = 0, green = 0, blue = 0, depth = 0, stencil = 0, doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    // Alpha is not counted: an 8-8-8 surface reads 24, a 5-6-5 one 16.
    return GLSurfaceBits{red + green + blue, depth, stencil, doubleBuffer != 0};
}

void* GetGLProcAddress(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // The window-system entry points keep their capability names; GLX offers them as glX...
    const std::string wanted = std::string(name).starts_with("wgl") ? "glX" + std::string(name + 3) : name;
    // A name such as wglSwapIntervalEXT is looked up as glXSwapIntervalEXT; names without that
    // prefix go unchanged.
    return SDL_GL_GetProcAddress(wanted.c_str());
}

const char* GLExtensionString()
{
    if (!SDL_GL_GetCurrentContext())
    {
        return "";
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null for this list in a core profile context.
    return text ? text : "";
}

const char* WindowSystemExtensionString(DisplayWindow& window)
{
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call, to know the layout of the structure.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Sdl(), &info) || info.subsystem != SDL_SYSWM_X11)
    {
        return nullptr;
    }
    using QueryExtensions = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query)
    {
        return nullptr;
    }
    Display* display = info.info.x11.display;
    // The string belongs to GLX and must not be freed.
    return query(display, DefaultScreen(display));
}
} // namespace platform
