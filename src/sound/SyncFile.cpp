/*
 * Derives a sync file's name from its track's name and turns the file's text into packed
 * positions. ParseSyncFile collects bytes in a fixed line buffer; each line end, or a full buffer,
 * hands it to ParseLine, which appends one position or nothing.
 */
#include "sound/SyncFile.h"
#include "core/TextBytes.h"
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

void ParseLine(const char* line, std::vector<uint32_t>& positions)
{
    long order = 0, row = 0;
    const char* at = line;
    if (!ReadInteger(at, order) || !ReadInteger(at, row))
        return;
    // Order 3 and row 16 give 0x00100003; the mask keeps a negative order out of the row's half.
    positions.push_back((static_cast<uint32_t>(order) & 0xFFFF) |
                        ((static_cast<uint32_t>(row) & 0xFFFF) << 16));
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

std::vector<uint32_t> ParseSyncFile(const char* data, size_t size)
{
    std::vector<uint32_t> positions;
    SkipByteOrderMark(data, size);
    char line[LINE_BUFFER];
    size_t length = 0;
    auto endLine = [&]()
    {
        line[length] = '\0';
        ParseLine(line, positions);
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
    // A last line without a line end is parsed too.
    if (length > 0)
        endLine();
    return positions;
}
