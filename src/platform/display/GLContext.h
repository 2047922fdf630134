// OpenGL contexts over SDL: made for a window that carries an OpenGL surface (DisplayWindow::Open with a
// pixel format), made current, presented at the pace asked for (SwapPacing.h) and deleted; entry points
// found by name; the extension strings of OpenGL and of the window system (GLX on X11). Needs a window
// made by DisplayWindow.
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
// Presents the back buffer, then waits as the window's pace asks (SetSwapPace).
void SwapWindowBuffers(DisplayWindow& window);

// The pace of a window's swaps (the PACE_ values of SwapPacing.h, or at most N > 0 frames a second, and
// no more than the display shows where the swaps wait for its vertical blank). Asks the current
// context for the swap interval that goes with it.
void SetSwapPace(DisplayWindow& window, int framesPerSecond);
// What the driver granted for the window's current context: 1 or -1 (late frames are shown at once)
// when its swaps wait for the vertical blank, 0 when they do not.
int GrantedSwapInterval();
// The refresh rate of the display that shows most of the window; 0 when the display does not say.
int RefreshRateOf(DisplayWindow& window);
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
