/*
 * Finds the EXIF block for the kind of file the probe reports, puts it into the form libexif
 * loads, and takes the date from it. The original date is tried first and the picture's general
 * date only when that gives nothing. A failure at any step ends in an empty string.
 */
#include "platform/image/TakenDate.h"

#include "platform/image/HeifDecode.h"
#include "platform/image/ImageProbe.h"
#include "platform/image/Orientation.h"
#include "platform/image/WebpDecode.h"

#include <cstring>
#include <libexif/exif-data.h>
#include <vector>

namespace platform
{
namespace
{
uint32_t Be32(const uint8_t* p)
{
    // Each byte is widened before its shift, as a high byte shifted by 24 in a signed int could
    // overflow.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The PNG's eXIf chunk: the TIFF structure itself.
std::vector<uint8_t> PngExif(const uint8_t* bytes, size_t size)
{
    size_t at = 8;
    // A chunk has 12 bytes around its data: length, type and checksum. The check on length below
    // keeps `at` from passing size, so the subtraction here cannot wrap on later rounds.
    while (size - at >= 12)
    {
        const uint32_t length = Be32(bytes + at);
        if (length > size - at - 12)
            break;
        if (std::memcmp(bytes + at + 4, "eXIf", 4) == 0)
            return {bytes + at + 8, bytes + at + 8 + length};
        // The search ends at the image data; an eXIf chunk stored after it is not found.
        if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0)
            break;
        // A 13-byte IHDR at 8 leads to the next chunk at 33.
        at += 12 + size_t(length);
    }
    return {};
}

// EXIF as libexif loads it: a JPEG file, or the "Exif" header before the TIFF structure.
std::vector<uint8_t> LoadableExif(const uint8_t* bytes, size_t size, ImageKind kind)
{
    std::vector<uint8_t> tiff;
    switch (kind)
    {
    case ImageKind::Jpeg:
        return {bytes, bytes + size};
    case ImageKind::Png:
        tiff = PngExif(bytes, size);
        break;
    case ImageKind::Webp:
        tiff = WebpExif(bytes, size);
        break;
    case ImageKind::Heif:
        tiff = HeifExif(bytes, size);
        break;
    default:
        return {};
    }
    if (tiff.empty())
        return {};
    return WithExifHeader(tiff.data(), tiff.size());
}

std::string TextOf(ExifData* data, ExifIfd ifd, ExifTag tag)
{
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    // The date needs 19 characters. Exactly that many are copied below, so the entry need not end
    // in a zero byte.
    if (!entry || entry->format != EXIF_FORMAT_ASCII || entry->size < 19 || !entry->data)
        return {};
    const std::string text(reinterpret_cast<const char*>(entry->data), 19);
    // A camera without a clock writes blanks or zeros.
    return text.find_first_of("123456789") == std::string::npos ? std::string() : text;
}
} // namespace

std::string ExifDateTaken(const uint8_t* bytes, size_t size)
{
    ImageProbe probe;
    ProbeImage(bytes, size, probe);
    const std::vector<uint8_t> exif = LoadableExif(bytes, size, probe.kind);
    // libexif takes the length as an unsigned int, so a larger block would be cut by the cast
    // below.
    if (exif.empty() || exif.size() > 0xffffffffu)
        return {};
    ExifData* data = exif_data_new();
    if (!data)
        return {};
    // With this option set, libexif may add or change tags while loading; the date should be what
    // the file itself holds.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, exif.data(), unsigned(exif.size()));
    std::string taken = TextOf(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
    if (taken.empty())
        taken = TextOf(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME);
    // The text was copied out by TextOf, so it outlives the data released here.
    exif_data_unref(data);
    return taken;
}
} // namespace platform
