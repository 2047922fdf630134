// bench_slides: the slide show's own figures, as "key value" lines on standard output. On the current
// display (llvmpipe under scripts/bench): pictures the worker's decoder prepares a second (the demo's
// 1024x768 pictures and a 4000x3000 photo, each ending as a texture of at most 2048 texels a side), the
// time one upload of a prepared picture takes whole and in the bands the show sends a frame, and the
// frame times of the real show task on the demo scene while it cross-fades through streamed pictures
// against its frames between cross-fades, and those of the same show with one still picture.
// bench_slides --frame-work, under callgrind: the same shows on a clock that moves a thirtieth of a
// second a frame, each frame's instructions dumped under the name of its kind ("fade", "idle",
// "still"), for bench/show/slide_frame_work.sh to count on the main thread.
#include "gl/ShowStage.h"
#include "OpenGL/Texture.h"
#include "platform/clock/Clock.h"
#include "platform/memory/LargeBuffers.h"
#include "show/PictureLoader.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

#include <GL/gl.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HAVE_CALLGRIND 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * values.size()))];
}

void PreparedPerSecond(const char* key, const std::string& name, int times)
{
    const PictureDecoder decode = SlidePictureDecoder(MaxTextureSize());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i)
        if (!decode(name))
            std::fprintf(stderr, "bench_slides: %s does not decode\n", name.c_str());
    std::printf("%s %.2f\n", key, times / Seconds(start));
}

// Milliseconds of one whole upload and of one band, medians of a few.
void UploadTimes(const std::string& name)
{
    const PictureDecoder decode = SlidePictureDecoder(MaxTextureSize());
    std::vector<double> whole, band;
    for (int i = 0; i < 7; ++i)
    {
        auto picture = decode(name);
        Clock::time_point start = Clock::now();
        picture->UploadRows(CPictureLoader::UPLOAD_ROWS_PER_FRAME);
        glFinish();
        band.push_back(Seconds(start) * 1000.0);
        picture = decode(name);
        start = Clock::now();
        picture->Upload();
        glFinish();
        whole.push_back(Seconds(start) * 1000.0);
    }
    std::printf("upload_whole_ms %.2f\nupload_band_ms %.2f\n", Percentile(whole, 0.5), Percentile(band, 0.5));
}

// The show's frames: those in which a cross-fade ran (began, went on or ended), and the others.
struct Frames
{
    std::vector<double> fading, idle;
};

void WriteShowConfig(fixtures::ShowStage& stage, int pictures, float slideSeconds)
{
    std::ofstream(stage.Archive() / "musicshow.txt")
        << "parameters\n{\n    slideShowTime " << slideSeconds << "\n    numSlidePics " << pictures << "\n"
        << "    audioFiles\n    {\n        soundFile \"none.ogg\"\n    }\n}\n";
}

// One whole frame of the show, drawn to the end; whether a cross-fade ran in it.
bool DrawFrame(CShowTask& task, float frameScale)
{
    const bool wasFading = task.Slides().CrossFade() >= 0.0f;
    task.Update(frameScale);
    glFinish();
    return wasFading || task.Slides().CrossFade() >= 0.0f;
}

// Runs the show on the stage past its fade-in, then hands it to frames(task).
template <typename FrameLoop> void RunShow(FrameLoop frames)
{
    CreateSoundSystem();
    {
        CShowTask task;
        task.LoadConfig();
        GetServer()->AddTask(&task, "slideshow", -1);
        task.Update(400.0f); // past the fade-in
        frames(task);
        GetServer()->RemoveTask(&task);
    }
    DestroySoundSystem();
}

// 20 s of the show task's frames on the real clock, with this many pictures 0.5 s apart.
Frames ShowFrames(fixtures::ShowStage& stage, int pictures)
{
    WriteShowConfig(stage, pictures, 0.5f);
    Frames frames;
    RunShow(
        [&](CShowTask& task)
        {
            const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
            while (Clock::now() < end)
            {
                const Clock::time_point start = Clock::now();
                const bool fading = DrawFrame(task, 1.0f);
                (fading ? frames.fading : frames.idle).push_back(Seconds(start) * 1000.0);
            }
        });
    return frames;
}

// The cross-fade frames of 12 streamed pictures against the frames between cross-fades, and against
// the same show with one picture, which never cross-fades nor loads: what the frames of the scene
// alone vary by on this display.
void CrossFadeFrames(fixtures::ShowStage& stage)
{
    const Frames show = ShowFrames(stage, 12);
    const double median = Percentile(show.idle, 0.5);
    std::printf("idle_frames %zu\nidle_median_ms %.2f\nidle_p99_ms %.2f\nidle_max_ms %.2f\n",
                show.idle.size(), median, Percentile(show.idle, 0.99), Percentile(show.idle, 1.0));
    std::printf("fade_frames %zu\nfade_median_ms %.2f\nfade_p99_ms %.2f\nfade_max_ms %.2f\n",
                show.fading.size(), Percentile(show.fading, 0.5), Percentile(show.fading, 0.99),
                Percentile(show.fading, 1.0));
    const auto over =
        std::count_if(show.fading.begin(), show.fading.end(), [&](double ms) { return ms > 1.5 * median; });
    std::printf("fade_over_1_5x %zu\n", size_t(over));
    const Frames still = ShowFrames(stage, 1);
    std::printf("still_frames %zu\nstill_median_ms %.2f\nstill_p99_ms %.2f\nstill_max_ms %.2f\n",
                still.idle.size(), Percentile(still.idle, 0.5), Percentile(still.idle, 0.99),
                Percentile(still.idle, 1.0));
}

#ifdef HAVE_CALLGRIND
// Frames of the show on a clock of 30 frames a second, each dumped by callgrind under its kind: two
// rounds of a picture's second and its cross-fade (100 frames at frame scale 2) with this many
// pictures; with one, as many frames of the still picture.
void CountFrameWork(fixtures::ShowStage& stage, int pictures)
{
    constexpr int FRAMES = 260;
    WriteShowConfig(stage, pictures, 1.0f);
    platform::ManualClock clock;
    platform::SetClock(&clock);
    RunShow(
        [&](CShowTask& task)
        {
            CALLGRIND_ZERO_STATS;
            for (int frame = 0; frame < FRAMES; ++frame)
            {
                clock.AdvanceSeconds(1.0 / 30.0);
                const bool fading = DrawFrame(task, 2.0f);
                if (pictures == 1)
                    CALLGRIND_DUMP_STATS_AT("still");
                else if (fading)
                    CALLGRIND_DUMP_STATS_AT("fade");
                else
                    CALLGRIND_DUMP_STATS_AT("idle");
            }
        });
    platform::SetClock(nullptr);
}
#endif

int FrameWork(fixtures::ShowStage& stage)
{
#ifdef HAVE_CALLGRIND
    CountFrameWork(stage, 12);
    CountFrameWork(stage, 1);
    return 0;
#else
    (void)stage;
    std::fprintf(stderr, "bench_slides: built without valgrind's headers; --frame-work needs them\n");
    return 1;
#endif
}
} // namespace

int main(int argc, char** argv)
{
    platform::GiveLargeBuffersBack(); // as the program does
    fixtures::ShowStage stage;
    stage.Open("bench-slides");
    if (argc > 1 && std::strcmp(argv[1], "--frame-work") == 0)
    {
        const int status = FrameWork(stage);
        stage.Close();
        return status;
    }
    const std::string photo = (stage.Archive() / "Pictures" / "photo.jpg").string();
    if (std::system(("convert -size 4000x3000 plasma:fractal -quality 90 '" + photo + "'").c_str()) != 0)
        return 1;
    PreparedPerSecond("prepared_per_s_1024x768", "Pictures\\000.jpg", 20);
    PreparedPerSecond("prepared_per_s_4000x3000", "Pictures\\photo.jpg", 5);
    UploadTimes("Pictures\\000.jpg");
    CrossFadeFrames(stage);
    stage.Close();
    return 0;
}
