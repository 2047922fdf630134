#include "platform/image/PngDecode.h"

#include "platform/image/ImageProbe.h"
#include "platform/image/Orientation.h"
#include "platform/image/RowShrink.h"

#include <cstring>
#include <png.h>
#include <vector>

namespace platform
{
namespace
{
struct Cursor
{
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

void ReadFromCursor(png_structp png, png_bytep out, size_t count)
{
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    if (cursor->size - cursor->at < count)
        png_error(png, "cut short");
    std::memcpy(out, cursor->bytes + cursor->at, count);
    cursor->at += count;
}

// A fault goes back to the decoding function without a word (a returning handler would have libpng
// print it first); warnings are dropped.
[[noreturn]] void JumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Silent(png_structp, png_const_charp) {}

// A gAMA chunk nearer 1 (values in linear light) than 1/2.2 (sRGB) marks linear values, which are
// brought to the sRGB screen; nearer 1/2.2, the values are taken as sRGB already. ImageMagick shows
// files so, and the rule is the same for every colour type.
constexpr double LINEAR_FROM = (1.0 + 1.0 / 2.2) / 2;

bool MarkedLinear(png_structp png, png_infop info)
{
    double fileGamma = 0;
    return png_get_gAMA(png, info, &fileGamma) != 0 && fileGamma >= LINEAR_FROM;
}

bool CarriesAlpha(png_structp png, png_infop info)
{
    return (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
           png_get_valid(png, info, PNG_INFO_tRNS);
}

// Everything into 8-bit RGB(A): palettes and small grey depths expanded, tRNS turned into alpha,
// 16 bits rounded, grey repeated. Linear values are brought to sRGB here, unless alpha comes with
// them: they stay linear for laying on black (Picture::linearLight).
int SetTransforms(png_structp png, png_infop info, bool& linearLight)
{
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    linearLight = MarkedLinear(png, info) && CarriesAlpha(png, info);
    if (MarkedLinear(png, info) && !linearLight)
        png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_GAMMA_LINEAR);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

int EmbeddedOrientation(png_structp png, png_infop info)
{
    png_bytep exif = nullptr;
    png_uint_32 length = 0;
    if (png_get_eXIf_1(png, info, &length, &exif) == 0 || !exif)
        return ORIENTATION_UPRIGHT;
    return ExifBlockOrientation(exif, length);
}

// What the decoding holds that has a destructor: libpng's long jumps must not pass over one.
struct Buffers
{
    std::vector<uint8_t> whole; // an interlaced picture, decoded whole
    std::vector<png_bytep> rows;
    std::vector<uint8_t> row;
    RowShrinker shrinker;
};

// libpng reports its faults by a long jump back here.
bool Decode(const uint8_t* bytes, size_t size, DecodeNeed need, Picture& picture, int& orientation,
            Buffers& buffers)
{
    Cursor cursor{bytes, size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Silent);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadFromCursor);
    png_read_info(png, info);
    orientation = EmbeddedOrientation(png, info);
    bool linearLight = false;
    const int passes = SetTransforms(png, info, linearLight);
    const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    const int components = png_get_channels(png, info);
    if ((components != 3 && components != 4) || png_get_rowbytes(png, info) != size_t(width) * components ||
        !buffers.shrinker.Start(width, height, components, ShrinkFactor(width, height, need), picture))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const size_t rowBytes = size_t(width) * components;
    if (passes > 1)
    {
        buffers.whole.resize(rowBytes * height);
        buffers.rows.resize(size_t(height));
        for (int y = 0; y < height; ++y)
            buffers.rows[size_t(y)] = buffers.whole.data() + size_t(y) * rowBytes;
        png_read_image(png, buffers.rows.data());
        for (int y = 0; y < height; ++y)
            buffers.shrinker.AddRow(buffers.rows[size_t(y)]);
    }
    else
    {
        buffers.row.resize(rowBytes);
        for (int y = 0; y < height; ++y)
        {
            png_read_row(png, buffers.row.data(), nullptr);
            buffers.shrinker.AddRow(buffers.row.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    picture.linearLight = linearLight;
    return true;
}
} // namespace

bool DecodePng(const uint8_t* bytes, size_t size, DecodeNeed need, Picture& picture, int& orientation)
{
    orientation = ORIENTATION_UPRIGHT;
    Buffers buffers;
    if (Decode(bytes, size, need, picture, orientation, buffers))
        return true;
    picture = Picture{};
    return false;
}
} // namespace platform
