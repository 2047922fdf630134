/*
 * Composes a track's sync text together with a phrase saying what it came from. A module gets
 * fixed text without its file being opened; any other kind, Unreadable included, goes through beat
 * detection. Failure there still returns a valid result, told in words rather than as an error.
 */
#include "TrackCuts.h"
#include "core/SpokenNumbers.h"
#include "sound/MusicBeats.h"

namespace showmaker
{
TrackCuts MakeTrackCuts(const std::string& source, TrackKind kind)
{
    if (kind == TrackKind::Module)
        return {"// Camera cuts: order row (-1: any order), at the start and the middle of every pattern\r\n"
                "-1 0\r\n-1 32\r\n",
                "its patterns, a cut at rows 0 and 32 of each"};
    MusicBeats beats;
    std::string refusal;
    // Detection can also succeed with no beats; `refusal` may then be empty and is left out.
    if (!DetectBeats(source.c_str(), beats, refusal) || beats.track.beats.empty())
        return {"// Camera cuts: at SECONDS (no beat was found in this track)\r\n",
                "its beats: none found" + (refusal.empty() ? "" : " (the file " + refusal + ")") +
                    ", no cut"};
    const size_t every = CutEvery(beats);
    const std::vector<double> cuts = EveryNthBeat(beats, every);
    TrackCuts made{"// Camera cuts: at SECONDS, every " + std::to_string(every) +
                       " beats from a downbeat\r\n",
                   "its beats: " + BeatsFound(beats) + ", a cut every " + std::to_string(every) + ": " +
                       Counted(cuts.size(), "cut")};
    // Turns each LF into CR LF, matching the header line above.
    for (char c : AtLines(cuts))
        made.text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return made;
}
} // namespace showmaker
