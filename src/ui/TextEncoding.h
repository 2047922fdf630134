// The text box's font holds Latin-1, the encoding the shows' notes were written in. Notes written
// in UTF-8 (valid UTF-8 with at least one multi-byte character) are turned into Latin-1 before they
// are shown; a character outside Latin-1 becomes a '?'. Any other text is shown byte for byte.
#pragma once
#include <cstddef>
#include <string>

namespace ui
{
constexpr char UNSHOWN_CHARACTER = '?';

struct ShownText
{
    std::string latin1;      // the bytes the text box shows
    bool wasUtf8 = false;    // the file was recognised as UTF-8
    size_t unshown = 0;      // characters outside Latin-1, each shown as UNSHOWN_CHARACTER
    size_t firstUnshown = 0; // the byte offset in the file of the first of them
};

ShownText ToShownText(const char* data, size_t size);
} // namespace ui
