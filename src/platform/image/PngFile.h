// Saving a picture as a PNG file, for tools that write frames (the show renderer). libpng (which
// SDL2_image decodes PNG with) encodes in memory at its fastest settings; the file is then written
// whole, so a failed write (a full disk, say) is reported with the system's own reason.
#pragma once
#include <cstdint>
#include <string>

namespace platform
{
// rgb: height rows of width * 3 bytes, the top row first, saved as 8-bit RGB. False, with the reason
// in `reason`, when the picture cannot be encoded or the file not written whole.
bool SavePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string& reason);
} // namespace platform
