/*
 * Encodes the whole picture into a byte vector through libpng's write callback, and opens the file
 * only once that has succeeded. A failed encode therefore leaves a file already at the path as it
 * was, while a failed write may leave a cut one there. The reason is filled only on failure.
 */
#include "platform/image/PngFile.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace platform
{
namespace
{
void AppendToVector(png_structp png, png_bytep data, size_t size)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

// With a null flush callback libpng would use its own, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// libpng reports its faults by a long jump back here; nothing with a destructor lives in this frame.
bool Encode(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* png, std::string* reason)
{
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    // A libpng fault further down returns here a second time with a non-zero value, so both cases
    // share the clean-up. writer and info are set before the setjmp, which keeps their values
    // valid after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(writer)))
    {
        png_destroy_write_struct(&writer, &info);
        *reason = "the PNG encoder failed";
        return false;
    }
    png_set_write_fn(writer, png, AppendToVector, FlushNothing);
    // The fastest settings: a render writes a large frame many times a second.
    png_set_compression_level(writer, Z_BEST_SPEED);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y)
        png_write_row(writer, rgb + size_t(y) * size_t(width) * 3);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose may overwrite errno, so the one left by the write is kept.
    const int writeErrno = errno;
    // Buffered bytes may reach the disk only now, so a full disk can show up here although fwrite
    // counted every byte.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    reason = std::strerror(written ? errno : writeErrno);
    return false;
}
} // namespace

bool SavePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string& reason)
{
    std::vector<uint8_t> png;
    return Encode(rgb, width, height, &png, &reason) && WriteWhole(path, png, reason);
}
} // namespace platform
