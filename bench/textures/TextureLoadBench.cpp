// Loading 50 JPEG pictures of 1024x768 as textures through the texture manager, against the bare work
// the manager cannot avoid: libjpeg decoding the same bytes, then scaling to 1024x1024 (with the
// manager's own scaler, which gives gluScaleImage's bytes) and glTexImage2D of the decoded pixels. Both
// are timed in every iteration; the counters give each part, the ratio manager / bare, the pixel bytes
// the records still hold after upload, and the peak memory.
// Run it under scripts/with-xvfb (it needs an OpenGL context).
#include "jpeg/JpegDecode.h"
#include "OpenGL/ImageScale.h"
#include "OpenGL/TextureManager.h"
#include "support/GlWindow.h"
#include "support/TestArchive.h"
#include "unit/image/ImageFixtures.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

#include <chrono>
#include <random>

namespace
{
constexpr int PICTURES = 50;
constexpr int WIDTH = 1024, HEIGHT = 768;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture with smooth areas and noise, so that it compresses like a photo rather than a flat colour.
fixtures::Bytes MakePicture(int seed)
{
    std::mt19937 generator{uint32_t(seed)};
    std::uniform_int_distribution<int> noise(0, 24);
    return fixtures::MakeJpeg(
        WIDTH, HEIGHT,
        [&](int x, int y)
        {
            int n = noise(generator);
            return fixtures::Rgba{uint8_t((x / 4 + seed * 5 + n) & 255), uint8_t((y / 3 + n) & 255),
                                  uint8_t(((x + y) / 8 + seed) & 255), 255};
        },
        90);
}

struct BareTimes
{
    double decode = 0;
    double scaleAndUpload = 0;
};

BareTimes BareWork(const std::vector<fixtures::Bytes>& files)
{
    BareTimes times;
    std::vector<GLuint> names(files.size());
    glGenTextures(GLsizei(names.size()), names.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < files.size(); ++i)
    {
        auto start = Clock::now();
        int width = 0, height = 0;
        std::vector<uint8_t> pixels = DecodeJpegToRgb(files[i].data(), files[i].size(), width, height);
        times.decode += SecondsSince(start);
        start = Clock::now();
        std::vector<uint8_t> scaled;
        if (!ScalePackedImage(3, uint32_t(width), uint32_t(height), pixels, 1024, 1024, scaled))
            throw std::runtime_error("cannot scale");
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1024, 1024, 0, GL_RGB, GL_UNSIGNED_BYTE, scaled.data());
        times.scaleAndUpload += SecondsSince(start);
    }
    glFinish();
    glDeleteTextures(GLsizei(names.size()), names.data());
    return times;
}

double ManagerWork(std::vector<std::string>& names, size_t& heldPixelBytes)
{
    auto start = Clock::now();
    for (const std::string& name : names)
        if (!textures::Load(name.c_str(), nullptr, GL_FORMAT_RGB, 0, false))
            throw std::runtime_error("cannot load " + name);
    glFinish();
    double seconds = SecondsSince(start);
    heldPixelBytes = 0;
    for (const IOpenGLTexture* texture : *GetTextureList())
        heldPixelBytes += texture->pixels.capacity();
    textures::ReleaseAll();
    return seconds;
}

void FiftyJpegsAsTextures(benchmark::State& state)
{
    support::GlWindow gl;
    support::TestArchive archive;
    std::vector<fixtures::Bytes> files;
    std::vector<std::string> names;
    for (int i = 0; i < PICTURES; ++i)
    {
        files.push_back(MakePicture(i));
        char name[32];
        std::snprintf(name, sizeof name, "Pictures/%03d.jpg", i);
        archive.Write(name, files.back());
        std::snprintf(name, sizeof name, "Pictures\\%03d.jpg", i);
        names.emplace_back(name);
    }
    BareTimes bare;
    double manager = 0;
    size_t heldPixelBytes = 0;
    for (auto _ : state)
    {
        BareTimes once = BareWork(files);
        bare.decode += once.decode;
        bare.scaleAndUpload += once.scaleAndUpload;
        manager += ManagerWork(names, heldPixelBytes);
    }
    double iterations = double(state.iterations());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bare_decode_ms"] = 1000 * bare.decode / iterations;
    state.counters["bare_scale_upload_ms"] = 1000 * bare.scaleAndUpload / iterations;
    state.counters["bare_total_ms"] = 1000 * (bare.decode + bare.scaleAndUpload) / iterations;
    state.counters["manager_ms"] = 1000 * manager / iterations;
    state.counters["manager_over_bare"] = manager / (bare.decode + bare.scaleAndUpload);
    state.counters["held_pixel_bytes"] = double(heldPixelBytes);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(FiftyJpegsAsTextures)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
