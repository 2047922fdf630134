#include "core/Window.h"
#include "platform/display/DisplayModes.h"
#include "platform/events/Events.h"
#include <set>

namespace
{
// The window classes in use, one window each: a second window of the same title is refused.
std::set<std::string> g_registeredClasses;

// The code point of the first character of UTF-8 text (0 for none or a broken sequence).
unsigned FirstCharacter(const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int length = bytes[0] < 0x80    ? 1
                       : bytes[0] >= 0xF0 ? 4
                       : bytes[0] >= 0xE0 ? 3
                       : bytes[0] >= 0xC0 ? 2
                                          : 0;
    if (length == 0)
    {
        return 0;
    }
    unsigned code = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
        {
            return 0;
        }
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    return code;
}
} // namespace

// A window outliving its object would route its events to freed memory: it goes with the object.
CWindow::~CWindow()
{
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
    platform::RemoveEventListener(&CWindow::Route, this);
    delete m_window;
    g_registeredClasses.erase(m_className);
    OnDestroy();
    m_className.clear();
}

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
    m_window->SetPosition((screenWidth - width) / 2, (screenHeight - height) / 2);
    m_window->SetStyle(m_window->Style() | platform::WINDOW_TOPMOST);
}

void CWindow::SetClientSize(int width, int height)
{
    if (m_window)
    {
        m_window->SetClientSize(width, height);
    }
}

void CWindow::Route(const SDL_Event& event, void* self)
{
    auto* window = static_cast<CWindow*>(self);
    if (window->m_window &&
        (event.type == SDL_QUIT || platform::EventWindowId(event) == window->m_window->Id()))
    {
        window->WindowProc(event);
    }
}

int CWindow::WindowProc(const SDL_Event& event)
{
    CallHandler(event);
    return DefaultHandling(event);
}

void CWindow::CallHandler(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_TEXTINPUT:
        OnChar(FirstCharacter(event.text.text));
        break;
    case SDL_KEYDOWN:
        OnKeyDown(static_cast<unsigned>(event.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        OnMouseMove(event.motion.state, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        CallButtonHandler(event.button);
        break;
    case SDL_WINDOWEVENT:
        CallWindowEventHandler(event);
        break;
    default:
        break;
    }
}

void CWindow::CallButtonHandler(const SDL_MouseButtonEvent& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button == SDL_BUTTON_LEFT)
    {
        down ? OnLButtonDown() : OnLButtonUp();
    }
    else if (event.button == SDL_BUTTON_RIGHT)
    {
        down ? OnRButtonDown() : OnRButtonUp();
    }
}

void CWindow::CallWindowEventHandler(const SDL_Event& whole)
{
    unsigned state = 0;
    int width = 0, height = 0;
    if (ReadSizeEvent(whole, state, width, height))
    {
        OnSize(state, width, height);
        return;
    }
    const SDL_WindowEvent& event = whole.window;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_EXPOSED:
        OnPaint();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        OnActivate(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        OnShowWindow(event.event == SDL_WINDOWEVENT_SHOWN);
        break;
    case SDL_WINDOWEVENT_MOVED:
        OnMove(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        OnClose();
        break;
    default:
        break;
    }
}

bool CWindow::ReadSizeEvent(const SDL_Event& event, unsigned& state, int& width, int& height)
{
    if (event.type != SDL_WINDOWEVENT)
    {
        return false;
    }
    SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
    width = height = 0;
    if (window)
    {
        SDL_GetWindowSize(window, &width, &height);
    }
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
        state = (flags & SDL_WINDOW_MINIMIZED)   ? SIZE_MINIMIZED
                : (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        width = event.window.data1;
        height = event.window.data2;
        return true;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        state = SIZE_MINIMIZED;
        width = height = 0;
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
        state = SIZE_MAXIMIZED;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        state = SIZE_RESTORED;
        return true;
    default:
        return false;
    }
}
