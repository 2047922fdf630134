// OpenGL contexts over SDL: made for a window that carries an OpenGL surface (DisplayWindow::Open with a
// pixel format), made current, presented and deleted; entry points found by name; the extension strings
// of OpenGL and of the window system (GLX on X11). Needs a window made by DisplayWindow.
#pragma once

namespace platform
{
class DisplayWindow;
using GLContext = void*;

// None when the window has no OpenGL surface or the driver gives no context.
GLContext CreateGLContext(DisplayWindow& window);
// With no window or no context, leaves no context current. False when the driver refuses.
bool MakeGLContextCurrent(DisplayWindow* window, GLContext context);
void DeleteGLContext(GLContext context);
void SwapWindowBuffers(DisplayWindow& window);
// What the window's surface was given: the bits of colour, depth and stencil and double buffering.
struct GLSurfaceBits
{
    int colorBits, depthBits, stencilBits;
    bool doubleBuffer;
};
GLSurfaceBits ReadGLSurfaceBits();

// Null when there is no such entry point.
void* GetGLProcAddress(const char* name);
// The OpenGL list of the current context (empty without one).
const char* GLExtensionString();
// The window system's list for the window's screen; null when the window system has none to give.
const char* WindowSystemExtensionString(DisplayWindow& window);
} // namespace platform
