#include "platform/image/JpegScaled.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace platform
{
namespace
{
// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// decoding function instead of ending the process. Its warnings go nowhere, as with the ordinary
// decoder, which also shows what it could decode of damaged data.
struct JumpingErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->back, 1);
}

void Silent(j_common_ptr) {}

bool TurnsIntoRgb(J_COLOR_SPACE space)
{
    return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

bool IsInk(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

void ReadRows(jpeg_decompress_struct& info, Picture& picture)
{
    uint8_t* pixels = picture.pixels.data();
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
}

// What is left of white under each ink, times what black leaves: the naive conversion every viewer
// uses without a profile. Inverted files store what is left already.
void InkRowToRgb(const uint8_t* ink, uint32_t width, bool inverted, uint8_t* rgb)
{
    for (uint32_t x = 0; x < width; ++x, ink += 4, rgb += 3)
    {
        const int k = inverted ? ink[3] : 255 - ink[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = uint8_t(((inverted ? ink[c] : 255 - ink[c]) * k + 127) / 255);
    }
}

// The ink rows go through a row of libjpeg's own, which jpeg_destroy_decompress frees.
void ReadInkRows(jpeg_decompress_struct& info, Picture& picture)
{
    JSAMPARRAY ink = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 4, 1);
    uint8_t* pixels = picture.pixels.data();
    while (info.output_scanline < info.output_height)
    {
        uint8_t* row = pixels + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, ink, 1);
        InkRowToRgb(ink[0], info.output_width, info.saw_Adobe_marker, row);
    }
}
} // namespace

int JpegScaledSide(int side, int eighths)
{
    return int((int64_t(side) * eighths + 7) / 8);
}

int JpegScaleEighths(int width, int height, int side, bool shortSide)
{
    if (side <= 0)
        return 8;
    const int measured = shortSide ? std::min(width, height) : std::max(width, height);
    for (int eighths = 1; eighths < 8; ++eighths)
        if (JpegScaledSide(measured, eighths) >= side)
            return eighths;
    return 8;
}

// Nothing here has a destructor, as longjmp passes over the frames it leaves: the picture is the
// caller's.
bool DecodeJpegScaled(const uint8_t* bytes, size_t size, int eighths, Picture& picture)
{
    jpeg_decompress_struct info;
    JumpingErrors errors;
    volatile bool decoded = false;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = Silent;
    if (setjmp(errors.back) != 0)
    {
        jpeg_destroy_decompress(&info);
        picture = Picture{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK &&
        (TurnsIntoRgb(info.jpeg_color_space) || IsInk(info.jpeg_color_space)))
    {
        const bool ink = IsInk(info.jpeg_color_space);
        info.out_color_space = ink ? JCS_CMYK : JCS_RGB;
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        picture.width = int(info.output_width);
        picture.height = int(info.output_height);
        picture.components = 3;
        picture.pixels.resize(size_t(info.output_width) * info.output_height * 3);
        if (ink)
            ReadInkRows(info, picture);
        else
            ReadRows(info, picture);
        jpeg_finish_decompress(&info);
        decoded = true;
    }
    jpeg_destroy_decompress(&info);
    if (!decoded)
        picture = Picture{};
    return decoded;
}
} // namespace platform
