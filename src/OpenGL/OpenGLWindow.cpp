#include "OpenGL/OpenGLWindow.h"
#include "core/Server.h"
#include "OpenGL/OpenGLDevice.h"

void COpenGLWindow::FillWindowClass(WindowClass& windowClass)
{
    CWindow::FillWindowClass(windowClass);
    windowClass.openGL = true;
    windowClass.pixelFormat = m_pixelFormat;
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
        if (server)
        {
            server->SetActive(event.change == platform::Event::FOCUS_GAINED);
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
