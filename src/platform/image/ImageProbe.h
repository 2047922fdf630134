// Checks the structure of a picture file before it is decoded: kind (from the bytes, never the name),
// picture size, and whether the bytes hold the whole picture. The decoders allocate from the sizes in
// the header, so a file that lies about them, is cut short, or asks for an enormous picture is refused
// here, before any allocation. HEIF files (HEIC, AVIF) are only recognised: libheif reads their boxes
// and the decoder checks their size.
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
    Png,
    Webp,
    Heif, // HEIC and AVIF: the same container
};

struct ImageProbe
{
    ImageKind kind = ImageKind::Unknown;
    int width = 0;
    int height = 0;
    int components = 0;      // of a JPEG's frame: 1 grey, 3 colour, 4 CMYK (or YCCK); 0 for the others
    bool interlaced = false; // a PNG stored in passes, which is decoded whole before it is scaled
};

// Largest picture held decoded: a side of 65535 texels and 64 million texels in all. A PNG stored row
// by row is decoded a band of rows at a time, straight to the size it is needed at, so it may be
// stored larger: up to 2^30 texels (a 65535 x 16384 panorama).
constexpr int MAX_IMAGE_SIDE = 65535;
constexpr int64_t MAX_IMAGE_PIXELS = int64_t(1) << 26;
constexpr int64_t MAX_STREAMED_PIXELS = int64_t(1) << 30;

// True when the bytes are a complete picture file of an acceptable size; fills probe.
bool ProbeImage(const uint8_t* bytes, size_t size, ImageProbe& probe);
} // namespace platform
