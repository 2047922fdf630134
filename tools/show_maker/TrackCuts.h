// The sync file a new show gets for each track: where the camera cuts, every few bars. A module's are
// positions: the start and the middle of every pattern (rows 0 and 32), two bars apart at the usual
// four rows a beat, where tracker music turns its phrases. A stream's are times: its beats tracked
// (sound/MusicBeats), every CutEvery-th one from the first downbeat (two bars of four beats, or of three
// in a triple metre, kept to shots of 3 to 7 seconds).
#pragma once
#include "TrackNotes.h"
#include <string>

namespace showmaker
{
struct TrackCuts
{
    std::string text;   // the file's; for a stream whose beats cannot be found, a comment alone
    std::string madeOf; // what was read for them, for the author: "96 beats at 120 BPM, a cut every 8"
};

TrackCuts MakeTrackCuts(const std::string& source, TrackKind kind);
} // namespace showmaker
