// A small SDL window with a current OpenGL context, an orthographic view of the unit square and
// pixel read-back, for the mesh and material tests that need OpenGL.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <SDL.h>

#include <stdexcept>

namespace glfixture
{
constexpr int kSize = 64;

class GlWindow
{
public:
    GlWindow()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(SDL_GetError());
        m_window = SDL_CreateWindow("meshes", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL);
        if (!m_window)
            throw std::runtime_error(SDL_GetError());
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            throw std::runtime_error(SDL_GetError());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1); // x and y from 0 to 1 across the window
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    ~GlWindow()
    {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    void Clear() const
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The pixel at x, y counted from the bottom left, as OpenGL counts.
inline Rgb ReadPixel(int x, int y)
{
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// How many pixels of the window are not black.
inline int LitPixels()
{
    unsigned char p[kSize * kSize * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, p);
    int lit = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        lit += (p[i * 4] | p[i * 4 + 1] | p[i * 4 + 2]) != 0;
    return lit;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
} // namespace glfixture
