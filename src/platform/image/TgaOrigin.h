// The origin facts of a TGA file, for tools that judge a show's pictures. The decoder follows the
// origin flag, as the format defines; a file with a bottom-left flag and no TGA 2.0 footer may
// nevertheless hold its rows top first (ImageMagick writes its files so), and then shows upside down.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform
{
struct TgaOrigin
{
    bool flagBottomLeft = false; // the descriptor's origin bit is clear
    bool hasFooter = false;      // the file ends with the TGA 2.0 signature
};

// Both false for bytes too short to hold a header.
TgaOrigin ReadTgaOrigin(const uint8_t* bytes, size_t size);
} // namespace platform
