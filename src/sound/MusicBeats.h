// The beats of a music file, and the cuts made of them: any file the sound system plays (a module or a
// stream) is decoded from start to end at ANALYSIS_RATE, its onset envelope taken (platform/audio/
// OnsetEnvelope) and its beats tracked (BeatTracker). Runs wherever it is called (showtool, or the
// player's worker thread); a caller may stop it from another thread.
#pragma once
#include "sound/BeatTracker.h"
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct MusicBeats
{
    BeatTrack track;
    std::vector<float> envelope;
    double first = 0.0, hop = 0.0; // the envelope's times: first + i * hop
    double seconds = 0.0;          // the music's length
    bool module = false;           // read as a tracker module
};

// Half the output rate is ample for onsets, and halves the decoding.
constexpr int ANALYSIS_RATE = 22050;

// False, with the reason as a phrase after the file's name, when the file is no music; false with an
// empty reason when `stop` was set. A module is only read as one, and not tracked, when `modules` is
// false.
bool DetectBeats(const char* path, MusicBeats& beats, std::string& refusal,
                 const std::atomic<bool>* stop = nullptr, bool modules = true);

// Every `every`-th beat, from the downbeat where one is found (DownbeatPhase).
std::vector<double> EveryNthBeat(const MusicBeats& beats, size_t every);

// The cut spacing of a track's sync file, in beats: two bars (of four beats, or three in a triple
// metre), doubled or halved until a shot lasts between 3 and 7 seconds at the tempo found.
size_t CutEvery(const MusicBeats& beats);

// "at SECONDS" lines, one a time. A time before the start (the tracker may put the first beat a few
// milliseconds early) is written as 0: a sync file's time has no sign, and its reader drops one that has.
std::string AtLines(const std::vector<double>& times);

// What was found, for the author: "96 beats at 120 BPM".
std::string BeatsFound(const MusicBeats& beats);
