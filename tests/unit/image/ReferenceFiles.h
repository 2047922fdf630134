// Picture files written byte for byte for the decoder's agreement with ImageMagick: PNG files in every
// colour type and bit depth, with or without tRNS, gAMA and interlacing (written with libpng), and
// TGA files in the layouts libpng's kind of test suite has no counterpart for; and ImageMagick's own
// decoding of a file, laid on black, to compare with.
#pragma once
#include "support/ScratchDir.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <png.h>
#include <string>
#include <vector>

namespace reference
{
using Bytes = std::vector<uint8_t>;

struct PngLayout
{
    int colourType; // PNG_COLOR_TYPE_*
    int bitDepth;
    bool trns = false;  // a transparent grey value or colour, or alpha in the palette
    double gamma = 0.0; // the gAMA chunk's file gamma; 0: none
    bool interlaced = false;
};

inline int ChannelsOf(int colourType)
{
    switch (colourType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// Sample c of texel (x, y) at the layout's depth: values spread over the whole range, a different
// pattern for each channel, so that a channel taken for another shows.
inline unsigned Sample(const PngLayout& layout, int x, int y, int c)
{
    const unsigned top = (1u << layout.bitDepth) - 1;
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
        return unsigned(x + 3 * y) % (top + 1);
    const unsigned step[4][2] = {{7, 13}, {29, 3}, {5, 41}, {37, 11}};
    const unsigned spread = layout.bitDepth == 16 ? 521 : 1;
    return (unsigned(x) * step[c][0] + unsigned(y) * step[c][1]) * spread % (top + 1);
}

inline Bytes PackedRow(const PngLayout& layout, int width, int y)
{
    const int channels = ChannelsOf(layout.colourType);
    Bytes row;
    unsigned bits = 0, filled = 0;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c)
        {
            const unsigned value = Sample(layout, x, y, c);
            if (layout.bitDepth == 16)
            {
                row.push_back(uint8_t(value >> 8));
                row.push_back(uint8_t(value));
                continue;
            }
            bits = bits << layout.bitDepth | value;
            filled += unsigned(layout.bitDepth);
            if (filled == 8)
            {
                row.push_back(uint8_t(bits));
                bits = filled = 0;
            }
        }
    if (filled)
        row.push_back(uint8_t(bits << (8 - filled)));
    return row;
}

inline void AppendToBytes(png_structp png, png_bytep data, size_t size)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void Palette(png_structp png, png_infop info, const PngLayout& layout)
{
    const int entries = 1 << layout.bitDepth;
    std::vector<png_color> colours;
    std::vector<png_byte> alpha;
    for (int i = 0; i < entries; ++i)
    {
        colours.push_back({png_byte(i * 61 % 256), png_byte(255 - i * 23 % 256), png_byte(i * 149 % 256)});
        alpha.push_back(png_byte(i == 0 ? 0 : i * 97 % 256));
    }
    png_set_PLTE(png, info, colours.data(), entries);
    if (layout.trns)
        png_set_tRNS(png, info, alpha.data(), entries, nullptr);
}

// The colour of texel (1, 1) becomes the transparent one, so that it occurs in the picture.
inline void TransparentColour(png_structp png, png_infop info, const PngLayout& layout)
{
    png_color_16 colour{};
    colour.gray = png_uint_16(Sample(layout, 1, 1, 0));
    colour.red = colour.gray;
    colour.green = png_uint_16(Sample(layout, 1, 1, 1));
    colour.blue = png_uint_16(Sample(layout, 1, 1, 2));
    png_set_tRNS(png, info, nullptr, 0, &colour);
}

// libpng writing into memory: setup(png, info) describes the picture, rows(png) writes its rows.
template <typename Setup, typename Rows> Bytes WritePngWith(Setup setup, Rows rows)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    setup(png, info);
    png_write_info(png, info);
    rows(png);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline Bytes WritePng(const PngLayout& layout, int width, int height)
{
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y)
        rows.push_back(PackedRow(layout, width, y));
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    auto setup = [&](png_structp png, png_infop info)
    {
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth, layout.colourType,
                     layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (layout.colourType == PNG_COLOR_TYPE_PALETTE)
            Palette(png, info, layout);
        else if (layout.trns)
            TransparentColour(png, info, layout);
        if (layout.gamma > 0)
            png_set_gAMA(png, info, layout.gamma);
    };
    return WritePngWith(setup, [&](png_structp png) { png_write_image(png, pointers.data()); });
}

struct TgaLayout
{
    int type;          // 1 colour-mapped, 2 true colour, 3 grey
    int bits;          // of a stored texel: 8 (an index or grey), 15, 16, 24 or 32; 16 grey has alpha
    int alphaBits = 0; // the descriptor's count
    bool rle = false;
    bool topFirst = false;
    bool rightToLeft = false;
};

// Texel (x, y) as R, G, B, A; three texels in a row alike, so that run-length packets repeat.
inline std::array<uint8_t, 4> TgaTexel(int x, int y)
{
    const unsigned u = unsigned(x / 3);
    return {uint8_t(u * 37 + y * 11), uint8_t(u * 5 + y * 53), uint8_t(u * 101 + y * 3),
            uint8_t(u * 29 + y * 17)};
}

inline void AppendTgaTexel(Bytes& out, const TgaLayout& layout, std::array<uint8_t, 4> t, int index)
{
    if (layout.type == 1)
        out.push_back(uint8_t(index));
    else if (layout.type == 3)
    {
        out.push_back(t[0]);
        if (layout.bits == 16)
            out.push_back(t[3]);
    }
    else if (layout.bits == 15 || layout.bits == 16)
    {
        const unsigned value = unsigned(t[0] >> 3) << 10 | unsigned(t[1] >> 3) << 5 | unsigned(t[2] >> 3) |
                               (t[3] >= 128 ? 0x8000u : 0u);
        out.push_back(uint8_t(value));
        out.push_back(uint8_t(value >> 8));
    }
    else
    {
        out.insert(out.end(), {t[2], t[1], t[0]});
        if (layout.bits == 32)
            out.push_back(t[3]);
    }
}

// A colour-mapped file maps index i to the texel (3 i, 0): its 24-bit map holds one colour for each
// run of three texels of the first row, and every row uses those. greyTexels: a colour layout holding
// the texels a grey one has (red as the grey).
inline Bytes WriteTga(const TgaLayout& layout, int width, int height, bool greyTexels = false)
{
    auto texel = [&](int x, int y)
    {
        std::array<uint8_t, 4> t = TgaTexel(x, y);
        if (greyTexels)
            t[1] = t[2] = t[0];
        return t;
    };
    const int mapLength = layout.type == 1 ? (width + 2) / 3 : 0;
    Bytes out(18, 0);
    out[1] = layout.type == 1 ? 1 : 0;
    out[2] = uint8_t(layout.type | (layout.rle ? 8 : 0));
    out[5] = uint8_t(mapLength);
    out[6] = uint8_t(mapLength >> 8);
    out[7] = layout.type == 1 ? 24 : 0;
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = uint8_t(layout.bits);
    out[17] = uint8_t(layout.alphaBits | (layout.topFirst ? 0x20 : 0) | (layout.rightToLeft ? 0x10 : 0));
    for (int i = 0; i < mapLength; ++i)
    {
        const std::array<uint8_t, 4> t = texel(3 * i, 0);
        out.insert(out.end(), {t[2], t[1], t[0]});
    }
    for (int row = 0; row < height; ++row)
    {
        const int y = layout.topFirst ? row : height - 1 - row;
        for (int column = 0; column < width;)
        {
            const int x = layout.rightToLeft ? width - 1 - column : column;
            const int sourceY = layout.type == 1 ? 0 : y;
            // A run of one texel and its equals to the end of its group of three, or a raw texel.
            int count = 1;
            if (layout.rle)
                while (column + count < width && count < 3 &&
                       (layout.rightToLeft ? width - 1 - column - count : column + count) / 3 == x / 3)
                    ++count;
            if (layout.rle)
                out.push_back(uint8_t(count > 1 ? 0x80 | (count - 1) : 0));
            AppendTgaTexel(out, layout, texel(x, sourceY), x / 3);
            column += layout.rle ? count : 1;
        }
    }
    return out;
}

// An 8-bit RGB PNG (or 1-bit grey, taking the red bit) of the colours rgb(x, y) gives, written row by
// row at the fastest compression, for large pictures.
template <typename Colour> Bytes WriteLargePng(int width, int height, bool oneBitGrey, Colour rgb)
{
    auto setup = [&](png_structp png, png_infop info)
    {
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), oneBitGrey ? 1 : 8,
                     oneBitGrey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    };
    auto rows = [&](png_structp png)
    {
        Bytes row(size_t(width) * 3);
        for (int y = 0; y < height; ++y)
        {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width; ++x)
            {
                const std::array<uint8_t, 3> colour = rgb(x, y);
                if (oneBitGrey)
                    row[size_t(x) / 8] |= uint8_t(colour[0] >= 128 ? 0x80 >> (x % 8) : 0);
                else
                    std::copy(colour.begin(), colour.end(), row.begin() + std::ptrdiff_t(x) * 3);
            }
            png_write_row(png, row.data());
        }
    };
    return WritePngWith(setup, rows);
}

inline Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool WriteAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Runs a command of the test's tools (ImageMagick, libheif's examples); true when it succeeds.
inline bool RunTool(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// ImageMagick's decoding of the file, laid on black, as packed 8-bit RGB; empty when it refuses it.
inline Bytes MagickRgbOnBlack(const std::filesystem::path& file)
{
    const std::filesystem::path out = file.string() + ".rgb";
    const std::string command = "convert '" + file.string() +
                                "' -background black -alpha remove -alpha off -depth 8 'rgb:" + out.string() +
                                "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadAll(out);
}

// The largest of the three channels' mean absolute differences, in steps of 255.
inline double WorstChannelDifference(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sums[3] = {0, 0, 0};
    for (size_t i = 0; i < a.size(); ++i)
        sums[i % 3] += std::abs(int(a[i]) - int(b[i]));
    const double texels = double(a.size() / 3);
    return std::max({sums[0], sums[1], sums[2]}) / texels;
}
} // namespace reference
