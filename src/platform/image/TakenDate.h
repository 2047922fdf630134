// When a photo was taken, as its camera wrote it into the EXIF data (DateTimeOriginal, else the
// picture's DateTime), from a JPEG, PNG (eXIf), WebP (EXIF chunk) or HEIF (HEIC, AVIF) file, read with
// libexif (and libheif for the HEIF boxes). For putting photos in the order they were taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
// "YYYY:MM:DD HH:MM:SS" as EXIF stores it, which sorts as text in time order; empty when the file has
// no such date (or it is damaged).
std::string ExifDateTaken(const uint8_t* bytes, size_t size);
} // namespace platform
