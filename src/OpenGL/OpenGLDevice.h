// The OpenGL device: the program's one output window, its OpenGL context and the display mode. It goes
// full screen in a mode of the screen's table (asking whether to use a window when the mode is refused),
// or full screen in the desktop's own mode, or in a window; records the driver's capabilities
// (Extensions.h), sets the engine's default OpenGL state, and gives the display mode up while the
// application is inactive. The picture takes the drawing area (DrawingArea.h) of the client area;
// everything that draws reads its width and height, in the pixels of the window's surface (on a scaled
// output more than the window's own coordinates, so that the picture is drawn at the output's pixels). It
// relies on the server's events (core/Server.h) and the platform display (platform/display).
#pragma once
#include "core/Server.h"
#include "OpenGL/DrawingArea.h"
#include "platform/display/DisplayWindow.h"
#include "platform/display/GLContext.h"
#include <cstdint>
#include <string>
#include <vector>

class COpenGLWindow;
class IOpenGLTexture;

// Called with the pixel-format request before it is matched; may change it.
using PixelFormatHook = void (*)(platform::PixelFormat& request);

struct DisplayModeEntry
{
    uint32_t width, height, colorBits, refreshRate; // the highest rate seen for the size and colour bits
};

class COpenGLDevice : public CComponent
{
public:
    static constexpr const char* NAME = "COpenGLDevice"; // window title and message-box caption
    static constexpr uint32_t HIGHEST_REFRESH_RATE = 85;

    COpenGLDevice();
    ~COpenGLDevice() override;

    // EVENT_ACTIVE_CHANGE: OnActiveChange with its first argument; other events are ignored.
    void OnEvent(int id, int a, int b, int c) override;

    // instance has no meaning on this platform.
    bool CreateFullscreen(void* instance, int width, int height, uint32_t colorBits, uint32_t depthBits,
                          PixelFormatHook hook);
    // extraStyle: platform::WindowStyle bits added to the framed style.
    bool CreateWindowed(void* instance, int width, int height, uint32_t depthBits, unsigned extraStyle,
                        PixelFormatHook hook);
    // A window over the whole screen in the desktop's own mode: no mode change, so nothing to refuse.
    bool CreateDesktopFullscreen(void* instance, uint32_t depthBits, PixelFormatHook hook);
    // From a window to the desktop's full screen, or from either full screen to a resizable window of
    // the last window size (windowWidth x windowHeight); the context stays.
    void ToggleDesktopFullscreen();
    // Leaves the full-screen mode and deletes the context; the window stays.
    void ReleaseContext();
    void SetDefaultState();
    void OnActiveChange(bool active);
    void EnumerateModes();
    // Shows the frame drawn into the back buffer, at the pace that SetFramePace asked for.
    void SwapFrame();
    // The pace of the window's frames (platform::SetSwapPace): platform::PACE_DISPLAY, the display's
    // refresh rate; 0, as fast as the machine allows; N, at most N frames a second. Without a call the
    // swaps keep the driver's own pace. Needs the window.
    void SetFramePace(int framesPerSecond);

    // Exact, case-sensitive; false for an empty list.
    bool HasExtension(const char* name) const;
    bool HasWindowExtension(const char* name) const;

    COpenGLWindow* GetWindow() const { return window; }
    // Full screen, in the switched mode or in the desktop's: losing the focus minimises it.
    bool CoversScreen() const;
    // Called by the window's handler when the restored window may take the full-screen style again.
    void OnWindowRestored();
    // Called by the window's handler with the client size a size event reports: a window that follows
    // its size (resizable, or full screen) fits its drawing area to it.
    void OnClientResized(int newClientWidth, int newClientHeight);
    // glScissor for a rectangle of the drawing area in its own pixels, y down.
    void ScissorInArea(int left, int top, int rectWidth, int rectHeight) const;

    // ---- Texture manager: its operations are declared here and built in its own files. ----
    // Built in TextureManager.cpp over the shared records of Texture.h. internalFormat and flags are
    // the GL_FORMAT_ and TEX_ words; compression is chosen only when hasTextureCompression is set.
    IOpenGLTexture* LoadTexture(const char* name, const char* alphaName, uint32_t internalFormat,
                                uint32_t flags);
    IOpenGLTexture* FindTexture(const char* name, const char* alphaName);
    void ReleaseTexture(const char* name, const char* alphaName);
    void DumpTextureList();
    // Every record, whatever its users; without a context only the records are freed.
    void ReleaseAllTextures();
    // ---- End of the texture manager. ----

    COpenGLWindow* window = nullptr;
    bool modesEnumerated = false;
    std::vector<DisplayModeEntry> modes;
    platform::GLContext context = nullptr;
    bool fullscreen = false;
    // The drawing area: its size (the OpenGL viewport, the screen of all 2D drawing) and where it lies in
    // the client area. aspectWidth x aspectHeight is the shape asked for it (0: the whole client area).
    int width = 0, height = 0;
    int areaLeft = 0, areaTop = 0;
    int clientWidth = 0, clientHeight = 0;
    int aspectWidth = 0, aspectHeight = 0;
    // How the window's coordinates (the client size given) became the surface's pixels (the client size
    // kept) when the area was last fitted.
    platform::SurfaceScale fitScale;
    bool desktopFullscreen = false;
    int windowWidth = 1024, windowHeight = 768; // the size a window takes when it leaves full screen
    // The mode the device switched the screen to; the picture follows the screen if that changes since.
    int fullscreenWidth = 0, fullscreenHeight = 0;
    uint32_t refreshRate = 0;
    uint32_t colorBits = 0, depthBits = 0, stencilBits = 0;
    bool ready = false;

    std::vector<std::string> glExtensions;
    std::vector<std::string> wglExtensions;

    bool restorePending = false;
    void* instance = nullptr;

    int maxLights = 0;
    int maxTextureSize = 0;
    bool hasClipVolumeHint = false;
    bool hasTextureEnvAdd = false;
    bool hasTextureEnvCombine = false;
    bool hasTextureEnvCombine4 = false;
    bool hasMultitexture = false;
    bool hasRenderTexture = false;
    bool hasRegisterCombiners = false;
    bool hasVertexArrayRange = false;
    bool hasCompiledVertexArray = false;
    bool hasTextureEnvDot3 = false;
    bool hasTextureCompression = false;
    int maxTextureUnits = 0;

private:
    platform::PixelFormat PixelFormatRequest(uint32_t colors, uint32_t depth, PixelFormatHook hook) const;
    // Context set-up, then the window is brought to the front, shown and given the focus.
    bool SetUpContextAndShow();
    bool OpenWindow(unsigned style, int clientWidth, int clientHeight, const platform::PixelFormat& format);
    void Restyle(unsigned style, int clientWidth, int clientHeight);
    void CoverScreen(int screenWidth, int screenHeight);
    uint32_t RefreshRateFor(int modeWidth, int modeHeight, uint32_t modeColorBits) const;
    bool SetMode(uint32_t rate);
    void Finish(int newClientWidth, int newClientHeight, uint32_t colors, uint32_t depth);
    void FitArea(int newClientWidth, int newClientHeight);
    bool FollowsWindowSize() const;
    void FollowSurfaceScale();
    void AnnounceMode();
};

COpenGLDevice* GetDevice(); // made on first use
COpenGLDevice* GetDeviceIfAny();
void DestroyDevice();
