// The notes the text box shows while a track plays, made from the track's own metadata: a module's
// title, artist and message (libopenmpt), a stream's title, artist, album, date and comment tags
// (TagLib), a stream being whatever the player's stream decoder plays. The text keeps to the characters
// the panel's font holds (Latin-1; any other is transliterated by iconv, '?' where nothing stands for
// it), is wrapped to the text box's width, and is written as UTF-8 with CR LF line ends.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace showmaker
{
constexpr size_t NOTES_WIDTH = 26; // characters of the text box's line

enum class TrackKind
{
    Module,
    Stream,
    Unreadable
};

struct TrackNotes
{
    TrackKind kind = TrackKind::Unreadable;
    std::vector<std::string> lines; // UTF-8, unwrapped
    double seconds = 0.0;           // its length, as known before it plays
    std::string decoder;            // what plays it: "libopenmpt", "FFmpeg vorbis" ...
};

// What the file is and what it says of itself; a file without metadata gets its own name as title.
TrackNotes ReadTrackNotes(const std::string& path);

// The notes file's bytes: an optional show title, then the track's lines, each wrapped to `width`
// characters.
// Characters outside Latin-1 are transliterated ("Dvořák" is written "Dvorak"), "?" where nothing
// stands for them; changed, when given, gets each of them as "ř as r".
std::string NotesFileText(const std::string& showTitle, const std::vector<std::string>& lines,
                          size_t width = NOTES_WIDTH, std::set<std::string>* changed = nullptr);
} // namespace showmaker
