// The OpenGL device's window: a CWindow (core/Window.h) with an OpenGL surface of the device's pixel
// format, whose handler turns activation (full screen) or minimising (a window) into the server's
// active flag, a close or quit request into the server's quit request, a restore into the device's
// full-screen re-styling, and a new size into the device's drawing area.
#pragma once
#include "core/Window.h"

class CServer;

class COpenGLWindow : public CWindow
{
public:
    explicit COpenGLWindow(const platform::PixelFormat& pixelFormat) : m_pixelFormat(pixelFormat) {}

    int WindowProc(const platform::Event& event) override;
    void FillWindowClass(WindowClass& windowClass) override;

private:
    static void FollowMinimising(CServer* server, bool minimised);

    platform::PixelFormat m_pixelFormat;
};
