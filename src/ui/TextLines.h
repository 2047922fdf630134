// Splits the bytes of a text file into the lines the text box shows. A CR ends a line and the byte
// after it is skipped, so CR LF is one line end; a lone LF ends a line as well (text written on this
// platform). A line holds at most 1021 characters: a character that does not fit starts the next
// line. A last line without a line end is kept when it is not empty.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ui
{
constexpr size_t MAX_LINE_LENGTH = 1021;

std::vector<std::string> SplitTextLines(const char* data, size_t size);
} // namespace ui
