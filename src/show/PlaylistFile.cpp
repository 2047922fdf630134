/*
 * Turns a playlist file into a list of paths and a list of problems. ReadPlaylist checks and loads
 * the file, then ParsePlaylist converts the text to UTF-8, splits it into lines and passes each
 * entry to AddEntry, which resolves it against the playlist's folder. A bad entry adds a problem
 * and the rest go on; only a file that cannot be read makes ReadPlaylist return false, and the
 * caller's entries are then left as they were.
 */
#include "show/PlaylistFile.h"
#include "show/FileUri.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>

namespace
{
constexpr size_t MAX_PLAYLIST_BYTES = size_t(16) << 20; // far above any list of music a person keeps

// The name must be longer than the ending, so a file called just ".m3u" is no playlist. Letter
// case is ignored.
bool EndsWith(const std::string& name, const char* ending)
{
    const size_t length = std::strlen(ending);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, ending) == 0;
}

bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell the length of the sequence; 0 marks a byte that cannot
        // start one. In Latin-1 text 0xE9 announces three bytes, and a plain letter after it shows
        // that this is not UTF-8.
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Puts six bits in each following byte and the rest in the lead byte: U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    // A Latin-1 byte is its own code point, but only when read as unsigned; a negative char would
    // turn into a huge code.
    for (const char c : text)
        AppendUtf8(static_cast<unsigned char>(c), out);
    return out;
}

// Text saved as "Unicode" (UTF-16 after its byte order mark, as Windows' editors save it) as UTF-8; a
// broken surrogate pair becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian)
{
    std::string out;
    auto unit = [&](size_t i)
    {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    // Starts behind the two bytes of the byte order mark; an odd byte at the end is left out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    {
        char32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000)
        {
            // Each half carries ten bits: 0xD83C and 0xDFB5 give 0x10000 + 0xF000 + 0x3B5 =
            // 0x1F3B5. The second half is then skipped, or it would be taken for a broken pair.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        }
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        AppendUtf8(code, out);
    }
    return out;
}

// The playlist's text as UTF-8, whatever it was saved as.
std::string TextOf(const std::string& bytes)
{
    // The marks are tested first because 0xFF and 0xFE never occur in UTF-8: such text would
    // otherwise be converted as Latin-1, byte by byte.
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0)
        return Utf16ToUtf8(bytes, false);
    if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0)
        return Utf16ToUtf8(bytes, true);
    return IsUtf8(bytes) ? bytes : Latin1ToUtf8(bytes);
}

std::string Trimmed(std::string line)
{
    // A UTF-8 mark left in front of "#EXTM3U" would hide the '#', and the comment would be taken
    // for an entry.
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    // The carriage return is trimmed too, since getline leaves it on lines that end in CR LF.
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

void AddEntry(const std::string& entry, const std::string& folder, PlaylistEntries& entries)
{
    // The name the system would be given ends at the zero: it could name the playlist's own folder.
    if (entry.find('\0') != std::string::npos)
    {
        entries.problems.push_back("an entry holds a zero byte, which no file name has");
        return;
    }
    LocalName local = LocalPathOf(entry);
    if (!local.refusal.empty())
    {
        entries.problems.push_back("'" + entry + "' " + local.refusal);
        return;
    }
    // A list written on another system may separate folders with backslashes.
    if (local.path.find('/') == std::string::npos)
        std::replace(local.path.begin(), local.path.end(), '\\', '/');
    // Relative names start at the playlist's folder: "Rock\a.mp3" listed in "music" becomes
    // "music/Rock/a.mp3". A name that already has a slash keeps its backslashes, which are legal
    // characters in a POSIX file name.
    entries.paths.push_back(local.path[0] == '/' || folder.empty() ? local.path : folder + "/" + local.path);
}

// "File12=name" gives 12 and name.
bool PlsEntry(const std::string& line, long& number, std::string& value)
{
    const size_t equals = line.find('=');
    // The '=' stands at position 5 or later, so at least one character lies between "File" and it;
    // "File=a.mp3" is no entry.
    if (equals == std::string::npos || equals < 5 || strncasecmp(line.c_str(), "file", 4) != 0)
        return false;
    const std::string digits = line.substr(4, equals - 4);
    // Nine digits at most fit even a 32-bit long, and with digits alone std::stol cannot throw.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    number = std::stol(digits);
    value = Trimmed(line.substr(equals + 1));
    return !value.empty();
}
} // namespace

bool IsPlaylistName(const std::string& name)
{
    return EndsWith(name, ".m3u") || EndsWith(name, ".m3u8") || EndsWith(name, ".pls");
}

PlaylistEntries ParsePlaylist(const std::string& bytes, const std::string& folder, bool pls)
{
    PlaylistEntries entries;
    const std::string text = TextOf(bytes);
    std::istringstream lines(text);
    std::string line;
    // Sorted by number, so File2 comes before File10 wherever the lines stand. When a number
    // occurs twice, emplace keeps the first.
    std::map<long, std::string> numbered;
    while (std::getline(lines, line))
    {
        line = Trimmed(line);
        long number = 0;
        std::string value;
        if (pls && PlsEntry(line, number, value))
            numbered.emplace(number, value);
        else if (!pls && !line.empty() && line[0] != '#')
            AddEntry(line, folder, entries);
    }
    for (const auto& [number, value] : numbered)
        AddEntry(value, folder, entries);
    return entries;
}

bool ReadPlaylist(const std::string& path, PlaylistEntries& entries, std::string& reason)
{
    std::error_code error;
    // Folders, devices and pipes are refused before opening; opening a pipe could wait for a
    // writer without end.
    if (!std::filesystem::is_regular_file(path, error))
    {
        reason = error ? error.message() : "it is not a regular file";
        return false;
    }
    // On failure the size is the largest uintmax_t, so error is tested again before the buffer is
    // made from it.
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MAX_PLAYLIST_BYTES)
    {
        reason = "it is larger than the 16 MiB a playlist may have";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
    {
        reason = error ? error.message() : std::strerror(errno);
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps only the bytes really read, in case the file shrank after it was measured.
    text.resize(static_cast<size_t>(in.gcount()));
    // "music/list.m3u" gives "music" and "list.m3u" gives "."; for "/list.m3u" the slash is at 0,
    // and the minimum of one character keeps "/".
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
    // A name with any ending but .pls is read as an M3U list.
    entries = ParsePlaylist(text, folder, EndsWith(path, ".pls"));
    return true;
}
