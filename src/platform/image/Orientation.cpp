/*
 * Finds a picture's EXIF orientation, 1 to 8, and rearranges texels so that it stands upright.
 * ExifBlockOrientation adds the header a bare block lacks and leaves the reading to
 * ExifOrientation; both answer upright when the tag is missing or unusable. OrientationSwapsSides
 * and OrientTexels use one table, so a target sized by the first fits what the second writes.
 */
#include "platform/image/Orientation.h"

#include <cstring>
#include <libexif/exif-data.h>

namespace platform
{
namespace
{
int ReadOrientation(ExifData* data)
{
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // The entry must hold at least the two bytes that exif_get_short reads.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2 ||
        !entry->data)
        return ORIENTATION_UPRIGHT;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    return value >= 1 && value <= 8 ? value : ORIENTATION_UPRIGHT;
}

// The upright picture's texel (x, y) is the stored picture's (u or its mirror, v or its mirror):
// orientations 5 to 8 exchange the axes, and each value mirrors none, one or both of them.
struct Mapping
{
    bool swap;
    // The mirrors apply to the stored column u and row v, after the axes are exchanged, not to the
    // upright x and y.
    bool mirrorX;
    bool mirrorY;
};

Mapping MappingOf(int orientation)
{
    // Indexed by the orientation itself, so entry 0 is only a filler equal to 1. For 6, u = y and
    // v = height - 1 - x: the upright top left texel of a 4 x 3 picture is the stored (0, 2), its
    // bottom left.
    static constexpr Mapping MAPPINGS[9] = {
        {false, false, false}, {false, false, false}, {false, true, false},
        {false, true, true},   {false, false, true},  {true, false, false},
        {true, false, true},   {true, true, true},    {true, true, false},
    };
    return MAPPINGS[orientation >= 1 && orientation <= 8 ? orientation : 1];
}
} // namespace

int ExifOrientation(const uint8_t* bytes, size_t size)
{
    // libexif takes the size as an unsigned int, which a larger one would not fit.
    if (!bytes || size == 0 || size > 0xffffffffu)
        return ORIENTATION_UPRIGHT;
    ExifData* data = exif_data_new();
    if (!data)
        return ORIENTATION_UPRIGHT;
    // Only the tag is wanted: no repairs of the data to the standard's letter.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, bytes, unsigned(size));
    // Read before the unref, which frees the entries.
    const int orientation = ReadOrientation(data);
    exif_data_unref(data);
    return orientation;
}

std::vector<uint8_t> WithExifHeader(const uint8_t* bytes, size_t size)
{
    static constexpr uint8_t HEADER[6] = {'E', 'x', 'i', 'f', 0, 0};
    // libexif looks for this header, so a bare TIFF block of 100 bytes is returned as 106; a block
    // that already has it is copied unchanged.
    if (size >= 4 && std::memcmp(bytes, HEADER, 4) == 0)
        return {bytes, bytes + size};
    std::vector<uint8_t> block(HEADER, HEADER + sizeof HEADER);
    block.insert(block.end(), bytes, bytes + size);
    return block;
}

int ExifBlockOrientation(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 6)
        return ORIENTATION_UPRIGHT;
    const std::vector<uint8_t> block = WithExifHeader(bytes, size);
    return ExifOrientation(block.data(), block.size());
}

bool OrientationSwapsSides(int orientation)
{
    return MappingOf(orientation).swap;
}

// width and height are the stored picture's, the pitches are in bytes, and target must not overlap
// source.
void OrientTexels(int orientation, int bytesPerTexel, int width, int height, const uint8_t* source,
                  int sourcePitch, uint8_t* target, int targetPitch)
{
    const Mapping mapping = MappingOf(orientation);
    const int targetWidth = mapping.swap ? height : width;
    const int targetHeight = mapping.swap ? width : height;
    for (int y = 0; y < targetHeight; ++y)
    {
        uint8_t* out = target + size_t(y) * targetPitch;
        for (int x = 0; x < targetWidth; ++x, out += bytesPerTexel)
        {
            int u = mapping.swap ? y : x;
            int v = mapping.swap ? x : y;
            if (mapping.mirrorX)
                u = width - 1 - u;
            if (mapping.mirrorY)
                v = height - 1 - v;
            std::memcpy(out, source + size_t(v) * sourcePitch + size_t(u) * bytesPerTexel,
                        size_t(bytesPerTexel));
        }
    }
}
} // namespace platform
