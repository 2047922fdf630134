// Checks the structure of a TGA, JPEG or PNG file before it is decoded: kind (from the bytes, never
// the name), picture size, and whether the bytes hold the whole picture. The decoder allocates from the sizes
// in the header, so a file that lies about them, is cut short, or asks for an enormous picture is refused
// here, before any allocation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform
{
enum class ImageKind
{
    Unknown,
    Tga,
    Jpeg,
    Png
};

struct ImageProbe
{
    ImageKind kind = ImageKind::Unknown;
    int width = 0;
    int height = 0;
    int components = 0; // of a JPEG's frame: 1 grey, 3 colour, 4 CMYK (or YCCK); 0 for the others
};

// Largest picture accepted: a side of 16384 texels and 64 million texels in all.
constexpr int MAX_IMAGE_SIDE = 16384;
constexpr int64_t MAX_IMAGE_PIXELS = int64_t(1) << 26;

// True when the bytes are a complete TGA, JPEG or PNG file of an acceptable size; fills probe.
bool ProbeImage(const uint8_t* bytes, size_t size, ImageProbe& probe);
} // namespace platform
