#include "OpenGL/OpenGLWindow.h"
#include "core/Server.h"
#include "OpenGL/OpenGLDevice.h"

void COpenGLWindow::FillWindowClass(WindowClass& windowClass)
{
    CWindow::FillWindowClass(windowClass);
    windowClass.openGL = true;
    windowClass.pixelFormat = m_pixelFormat;
}

// A window is inactive while it is minimised; it is not drawn then.
void COpenGLWindow::FollowMinimising(CServer* server, bool minimised)
{
    if (server && server->IsActive() == minimised)
    {
        server->SetActive(!minimised);
    }
}

// Screen saver and monitor power-off need no swallowing here: the platform keeps both off while a window
// is open. Its windows cannot be resized by the user unless asked for; those that are keep their picture's
// shape (OnClientResized).
int COpenGLWindow::WindowProc(const platform::Event& event)
{
    COpenGLDevice* device = GetDeviceIfAny();
    CServer* server = GetServer();
    if (!device)
    {
        return DefaultHandling(event);
    }
    unsigned state = 0;
    int width = 0, height = 0;
    if (ReadSizeEvent(event, state, width, height))
    {
        if (!device->CoversScreen())
        {
            FollowMinimising(server, state == SIZE_MINIMIZED);
        }
        if (state == SIZE_RESTORED && device->fullscreen && device->restorePending)
        {
            device->OnWindowRestored();
        }
        else if (state != SIZE_MINIMIZED)
        {
            device->OnClientResized(width, height);
        }
        return 0;
    }
    const bool windowEvent = event.kind == platform::Event::WINDOW;
    if (windowEvent &&
        (event.change == platform::Event::FOCUS_GAINED || event.change == platform::Event::FOCUS_LOST))
    {
        const bool gained = event.change == platform::Event::FOCUS_GAINED;
        // A window beside others goes on playing while another one has the focus: only a full-screen
        // picture gives way to it.
        if (server && (device->CoversScreen() || (gained && !server->IsActive())))
        {
            server->SetActive(gained);
        }
        return 0;
    }
    if ((windowEvent && event.change == platform::Event::CLOSE) || event.kind == platform::Event::QUIT)
    {
        if (server)
        {
            server->RequestQuit();
        }
    }
    return DefaultHandling(event);
}
