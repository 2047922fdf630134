// The application window base: one top-level window (platform/display) whose events are routed to
// virtual handlers of the object. The base handles nothing itself, except that a close request destroys
// the window. Events arrive through the platform event queue, pumped by the server's main loop; a quit
// request of the application reaches every window's WindowProc.
#pragma once
#include "platform/display/DisplayWindow.h"
#include "platform/events/Events.h"
#include <string>

// The state that OnSize reports.
constexpr unsigned SIZE_RESTORED = platform::Event::STATE_RESTORED;
constexpr unsigned SIZE_MINIMIZED = platform::Event::STATE_MINIMISED;
constexpr unsigned SIZE_MAXIMIZED = platform::Event::STATE_MAXIMISED;

// What a window asks of the window system when it is made.
struct WindowClass
{
    std::string name;
    bool openGL = false; // the window carries an OpenGL surface of pixelFormat
    platform::PixelFormat pixelFormat;
};

class CWindow
{
public:
    CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    virtual void OnChar(unsigned code) {}
    virtual void OnKeyDown(unsigned key) {}
    virtual void OnPaint() {}
    virtual void OnActivate(bool active) {}
    virtual void OnSize(unsigned state, int width, int height) {}
    virtual void OnShowWindow(bool shown) {}
    virtual void OnMouseMove(unsigned buttons, int x, int y) {}
    virtual void OnLButtonDown() {}
    virtual void OnRButtonDown() {}
    virtual void OnLButtonUp() {}
    virtual void OnRButtonUp() {}
    virtual void OnMove(int x, int y) {}
    // Base: forgets the window.
    virtual void OnDestroy();
    // Base: Destroy.
    virtual void OnClose();
    // Every event of the window; the base calls the handler the event stands for.
    virtual int WindowProc(const platform::Event& event);
    // Destroys the window if it is still there.
    virtual ~CWindow();
    virtual void FillWindowClass(WindowClass& windowClass);

    // instance has no meaning on this platform. Style: platform::WindowStyle bits.
    // 0 when the object has a window already, the title is empty, the class is taken or no window results.
    int Create(void* instance, const char* title, int clientWidth, int clientHeight, unsigned style,
               bool show);
    void Destroy();
    // Centres the outer window on the primary screen (rounded down). It stays an ordinary window of the
    // desktop, kept above no other.
    void CenterOnScreen();
    void SetClientSize(int width, int height);

    platform::DisplayWindow* GetHandle() const { return m_window; }
    // The title followed by "_class"; empty before Create.
    const std::string& GetClassName() const { return m_className; }

    // The window state and size that a size event reports; false for other events.
    static bool ReadSizeEvent(const platform::Event& event, unsigned& state, int& width, int& height);

protected:
    // What the window system does with an event nobody handled: nothing (it never acts on its own).
    static int DefaultHandling(const platform::Event& event) { return 0; }

private:
    static void Route(const platform::Event& event, void* self);
    void CallHandler(const platform::Event& event);
    void CallButtonHandler(const platform::Event& event);
    void CallWindowEventHandler(const platform::Event& event);

    void* m_instance = nullptr;
    platform::DisplayWindow* m_window = nullptr;
    std::string m_className;
};
