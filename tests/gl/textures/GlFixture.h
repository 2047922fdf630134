// A plain SDL window with an OpenGL context for the texture tests, and a folder archive mounted in
// the virtual file system that each test fills with the picture files it needs.
#pragma once
#include "core/Log.h"
#include "core/VFS.h"
#include "support/ScratchDir.h"

#include <GL/gl.h>
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fixtures
{
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

class GlContext
{
public:
    GlContext()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow("textures", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_OPENGL);
        if (!m_window)
            throw std::runtime_error(SDL_GetError());
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context)
            throw std::runtime_error(SDL_GetError());
        glViewport(0, 0, kScreenWidth, kScreenHeight);
    }
    ~GlContext()
    {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    SDL_Window* Window() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// A folder archive of this process alone (tests run in parallel processes).
class TestArchive
{
public:
    TestArchive() : m_root(support::MakeScratchDir("textures", support::ScratchOwner::PROCESS))
    {
        VFS_Init();
        if (!VFS_AddResourceFile(m_root.c_str(), 1))
            throw std::runtime_error("cannot mount the test archive");
    }
    ~TestArchive()
    {
        VFS_Shutdown();
        std::filesystem::remove_all(m_root);
    }
    // name: a path inside the archive with forward slashes.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }

private:
    std::filesystem::path m_root;
};

struct Rgb
{
    uint8_t r, g, b;
};

// Reads one pixel of the back buffer, y counted from the top of the window.
inline Rgb ReadPixel(int x, int y)
{
    uint8_t p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}
} // namespace fixtures
