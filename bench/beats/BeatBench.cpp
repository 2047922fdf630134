// bench_beats [--no-aubio] WORK MODULE...: the beat tracker against the ground truth of tracker modules,
// whose rows begin at frames known exactly. Each module is rendered to a WAV file in WORK (libopenmpt
// through the project's own decoder), its beats are tracked from that file as any stream's would be, and
// so are aubio's, by "aubio beat" with its defaults (unless --no-aubio). A beat falls every 2, 4, 8 or 16
// rows of a pattern; the level that fits a tracker's beats best is its truth. Those levels cannot
// describe a beat of 3, 6 or 12 rows, so each tracker is also scored with them added, apart, and at the
// beat and bar that a module's author set where its file says them (Impulse Tracker files). Scores:
// F-measure with 70 ms tolerance, beats between 5 and 55 s. Prints the table (markdown) and the summary
// lines on standard output.
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/WavFile.h"
#include "sound/MusicBeats.h"
#include "sync/RowStarts.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr int RATE = 44100;
constexpr double FROM = 5.0, TO = 55.0, TOLERANCE = 0.070;
// The levels of the truth: a beat every 2, 4, 8 or 16 rows; and those with the levels of a triple metre
// (a beat of 3, 6 or 12 rows), which the first cannot describe, scored apart.
constexpr int LEVELS[] = {2, 4, 8, 16};
constexpr int TRIPLE_LEVELS[] = {2, 3, 4, 6, 8, 12, 16};
// Shorter tracks (jingles) have too little music between 5 and 55 s to be scored.
constexpr double SHORTEST_TRACK = 30.0;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The whole module as a 16-bit stereo WAV file; its length in seconds, 0 when it is no module.
double RenderToWav(const std::string& module, const std::string& wav)
{
    std::ifstream in(module, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoder = platform::ModuleDecoder::Open(bytes.data(), bytes.size(), RATE);
    platform::WavFileWriter writer;
    std::string reason;
    if (!decoder || !writer.Open(wav, RATE, reason))
        return 0.0;
    decoder->Seek(0, 0);
    std::vector<float> block(2 * 8192);
    uint64_t frames = 0;
    while (const size_t got = decoder->Render(block.data(), 8192))
    {
        writer.Write(block.data(), got, reason);
        frames += got;
    }
    writer.Close(reason);
    return static_cast<double>(frames) / RATE;
}

std::vector<double> Truth(const bench::RowStarts& rows, int level)
{
    std::vector<double> beats;
    for (const bench::RowStart& row : rows.Rows())
        if ((row.position >> 16) % static_cast<uint32_t>(level) == 0)
            beats.push_back(static_cast<double>(row.frame) / RATE);
    return beats;
}

std::vector<double> Within(const std::vector<double>& times)
{
    std::vector<double> kept;
    std::copy_if(times.begin(), times.end(), std::back_inserter(kept),
                 [](double t) { return t >= FROM && t <= TO; });
    return kept;
}

// One estimate matches at most one true beat, the nearest free one within the tolerance.
double FMeasure(const std::vector<double>& truth, const std::vector<double>& estimates)
{
    const std::vector<double> reference = Within(truth), found = Within(estimates);
    if (reference.empty() || found.empty())
        return 0.0;
    std::vector<bool> used(reference.size(), false);
    size_t hits = 0;
    for (double t : found)
    {
        size_t best = SIZE_MAX;
        for (size_t i = 0; i < reference.size(); ++i)
            if (!used[i] && std::abs(reference[i] - t) <= TOLERANCE &&
                (best == SIZE_MAX || std::abs(reference[i] - t) < std::abs(reference[best] - t)))
                best = i;
        if (best != SIZE_MAX)
        {
            used[best] = true;
            ++hits;
        }
    }
    const double precision = static_cast<double>(hits) / static_cast<double>(found.size());
    const double recall = static_cast<double>(hits) / static_cast<double>(reference.size());
    return hits == 0 ? 0.0 : 2 * precision * recall / (precision + recall);
}

struct Fit
{
    double f = 0.0;
    int level = 0;
};

// The shortest and longest row between 5 and 55 s, in frames.
std::pair<uint64_t, uint64_t> RowRange(const bench::RowStarts& rows)
{
    uint64_t shortest = UINT64_MAX, longest = 0;
    const auto& all = rows.Rows();
    for (size_t r = 1; r < all.size(); ++r)
        if (all[r].frame >= FROM * RATE && all[r].frame <= TO * RATE)
        {
            shortest = std::min(shortest, all[r].frame - all[r - 1].frame);
            longest = std::max(longest, all[r].frame - all[r - 1].frame);
        }
    return {shortest, longest};
}

// Impulse Tracker files say how many rows their author's beat and bar take (the row highlights); 0 for
// others.
struct OwnMetre
{
    int beat = 0, bar = 0;
};

OwnMetre OwnRows(const std::string& module)
{
    std::ifstream in(module, std::ios::binary);
    char header[0x20] = {};
    in.read(header, sizeof header);
    if (!in || std::string(header, 4) != "IMPM")
        return {};
    return {static_cast<unsigned char>(header[0x1E]), static_cast<unsigned char>(header[0x1F])};
}

// Why the rows' truth cannot describe a track's beat, or nothing: its rows change length (so a level
// of rows is a different beat before and after), or its author's beat is no power of two of rows.
std::string Irregularity(const std::string& module, const bench::RowStarts& rows)
{
    const auto [shortest, longest] = RowRange(rows);
    if (static_cast<double>(longest) > 1.05 * static_cast<double>(shortest))
        return "rows change length";
    const int own = OwnRows(module).beat;
    if (own > 0 && std::find(std::begin(LEVELS), std::end(LEVELS), own) == std::end(LEVELS) && own != 1)
        return "a beat of " + std::to_string(own) + " rows";
    return "";
}

Fit BestFit(const bench::RowStarts& rows, const std::vector<double>& beats, std::span<const int> levels)
{
    Fit best;
    for (int level : levels)
        if (const double f = FMeasure(Truth(rows, level), beats); f > best.f)
            best = {f, level};
    return best;
}

std::vector<double> AubioBeats(const std::string& wav)
{
    std::vector<double> beats;
    FILE* pipe = popen(("aubio beat '" + wav + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return beats;
    double t = 0.0;
    while (std::fscanf(pipe, "%lf", &t) == 1)
        beats.push_back(t);
    pclose(pipe);
    return beats;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

struct Scores
{
    std::vector<double> ours, theirs, oursTriple, theirsTriple;
    std::vector<double> oursOwn, theirsOwn; // of the tracks that say their beat and bar
};

void PrintSummary(const char* prefix, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::printf("%smedian_f %.3f\n%slowest_f %.3f\n%saubio_median_f %.3f\n%saubio_lowest_f %.3f\n", prefix,
                Median(ours), prefix, *std::min_element(ours.begin(), ours.end()), prefix, Median(theirs),
                prefix, theirs.empty() ? 0.0 : *std::min_element(theirs.begin(), theirs.end()));
    std::printf("%sbelow_06 %ld\n", prefix,
                std::count_if(ours.begin(), ours.end(), [](double f) { return f < 0.6; }));
}
} // namespace

int main(int argc, char** argv)
{
    const bool aubio = argc < 2 || std::string(argv[1]) != "--no-aubio";
    if (!aubio)
    {
        --argc;
        ++argv;
    }
    if (argc < 3)
    {
        std::fputs("usage: bench_beats [--no-aubio] WORK MODULE...\n", stderr);
        return 2;
    }
    const std::filesystem::path work = argv[1];
    Scores scores;
    std::vector<double> speeds;
    std::printf(
        "| track | F | level (rows) | F, 3/6/12 rows too | level | F, its own beat or bar | level | beats | "
        "aubio F | aubio level | aubio F, 3/6/12 rows too | beats a bar | tracked, x real time | note |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int i = 2; i < argc; ++i)
    {
        const std::string module = argv[i];
        const std::string name = std::filesystem::path(module).filename().string();
        const std::string wav = (work / (name + ".wav")).string();
        const double seconds = RenderToWav(module, wav);
        if (seconds < SHORTEST_TRACK)
        {
            std::fprintf(stderr, "bench_beats: %s left out: %.1f s long\n", name.c_str(), seconds);
            continue;
        }
        std::fprintf(stderr, "bench_beats: %s\n", name.c_str());
        const bench::RowStarts rows =
            bench::RowStarts::Decode(module, RATE, static_cast<uint64_t>(60 * RATE));
        MusicBeats beats;
        std::string refusal;
        const double start = CpuSeconds();
        DetectBeats(wav.c_str(), beats, refusal);
        const double speed = seconds / std::max(1e-6, CpuSeconds() - start);
        const Fit fit = BestFit(rows, beats.track.beats, LEVELS);
        const Fit triple = BestFit(rows, beats.track.beats, TRIPLE_LEVELS);
        const std::vector<double> theirBeats = aubio ? AubioBeats(wav) : std::vector<double>{};
        const Fit theirs = BestFit(rows, theirBeats, LEVELS),
                  theirsTriple = BestFit(rows, theirBeats, TRIPLE_LEVELS);
        // Judged at the beat and the bar the module's author set, where the file says them.
        const OwnMetre metre = OwnRows(module);
        Fit own;
        if (metre.beat > 0)
        {
            const int ownLevels[] = {metre.beat, metre.bar > 0 ? metre.bar : metre.beat};
            own = BestFit(rows, beats.track.beats, ownLevels);
            scores.oursOwn.push_back(own.f);
            scores.theirsOwn.push_back(BestFit(rows, theirBeats, ownLevels).f);
        }
        char ownF[16] = "-", ownLevel[16] = "-";
        if (metre.beat > 0)
        {
            std::snprintf(ownF, sizeof ownF, "%.3f", own.f);
            std::snprintf(ownLevel, sizeof ownLevel, "%d", own.level);
        }
        std::printf("| %s | %.3f | %d | %.3f | %d | %s | %s | %zu | %.3f | %d | %.3f | %zu | %.0f | %s |\n",
                    name.c_str(), fit.f, fit.level, triple.f, triple.level, ownF, ownLevel,
                    beats.track.beats.size(), theirs.f, theirs.level, theirsTriple.f, beats.track.beatsPerBar,
                    speed, Irregularity(module, rows).c_str());
        scores.ours.push_back(fit.f);
        scores.oursTriple.push_back(triple.f);
        scores.theirs.push_back(theirs.f);
        scores.theirsTriple.push_back(theirsTriple.f);
        speeds.push_back(speed);
        std::filesystem::remove(wav);
    }
    if (scores.ours.empty())
        return 1;
    std::printf("\n");
    PrintSummary("", scores.ours, scores.theirs);
    PrintSummary("triple_", scores.oursTriple, scores.theirsTriple);
    if (!scores.oursOwn.empty())
        PrintSummary("own_", scores.oursOwn, scores.theirsOwn);
    std::printf("own_tracks %zu\n", scores.oursOwn.size());
    std::printf("tracks %zu\nslowest_x_real_time %.0f\nmedian_x_real_time %.0f\n", scores.ours.size(),
                *std::min_element(speeds.begin(), speeds.end()), Median(speeds));
    return 0;
}
