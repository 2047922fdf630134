// Music files on disk, judged before anything reads them. Only a regular file (links followed) is
// music: a folder, a device, a FIFO or a socket would block a reader or never end, so each is refused
// with the reason. Streams are decoded from the file as they play; a module is read whole, so a file
// whose header says module is taken only up to MAX_MODULE_BYTES, and nothing else is read whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
// Far above any tracker module (the largest ever made run to a few tens of MiB), far below what a
// machine spares for one.
constexpr uint64_t MAX_MODULE_BYTES = uint64_t(64) << 20;

// Empty when the path names a regular file that can be read; otherwise why it cannot be music, as a
// phrase that follows the file's name: "does not exist", "is a folder, not a music file", "is a
// module of 80 MiB, more than the 64 MiB a module may have".
std::string MusicFileRefusal(const char* path);
// Why a file that MusicFileRefusal let through did not decode, as a phrase after its name: "is empty
// (0 bytes)", else "is neither a module nor a stream that can be decoded".
std::string UndecodableReason(const char* path);

// A descriptor of the regular file, opened without blocking and judged on what was opened (so a FIFO
// put in its place meanwhile is refused too), for the caller to close; -1, with the reason, otherwise.
int OpenMusicFile(const char* path, std::string& refusal);

// True when the file's name ends as music does: a module's extension (every one libopenmpt reads) or
// a sound file's (MP3, OGG, Opus, FLAC, WAV, M4A, AAC ...). For picking music out of a folder; what
// plays is still decided by the file's content.
bool HasMusicExtension(const std::string& name);

// The whole file when it is a regular file whose header is a module's and it is no larger than
// MAX_MODULE_BYTES; false otherwise (then nothing beyond the header has been read).
bool ReadModuleFile(const char* path, std::vector<unsigned char>& bytes);
} // namespace platform
