// Image files for the author's tools (the scene converter, the stage builder): a picture decoded as it
// is stored, without the player's EXIF turning, into 8-bit RGBA, and 8-bit RGB saved as a JPEG file.
// The picture decoder (Picture.h) reads the kinds it knows; SDL2_image the older ones a model may
// still use (BMP, GIF, PCX, ...). Failures come with their reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes: R, G, B, A, rows top first without gaps
    std::vector<uint8_t> rgb;    // width * height * 3 bytes, converted from the file without its alpha
    bool hasAlpha = false;       // the file has an alpha channel and some texel is not opaque
};

// A file on disk, or the bytes of one in memory.
bool LoadImageFile(const std::string& path, RgbaImage& image, std::string& reason);
bool DecodeImageBytes(const void* bytes, size_t size, RgbaImage& image, std::string& reason);
// Raw texels stored B, G, R, A (rows top first, width * 4 bytes each).
void ImageFromBgra(const uint8_t* bgra, int width, int height, RgbaImage& image);

// rgb: height rows of width * 3 bytes, `pitch` bytes apart. quality 0 to 100.
bool SaveJpeg(const std::string& path, const uint8_t* rgb, int width, int height, int pitch, int quality,
              std::string& reason);
} // namespace platform
