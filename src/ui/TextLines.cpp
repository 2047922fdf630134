/*
 * Collects characters into one line at a time and stores it at a line end, at the length limit or
 * at the end of the text.
 */
#include "ui/TextLines.h"
#include "core/TextBytes.h"

namespace ui
{
std::vector<std::string> SplitTextLines(const char* data, size_t size)
{
    std::vector<std::string> lines;
    SkipByteOrderMark(data, size);
    std::string line;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = data[i];
        if (c == '\r' || c == '\n')
        {
            lines.push_back(line);
            line.clear();
            if (c == '\r')
                ++i; // the byte after a CR belongs to the line end
            continue;
        }
        // Checked before appending, so exactly 1021 characters and a line end give no extra empty
        // line.
        if (line.size() == MAX_LINE_LENGTH)
        {
            lines.push_back(line);
            line.clear();
        }
        line.push_back(c);
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace ui
