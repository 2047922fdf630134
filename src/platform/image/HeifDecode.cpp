/*
 * Decodes the primary image of a HEIF file held in memory into packed 8-bit RGB or RGBA, and
 * extracts its Exif block. Both paths open a HeifFile, which owns the libheif context and the
 * primary image's handle and releases them on destruction. Decoding then goes through a size
 * check, libheif's decoder and a row-by-row copy into the Picture.
 */
#include "platform/image/HeifDecode.h"

#include "platform/image/ImageProbe.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <mutex>

namespace platform
{
namespace
{
uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct ImageFree
{
    void operator()(heif_image* image) const { heif_image_release(image); }
};

// libheif loads its decoder plug-ins once, before any thread decodes.
void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

bool SizeHeld(int width, int height)
{
    // The sides are checked before the product, which is taken in 64 bits so that it cannot
    // overflow an int.
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           int64_t(width) * height <= MAX_IMAGE_PIXELS;
}

bool CopyPlane(const heif_image* image, int components, Picture& picture)
{
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    // Sizes are checked again on the decoded plane, since the copy relies on these and not on the
    // handle's.
    if (!plane || !SizeHeld(width, height) || stride < width * components)
        return false;
    picture.width = width;
    picture.height = height;
    picture.components = components;
    const size_t rowBytes = size_t(width) * components;
    picture.pixels.resize(rowBytes * height);
    // libheif may pad its rows, so the source advances by stride and the packed target by
    // rowBytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.pixels.data() + size_t(y) * rowBytes, plane + size_t(y) * stride, rowBytes);
    return true;
}

bool Decode(const uint8_t* bytes, size_t size, Picture& picture)
{
    HeifFile file;
    if (!file.Open(bytes, size))
        return false;
    heif_image_handle* primary = file.Primary();
    // Checked from the handle first, so an oversized picture is refused before the work and memory
    // of decoding.
    if (!SizeHeld(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary)))
        return false;
    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    heif_image* decoded = nullptr;
    if (heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return false;
    // Owns the decoded image from here on, so it is released whether or not the copy succeeds.
    std::unique_ptr<heif_image, ImageFree> image(decoded);
    return CopyPlane(decoded, alpha ? 4 : 3, picture);
}
} // namespace

HeifFile::HeifFile()
{
    InitialiseOnce();
}

HeifFile::~HeifFile()
{
    if (m_primary)
        heif_image_handle_release(m_primary);
    if (m_context)
        heif_context_free(m_context);
}

// The context reads the caller's bytes without copying them, so they must outlive this object.
// After a failure the destructor still frees whatever had been obtained.
bool HeifFile::Open(const uint8_t* bytes, size_t size)
{
    m_context = heif_context_alloc();
    return m_context &&
           heif_context_read_from_memory_without_copy(m_context, bytes, size, nullptr).code ==
               heif_error_Ok &&
           heif_context_get_primary_image_handle(m_context, &m_primary).code == heif_error_Ok;
}

// HEIF's Exif item opens with the offset of the TIFF structure after its first four bytes.
std::vector<uint8_t> HeifExif(const uint8_t* bytes, size_t size)
{
    HeifFile file;
    heif_item_id id = 0;
    // Room for one id is given, so only the first Exif block is used.
    if (!file.Open(bytes, size) ||
        heif_image_handle_get_list_of_metadata_block_IDs(file.Primary(), "Exif", &id, 1) < 1)
        return {};
    std::vector<uint8_t> block(heif_image_handle_get_metadata_size(file.Primary(), id));
    if (block.size() < 4 ||
        heif_image_handle_get_metadata(file.Primary(), id, block.data()).code != heif_error_Ok)
        return {};
    // The offset counts from after its own four bytes: a stored 6 makes the TIFF data start at
    // byte 10. An offset at or past the end gives an empty result.
    const size_t offset = 4 + size_t(Be32(block.data()));
    if (offset >= block.size())
        return {};
    return {block.begin() + std::ptrdiff_t(offset), block.end()};
}

bool DecodeHeif(const uint8_t* bytes, size_t size, Picture& picture)
{
    if (Decode(bytes, size, picture))
        return true;
    // On failure the caller gets an empty picture, not what it held before.
    picture = Picture{};
    return false;
}
} // namespace platform
