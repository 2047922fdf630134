// Decoding a still WebP file (lossy or lossless, with or without alpha) with libwebp into 8-bit RGB or
// RGBA, a large one through libwebp's own scaler straight to a smaller size, and the orientation its
// EXIF chunk gives. Animated files are refused.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
// The picture's size from its header alone; false when the bytes are no WebP libwebp can read.
bool WebpSize(const uint8_t* bytes, size_t size, int& width, int& height);

// The file's EXIF chunk (the TIFF structure, or that with the "Exif" header); empty without one.
std::vector<uint8_t> WebpExif(const uint8_t* bytes, size_t size);

// False, picture emptied, for damaged data or a picture too large to hold at the size needed.
bool DecodeWebp(const uint8_t* bytes, size_t size, DecodeNeed need, Picture& picture, int& orientation);
} // namespace platform
