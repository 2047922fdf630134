/*
 * Decides whether a text is UTF-8 and, if so, rewrites it as Latin-1. ToShownText first runs the
 * text through the decoder; one invalid sequence, or no character above ASCII, makes it copy the
 * bytes unchanged. Otherwise it decodes a second time, appending one byte per character and
 * counting those that do not fit.
 */
#include "ui/TextEncoding.h"

#include <cstdint>

namespace ui
{
namespace
{
// The length of the UTF-8 sequence at data[i] and its code point; 0 when the bytes there are not a
// valid, shortest-form sequence of a code point.
size_t DecodeUtf8(const unsigned char* data, size_t size, size_t i, uint32_t& code)
{
    const unsigned char lead = data[i];
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > size)
        return 0;
    // The mask drops the lead byte's length bits: 0xC3 0x9C keeps 3 and 0x1C, which join to 0xDC.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
    {
        if ((data[i + k] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (data[i + k] & 0x3F);
    }
    // The least code point for each length refuses longer spellings, such as 0xC0 0x80 for 0.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsUtf8WithMultiByteCharacters(const unsigned char* data, size_t size)
{
    bool multiByte = false;
    for (size_t i = 0; i < size;)
    {
        uint32_t code = 0;
        const size_t length = DecodeUtf8(data, size, i, code);
        if (length == 0)
            return false;
        multiByte = multiByte || length > 1;
        i += length;
    }
    return multiByte;
}
} // namespace

ShownText ToShownText(const char* text, size_t size)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    ShownText shown;
    if (!IsUtf8WithMultiByteCharacters(data, size))
    {
        shown.latin1.assign(text, size);
        return shown;
    }
    shown.wasUtf8 = true;
    size_t i =
        size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0; // a byte-order mark
    while (i < size)
    {
        uint32_t code = 0;
        // The first pass accepted every sequence, so length is never 0 here and the loop moves on.
        const size_t length = DecodeUtf8(data, size, i, code);
        if (code > 0xFF && shown.unshown++ == 0)
            shown.firstUnshown = i;
        shown.latin1.push_back(code > 0xFF ? UNSHOWN_CHARACTER : static_cast<char>(code));
        i += length;
    }
    return shown;
}
} // namespace ui
