// Loaded with LD_PRELOAD into the real program by the pace tests: appends the time of every buffer
// swap, in seconds on the monotonic clock, one a line, to the file SWAP_LOG names, as it happens, so that
// a test can count the swaps while the program runs.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

struct SDL_Window;

namespace
{
FILE* LogFile()
{
    static FILE* file = []
    {
        const char* path = std::getenv("SWAP_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    if (FILE* file = LogFile())
    {
        std::fprintf(file, "%.6f\n", Now());
        std::fflush(file);
    }
}
