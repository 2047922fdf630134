// Picture files made by code for the image and texture tests: TGA files in every layout the loader
// meets (24/32-bit true colour, 8-bit grey, top-down or bottom-up rows, run-length packets) and JPEG
// and PNG files written by SDL2_image, JPEGs with an EXIF orientation written by libexif, CMYK JPEGs
// written by libjpeg. Pixel functions take (x, y) with y = 0 the top row of the picture.
#pragma once
#include <libexif/exif-data.h>
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace fixtures
{
struct Rgba
{
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
using PixelFn = std::function<Rgba(int x, int y)>;
using Bytes = std::vector<uint8_t>;

inline Rgba Gradient(int x, int y)
{
    return {uint8_t(x * 16), uint8_t(y * 16), 0x80, uint8_t(255 - x - y)};
}

struct TgaLayout
{
    int bits = 24; // 8 (grey), 24 or 32
    bool topDown = false;
    bool rle = false;
};

inline void AppendPixel(Bytes& out, Rgba p, int bits)
{
    if (bits == 8)
    {
        out.push_back(p.r);
        return;
    }
    out.insert(out.end(), {p.b, p.g, p.r});
    if (bits == 32)
        out.push_back(p.a);
}

// One row as packets: runs of equal pixels become repeat packets, everything else raw packets.
inline void AppendRleRow(Bytes& out, const std::vector<Rgba>& row, int bits)
{
    size_t x = 0;
    while (x < row.size())
    {
        size_t run = 1;
        while (x + run < row.size() && run < 128 && row[x + run] == row[x])
            ++run;
        if (run > 1)
        {
            out.push_back(uint8_t(0x80 | (run - 1)));
            AppendPixel(out, row[x], bits);
            x += run;
            continue;
        }
        size_t raw = 1;
        while (x + raw < row.size() && raw < 128 &&
               !(x + raw + 1 < row.size() && row[x + raw] == row[x + raw + 1]))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (size_t i = 0; i < raw; ++i)
            AppendPixel(out, row[x + i], bits);
        x += raw;
    }
}

inline Bytes MakeTga(int width, int height, TgaLayout layout, const PixelFn& pixel = Gradient)
{
    uint8_t type = uint8_t((layout.bits == 8 ? 3 : 2) | (layout.rle ? 8 : 0));
    uint8_t descriptor = uint8_t((layout.bits == 32 ? 8 : 0) | (layout.topDown ? 0x20 : 0));
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                           uint8_t(layout.bits), descriptor});
    for (int i = 0; i < height; ++i)
    {
        int y = layout.topDown ? i : height - 1 - i;
        std::vector<Rgba> row;
        for (int x = 0; x < width; ++x)
            row.push_back(pixel(x, y));
        if (layout.rle)
            AppendRleRow(out, row, layout.bits);
        else
            for (const Rgba& p : row)
                AppendPixel(out, p, layout.bits);
    }
    return out;
}

inline SDL_Surface* MakeSurface(int width, int height, bool alpha, const PixelFn& pixel)
{
    const int bytes = alpha ? 4 : 3;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, bytes * 8, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!surface)
        throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Rgba p = pixel(x, y);
            uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
            dst[0] = p.r, dst[1] = p.g, dst[2] = p.b;
            if (alpha)
                dst[3] = p.a;
        }
    return surface;
}

template <typename Save> Bytes SaveSurface(SDL_Surface* surface, Save save)
{
    Bytes out(size_t(surface->w) * surface->h * 4 + 65536);
    SDL_RWops* stream = SDL_RWFromMem(out.data(), int(out.size()));
    int failed = save(surface, stream);
    out.resize(size_t(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    if (failed)
        throw std::runtime_error(SDL_GetError());
    return out;
}

inline Bytes MakeJpeg(int width, int height, const PixelFn& pixel, int quality = 95)
{
    return SaveSurface(MakeSurface(width, height, false, pixel), [quality](SDL_Surface* s, SDL_RWops* rw)
                       { return IMG_SaveJPG_RW(s, rw, 0, quality); });
}

inline Bytes MakePng(int width, int height, const PixelFn& pixel, bool alpha)
{
    return SaveSurface(MakeSurface(width, height, alpha, pixel),
                       [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

// The JPEG with an EXIF segment right after its start marker, holding the tags `add` puts in.
template <typename AddTags> Bytes WithExif(const Bytes& jpeg, AddTags add)
{
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
    add(data);
    unsigned char* segment = nullptr;
    unsigned int length = 0;
    exif_data_save_data(data, &segment, &length);
    exif_data_unref(data);
    if (!segment)
        throw std::runtime_error("libexif wrote no EXIF data");
    const Bytes marker = {0xff, 0xe1, uint8_t((length + 2) >> 8), uint8_t(length + 2)};
    Bytes out = jpeg;
    out.insert(out.begin() + 2, segment, segment + length);
    out.insert(out.begin() + 2, marker.begin(), marker.end());
    free(segment);
    return out;
}

// Only the orientation tag.
inline Bytes WithExifOrientation(const Bytes& jpeg, int orientation)
{
    return WithExif(jpeg,
                    [orientation](ExifData* data)
                    {
                        ExifEntry* entry = exif_entry_new();
                        exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
                        exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
                        exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, ExifShort(orientation));
                        exif_entry_unref(entry);
                    });
}

// Only the date the photo was taken, "YYYY:MM:DD HH:MM:SS".
inline Bytes WithExifDate(const Bytes& jpeg, const char* taken)
{
    return WithExif(jpeg,
                    [taken](ExifData* data)
                    {
                        ExifEntry* entry = exif_entry_new();
                        exif_content_add_entry(data->ifd[EXIF_IFD_EXIF], entry);
                        exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
                        if (entry->data && entry->size >= 20)
                            std::memcpy(entry->data, taken, 20);
                        exif_entry_unref(entry);
                    });
}

// The ink of a pure colour: none where the colour has its full component, full ink where it has none;
// black ink for black only.
inline std::array<uint8_t, 4> InkOf(Rgba colour)
{
    if (colour.r == 0 && colour.g == 0 && colour.b == 0)
        return {0, 0, 0, 255};
    return {uint8_t(255 - colour.r), uint8_t(255 - colour.g), uint8_t(255 - colour.b), 0};
}

enum class InkFile
{
    AdobeCmyk, // inverted ink, Adobe's marker (how Photoshop and ImageMagick write them)
    AdobeYcck, // the same, stored as YCCK
    PlainCmyk, // ink as amounts, no Adobe marker
};

// A CMYK JPEG of the picture's colours (pure ones: see InkOf).
inline Bytes MakeCmykJpeg(int width, int height, const PixelFn& pixel, InkFile kind)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, kind == InkFile::AdobeYcck ? JCS_YCCK : JCS_CMYK);
    info.write_Adobe_marker = kind != InkFile::PlainCmyk;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < width; ++x)
        {
            const std::array<uint8_t, 4> ink = InkOf(pixel(x, int(info.next_scanline)));
            for (int c = 0; c < 4; ++c)
                row[size_t(x) * 4 + c] = kind == InkFile::PlainCmyk ? ink[c] : uint8_t(255 - ink[c]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Top half red, bottom half blue: tells the row order of a lossy picture apart.
inline PixelFn RedOverBlue(int height)
{
    return [height](int, int y) { return y < height / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; };
}
} // namespace fixtures
