// The show task's whole frame at 1024x768 in the current OpenGL (run it under scripts/with-xvfb for
// llvmpipe): the build's demo show started as the player starts it (its display in a window, its
// sound system on SDL's audio output, dummy unless SDL_AUDIODRIVER says otherwise), then
// CShowTask::Update (auto-play, slide show, scene animation, equalizer, scene, panel, text box, swap)
// and glFinish, against a minimal renderer that draws the same frame's visible groups from the same
// display lists, each once per pass, the panel's two pictures and the text box's lines with the font,
// with the state set once a frame, each pass with its own texture and blending, and the same swap. The
// figures are medians of single frames, the two kinds interleaved in short runs. "allocs/frame" counts the
// operator new calls of the main thread in the show's frames, which start once the first track plays
// (loading a track is no frame's work). Other work on the processors the benchmark runs on makes the
// figures luck: then the run is refused (load/MachineLoad.h) and the program ends with status 1.
// bench_show_frame --frame-work, under callgrind (bench/engine/show_frame_work.sh): the same two kinds
// of frame, each dumped by callgrind as "show" or "minimal", so that they are counted in instructions,
// which other work on the machine does not change.
#include "core/Server.h"
#include "engine/MinimalDraw.h"
#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "load/MachineLoad.h"
#include "OpenGL/Font.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"
#include "show/ShowStartup.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"
#include "tracks/AllocationCounter.h"
#include "ui/ControlPanel.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HAVE_CALLGRIND 1
#endif

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
constexpr float SCREEN_WIDTH = 1024.0f, SCREEN_HEIGHT = 768.0f;
// The panel's text box, as the control panel places its lines.
constexpr int BOX_LEFT = 40, BOX_TOP = 40, BOX_RIGHT = 205, BOX_BOTTOM = 93;

struct ShowWorld
{
    ShowWorld()
    {
        if (chdir(MS_BINARY_DIR "/demo-show") != 0)
            return;
        MountShow();
        // Unpaced: the frames are timed, not shown.
        ShowDisplay display;
        display.mode = ShowDisplay::WINDOW;
        display.framesPerSecond = platform::PACE_UNPACED;
        OpenShowDisplay(display);
        OpenShowSound();
        show = StartShow();
        // Past the fade-in (400 nominal frames), as the show runs nearly all of its time.
        for (int i = 0; i < 10; ++i)
            show->Update(50.0f);
        for (int i = 0; i < 20; ++i)
            show->Update(1.0f);
        // The first track starts after the show's pause on the millisecond clock.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!GetSoundSystem()->IsPlaying() && std::chrono::steady_clock::now() < giveUp)
            show->Update(1.0f);
        glFinish();
        ready = show->Scene() != nullptr && show->Panel() != nullptr && GetSoundSystem()->IsPlaying();
    }

    CShowTask* show = nullptr;
    bool ready = false;
};

ShowWorld* g_world = nullptr;
bool g_loaded = false; // some run was refused: the machine was loaded

ShowWorld& TheWorld()
{
    if (!g_world)
        g_world = new ShowWorld;
    return *g_world;
}

struct Picture
{
    const IOpenGLTexture* texture;
    float x, y;
};

void DrawPicture(const Picture& picture)
{
    if (!picture.texture)
        return;
    const float right = picture.x + float(picture.texture->sourceWidth);
    const float bottom = picture.y + float(picture.texture->sourceHeight);
    glBindTexture(GL_TEXTURE_2D, picture.texture->glName);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(picture.x, picture.y, 0);
    glTexCoord2f(1, 0);
    glVertex3f(right, picture.y, 0);
    glTexCoord2f(1, 1);
    glVertex3f(right, bottom, 0);
    glTexCoord2f(0, 1);
    glVertex3f(picture.x, bottom, 0);
    glEnd();
}

void Set2DState()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
}

// The minimal renderer of one show frame: what it draws is taken from the show's last frame.
class MinimalFrame
{
public:
    MinimalFrame()
        : m_device(GetDevice()),
          m_pictures{{m_device->FindTexture("Textures\\ui_ctrl.tga", "Textures\\ui_ctrl_a.tga"), 0, 640},
                     {m_device->FindTexture("Textures\\ui_text.tga", "Textures\\ui_text_a.tga"), 5, 0}}
    {
        if (m_font.Create("Tahoma", 8, 0, 0, 0))
            m_font.UploadTexture();
    }

    // The visible groups, their modelviews and the text box's lines of the show's last frame.
    void Take(const CShowTask& show)
    {
        m_scene = show.Scene();
        draws = VisibleDraws(*m_scene);
        m_lines = &show.Panel()->GetLines();
        const int lineHeight = std::max(m_font.lineHeight, 1);
        shownLines =
            std::min(m_lines->size(), size_t((BOX_BOTTOM - BOX_TOP + lineHeight - 1) / lineHeight + 1));
        triangles = 0;
        for (const GroupDraw& draw : draws)
            triangles += long(draw.group->triangleCount * draw.passes);
    }

    void Render()
    {
        SetMinimalSceneState(*m_scene); // depth writes on before the clear, or it leaves the depths
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const GroupDraw& draw : draws)
            DrawMinimal(draw, draw.passes);
        Set2DState();
        for (const Picture& picture : m_pictures)
            DrawPicture(picture);
        glBindTexture(GL_TEXTURE_2D, m_font.textureName);
        glEnable(GL_SCISSOR_TEST);
        glScissor(BOX_LEFT, int(SCREEN_HEIGHT) - BOX_BOTTOM, BOX_RIGHT - BOX_LEFT, BOX_BOTTOM - BOX_TOP);
        static constexpr float WHITE[4] = {1, 1, 1, 1};
        const int lineHeight = std::max(m_font.lineHeight, 1);
        for (size_t k = 0; k < shownLines; ++k)
            m_font.DrawText(BOX_LEFT / SCREEN_WIDTH, float(BOX_TOP + int(k) * lineHeight) / SCREEN_HEIGHT,
                            WHITE, (*m_lines)[k].c_str(), CFont::TEXT_LINEAR);
        m_device->SwapFrame();
        glFinish();
    }

    long triangles = 0;
    size_t shownLines = 0;
    std::vector<GroupDraw> draws;

private:
    COpenGLDevice* m_device;
    Picture m_pictures[2];
    CFont m_font;
    const GL3D_SCENE* m_scene = nullptr;
    const std::vector<std::string>* m_lines = nullptr;
};

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Each iteration: a run of the show's frames, then as many minimal frames of the last one, each
// timed on its own, so that the load of a shared machine falls on both alike. The minimal frames
// change state behind the shared mirror: the show's first frame after them (forgetting the mirror,
// setting everything) is not timed, so that the timed ones are the show's frames as it runs.
void BM_ShowFrames(benchmark::State& state)
{
    constexpr int RUN = 8;
    ShowWorld& world = TheWorld();
    if (!world.ready)
        return state.SkipWithError("the demo show did not start, or its first track did not play");
    MinimalFrame minimal;
    std::vector<double> engine, reference;
    long allocations = 0;
    const bench::LoadSample loadBefore = bench::SampleLoad();
    for (auto _ : state)
    {
        glstate::Forget();
        world.show->Update(1.0f);
        glFinish();
        for (int i = 0; i < RUN; ++i)
        {
            const long before = ThreadAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            world.show->Update(1.0f);
            glFinish();
            // Read before the figures are kept: a growing vector's allocation is the benchmark's own.
            allocations += ThreadAllocationCount() - before;
            engine.push_back(Milliseconds(start));
        }
        minimal.Take(*world.show);
        for (int i = 0; i < RUN; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            minimal.Render();
            reference.push_back(Milliseconds(start));
        }
    }
    const double engineMs = Median(engine), minimalMs = Median(reference);
    const double allocsPerFrame = engine.empty() ? 0.0 : double(allocations) / double(engine.size());
    const std::string loaded = bench::LoadedMachineMessage(loadBefore, bench::SampleLoad());
    if (!loaded.empty())
    {
        g_loaded = true;
        std::fprintf(stderr,
                     "bench_show_frame: %s (refused: show %.2f ms, minimal %.2f ms, %.3f allocs/frame)\n",
                     loaded.c_str(), engineMs, minimalMs, allocsPerFrame);
        return state.SkipWithError(loaded.c_str());
    }
    state.counters["engine_ms"] = engineMs;
    state.counters["minimal_ms"] = minimalMs;
    state.counters["ratio"] = minimalMs > 0 ? engineMs / minimalMs : 0.0;
    state.counters["allocs/frame"] = allocsPerFrame;
    state.counters["triangles"] = double(minimal.triangles);
    state.counters["groups"] = double(minimal.draws.size());
    state.counters["text lines"] = double(minimal.shownLines);
}

// Pairs of frames: a show frame, then the minimal renderer's frame of it. The minimal frame changes
// state behind the shared mirror, so each pair begins with a show frame that is not counted (it
// forgets the mirror and sets every state), as the timed frames above do. The first pair compiles
// the minimal renderer's programs and is not counted either.
int CountFrameWork()
{
#ifdef HAVE_CALLGRIND
    constexpr int PAIRS = 40;
    ShowWorld& world = TheWorld();
    if (!world.ready)
        return 1;
    MinimalFrame minimal;
    for (int pair = 0; pair <= PAIRS; ++pair)
    {
        glstate::Forget();
        world.show->Update(1.0f);
        glFinish();
        CALLGRIND_ZERO_STATS;
        world.show->Update(1.0f);
        glFinish();
        if (pair > 0)
            CALLGRIND_DUMP_STATS_AT("show");
        minimal.Take(*world.show);
        CALLGRIND_ZERO_STATS;
        minimal.Render();
        if (pair > 0)
            CALLGRIND_DUMP_STATS_AT("minimal");
    }
    return 0;
#else
    std::fprintf(stderr, "bench_show_frame: built without valgrind's headers; --frame-work needs them\n");
    return 1;
#endif
}

BENCHMARK(BM_ShowFrames)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // The player's sound system opens the default output; a benchmark plays into SDL's dummy one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--frame-work") == 0)
    {
        const int status = CountFrameWork();
        if (g_world && g_world->show)
            EndShow(g_world->show);
        delete g_world;
        return status;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_world && g_world->show)
        EndShow(g_world->show);
    delete g_world;
    return g_loaded ? 1 : 0;
}
