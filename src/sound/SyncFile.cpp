#include "sound/SyncFile.h"
#include "core/TextBytes.h"
#include "core/VFS.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t NAME_BUFFER = 512;
constexpr size_t LINE_BUFFER = 1024;
// endLine writes the closing zero at line[length], at most index 1021, so it always lands inside
// the 1024 bytes.
constexpr size_t LINE_LIMIT = LINE_BUFFER - 3;

// Reads one integer as "%d" does: leading white space, an optional sign, at least one digit.
bool ReadInteger(const char*& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    text = end;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// "at", one blank or more, then seconds as a plain decimal number (no sign, exponent, "inf" or "nan")
// that ends the line or a blank ends: "at 1,5" is no time, where reading "1" would cut the wrong way.
bool ReadTime(const char* line, double& seconds)
{
    while (IsBlank(*line))
        ++line;
    if (line[0] != 'a' || line[1] != 't' || !IsBlank(line[2]))
        return false;
    line += 2;
    while (IsBlank(*line))
        ++line;
    const char* end = line;
    while ((*end >= '0' && *end <= '9') || *end == '.')
        ++end;
    const auto [stop, error] = std::from_chars(line, end, seconds, std::chars_format::fixed);
    return error == std::errc() && stop == end && (*end == '\0' || IsBlank(*end)) && std::isfinite(seconds);
}

void ParseLine(const char* line, SyncPoints& points)
{
    long order = 0, row = 0;
    const char* at = line;
    if (ReadInteger(at, order) && ReadInteger(at, row))
        points.positions.push_back((static_cast<uint32_t>(order) & 0xFFFF) |
                                   ((static_cast<uint32_t>(row) & 0xFFFF) << 16));
    else if (double seconds = 0; ReadTime(line, seconds))
        points.times.push_back(seconds);
}
} // namespace

std::string SyncFileName(const char* trackName)
{
    std::string name = trackName != nullptr ? trackName : "";
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += ".sync.txt";
    if (name.size() >= NAME_BUFFER)
        name.resize(NAME_BUFFER - 1);
    return name;
}

SyncPoints ParseSyncFile(const char* data, size_t size)
{
    SyncPoints points;
    SkipByteOrderMark(data, size);
    char line[LINE_BUFFER];
    size_t length = 0;
    auto endLine = [&]()
    {
        line[length] = '\0';
        ParseLine(line, points);
        length = 0;
    };
    for (size_t i = 0; i < size; ++i)
    {
        char byte = data[i];
        if (byte == '\r')
        {
            endLine();
            ++i;
        }
        else if (byte == '\n')
            endLine();
        else if (length == LINE_LIMIT)
            endLine();
        else
            line[length++] = byte;
    }
    if (length > 0)
        endLine();
    return points;
}

SyncPoints LoadSyncFile(const char* trackName)
{
    SyncPoints points;
    const std::string name = SyncFileName(trackName);
    IFileStream* file = VFS_OpenFile(name.c_str(), 1);
    if (file == nullptr)
    {
        VFS_WarnUnreadable(name.c_str());
        return points;
    }
    const void* data = file->data();
    const unsigned size = file->size();
    if (data != nullptr && size > 0)
        points = ParseSyncFile(static_cast<const char*>(data), size);
    VFS_CloseFile(file);
    return points;
}

uint64_t TimeToFrame(double seconds, int frequency)
{
    // A time past what a frame count holds is never reached.
    const double frame = std::ceil(seconds * frequency);
    return frame < 0x1p63 ? static_cast<uint64_t>(frame) : UINT64_MAX;
}
