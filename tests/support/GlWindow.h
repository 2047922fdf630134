// The windows the OpenGL tests and benchmarks draw into, on the test display (Xvfb, 1024x768): a plain
// SDL window with a current OpenGL context and nothing of the engine (for pieces that draw or upload
// with OpenGL alone), or the engine's own, the server with COpenGLDevice windowed. Both throw when the
// display gives no window.
#pragma once
#include "core/Server.h"
#include "OpenGL/OpenGLDevice.h"

#include <GL/gl.h>
#include <SDL.h>

#include <stdexcept>

namespace support
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

class GlWindow
{
public:
    enum class View
    {
        AS_MADE,    // OpenGL's defaults
        UNIT_SQUARE // x and y from 0 to 1 across the window, no lighting, no depth test
    };

    explicit GlWindow(int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT, View view = View::AS_MADE)
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!m_window)
            throw std::runtime_error(SDL_GetError());
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            throw std::runtime_error(SDL_GetError());
        glViewport(0, 0, width, height);
        if (view == View::UNIT_SQUARE)
            ViewUnitSquare();
    }
    ~GlWindow()
    {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

private:
    static void ViewUnitSquare()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

class DeviceWindow
{
public:
    explicit DeviceWindow(int width = SCREEN_WIDTH, int height = SCREEN_HEIGHT)
    {
        CreateServer();
        if (!GetDevice()->CreateWindowed(nullptr, width, height, 24, 0, nullptr))
            throw std::runtime_error("no OpenGL device");
    }
    ~DeviceWindow()
    {
        DestroyDevice();
        DestroyServer();
    }
    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

    COpenGLDevice* Device() const { return GetDevice(); }
};

// Clears the colour and depth buffers to the colour.
inline void ClearScreen(float r, float g, float b)
{
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
} // namespace support
