// Sync files: the positions in a module (pattern order and row) at which the show cuts its camera,
// stored beside the track as "<track>.sync.txt", one "order row" pair a line. This reads their text;
// the sound system fetches the file through the VFS and registers the positions with the mixer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The track's name with everything from its last "." replaced by ".sync.txt" (appended when there is
// no "."). Names that would not fit the 512-byte buffer of the original are cut to 511 bytes.
std::string SyncFileName(const char* trackName);

// Positions in file order, duplicates kept: order in the low 16 bits, row in the high 16 bits, each
// number cut to 16 bits (-1 gives 0xFFFF, "any"). A line is ended by CR (which also swallows the byte
// after it) or by LF; a line that reaches 1021 bytes is parsed as it stands and the byte that would
// have made it longer is dropped. Lines not starting with two integers are ignored.
std::vector<uint32_t> ParseSyncFile(const char* data, size_t size);
