#include "platform/image/JpegScaled.h"

#include <SDL.h>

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

void ReadRows(jpeg_decompress_struct& info, SDL_Surface& surface)
{
    auto* pixels = static_cast<uint8_t*>(surface.pixels);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels + size_t(info.output_scanline) * size_t(surface.pitch);
        jpeg_read_scanlines(&info, &row, 1);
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

// Nothing here has a destructor, as longjmp passes over the frames it leaves.
SDL_Surface* DecodeJpegScaled(const uint8_t* bytes, size_t size, int eighths)
{
    jpeg_decompress_struct info;
    JumpingErrors errors;
    SDL_Surface* volatile surface = nullptr;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    errors.manager.output_message = Silent;
    if (setjmp(errors.back) != 0)
    {
        jpeg_destroy_decompress(&info);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && TurnsIntoRgb(info.jpeg_color_space))
    {
        info.out_color_space = JCS_RGB;
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        surface = SDL_CreateRGBSurfaceWithFormat(0, int(info.output_width), int(info.output_height), 24,
                                                 SDL_PIXELFORMAT_RGB24);
        if (surface)
        {
            ReadRows(info, *surface);
            jpeg_finish_decompress(&info);
        }
    }
    jpeg_destroy_decompress(&info);
    return surface;
}
} // namespace platform
