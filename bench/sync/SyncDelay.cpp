// bench_sync_delay SECONDS OUT: the show in the working directory played as the player plays it (its
// display, its sound system on SDL's audio device, its show task) for SECONDS, measuring each camera
// cut against the sync point it was made for: from the moment the device buffer holding the point's
// row (or a stream's time) began to play, at that row's offset in the buffer (sync/DeviceClock,
// sync/RowStarts), to the return of the buffer swap that first showed the new camera (sync/CutProbe). Writes
// "key value" lines to OUT and one line per point to OUT.points. Meant for SDL_AUDIODRIVER=dummy (or disk).
#include "core/Server.h"
#include "show/ShowStartup.h"
#include "sound/Mixer.h"
#include "sync/CutProbe.h"
#include "sync/DeviceClock.h"
#include "sync/RowStarts.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
struct Measured
{
    const bench::SyncPoint* point;
    double delayMs;     // the cut's swap after the row began to play (negative: before)
    double deliveredMs; // the notice's delivery after the row began to play
    long swaps;         // swaps from the row's start to the cut's, counted as described in Count
};

double Ms(int64_t ns)
{
    return static_cast<double>(ns) / 1e6;
}

// 1 when the first swap after the row's start showed the cut, 2 for the second, ...; -1 when the
// last swap before the row's start showed it, -2 for the one before, ...
long Count(const std::vector<int64_t>& swaps, int64_t played, int64_t shown)
{
    auto at = [&](int64_t t) { return std::upper_bound(swaps.begin(), swaps.end(), t) - swaps.begin(); };
    return shown >= played ? at(shown) - at(played) : -(at(played - 1) - at(shown - 1));
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Analysis
{
    std::vector<Measured> measured;
    int unplaced = 0; // points whose row or buffer could not be found
};

Analysis Analyse(const bench::CutProbe& probe)
{
    const std::vector<bench::DeviceBuffer> buffers = bench::DeviceBuffers();
    std::map<std::string, bench::RowStarts> rows;
    Analysis result;
    for (const bench::CameraCut& cut : probe.Cuts())
        for (const bench::SyncPoint& point : cut.points)
        {
            std::optional<uint64_t> start = point.channelFrame;
            if (!point.time)
            {
                auto known = rows.find(point.track);
                if (known == rows.end())
                    known = rows.emplace(point.track,
                                         bench::RowStarts::Decode(point.track, bench::DeviceFrequency()))
                                .first;
                const uint64_t slice = sound::Mixer::MODULE_SLICE_FRAMES;
                const uint64_t from = point.channelFrame > slice ? point.channelFrame - slice : 0;
                start = known->second.Find(point.position, from, point.channelFrame);
            }
            const std::optional<int64_t> played =
                start ? bench::FramePlayedNs(buffers, point.outputFrame - (point.channelFrame - *start))
                      : std::nullopt;
            if (!played)
            {
                ++result.unplaced;
                continue;
            }
            result.measured.push_back({&point, Ms(cut.shownNs - *played), Ms(point.deliveredNs - *played),
                                       Count(probe.Swaps(), *played, cut.shownNs)});
        }
    return result;
}

void Write(const char* path, const bench::CutProbe& probe, const Analysis& analysis)
{
    std::vector<double> frames, buffers, delays, delivered;
    const std::vector<int64_t>& swaps = probe.Swaps();
    for (size_t i = 1; i < swaps.size(); ++i)
        frames.push_back(Ms(swaps[i] - swaps[i - 1]));
    const std::vector<bench::DeviceBuffer> device = bench::DeviceBuffers();
    for (size_t i = 1; i < device.size(); ++i)
        buffers.push_back(Ms(device[i].playedNs - device[i - 1].playedNs));
    std::map<long, int> bySwaps;
    for (const Measured& m : analysis.measured)
    {
        delays.push_back(m.delayMs);
        delivered.push_back(m.deliveredMs);
        ++bySwaps[m.swaps];
    }
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr)
        return;
    const auto [earliest, latest] = std::minmax_element(delays.begin(), delays.end());
    std::fprintf(out, "points %zu\nunplaced_points %d\nunpaired_cuts %d\nunshown_points %d\n",
                 analysis.measured.size(), analysis.unplaced, probe.UnpairedCuts(), probe.UnshownPoints());
    std::fprintf(out, "frames %zu\nframe_ms_median %.3f\nbuffer_ms_median %.3f\nbuffers %zu\n", swaps.size(),
                 Median(frames), Median(buffers), device.size());
    if (!delays.empty())
        std::fprintf(out,
                     "delay_ms_median %.3f\ndelay_ms_min %.3f\ndelay_ms_max %.3f\ndelivered_ms_median %.3f\n",
                     Median(delays), *earliest, *latest, Median(delivered));
    for (const auto& [count, n] : bySwaps)
        std::fprintf(out, "swaps %ld %d\n", count, n);
    std::fclose(out);

    out = std::fopen((std::string(path) + ".points").c_str(), "w");
    if (out == nullptr)
        return;
    std::fprintf(out, "# track order row delay_ms delivered_ms swaps\n");
    for (const Measured& m : analysis.measured)
        std::fprintf(out, "%s %u %u %.3f %.3f %ld\n", m.point->track.c_str(), m.point->position & 0xFFFF,
                     m.point->position >> 16, m.delayMs, m.deliveredMs, m.swaps);
    std::fclose(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: bench_sync_delay SECONDS OUT\n", stderr);
        return 2;
    }
    MountShow();
    OpenShowDisplay(ShowDisplay{});
    OpenShowSound();
    CShowTask* show = StartShow();
    bench::CutProbe probe(*show, std::atof(argv[1]));
    GetServer()->AddTask(&probe, "syncprobe", -1);
    GetServer()->Run(SHOW_FRAME_RATE);
    GetServer()->RemoveTask(&probe);
    EndShow(show);
    Write(argv[2], probe, Analyse(probe));
    return 0;
}
