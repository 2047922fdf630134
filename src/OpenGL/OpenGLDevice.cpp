/*
 * Runs the window and the OpenGL context that the picture is drawn in, through three ways of
 * showing it: a switched display mode, a desktop window, and a window covering the screen in the
 * desktop's mode. Each creation path either opens a window or releases the old context and
 * restyles the window it has, then sets up a new context and finishes by recording sizes, setting
 * state and sending the mode event. Later size changes take the same last steps in the same order:
 * the area is fitted first, because the viewport and the event both read it. Until `ready` is set,
 * focus, resize and toggle calls do nothing.
 */
#include "OpenGL/OpenGLDevice.h"
#include "core/Advice.h"
#include "core/Log.h"
#include "OpenGL/Extensions.h"
#include "OpenGL/OpenGLWindow.h"
#include "OpenGL/SharedState.h"
#include "platform/display/Cursor.h"
#include "platform/display/DisplayModes.h"
#include "platform/message_box/MessageBox.h"
#include <algorithm>
#include <GL/gl.h>

namespace
{
using namespace platform;

constexpr unsigned FULLSCREEN_STYLE = WINDOW_POPUP | WINDOW_FULLSCREEN | WINDOW_TOPMOST;
// A window sits beside the desktop's other windows: it is kept above none of them.
constexpr unsigned WINDOWED_STYLE = WINDOW_OVERLAPPED;
// Goes without a mode switch: the window takes the size of the screen and the desktop keeps its
// mode.
constexpr unsigned DESKTOP_FULLSCREEN_STYLE = WINDOW_POPUP | WINDOW_DESKTOP_FULLSCREEN;
constexpr size_t MODE_TABLE_STEP = 256;
constexpr const char* MODE_REFUSED_TEXT =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";

// Owned here; null until the first GetDevice and again after DestroyDevice.
COpenGLDevice* g_device = nullptr;
} // namespace

COpenGLDevice::COpenGLDevice()
{
    Subscribe(EVENT_ACTIVE_CHANGE, PRIORITY_FIRST);
}

COpenGLDevice::~COpenGLDevice()
{
    // The context goes before the window it is current on. ReleaseContext also gives the desktop
    // its mode back if a switched mode is still in force.
    if (window)
    {
        ReleaseContext();
    }
    modes.clear();
    modesEnumerated = false;
    glExtensions.clear();
    wglExtensions.clear();
    if (window)
    {
        if (window->GetHandle())
        {
            window->GetHandle()->Hide();
        }
        delete window;
        window = nullptr;
    }
    ReleaseAllTextures();
}

void COpenGLDevice::OnEvent(int id, int a, int b, int c)
{
    if (id == EVENT_ACTIVE_CHANGE)
    {
        // For this event `a` is the activation flag; `b` and `c` are not read.
        OnActiveChange(a != 0);
    }
}

// Builds the table anew, with one entry for each width, height and colour depth, holding the
// highest refresh rate seen. For example, 1024x768x32 reported at 60, 85 and 75 Hz becomes a
// single entry with 85.
void COpenGLDevice::EnumerateModes()
{
    modes.clear();
    modes.reserve(MODE_TABLE_STEP);
    DisplayMode mode;
    for (int index = 0; GetDisplayMode(index, mode); ++index)
    {
        const DisplayModeEntry seen{uint32_t(mode.width), uint32_t(mode.height), uint32_t(mode.colorBits),
                                    uint32_t(mode.refreshRate)};
        auto known = std::find_if(modes.begin(), modes.end(),
                                  [&](const DisplayModeEntry& entry) {
                                      return entry.width == seen.width && entry.height == seen.height &&
                                             entry.colorBits == seen.colorBits;
                                  });
        if (known != modes.end())
        {
            known->refreshRate = std::max(known->refreshRate, seen.refreshRate);
            continue;
        }
        // Grown by a fixed step before push_back needs room, so the vector's own growth rule never
        // comes into play.
        if (modes.size() == modes.capacity())
        {
            modes.reserve(modes.capacity() + MODE_TABLE_STEP);
        }
        modes.push_back(seen);
    }
    modesEnumerated = true;
}

// Gives 0 when no entry matches or when the matching rate lies above HIGHEST_REFRESH_RATE.
// CreateFullscreen passes that 0 on as a mode request without a particular rate.
uint32_t COpenGLDevice::RefreshRateFor(int modeWidth, int modeHeight, uint32_t modeColorBits) const
{
    uint32_t rate = 0;
    for (const DisplayModeEntry& entry : modes)
    {
        if (int(entry.width) == modeWidth && int(entry.height) == modeHeight &&
            entry.colorBits == modeColorBits && entry.refreshRate <= HIGHEST_REFRESH_RATE)
        {
            rate = entry.refreshRate;
        }
    }
    return rate;
}

// Asks again for the mode of the last successful CreateFullscreen. It depends on the sizes stored
// there and on the `colorBits` stored by Finish, so it has no meaning before both have run.
bool COpenGLDevice::SetMode(uint32_t rate)
{
    return SetTemporaryFullscreenMode(
        DisplayMode{fullscreenWidth, fullscreenHeight, int(colorBits), int(rate)});
}

// Tries the mode with the table's refresh rate, then with rate 0, and then asks the user whether
// to use a window instead. A yes hands over to CreateWindowed, whose result is returned; a no
// returns false.
bool COpenGLDevice::CreateFullscreen(void* appInstance, int modeWidth, int modeHeight, uint32_t modeColorBits,
                                     uint32_t modeDepthBits, PixelFormatHook hook)
{
    instance = appInstance;
    if (!modesEnumerated)
    {
        EnumerateModes();
    }
    if (window)
    {
        ReleaseContext();
        Restyle(FULLSCREEN_STYLE, modeWidth, modeHeight);
        window->GetHandle()->SetPosition(0, 0);
    }
    // Must follow ReleaseContext, which sets `refreshRate` to 0.
    refreshRate = RefreshRateFor(modeWidth, modeHeight, modeColorBits);
    const DisplayMode wanted{modeWidth, modeHeight, int(modeColorBits), int(refreshRate)};
    if (!SetTemporaryFullscreenMode(wanted))
    {
        // Kept at 0 if the second try succeeds, so that OnActiveChange later asks for the mode
        // that was granted and not the one refused.
        refreshRate = 0;
        if (!SetTemporaryFullscreenMode(DisplayMode{modeWidth, modeHeight, int(modeColorBits), 0}))
        {
            if (AskYesNo(NAME, MODE_REFUSED_TEXT))
            {
                return CreateWindowed(appInstance, modeWidth, modeHeight, modeDepthBits, 0, hook);
            }
            return false;
        }
    }
    const PixelFormat format = PixelFormatRequest(modeColorBits, modeDepthBits, hook);
    // OpenWindow runs only when there is no window yet, so the format reaches new windows only.
    // `fullscreen` is set after this point, and ReleaseContext restores the desktop mode only when
    // it is set; a failure here therefore has to restore the mode itself.
    if ((!window && !OpenWindow(FULLSCREEN_STYLE, modeWidth, modeHeight, format)) || !SetUpContextAndShow())
    {
        // Not left in a mode that nothing shows.
        RestoreDesktopMode();
        return false;
    }
    // The cursor change is counted: this one is balanced by a single ChangeCursorCount(true) in
    // ReleaseContext or ToggleDesktopFullscreen, both guarded by `fullscreen`.
    ChangeCursorCount(false);
    window->GetHandle()->SetPosition(0, 0);
    fullscreen = true;
    fullscreenWidth = modeWidth;
    fullscreenHeight = modeHeight;
    Finish(modeWidth, modeHeight, modeColorBits, modeDepthBits);
    return true;
}

// The colour depth is the desktop's, as no mode is switched. `extraStyle` is added to the windowed
// style, for instance to make the window resizable.
bool COpenGLDevice::CreateWindowed(void* appInstance, int clientWidth, int clientHeight,
                                   uint32_t modeDepthBits, unsigned extraStyle, PixelFormatHook hook)
{
    instance = appInstance;
    if (!modesEnumerated)
    {
        EnumerateModes();
    }
    if (window)
    {
        ReleaseContext();
        Restyle(extraStyle | WINDOWED_STYLE, clientWidth, clientHeight);
        window->CenterOnScreen();
    }
    fullscreen = false;
    const uint32_t desktopBits = uint32_t(DesktopColorBits());
    const PixelFormat format = PixelFormatRequest(desktopBits, modeDepthBits, hook);
    if (!window)
    {
        if (!OpenWindow(extraStyle | WINDOWED_STYLE, clientWidth, clientHeight, format))
        {
            return false;
        }
        window->CenterOnScreen();
    }
    if (!SetUpContextAndShow())
    {
        return false;
    }
    // Kept in window coordinates as the size ToggleDesktopFullscreen returns to; ReleaseContext
    // leaves it alone.
    windowWidth = clientWidth;
    windowHeight = clientHeight;
    Finish(clientWidth, clientHeight, desktopBits, modeDepthBits);
    return true;
}

bool COpenGLDevice::CreateDesktopFullscreen(void* appInstance, uint32_t modeDepthBits, PixelFormatHook hook)
{
    instance = appInstance;
    int screenWidth = 0, screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    if (window)
    {
        ReleaseContext();
        CoverScreen(screenWidth, screenHeight);
    }
    const uint32_t desktopBits = uint32_t(DesktopColorBits());
    const PixelFormat format = PixelFormatRequest(desktopBits, modeDepthBits, hook);
    if ((!window && !OpenWindow(DESKTOP_FULLSCREEN_STYLE, screenWidth, screenHeight, format)) ||
        !SetUpContextAndShow())
    {
        return false;
    }
    window->GetHandle()->SetPosition(0, 0);
    desktopFullscreen = true;
    Finish(screenWidth, screenHeight, desktopBits, modeDepthBits);
    return true;
}

// Changes only the window's style, size and place. The context is kept, so nothing made in it has
// to be loaded again. Leaving either kind of full screen ends in a resizable window.
void COpenGLDevice::ToggleDesktopFullscreen()
{
    if (!ready)
    {
        return;
    }
    DisplayWindow& handle = *window->GetHandle();
    if (fullscreen || desktopFullscreen)
    {
        if (fullscreen)
        {
            RestoreDesktopMode();
            ChangeCursorCount(true);
        }
        fullscreen = desktopFullscreen = false;
        Restyle(WINDOWED_STYLE | WINDOW_RESIZABLE, windowWidth, windowHeight);
        window->CenterOnScreen();
        FitArea(windowWidth, windowHeight);
    }
    else
    {
        // Read before CoverScreen changes it, so that a size the user dragged the window to comes
        // back on the next toggle.
        handle.ClientSize(windowWidth, windowHeight);
        int screenWidth = 0, screenHeight = 0;
        ScreenSize(screenWidth, screenHeight);
        desktopFullscreen = true;
        CoverScreen(screenWidth, screenHeight);
        FitArea(screenWidth, screenHeight);
    }
    SetDefaultState();
    AnnounceMode();
}

PixelFormat COpenGLDevice::PixelFormatRequest(uint32_t colors, uint32_t depth, PixelFormatHook hook) const
{
    PixelFormat request{int(colors), int(depth), int(stencilBits), true};
    if (hook)
    {
        // The hook runs on the filled request, just before it is returned.
        hook(request);
    }
    return request;
}

bool COpenGLDevice::OpenWindow(unsigned style, int clientWidth, int clientHeight, const PixelFormat& format)
{
    auto* made = new COpenGLWindow(format);
    if (!made->Create(instance, NAME, clientWidth, clientHeight, style, false))
    {
        delete made;
        return false;
    }
    // Set only once Create has succeeded: a failed try leaves `window` null, which the creation
    // paths take to mean that one must still be opened.
    window = made;
    return true;
}

// The size and place first: a window in full screen keeps them for when it leaves it, and without a
// window manager nobody else gives it the screen's.
void COpenGLDevice::CoverScreen(int screenWidth, int screenHeight)
{
    DisplayWindow& handle = *window->GetHandle();
    handle.SetPosition(0, 0);
    handle.SetClientSize(screenWidth, screenHeight);
    handle.SetStyle(DESKTOP_FULLSCREEN_STYLE);
}

// Style first, the reverse of CoverScreen, so that the size applies to the window in its new
// style. Callers place the window themselves.
void COpenGLDevice::Restyle(unsigned style, int clientWidth, int clientHeight)
{
    DisplayWindow& handle = *window->GetHandle();
    handle.SetStyle(style);
    handle.SetClientSize(clientWidth, clientHeight);
}

bool COpenGLDevice::SetUpContextAndShow()
{
    DisplayWindow* handle = window->GetHandle();
    if (!handle)
    {
        return false;
    }
    // If the context cannot be made current it stays in `context`, and the next ReleaseContext
    // deletes it.
    context = CreateGLContext(*handle);
    if (!context || !MakeGLContextCurrent(handle, context))
    {
        return false;
    }
    // Needs the context to be current, as the lists and entry points are read from it.
    ReadExtensions(*this);
    handle->Focus();
    handle->Show();
    handle->Focus();
    return true;
}

void COpenGLDevice::Finish(int newClientWidth, int newClientHeight, uint32_t colors, uint32_t depth)
{
    FitArea(newClientWidth, newClientHeight);
    colorBits = colors;
    depthBits = depth;
    // Set only now, so focus or size events caused by showing the window are ignored until the
    // area and the depths are known.
    ready = true;
    SetDefaultState();
    AnnounceMode();
}

// The client size comes in window coordinates; the area is in the surface's pixels, which a scaled
// output has more of.
void COpenGLDevice::FitArea(int newClientWidth, int newClientHeight)
{
    const DisplayWindow* handle = window ? window->GetHandle() : nullptr;
    fitScale = handle ? handle->Scale() : SurfaceScale{};
    clientWidth = fitScale.PixelsX(newClientWidth);
    clientHeight = fitScale.PixelsY(newClientHeight);
    // With 1600x1200 client pixels and an aspect of 16:9, 1600*9 is below 1200*16, so the width
    // stays and the height becomes 900, with `areaTop` at 150 and `areaLeft` at 0.
    const DrawingArea area = FitDrawingArea(clientWidth, clientHeight, aspectWidth, aspectHeight);
    areaLeft = area.left;
    areaTop = area.top;
    width = area.width;
    height = area.height;
}

bool COpenGLDevice::CoversScreen() const
{
    return fullscreen || desktopFullscreen;
}

// Full screen follows the screen: the window manager gives a full-screen window the screen's new size
// when that changes (another program changed the mode, a monitor was plugged in).
bool COpenGLDevice::FollowsWindowSize() const
{
    const DisplayWindow* handle = window ? window->GetHandle() : nullptr;
    return ready && handle && (CoversScreen() || (handle->Style() & WINDOW_RESIZABLE) != 0);
}

void COpenGLDevice::OnClientResized(int newClientWidth, int newClientHeight)
{
    if (!FollowsWindowSize() || newClientWidth <= 0 || newClientHeight <= 0)
        return;
    const SurfaceScale scale = window->GetHandle()->Scale();
    // Compared in pixels. A report of the size already fitted, such as the echo of a toggle, then
    // neither resets the state nor sends an event.
    if (scale.PixelsX(newClientWidth) == clientWidth && scale.PixelsY(newClientHeight) == clientHeight)
        return;
    FitArea(newClientWidth, newClientHeight);
    SetDefaultState();
    AnnounceMode();
}

void COpenGLDevice::ScissorInArea(int left, int top, int rectWidth, int rectHeight) const
{
    // The rectangle counts from the area's top left, while glScissor counts from the bottom of the
    // surface. With `clientHeight` 1200, `areaTop` 150, top 10 and a height of 100, y is 940.
    glScissor(areaLeft + left, clientHeight - areaTop - top - rectHeight, rectWidth, rectHeight);
}

void COpenGLDevice::AnnounceMode()
{
    // Sends the area's size, not the client's. Colour depth is packed above the low 16 bits and
    // depth bits within them: 32 and 24 give 2097176.
    SendEvent(EVENT_DISPLAY_MODE, width, height, int(colorBits * 65536 + depthBits));
}

// Ends the context but keeps the window for reuse. Clearing `ready` and the sizes makes the event
// handlers idle until Finish runs again.
void COpenGLDevice::ReleaseContext()
{
    if (fullscreen)
    {
        RestoreDesktopMode();
        ChangeCursorCount(true);
    }
    if (context)
    {
        MakeGLContextCurrent(nullptr, nullptr);
        DeleteGLContext(context);
        context = nullptr;
    }
    if (window)
    {
        fullscreen = desktopFullscreen = false;
        width = height = 0;
        clientWidth = clientHeight = 0;
        areaLeft = areaTop = 0;
        colorBits = 0;
        ready = false;
        refreshRate = 0;
    }
}

void COpenGLDevice::SetDefaultState()
{
    // A new context holds OpenGL's initial state, not what the cached state saw set in the last one.
    glstate::Forget();
    // OpenGL's viewport starts at the bottom left, so the area's top is turned over: 1200 - 150 -
    // 900 gives 150.
    glViewport(areaLeft, clientHeight - areaTop - height, width, height);
    glstate::SetMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glstate::SetMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Depth is cleared to 1.0, so with GL_LEQUAL a fragment exactly on the far plane still passes;
    // GL_LESS would drop it.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glstate::SetEnabled(glstate::FOG, false);
    glstate::SetEnabled(glstate::BLEND, false);
}

void COpenGLDevice::OnActiveChange(bool active)
{
    if (!ready)
    {
        return;
    }
    if (active)
    {
        if (fullscreen)
        {
            // On refusal the state is not reset and no mode event is sent.
            if (!SetMode(refreshRate))
            {
                GetLog()->Warning(
                    "COpenGLDevice::OnActiveChange(): Can't restore window! The screen could not be "
                    "given the show's display mode again: the show goes on in the screen's "
                    "present mode; start it again to have its own");
                return;
            }
            // Only a window that was minimised is restored; a size that comes while the window was
            // never away is the screen's own (see FollowsWindowSize).
            restorePending = window->GetHandle()->IsMinimised();
        }
        SetDefaultState();
    }
    else
    {
        // `fullscreen` stays set while the program is in the background; that is how the next
        // activation knows to bring the mode back.
        if (fullscreen)
        {
            RestoreDesktopMode();
        }
        // A full-screen picture gets out of the way of the window that took the focus; a window stays
        // where it is, as the desktop's windows do.
        if (CoversScreen())
        {
            window->GetHandle()->Minimise();
        }
    }
    AnnounceMode();
}

// Second half of the return from a minimised window: OnActiveChange has already restored the mode
// and sent the event. It does not test `restorePending` itself, so it is for callers that have
// seen the flag set.
void COpenGLDevice::OnWindowRestored()
{
    Restyle(FULLSCREEN_STYLE, fullscreenWidth, fullscreenHeight);
    window->GetHandle()->SetPosition(0, 0);
    restorePending = false;
    SetDefaultState();
}

void COpenGLDevice::SwapFrame()
{
    if (window && window->GetHandle())
    {
        SwapWindowBuffers(*window->GetHandle());
        // Checked after the swap, so the area changes between frames and not in the middle of one.
        FollowSurfaceScale();
    }
}

// A window taken to an output of another scale keeps its size in window coordinates, and the window
// system need not say that it moved: its surface's pixels tell.
void COpenGLDevice::FollowSurfaceScale()
{
    const DisplayWindow& handle = *window->GetHandle();
    const SurfaceScale now = handle.Scale();
    if (!ready || now.SameAs(fitScale))
        return;
    // The stored pixels are turned back into window coordinates with the old scale, and FitArea
    // then applies the new one. A width of 1600 pixels at scale 2 is 800 in the window, and 800
    // pixels once the scale is 1.
    FitArea(fitScale.WindowX(clientWidth), fitScale.WindowY(clientHeight));
    SetDefaultState();
    AnnounceMode();
}

void COpenGLDevice::SetFramePace(int framesPerSecond)
{
    DisplayWindow* handle = window ? window->GetHandle() : nullptr;
    if (!handle)
    {
        return;
    }
    // Set before the messages below, which report the interval actually granted. A pace that
    // matches none of the branches is still passed on here but logs nothing.
    SetSwapPace(*handle, framesPerSecond);
    const int refresh = RefreshRateOf(*handle);
    if (framesPerSecond == PACE_DISPLAY)
    {
        GetLog()->Message("Frames at the display's pace: %d a second%s, swap interval %d",
                          refresh > 0 ? refresh : REFRESH_RATE_UNKNOWN,
                          refresh > 0 ? "" : " (the display does not say its rate)", GrantedSwapInterval());
    }
    else if (framesPerSecond > 0)
    {
        GetLog()->Message("Frames at most %d a second (the display's rate: %d), swap interval %d",
                          framesPerSecond, refresh, GrantedSwapInterval());
    }
    else if (framesPerSecond == PACE_UNPACED)
    {
        GetLog()->Message("Frames unpaced: as many as the machine draws, swap interval %d",
                          GrantedSwapInterval());
    }
}

// Compares whole names, so GL_EXT_texture is not found merely because GL_EXT_texture3D is listed.
// A null name gives false.
bool COpenGLDevice::HasExtension(const char* name) const
{
    return name &&
           std::find(glExtensions.begin(), glExtensions.end(), std::string(name)) != glExtensions.end();
}

bool COpenGLDevice::HasWindowExtension(const char* name) const
{
    return name &&
           std::find(wglExtensions.begin(), wglExtensions.end(), std::string(name)) != wglExtensions.end();
}

COpenGLDevice* GetDevice()
{
    if (!g_device)
    {
        g_device = new COpenGLDevice();
    }
    return g_device;
}

// For callers that must not bring a device into being; the result may be null.
COpenGLDevice* GetDeviceIfAny()
{
    return g_device;
}

void DestroyDevice()
{
    // The pointer is cleared only after the destructor has run, so code called during the teardown
    // still gets this device from GetDevice and does not create a second one.
    delete g_device;
    g_device = nullptr;
}
