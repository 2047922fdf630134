/*
 * Creates, binds, presents and deletes OpenGL contexts through SDL, and looks up entry points and
 * extension lists. A context is created from a window opened with a pixel format and then made
 * current; ReadGLSurfaceBits and GLExtensionString describe the current context, so they come
 * after MakeGLContextCurrent.
 */
#include "platform/display/GLContext.h"
#include "platform/display/DisplayWindow.h"
#include <GL/gl.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_video.h>
#include <string>

namespace platform
{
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
    return SDL_GL_MakeCurrent(window->Sdl(), context) == 0;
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
    // Alpha is not counted, so an 8-8-8 surface reports 24 colour bits even when 32 were
    // requested.
    return GLSurfaceBits{red + green + blue, depth, stencil, doubleBuffer != 0};
}

// A wgl prefix is swapped for glX before the lookup: wglSwapIntervalEXT is looked up as
// glXSwapIntervalEXT.
void* GetGLProcAddress(const char* name)
{
    if (!name)
    {
        return nullptr;
    }
    // The window-system entry points keep their capability names; GLX offers them as glX...
    const std::string wanted = std::string(name).starts_with("wgl") ? "glX" + std::string(name + 3) : name;
    return SDL_GL_GetProcAddress(wanted.c_str());
}

const char* GLExtensionString()
{
    if (!SDL_GL_GetCurrentContext())
    {
        return "";
    }
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null for this query in a core profile context, which becomes an empty
    // list.
    return text ? text : "";
}

const char* WindowSystemExtensionString(DisplayWindow& window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it has to be filled in first.
    SDL_VERSION(&info.version);
    // The x11 member read below is valid only when the subsystem is X11.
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
    return query(display, DefaultScreen(display));
}
} // namespace platform
