// The orientation a camera writes into a JPEG's EXIF data (1 to 8: which way the sensor was held),
// read with libexif, and the rearranging of texels that turns such a picture upright. Values 5 to 8
// turn it a quarter, so width and height change places.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
constexpr int ORIENTATION_UPRIGHT = 1;

// The orientation tag of the file's first picture; 1 when there is none, it is damaged or outside 1..8.
int ExifOrientation(const uint8_t* bytes, size_t size);
// The same from an EXIF block as PNG and WebP files hold it: the TIFF structure itself, or with the
// "Exif" header JPEG files put before it.
int ExifBlockOrientation(const uint8_t* bytes, size_t size);
// An EXIF block with the "Exif" header before it, as libexif loads it (kept when it has one).
std::vector<uint8_t> WithExifHeader(const uint8_t* bytes, size_t size);

// True for the orientations that give the upright picture the other side as its width.
bool OrientationSwapsSides(int orientation);

// Writes the upright form of a width x height picture of bytesPerTexel-byte texels (source rows at
// sourcePitch) into target (rows at targetPitch), which is height x width for the orientations that
// swap the sides, width x height otherwise.
void OrientTexels(int orientation, int bytesPerTexel, int width, int height, const uint8_t* source,
                  int sourcePitch, uint8_t* target, int targetPitch);
} // namespace platform
