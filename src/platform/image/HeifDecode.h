// Decoding the primary picture of a HEIF file (HEIC from phones, AVIF) with libheif into 8-bit RGB or
// RGBA, turned and mirrored as the file's own transformations say (HEIF keeps the camera's orientation
// there, not in EXIF). Decoded at its full size: the formats have no cheaper smaller decoding.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct heif_context;
struct heif_image_handle;

namespace platform
{
// A HEIF file's boxes read by libheif, and its primary picture's handle.
class HeifFile
{
public:
    HeifFile();
    ~HeifFile();
    // False when libheif cannot read the boxes or finds no primary picture.
    bool Open(const uint8_t* bytes, size_t size);
    heif_image_handle* Primary() const { return m_primary; }

private:
    heif_context* m_context = nullptr;
    heif_image_handle* m_primary = nullptr;
};

// The primary picture's EXIF block, the TIFF structure; empty without one.
std::vector<uint8_t> HeifExif(const uint8_t* bytes, size_t size);

// False, picture emptied, for a file libheif cannot decode or a picture larger than a decoded picture
// may be.
bool DecodeHeif(const uint8_t* bytes, size_t size, Picture& picture);
} // namespace platform
