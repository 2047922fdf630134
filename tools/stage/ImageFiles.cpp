/*
 * Turns a canvas into TGA bytes in memory, which WriteTga then saves, and hands JPEG writing to
 * the platform layer. The canvas's packed rows, top first, feed both formats.
 */
#include "ImageFiles.h"

#include "platform/image/ImageFile.h"

#include <cstdio>
#include <fstream>

namespace stage
{
namespace
{
void Put16(std::vector<uint8_t>& out, int v)
{
    // Low byte first, as TGA wants it: 1024 is written as 0, 4.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
} // namespace

std::vector<uint8_t> TgaBytes(const Canvas& canvas, int channels)
{
    // These 12 bytes, the two sizes, the pixel depth and the descriptor make up the 18-byte TGA
    // header, so their order is fixed.
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // uncompressed true colour
    Put16(file, canvas.Width());
    Put16(file, canvas.Height());
    file.push_back(static_cast<uint8_t>(channels * 8));
    // Gives 0x28 for four channels and 0x20 for three.
    file.push_back(static_cast<uint8_t>((channels == 4 ? 8 : 0) | 0x20)); // alpha bits, top-left origin
    const std::vector<uint8_t> rgb = canvas.Bytes(channels);
    // Needs 3 or 4 channels, as three bytes are read from the start of each pixel.
    for (size_t i = 0; i < rgb.size(); i += channels)
    {
        file.push_back(rgb[i + 2]); // TGA stores blue, green, red (, alpha)
        file.push_back(rgb[i + 1]);
        file.push_back(rgb[i]);
        if (channels == 4)
            file.push_back(rgb[i + 3]);
    }
    return file;
}

bool WriteTga(const std::string& path, const Canvas& canvas, int channels)
{
    const std::vector<uint8_t> file = TgaBytes(canvas, channels);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // A stream that failed to open ignores the write and stays failed, so this check covers
    // opening too.
    if (!out)
    {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteJpeg(const std::string& path, const uint8_t* rgb, int width, int height, int pitch, int quality)
{
    std::string reason;
    const bool ok = platform::SaveJpeg(path, rgb, width, height, pitch, quality, reason);
    if (!ok)
        std::fprintf(stderr, "can't write %s: %s\n", path.c_str(), reason.c_str());
    return ok;
}

bool WriteJpeg(const std::string& path, const Canvas& canvas, int quality)
{
    const std::vector<uint8_t> rgb = canvas.Bytes(3);
    // Canvas rows are packed without padding, so the pitch is three bytes per pixel: 3072 for a
    // width of 1024.
    return WriteJpeg(path, rgb.data(), canvas.Width(), canvas.Height(), canvas.Width() * 3, quality);
}
} // namespace stage
