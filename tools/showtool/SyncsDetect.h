// showtool syncs --detect: the beats of any music file (a path, no show needed), tracked as the player
// tracks a track without a sync file, printed as the "at SECONDS" lines of a sync file.
#pragma once
#include <cstddef>
#include <string>

// Prints one line a beat, or every `every`-th beat from a downbeat, on standard output; returns the
// exit code (1 when the file is no music).
int DetectSyncs(const std::string& track, size_t every);
