// Decoding the primary picture of a HEIF file (HEIC from phones, AVIF) with libheif into 8-bit RGB or
// RGBA, turned and mirrored as the file's own transformations say (HEIF keeps the camera's orientation
// there, not in EXIF). Decoded at its full size: the formats have no cheaper smaller decoding.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>

namespace platform
{
// False, picture emptied, for a file libheif cannot decode or a picture larger than a decoded picture
// may be.
bool DecodeHeif(const uint8_t* bytes, size_t size, Picture& picture);
} // namespace platform
