#include "platform/image/ImageProbe.h"

#include "platform/image/WebpDecode.h"

#include <cstring>

namespace platform
{
namespace
{
unsigned Le16(const uint8_t* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
unsigned Be16(const uint8_t* p)
{
    return unsigned(p[0]) << 8 | unsigned(p[1]);
}

bool SizeAcceptable(int width, int height, int64_t maxPixels = MAX_IMAGE_PIXELS)
{
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           int64_t(width) * height <= maxPixels;
}

constexpr size_t TGA_HEADER_SIZE = 18;

bool TgaBitsValid(unsigned type, unsigned bits)
{
    switch (type & 7)
    {
    case 1: // colour-mapped
    case 3: // grey, or grey and alpha
        return bits == 8 || bits == 16;
    case 2: // true colour
        return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    default:
        return false;
    }
}

// Run-length data is walked packet by packet: a stream that ends before the last pixel is cut short.
bool TgaRunsComplete(const uint8_t* bytes, size_t size, size_t pos, int64_t pixels, size_t pixelBytes)
{
    while (pixels > 0)
    {
        if (pos >= size)
            return false;
        uint8_t packet = bytes[pos++];
        int64_t count = (packet & 0x7f) + 1;
        size_t payload = (packet & 0x80) ? pixelBytes : size_t(count) * pixelBytes;
        if (size - pos < payload)
            return false;
        pos += payload;
        pixels -= count;
    }
    return true;
}

bool ProbeTga(const uint8_t* bytes, size_t size, ImageProbe& probe)
{
    if (size < TGA_HEADER_SIZE)
        return false;
    unsigned idLength = bytes[0];
    unsigned mapType = bytes[1];
    unsigned type = bytes[2];
    unsigned mapLength = Le16(bytes + 5);
    unsigned mapBits = bytes[7];
    unsigned bits = bytes[16];
    if (mapType > 1 || (type & ~8u) == 0 || (type & ~8u) > 3 || !TgaBitsValid(type, bits))
        return false;
    if ((type & 7) == 1 && (mapType != 1 || mapLength == 0))
        return false;
    probe.width = int(Le16(bytes + 12));
    probe.height = int(Le16(bytes + 14));
    if (!SizeAcceptable(probe.width, probe.height))
        return false;
    size_t mapBytes = mapType ? size_t(mapLength) * ((mapBits + 7) / 8) : 0;
    size_t dataStart = TGA_HEADER_SIZE + idLength + mapBytes;
    if (dataStart > size)
        return false;
    int64_t pixels = int64_t(probe.width) * probe.height;
    size_t pixelBytes = (bits + 7) / 8;
    if (type & 8)
        return TgaRunsComplete(bytes, size, dataStart, pixels, pixelBytes);
    return uint64_t(size - dataStart) >= uint64_t(pixels) * pixelBytes;
}

bool IsStartOfFrame(uint8_t marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool IsStandalone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

// Skips entropy-coded bytes up to the next marker (stuffed 0xff00 bytes and restart markers belong to
// the data). Returns the position of that marker's 0xff, or size when there is none.
size_t SkipScanData(const uint8_t* bytes, size_t size, size_t pos)
{
    for (; pos + 1 < size; ++pos)
    {
        if (bytes[pos] != 0xff)
            continue;
        uint8_t next = bytes[pos + 1];
        if (next != 0 && next != 0xff && !(next >= 0xd0 && next <= 0xd7))
            return pos;
    }
    return size;
}

bool IsArithmeticCoded(uint8_t frameMarker)
{
    return frameMarker >= 0xc9 && frameMarker != 0xcc;
}

// Huffman coding spends at least a bit on every 8x8 block of the full-size component, so a whole
// picture cannot take fewer scan bytes than its blocks over eight; this asks for half of that. It
// refuses the few hundred bytes that claim 64 million texels: the decoder would fill them out, a
// gigabyte of work. Arithmetic coding has no such floor.
bool EnoughScanData(uint8_t frameMarker, const ImageProbe& probe, size_t scanBytes)
{
    const int64_t blocks = int64_t((probe.width + 7) / 8) * ((probe.height + 7) / 8);
    return IsArithmeticCoded(frameMarker) || int64_t(scanBytes) >= blocks / 16;
}

// Walks the segments from the start marker to the end marker; the picture size comes from the frame
// header, which must come before the first scan.
bool ProbeJpeg(const uint8_t* bytes, size_t size, ImageProbe& probe)
{
    bool haveFrame = false;
    uint8_t frameMarker = 0;
    size_t scanBytes = 0;
    size_t pos = 2;
    while (pos < size)
    {
        if (bytes[pos] != 0xff)
            return false;
        while (pos < size && bytes[pos] == 0xff)
            ++pos;
        if (pos >= size)
            return false;
        uint8_t marker = bytes[pos++];
        if (marker == 0xd9)
            return haveFrame && EnoughScanData(frameMarker, probe, scanBytes);
        if (IsStandalone(marker))
            continue;
        if (size - pos < 2)
            return false;
        size_t length = Be16(bytes + pos);
        if (length < 2 || size - pos < length)
            return false;
        if (IsStartOfFrame(marker))
        {
            if (length < 8)
                return false;
            probe.height = int(Be16(bytes + pos + 3));
            probe.width = int(Be16(bytes + pos + 5));
            probe.components = bytes[pos + 7];
            if (!SizeAcceptable(probe.width, probe.height))
                return false;
            haveFrame = true;
            frameMarker = marker;
        }
        pos += length;
        if (marker == 0xda)
        {
            if (!haveFrame)
                return false;
            const size_t scanEnd = SkipScanData(bytes, size, pos);
            scanBytes += scanEnd - pos;
            pos = scanEnd;
        }
    }
    return false;
}
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(const uint8_t* bytes, size_t size)
{
    return size >= sizeof(PNG_SIGNATURE) && std::memcmp(bytes, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Deflate gives at most about 1032 bytes for one it stores, so image data shorter than the rows over
// that cannot hold the whole picture: a small file claiming a huge one is refused before the decoder
// allocates for it.
bool EnoughPngData(const ImageProbe& probe, unsigned bitDepth, unsigned colourType, uint64_t dataBytes)
{
    static constexpr unsigned CHANNELS[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t rowBytes = (uint64_t(probe.width) * CHANNELS[colourType] * bitDepth + 7) / 8 + 1;
    return dataBytes * 1032 >= rowBytes * uint64_t(probe.height);
}

bool PngHeaderValid(unsigned bitDepth, unsigned colourType)
{
    if (colourType > 6 || colourType == 1 || colourType == 5)
        return false;
    return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
}

// Walks the chunks from the header to the end chunk; the size and layout come from the header, which
// must come first.
bool ProbePng(const uint8_t* bytes, size_t size, ImageProbe& probe)
{
    constexpr size_t CHUNK_OVERHEAD = 12; // length, type, checksum
    size_t pos = sizeof(PNG_SIGNATURE);
    unsigned bitDepth = 0, colourType = 0;
    uint64_t dataBytes = 0;
    bool haveHeader = false;
    while (size - pos >= CHUNK_OVERHEAD)
    {
        const uint32_t length = Be32(bytes + pos);
        const uint8_t* type = bytes + pos + 4;
        if (length > size - pos - CHUNK_OVERHEAD)
            return false;
        const uint8_t* data = bytes + pos + 8;
        if (!haveHeader)
        {
            if (std::memcmp(type, "IHDR", 4) != 0 || length < 13)
                return false;
            probe.width = Be32(data) > uint32_t(MAX_IMAGE_SIDE) ? 0 : int(Be32(data));
            probe.height = Be32(data + 4) > uint32_t(MAX_IMAGE_SIDE) ? 0 : int(Be32(data + 4));
            bitDepth = data[8];
            colourType = data[9];
            probe.interlaced = data[12] != 0;
            const int64_t maxPixels = probe.interlaced ? MAX_IMAGE_PIXELS : MAX_STREAMED_PIXELS;
            if (!SizeAcceptable(probe.width, probe.height, maxPixels) ||
                !PngHeaderValid(bitDepth, colourType))
                return false;
            haveHeader = true;
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
            dataBytes += length;
        else if (std::memcmp(type, "IEND", 4) == 0)
            return EnoughPngData(probe, bitDepth, colourType, dataBytes);
        pos += CHUNK_OVERHEAD + length;
    }
    return false;
}
bool IsWebp(const uint8_t* bytes, size_t size)
{
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

// The RIFF size covers the rest of the file; the header of the picture itself gives its size.
bool ProbeWebp(const uint8_t* bytes, size_t size, ImageProbe& probe)
{
    const uint32_t riffSize = uint32_t(Le16(bytes + 4)) | uint32_t(Le16(bytes + 6)) << 16;
    if (uint64_t(riffSize) + 8 > size)
        return false;
    return WebpSize(bytes, size, probe.width, probe.height) && SizeAcceptable(probe.width, probe.height);
}

// A HEIF file opens with its file-type box, whose brands name what it holds.
bool IsHeif(const uint8_t* bytes, size_t size)
{
    static constexpr const char* BRANDS[] = {"heic", "heix", "heim", "heis", "hevc",
                                             "hevx", "mif1", "msf1", "avif", "avis"};
    if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0)
        return false;
    for (const char* brand : BRANDS)
        if (std::memcmp(bytes + 8, brand, 4) == 0)
            return true;
    return false;
}
} // namespace

bool ProbeImage(const uint8_t* bytes, size_t size, ImageProbe& probe)
{
    probe = ImageProbe{};
    if (!bytes || size < 4)
        return false;
    if (bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
    {
        probe.kind = ImageKind::Jpeg;
        return ProbeJpeg(bytes, size, probe);
    }
    if (IsPng(bytes, size))
    {
        probe.kind = ImageKind::Png;
        return ProbePng(bytes, size, probe);
    }
    if (IsWebp(bytes, size))
    {
        probe.kind = ImageKind::Webp;
        return ProbeWebp(bytes, size, probe);
    }
    if (IsHeif(bytes, size))
    {
        probe.kind = ImageKind::Heif;
        return true;
    }
    probe.kind = ImageKind::Tga;
    return ProbeTga(bytes, size, probe);
}
} // namespace platform
