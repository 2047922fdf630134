// The tags and the cover art a music file carries, read by TagLib: ID3v1 and ID3v2 (MP3, WAV, AIFF),
// Vorbis comments (Ogg Vorbis, Opus, FLAC), MP4 atoms (M4A), APE and ASF tags. The cover is the
// picture a file marks as its front cover, else its first: ID3v2 APIC, FLAC PICTURE, Vorbis and Opus
// METADATA_BLOCK_PICTURE, MP4 "covr". The file's kind is told by its first bytes where they say it (a
// FLAC file named .mp3 is read as FLAC), else by its name. Only regular files are read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct EmbeddedTags
{
    bool read = false;                               // TagLib knows the file's kind and could read it
    std::string title, artist, album, date, comment; // UTF-8; empty when absent
};

EmbeddedTags ReadEmbeddedTags(const std::string& path);

// The picture's bytes as stored (JPEG or PNG as a rule); empty when the file has none.
std::vector<uint8_t> ReadCoverArt(const std::string& path);
} // namespace platform
