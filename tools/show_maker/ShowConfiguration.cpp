/*
 * Builds the text of a show's configuration and checks the names that go into it.
 * ConfigurationText inserts title and track names as they are, without escaping, so the track
 * names should have passed FitsPlaylist and the title should be a single line, as it stands in a
 * // comment.
 */
#include "ShowConfiguration.h"

#include <cstdio>

namespace showmaker
{
namespace
{
constexpr size_t NAME_BUFFER = 256;

// A value and the blanks that line its comment up with the others'.
std::string Padded(const std::string& value)
{
    // Fills up to nine columns: "3.0" gets six blanks. A value of nine or more characters still
    // gets one, which keeps it apart from the comment.
    return value + std::string(value.size() < 9 ? 9 - value.size() : 1, ' ');
}
std::string Decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}
} // namespace

// `why` must be empty on entry, since the result is read from it. A name of 255 bytes passes,
// which leaves room in the buffer for a terminating zero; 256 is refused. Bytes from 0x80 up pass,
// so UTF-8 names are accepted.
bool FitsPlaylist(const std::string& name, std::string& why)
{
    if (name.size() >= NAME_BUFFER)
        why = "its name is longer than 255 bytes";
    else if (name.find('"') != std::string::npos)
        why = "its name holds a double quote";
    else
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F)
                why = "its name holds a control character";
    return why.empty();
}

std::string ConfigurationText(const std::string& title, const std::vector<std::string>& tracks, int pictures,
                              double pauseSeconds)
{
    std::string text =
        "// " + (title.empty() ? std::string("A music show") : title) +
        ", made by showtool new. After changing anything in this folder, pack it again:\r\n"
        "// showtool pack content Brisalta.vfs (in the show's folder)\r\n"
        "parameters\r\n"
        "{\r\n"
        "    autoSecPause   " +
        Padded(Decimal(pauseSeconds)) +
        "// seconds before the first track, and after Stop or a track that fails\r\n"
        "    slideShowTime  8.0      // seconds a picture stays before the next one fades in\r\n"
        "    numSlidePics   " +
        Padded(std::to_string(pictures)) +
        "// pictures Pictures\\000.jpg onwards\r\n"
        "    currentSlide   0        // the picture shown first\r\n"
        "    slideFit       fit      // whole pictures, bars beside or above them (or stretch, fill)\r\n"
        "\r\n"
        "    audioFiles\r\n"
        "    {\r\n"
        "        // the playlist, in order: a file name beside the archive and, optionally, the\r\n"
        "        // amplification 0..100 (50, the default, plays the track as it was recorded)\r\n";
    // A name listed twice gives two soundFile lines, so a track can play again.
    for (const std::string& track : tracks)
        text += "        soundFile \"" + track + "\"\r\n";
    text += "    }\r\n}\r\n";
    return text;
}
} // namespace showmaker
