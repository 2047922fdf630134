/*
 * Ties one platform window to one object and turns its events into virtual calls. Create reserves
 * the class name, opens the window and then registers Route as a listener; from there an event
 * passes through WindowProc and CallHandler to the handler for its kind. Destroy undoes these
 * steps in reverse order, whether it is called directly, by a close request or by the destructor.
 */
#include "core/Window.h"
#include "platform/display/DisplayModes.h"
#include "platform/events/Events.h"
#include <set>

namespace
{
// The window classes in use, one window each: a second window of the same title is refused.
std::set<std::string> g_registeredClasses;
} // namespace

// A window outliving its object would route its events to freed memory: it goes with the object.
CWindow::~CWindow()
{
    // During destruction virtual calls stop at this class, so a derived OnDestroy does not run
    // from here; a derived class that needs its own must call Destroy earlier.
    Destroy();
}

void CWindow::FillWindowClass(WindowClass& windowClass)
{
    windowClass = WindowClass{};
    windowClass.name = m_className;
}

int CWindow::Create(void* instance, const char* title, int clientWidth, int clientHeight, unsigned style,
                    bool show)
{
    if (!m_className.empty() || !title || !*title)
    {
        return 0;
    }
    // Set before FillWindowClass, which copies it into the window class.
    m_className = std::string(title) + "_class";
    m_instance = instance;
    WindowClass windowClass;
    FillWindowClass(windowClass);
    if (!g_registeredClasses.insert(m_className).second)
    {
        m_className.clear();
        return 0;
    }
    m_window = platform::DisplayWindow::Open(title, clientWidth, clientHeight, style,
                                             windowClass.openGL ? &windowClass.pixelFormat : nullptr);
    if (!m_window)
    {
        return 0;
    }
    platform::AddEventListener(&CWindow::Route, this);
    if (show)
    {
        m_window->Show();
    }
    return 1;
}

void CWindow::Destroy()
{
    if (!m_window)
    {
        return;
    }
    // The listener goes first, so no event is routed to a window already deleted.
    platform::RemoveEventListener(&CWindow::Route, this);
    delete m_window;
    g_registeredClasses.erase(m_className);
    OnDestroy();
    // Cleared only after OnDestroy, so a Create called from inside that handler is refused;
    // afterwards the object can be used for a new window.
    m_className.clear();
}

// An override must call this one: the window is already deleted, and the null pointer is what
// makes a second Destroy return early and Route ignore further events.
void CWindow::OnDestroy()
{
    m_window = nullptr;
}

void CWindow::OnClose()
{
    Destroy();
}

void CWindow::CenterOnScreen()
{
    if (!m_window)
    {
        return;
    }
    int screenWidth = 0, screenHeight = 0, width = 0, height = 0;
    platform::ScreenSize(screenWidth, screenHeight);
    m_window->OuterSize(width, height);
    // An 800 wide window on a 1920 wide screen starts at 560; one wider than the screen gets a
    // negative position, so both sides stick out equally.
    m_window->SetPosition((screenWidth - width) / 2, (screenHeight - height) / 2);
}

void CWindow::SetClientSize(int width, int height)
{
    if (m_window)
    {
        m_window->SetClientSize(width, height);
    }
}

void CWindow::Route(const platform::Event& event, void* self)
{
    auto* window = static_cast<CWindow*>(self);
    // A quit request is let through whatever its window id; other events must match this window's.
    // The pointer is tested first because Id is read through it.
    if (window->m_window && (event.kind == platform::Event::QUIT || event.windowId == window->m_window->Id()))
    {
        window->WindowProc(event);
    }
}

int CWindow::WindowProc(const platform::Event& event)
{
    // An override of WindowProc that does not call the base keeps the event from the handlers.
    CallHandler(event);
    return DefaultHandling(event);
}

void CWindow::CallHandler(const platform::Event& event)
{
    switch (event.kind)
    {
    case platform::Event::TEXT_INPUT:
        OnChar(event.character);
        break;
    case platform::Event::KEY_DOWN:
        OnKeyDown(event.key);
        break;
    case platform::Event::POINTER_MOTION:
        OnMouseMove(event.buttons, event.x, event.y);
        break;
    case platform::Event::BUTTON_DOWN:
    case platform::Event::BUTTON_UP:
        CallButtonHandler(event);
        break;
    case platform::Event::WINDOW:
        CallWindowEventHandler(event);
        break;
    default:
        break;
    }
}

void CWindow::CallButtonHandler(const platform::Event& event)
{
    const bool down = event.kind == platform::Event::BUTTON_DOWN;
    // Other buttons are ignored.
    if (event.button == platform::Event::BUTTON_LEFT)
    {
        down ? OnLButtonDown() : OnLButtonUp();
    }
    else if (event.button == platform::Event::BUTTON_RIGHT)
    {
        down ? OnRButtonDown() : OnRButtonUp();
    }
}

void CWindow::CallWindowEventHandler(const platform::Event& event)
{
    unsigned state = 0;
    int width = 0, height = 0;
    // Size changes are taken out first, so minimising, maximising and restoring arrive as OnSize
    // with a state and never reach the switch below.
    if (ReadSizeEvent(event, state, width, height))
    {
        OnSize(state, width, height);
        return;
    }
    switch (event.change)
    {
    case platform::Event::EXPOSED:
        OnPaint();
        break;
    case platform::Event::FOCUS_GAINED:
    case platform::Event::FOCUS_LOST:
        OnActivate(event.change == platform::Event::FOCUS_GAINED);
        break;
    case platform::Event::SHOWN:
    case platform::Event::HIDDEN:
        OnShowWindow(event.change == platform::Event::SHOWN);
        break;
    case platform::Event::MOVED:
        OnMove(event.x, event.y);
        break;
    case platform::Event::CLOSE:
        // The base OnClose destroys the window, so m_window may be null once this returns.
        OnClose();
        break;
    default:
        break;
    }
}

bool CWindow::ReadSizeEvent(const platform::Event& event, unsigned& state, int& width, int& height)
{
    if (event.kind != platform::Event::WINDOW)
    {
        return false;
    }
    // The outputs are filled for every window event, even one that then returns false; use them
    // only after true.
    width = event.width;
    height = event.height;
    state = event.state;
    switch (event.change)
    {
    case platform::Event::SIZE_CHANGED:
    case platform::Event::MINIMISED:
    case platform::Event::MAXIMISED:
    case platform::Event::RESTORED:
        return true;
    default:
        return false;
    }
}
