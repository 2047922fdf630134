/*
 * Turns a music file into beats and cut times. DetectBeats decodes the file block by block into an
 * onset envelope and tracks the beats on it; CutEvery picks a spacing from the tempo, EveryNthBeat
 * takes the beats at a given spacing, and AtLines writes times as text.
 */
#include "sound/MusicBeats.h"
#include "core/SpokenNumbers.h"
#include "platform/audio/MusicReader.h"
#include "platform/audio/OnsetEnvelope.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr size_t BLOCK_FRAMES = 4096;
constexpr size_t BARS_A_CUT = 2;
constexpr double SHORTEST_SHOT = 3.0, LONGEST_SHOT = 7.0;
} // namespace

bool DetectBeats(const char* path, MusicBeats& beats, std::string& refusal, const std::atomic<bool>* stop,
                 bool modules)
{
    auto reader = platform::MusicReader::Open(path, ANALYSIS_RATE, refusal);
    if (!reader)
        return false;
    beats.module = reader->IsModule();
    // Still a success: module is set, while track, envelope and seconds stay as the caller passed
    // them.
    if (beats.module && !modules)
        return true;
    platform::OnsetEnvelope envelope(ANALYSIS_RATE);
    std::vector<float> stereo(2 * BLOCK_FRAMES);
    size_t frames = 0;
    while (const size_t got = reader->Read(stereo.data(), BLOCK_FRAMES))
    {
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return false;
        envelope.Push(stereo.data(), got);
        frames += got;
    }
    beats.envelope = envelope.Values();
    beats.first = envelope.Seconds(0);
    beats.hop = envelope.HopSeconds();
    beats.seconds = static_cast<double>(frames) / ANALYSIS_RATE;
    beats.track = TrackBeats(beats.envelope, beats.first, beats.hop);
    return true;
}

std::vector<double> EveryNthBeat(const MusicBeats& beats, size_t every)
{
    // A step of 0 would leave the loop below without an end.
    every = std::max<size_t>(every, 1);
    std::vector<double> times;
    const std::vector<double>& all = beats.track.beats;
    for (size_t i = DownbeatPhase(beats.track, beats.envelope, beats.first, beats.hop, every); i < all.size();
         i += every)
        times.push_back(all[i]);
    return times;
}

size_t CutEvery(const MusicBeats& beats)
{
    const size_t bar = beats.track.beatsPerBar;
    size_t every = bar * BARS_A_CUT;
    const double period = beats.track.period;
    if (period <= 0.0)
        return every;
    // At 0.3 s a beat in threes, 6 beats last 1.8 s and become 12 (3.6 s); at 1 s in fours, 8
    // beats become 4. The limit of 64 ends the doubling for very short periods, and the halving
    // stops at one bar even if that outlasts LONGEST_SHOT.
    while (every * period < SHORTEST_SHOT && every < 64)
        every *= 2;
    while (every * period > LONGEST_SHOT && every > bar)
        every /= 2;
    return every;
}

std::string AtLines(const std::vector<double>& times)
{
    std::string text;
    char line[48];
    for (double t : times)
    {
        std::snprintf(line, sizeof line, "at %.3f\n", std::max(t, 0.0));
        text += line;
    }
    return text;
}

std::string BeatsFound(const MusicBeats& beats)
{
    constexpr double SECONDS_A_MINUTE = 60.0;
    std::string found = Counted(beats.track.beats.size(), "beat");
    // Without a period there is no tempo to tell, and the division is avoided; 0.47 s gives 128
    // BPM.
    if (beats.track.period > 0)
        found += " at " + std::to_string(std::lround(SECONDS_A_MINUTE / beats.track.period)) + " BPM";
    return found;
}
