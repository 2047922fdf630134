// Sync files: the points in a track at which the show cuts its camera, stored beside the track as
// "<track>.sync.txt". A module's are positions, one "order row" pair a line; a stream's are times,
// one "at SECONDS" line each ("at 12.48"). This reads their text, and their file through the VFS;
// the sound system registers the points with the mixer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The track's name with everything from its last "." replaced by ".sync.txt" (appended when there is
// no "."). Names that would not fit the 512-byte buffer of the original are cut to 511 bytes.
std::string SyncFileName(const char* trackName);

struct SyncPoints
{
    // In file order, duplicates kept: order in the low 16 bits, row in the high 16 bits, each number
    // cut to 16 bits (-1 gives 0xFFFF, "any").
    std::vector<uint32_t> positions;
    // In file order, duplicates kept: seconds from the track's start, never negative.
    std::vector<double> times;
};

// A line is ended by CR (which also swallows the byte after it) or by LF; a line that reaches 1021
// bytes is parsed as it stands and the byte that would have made it longer is dropped. A line that
// starts with two integers is a position; one that starts with "at", blanks and a number of seconds
// (digits with an optional fraction, read the same in every locale) is a time. Others are ignored.
SyncPoints ParseSyncFile(const char* data, size_t size);

// The sync file of a track through the VFS; none when it does not exist or is empty.
SyncPoints LoadSyncFile(const char* trackName);

// The frame of a track played at `frequency` at which a time falls: the first that starts at or
// after it; UINT64_MAX for a time no frame count reaches.
uint64_t TimeToFrame(double seconds, int frequency);
