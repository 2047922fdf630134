// Writes a canvas as an uncompressed TGA file (24-bit RGB or 32-bit RGBA, rows stored top first)
// or as a JPEG file through the platform layer. Both return false, with a message on standard error, when the
// file cannot be written.
#pragma once
#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stage
{
bool WriteTga(const std::string& path, const Canvas& canvas, int channels);
// The bytes WriteTga writes.
std::vector<uint8_t> TgaBytes(const Canvas& canvas, int channels);
bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality);
// Packed RGB bytes, rows top first, `pitch` bytes apart.
bool WriteJpeg(const std::string& path, const uint8_t* rgb, int width, int height, int pitch, int quality);
} // namespace stage
