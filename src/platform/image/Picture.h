// A photo as a person has it, for showing: any TGA, JPEG or PNG file (the bytes decide which) decoded
// into packed 8-bit RGB, or RGBA when it carries alpha, top row first, turned upright by a JPEG's EXIF
// orientation and, when asked, scaled down so that its long side is at most a given length (a large
// JPEG already as it is decoded, so that it never exists full size). Safe to call from any thread: it
// touches nothing shared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
struct Picture
{
    int width = 0;
    int height = 0;
    int components = 0;          // 3 (R, G, B) or 4 (R, G, B, A)
    std::vector<uint8_t> pixels; // width * height * components bytes, rows without gaps
};

// maxSide <= 0 keeps the decoded size. False, picture emptied, for anything the decoder refuses.
bool DecodePicture(const void* bytes, size_t size, int maxSide, Picture& picture);
} // namespace platform
