/*
 * Turns a TGA file into packed rows, top row first. Decode reads the header, skips the
 * identification field, loads the colour map if there is one, and then asks a Reader for one texel
 * after another, placing each by the stored row and column order. Every texel passes through the
 * same R, G, B, A form, and the alpha is dropped at the end when the layout does not carry it. A
 * failure part way leaves a half-filled picture, which DecodeTga empties.
 */
#include "platform/image/TgaDecode.h"

#include <array>
#include <vector>

namespace platform
{
namespace
{
// TGA stores its numbers low byte first.
unsigned Le16(const uint8_t* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

constexpr size_t HEADER_SIZE = 18;
using Texel = std::array<uint8_t, 4>; // R, G, B, A

struct Layout
{
    unsigned type; // 1 colour-mapped, 2 true colour, 3 grey
    bool runLength;
    unsigned bits;      // of a stored texel
    unsigned alphaBits; // the descriptor's count of attribute bits
    bool topFirst;
    bool rightToLeft;
    int width, height;
};

// Five bits of each colour, the top bit alpha when it counts as such.
Texel From16(unsigned value, bool alpha)
{
    // Scales 0..31 to 0..255 so that full intensity stays full: 31 gives 255, 16 gives 131.
    auto five = [](unsigned v) { return uint8_t((v & 31) * 255 / 31); };
    return {five(value >> 10), five(value >> 5), five(value), uint8_t(!alpha || (value & 0x8000) ? 255 : 0)};
}

// A texel as stored (a colour-map entry has the same forms as a true-colour texel).
Texel TrueColour(const uint8_t* p, unsigned bits, unsigned alphaBits)
{
    switch (bits)
    {
    case 15:
    case 16:
        return From16(Le16(p), bits == 16 && alphaBits > 0);
    case 24:
        // Stored texels run blue, green, red, so the order is turned round here.
        return {p[2], p[1], p[0], 255};
    default:
        return {p[2], p[1], p[0], p[3]};
    }
}

// Hands out texels in stored order. The packet state lives here and not in the row loop, so a
// packet may run on from one row into the next. It refers to the layout and map without owning
// them; both must outlive it. `at` must start no greater than size, or the subtraction in Take
// wraps.
struct Reader
{
    const uint8_t* bytes;
    size_t size;
    size_t at;
    const Layout& layout;
    const std::vector<Texel>& map;
    int repeat = 0;   // texels left in the current packet
    bool run = false; // the packet repeats one texel
    Texel held{};

    bool Take(size_t count, const uint8_t*& p)
    {
        if (size - at < count)
            return false;
        p = bytes + at;
        at += count;
        return true;
    }

    bool Stored(Texel& texel)
    {
        const uint8_t* p = nullptr;
        // Rounds up to whole bytes: a 15-bit texel takes 2.
        const size_t count = (layout.bits + 7) / 8;
        if (!Take(count, p))
            return false;
        if (layout.type == 1)
        {
            const unsigned index = count == 1 ? p[0] : Le16(p);
            // The index comes from the file and may point past the map, which ends the decoding.
            if (index >= map.size())
                return false;
            texel = map[index];
        }
        else if (layout.type == 3)
            texel = {p[0], p[0], p[0], layout.bits == 16 ? p[1] : uint8_t(255)};
        else
            texel = TrueColour(p, layout.bits, layout.alphaBits);
        return true;
    }

    bool Next(Texel& texel)
    {
        if (!layout.runLength)
            return Stored(texel);
        if (repeat == 0)
        {
            const uint8_t* packet = nullptr;
            if (!Take(1, packet))
                return false;
            // The low seven bits hold the count less one: 0x83 is a run of 4 texels sharing one
            // stored value, 0x03 is 4 texels stored one by one.
            repeat = (*packet & 0x7f) + 1;
            run = (*packet & 0x80) != 0;
            // A run stores its texel once, right after the packet byte; it is held until the count
            // runs out.
            if (run && !Stored(held))
                return false;
        }
        --repeat;
        if (run)
        {
            texel = held;
            return true;
        }
        return Stored(texel);
    }
};

bool ReadLayout(const uint8_t* bytes, Layout& layout)
{
    // The low three bits give the kind and the next one the run-length coding: type 10 is 8 + 2,
    // run-length coded true colour.
    layout.type = bytes[2] & 7;
    layout.runLength = (bytes[2] & 8) != 0;
    layout.bits = bytes[16];
    layout.alphaBits = bytes[17] & 15;
    layout.topFirst = (bytes[17] & 0x20) != 0;
    layout.rightToLeft = (bytes[17] & 0x10) != 0;
    layout.width = int(Le16(bytes + 12));
    layout.height = int(Le16(bytes + 14));
    switch (layout.type)
    {
    case 1:
        return layout.bits == 8 || layout.bits == 16;
    case 2:
        return layout.bits == 15 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32;
    case 3:
        return layout.bits == 8 || layout.bits == 16;
    default:
        return false;
    }
}

// Loads the colour map and moves `at` past it to the first texel. This also happens for a picture
// that does not use its map, since the bytes still lie before the texels.
bool ReadMap(const uint8_t* bytes, size_t size, size_t& at, std::vector<Texel>& map)
{
    if (bytes[1] == 0)
        return true;
    const unsigned first = Le16(bytes + 3), length = Le16(bytes + 5), bits = bytes[7];
    const size_t entryBytes = (bits + 7) / 8;
    // Must come before the division below, as an entry size of 0 bits would divide by zero.
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if ((size - at) / entryBytes < length)
        return false;
    // Entries below the first stored one are filled with opaque black, so that texel indices can
    // be used unchanged: with first = 16, index 16 finds the first stored entry.
    map.assign(first, Texel{0, 0, 0, 255});
    // An alpha bit count of 1 keeps the top bit of 16-bit entries as alpha; CarriesAlpha decides
    // later whether that alpha reaches the picture.
    for (unsigned i = 0; i < length; ++i, at += entryBytes)
        map.push_back(TrueColour(bytes + at, bits, 1));
    return true;
}

// 32-bit texels, grey with alpha, and 16-bit ones with an alpha bit have alpha; a colour map has it
// when its entries do.
bool CarriesAlpha(const Layout& layout, const uint8_t* bytes)
{
    if (layout.type == 1)
        return bytes[7] == 32 || (bytes[7] == 16 && layout.alphaBits > 0);
    if (layout.type == 3)
        return layout.bits == 16;
    return layout.bits == 32 || (layout.bits == 16 && layout.alphaBits > 0);
}

bool Decode(const uint8_t* bytes, size_t size, Picture& picture)
{
    Layout layout{};
    // The size is tested first because ReadLayout reads header bytes without checking.
    if (size < HEADER_SIZE || !ReadLayout(bytes, layout) || layout.width <= 0 || layout.height <= 0)
        return false;
    // Byte 0 is the length of the identification field, which lies between the header and the
    // colour map.
    size_t at = HEADER_SIZE + bytes[0];
    std::vector<Texel> map;
    if (at > size || !ReadMap(bytes, size, at, map))
        return false;
    if (layout.type == 1 && map.empty())
        return false;
    const int components = CarriesAlpha(layout, bytes) ? 4 : 3;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.components = components;
    picture.pixels.resize(size_t(layout.width) * layout.height * components);
    Reader reader{bytes, size, at, layout, map};
    for (int row = 0; row < layout.height; ++row)
    {
        // Rows stored bottom first are flipped: in a picture of 10 rows the first stored row goes
        // to y = 9.
        const int y = layout.topFirst ? row : layout.height - 1 - row;
        for (int column = 0; column < layout.width; ++column)
        {
            const int x = layout.rightToLeft ? layout.width - 1 - column : column;
            Texel texel;
            if (!reader.Next(texel))
                return false;
            uint8_t* out = picture.pixels.data() + (size_t(y) * layout.width + x) * components;
            for (int c = 0; c < components; ++c)
                out[c] = texel[size_t(c)];
        }
    }
    return true;
}
} // namespace

bool DecodeTga(const uint8_t* bytes, size_t size, Picture& picture)
{
    if (Decode(bytes, size, picture))
        return true;
    picture = Picture{};
    return false;
}
} // namespace platform
