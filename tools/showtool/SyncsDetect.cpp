/*
 * Turns a music file's beats into sync lines on standard output; messages go to standard error, so
 * redirected output holds only those lines.
 */
#include "SyncsDetect.h"
#include "core/SpokenNumbers.h"
#include "sound/MusicBeats.h"
#include "ToolCommandLine.h"
#include <cstdio>

int DetectSyncs(const std::string& track, size_t every)
{
    MusicBeats beats;
    std::string refusal;
    if (!DetectBeats(track.c_str(), beats, refusal))
    {
        std::fprintf(stderr, "showtool syncs: %s %s\n", track.c_str(), refusal.c_str());
        return 1;
    }
    tool::NoteRead(track + ": " + ClockTime(beats.seconds) + ", " + BeatsFound(beats));
    // No beat is no failure: the exit code is still 0.
    if (beats.track.beats.empty())
        std::fprintf(stderr, "showtool syncs: no beat found in %s\n", track.c_str());
    std::fputs(AtLines(EveryNthBeat(beats, every)).c_str(), stdout);
    return 0;
}
