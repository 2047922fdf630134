/*
 * Works on a whole WebP file held in memory and keeps no state between calls. DecodeWebp reads the
 * features first, turns down what it cannot show or hold, then has libwebp write straight into the
 * picture's own pixel vector. Only after that does WebpExif walk the file's chunks for the
 * orientation.
 */
#include "platform/image/WebpDecode.h"

#include "platform/image/ImageProbe.h"
#include "platform/image/Orientation.h"
#include "platform/image/RowShrink.h"

#include <cstring>
#include <webp/decode.h>

namespace platform
{
namespace
{
// Put together byte by byte, so neither alignment nor the host's byte order matters: 01 02 00 00
// gives 513.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The chunks after the RIFF header, each padded to an even length.
std::vector<uint8_t> WebpExif(const uint8_t* bytes, size_t size)
{
    size_t at = 12;
    // The first test keeps the unsigned subtraction from wrapping: at passes size by one when an
    // odd last chunk lacks its padding byte.
    while (size >= at && size - at >= 8)
    {
        const uint32_t length = Le32(bytes + at + 4);
        if (length > size - at - 8)
            break;
        if (std::memcmp(bytes + at, "EXIF", 4) == 0)
            return {bytes + at + 8, bytes + at + 8 + length};
        // Header, data and padding: a chunk of length 5 moves at on by 14.
        at += 8 + size_t(length) + (length & 1);
    }
    return {};
}

bool WebpSize(const uint8_t* bytes, size_t size, int& width, int& height)
{
    return WebPGetInfo(bytes, size, &width, &height) != 0;
}

bool DecodeWebp(const uint8_t* bytes, size_t size, DecodeNeed need, Picture& picture, int& orientation)
{
    picture = Picture{};
    orientation = ORIENTATION_UPRIGHT;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(bytes, size, &config.input) != VP8_STATUS_OK ||
        config.input.has_animation)
        return false;
    const int width = config.input.width, height = config.input.height;
    const int factor = ShrinkFactor(width, height, need);
    const int newWidth = ShrunkSide(width, factor), newHeight = ShrunkSide(height, factor);
    // Widened before multiplying, as the product of two int sides can overflow an int.
    if (int64_t(newWidth) * newHeight > MAX_IMAGE_PIXELS)
        return false;
    if (factor > 1)
    {
        config.options.use_scaling = 1;
        config.options.scaled_width = newWidth;
        config.options.scaled_height = newHeight;
    }
    picture.width = newWidth;
    picture.height = newHeight;
    picture.components = config.input.has_alpha ? 4 : 3;
    picture.pixels.resize(size_t(newWidth) * newHeight * picture.components);
    config.output.colorspace = config.input.has_alpha ? MODE_RGBA : MODE_RGB;
    // libwebp now writes into picture.pixels, so the vector must not be resized before the decode
    // ends. WebPFreeDecBuffer leaves such external memory alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture.pixels.data();
    config.output.u.RGBA.stride = newWidth * picture.components;
    config.output.u.RGBA.size = picture.pixels.size();
    const bool decoded = WebPDecode(bytes, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!decoded)
    {
        picture = Picture{};
        return false;
    }
    const std::vector<uint8_t> exif = WebpExif(bytes, size);
    orientation = ExifBlockOrientation(exif.data(), exif.size());
    return true;
}
} // namespace platform
