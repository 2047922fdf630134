#include "TrackCuts.h"
#include "sound/MusicBeats.h"

namespace showmaker
{
std::string TrackCutsText(const std::string& source, TrackKind kind)
{
    if (kind == TrackKind::Module)
        return "// Camera cuts: order row (-1: any order), at the start and the middle of every pattern\r\n"
               "-1 0\r\n-1 32\r\n";
    MusicBeats beats;
    std::string refusal;
    if (!DetectBeats(source.c_str(), beats, refusal) || beats.track.beats.empty())
        return "// Camera cuts: at SECONDS (no beat was found in this track)\r\n";
    const size_t every = CutEvery(beats);
    std::string text =
        "// Camera cuts: at SECONDS, every " + std::to_string(every) + " beats from a downbeat\r\n";
    for (char c : AtLines(EveryNthBeat(beats, every)))
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}
} // namespace showmaker
