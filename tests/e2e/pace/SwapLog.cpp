// Loaded with LD_PRELOAD into the real program by pace.sh: writes the time of every buffer swap, in
// seconds on the monotonic clock, one a line, to the file SWAP_LOG names, when the program ends.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <vector>

struct SDL_Window;

namespace
{
struct SwapTimes
{
    std::vector<double> seconds;
    SwapTimes() { seconds.reserve(1 << 16); }
    ~SwapTimes()
    {
        const char* path = std::getenv("SWAP_LOG");
        FILE* file = path ? std::fopen(path, "w") : nullptr;
        if (!file)
            return;
        for (double s : seconds)
            std::fprintf(file, "%.6f\n", s);
        std::fclose(file);
    }
};

SwapTimes g_times;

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
    g_times.seconds.push_back(Now());
}
