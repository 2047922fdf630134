// What a music file says of itself: a module's title, artist and message (libopenmpt), a stream's
// title, artist, album, date and comment tags (TagLib, platform/audio/EmbeddedTags.h), its length and
// what decodes it; a stream is whatever the stream decoder plays. Read by path, apart from playback,
// for what the desktop shows of the playing track and for the notes a new show is given.
#pragma once
#include <string>

namespace platform
{
struct TrackTags
{
    enum Kind
    {
        UNREADABLE,
        MODULE,
        STREAM
    };
    Kind kind = UNREADABLE;
    std::string title, artist, album, date; // a module has a title and an artist only
    std::string text;                       // a module's message, a stream's comment
    double seconds = 0.0;
    std::string decoder; // "libopenmpt", or the stream's (SampleSource.h)
};

TrackTags ReadTrackTags(const std::string& path);
} // namespace platform
