/*
 * Splits the text at its newlines and appends each line, wrapped by byte count, to one output
 * string.
 */
#include "platform/message_box/BoxText.h"

namespace platform
{
namespace
{
void AppendWrapped(std::string& out, const std::string& line, size_t width)
{
    size_t start = 0;
    while (line.size() - start > width)
    {
        // The byte just past the width counts too, as a space there is dropped: at width 5, "aaaaa
        // bbb" breaks at 5.
        size_t space = line.rfind(' ', start + width);
        // A space at or before start would make no progress, so the long word runs to the next
        // space.
        if (space == std::string::npos || space <= start)
            space = line.find(' ', start + width);
        if (space == std::string::npos)
            break;
        out.append(line, start, space - start);
        out += '\n';
        start = line.find_first_not_of(' ', space);
        if (start == std::string::npos)
            return;
    }
    out.append(line, start, std::string::npos);
}
} // namespace

std::string WrapForBox(const std::string& text, size_t width)
{
    std::string out;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find('\n', start);
        AppendWrapped(out, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      width);
        // After a final newline, start equals the size and substr gives an empty last line.
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}
} // namespace platform
