#include "TrackNotes.h"

#include "platform/audio/TrackTags.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <locale.h>
#include <sstream>

namespace showmaker
{
namespace
{
bool Blank(const std::string& line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// Splits at LF, dropping CR; a run of blank lines becomes one, and none is kept at either end (a
// module's message is often its sample names, most of them empty).
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A blank line is kept only after one with text: "", "a", "", "", "b", "" becomes "a", "",
        // "b" once the loop below has dropped the last.
        if (!Blank(line) || (!lines.empty() && !Blank(lines.back())))
            lines.push_back(line);
    }
    while (!lines.empty() && Blank(lines.back()))
        lines.pop_back();
    return lines;
}

// The title, "by" the artist, what the track belongs to, and after a blank line the free text; every
// part that is empty is left out.
std::vector<std::string> NotesLines(const std::string& title, const std::string& artist,
                                    const std::string& from, const std::string& text)
{
    std::vector<std::string> lines;
    if (!title.empty())
        lines.push_back(title);
    if (!artist.empty())
        lines.push_back("by " + artist);
    if (!from.empty())
        lines.push_back(from);
    const std::vector<std::string> body = Lines(text);
    if (!body.empty())
    {
        lines.push_back("");
        lines.insert(lines.end(), body.begin(), body.end());
    }
    return lines;
}

// Breaks at blanks where it can, inside a word where it must.
void Wrap(const std::string& line, size_t width, std::string& out)
{
    std::string rest = line;
    while (rest.size() > width)
    {
        // The search starts at index width, so a word that ends exactly at the width still fits.
        // With width 10, "hello brave world" becomes "hello", "brave", "world".
        size_t cut = rest.rfind(' ', width);
        const bool atBlank = cut != std::string::npos && cut > 0;
        if (!atBlank)
            cut = width;
        out += rest.substr(0, cut) + "\r\n";
        // The blank at the cut is dropped, while a cut inside a word loses nothing. The width must
        // be at least 1, or nothing is taken off and the loop never ends.
        rest.erase(0, atBlank ? cut + 1 : cut);
    }
    out += rest + "\r\n";
}

void AppendUtf8(std::string& out, unsigned char latin1)
{
    if (latin1 < 0x80)
        out += static_cast<char>(latin1);
    else
    {
        // 0xE9 becomes 0xC3 0xA9: the top two bits go in the first byte, the low six in the
        // second.
        out += static_cast<char>(0xC0 | (latin1 >> 6));
        out += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
}

// Latin-1 bytes of UTF-8 text, one byte a character: every character outside Latin-1 (and every
// broken sequence) as '?', control characters dropped, tabs as blanks.
std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string out;
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// A character outside Latin-1 as iconv transliterates it (in the C.UTF-8 locale, whose tables know
// "ř" is "r" and "Œ" is "OE"); "?" where it knows nothing.
std::string Transliterated(const std::string& character)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t before = uselocale(utf8 != static_cast<locale_t>(nullptr) ? utf8 : LC_GLOBAL_LOCALE);
    std::string out = "?";
    const iconv_t convert = iconv_open("ISO-8859-1//TRANSLIT", "UTF-8");
    if (convert != reinterpret_cast<iconv_t>(-1))
    {
        std::string in = character;
        char buffer[16];
        char* from = in.data();
        char* to = buffer;
        size_t left = in.size(), room = sizeof buffer;
        if (iconv(convert, &from, &left, &to, &room) != static_cast<size_t>(-1) && to > buffer)
            out.assign(buffer, to);
        iconv_close(convert);
    }
    uselocale(before);
    return out;
}

std::string ToLatin1Bytes(const std::string& utf8, std::set<std::string>* changed)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        bool whole = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!whole)
        {
            out += '?';
            ++i;
            continue;
        }
        unsigned code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (code > 0xFF)
        {
            const std::string character = utf8.substr(i, length), latin1 = Transliterated(character);
            out += latin1;
            if (changed != nullptr)
                changed->insert(character + " as " + Latin1ToUtf8(latin1));
        }
        else if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0))
            out += static_cast<char>(code);
        else if (code == '\t')
            out += ' ';
        i += length;
    }
    return out;
}
} // namespace

TrackNotes ReadTrackNotes(const std::string& path)
{
    const platform::TrackTags tags = platform::ReadTrackTags(path);
    TrackNotes notes;
    if (tags.kind == platform::TrackTags::UNREADABLE)
        return notes;
    notes.kind = tags.kind == platform::TrackTags::MODULE ? TrackKind::Module : TrackKind::Stream;
    notes.seconds = tags.seconds;
    notes.decoder = tags.decoder;
    const bool dated = !tags.date.empty() && !tags.album.empty();
    notes.lines = NotesLines(tags.title, tags.artist,
                             dated ? tags.album + " (" + tags.date + ")" : tags.album, tags.text);
    if (notes.lines.empty() || notes.lines.front().empty())
        notes.lines.insert(notes.lines.begin(), std::filesystem::path(path).filename().string());
    return notes;
}

std::string NotesFileText(const std::string& showTitle, const std::vector<std::string>& lines, size_t width,
                          std::set<std::string>* changed)
{
    std::string text;
    auto add = [&](const std::string& line)
    {
        // Wrapped by characters, not bytes: the Latin-1 form has one byte a character.
        std::string wrapped;
        Wrap(ToLatin1Bytes(line, changed), width, wrapped);
        for (char c : wrapped)
            AppendUtf8(text, static_cast<unsigned char>(c));
    };
    if (!showTitle.empty())
    {
        add(showTitle);
        add("");
    }
    for (const std::string& line : lines)
        add(line);
    return text;
}
} // namespace showmaker
