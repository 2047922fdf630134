// Playlist files as players write them: M3U and M3U8 (one entry a line, "#" lines are comments and
// extended information) and PLS (an INI file whose FileN keys name the entries, in N's order). An
// entry is a path, relative to the playlist's folder unless it is absolute, or a URI (LocalPathOf
// decides what it names). Text after a UTF-16 byte order mark is UTF-16 (Windows' "Unicode"); other text
// that is not UTF-8 is taken as Latin-1. An entry that holds a zero byte names no file and is left out.
#pragma once
#include <string>
#include <vector>

struct PlaylistEntries
{
    std::vector<std::string> paths;    // local paths, in order, joined to the playlist's folder
    std::vector<std::string> problems; // "'entry' is a network address ..." for each entry left out
};

// True when the name ends as a playlist does (.m3u, .m3u8, .pls, any letter case).
bool IsPlaylistName(const std::string& name);

// The entries of the playlist in `text`, read from a file in `folder`.
PlaylistEntries ParsePlaylist(const std::string& text, const std::string& folder, bool pls);

// Reads and parses the file; false with the reason when it cannot be read.
bool ReadPlaylist(const std::string& path, PlaylistEntries& entries, std::string& reason);
