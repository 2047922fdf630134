// bench_slides: the slide show's own figures, as "key value" lines on standard output. On the current
// display (llvmpipe under scripts/bench): pictures the worker's decoder prepares a second (the demo's
// 1024x768 pictures and a 4000x3000 photo, each ending as a texture of at most 2048 texels a side), the
// time one upload of a prepared picture takes whole and in the bands the show sends a frame, and the
// frame times of the real show task on the demo scene while it cross-fades through streamed pictures
// against its frames between cross-fades, and those of the same show with one still picture.
#include "gl/ShowStage.h"
#include "OpenGL/Texture.h"
#include "platform/clock/Clock.h"
#include "platform/memory/LargeBuffers.h"
#include "show/PictureLoader.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// Frames of the show task's Update on the real clock, 20 s of them past the fade-in, with this many
// pictures a slideShowTime of 0.5 s apart: those that began while a cross-fade ran, and the others.
struct Frames
{
    std::vector<double> fading, idle;
};

Frames ShowFrames(fixtures::ShowStage& stage, int pictures)
{
    std::ofstream(stage.Archive() / "musicshow.txt")
        << "parameters\n{\n    slideShowTime 0.5\n    numSlidePics " << pictures << "\n"
        << "    audioFiles\n    {\n        soundFile \"none.ogg\"\n    }\n}\n";
    CreateSoundSystem();
    Frames frames;
    {
        CShowTask task;
        task.LoadConfig();
        GetServer()->AddTask(&task, "slideshow", -1);
        task.Update(400.0f); // past the fade-in
        const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end)
        {
            const Clock::time_point start = Clock::now();
            const bool wasFading = task.Slides().CrossFade() >= 0.0f;
            task.Update(1.0f);
            glFinish();
            (wasFading ? frames.fading : frames.idle).push_back(Seconds(start) * 1000.0);
        }
        GetServer()->RemoveTask(&task);
    }
    DestroySoundSystem();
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
} // namespace

int main()
{
    platform::GiveLargeBuffersBack(); // as the program does
    fixtures::ShowStage stage;
    stage.Open("bench-slides");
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
