// The one picture decoder (Picture.h): the bytes are probed, handed to the decoder of their kind, and
// the result turned upright.
#include "platform/image/HeifDecode.h"
#include "platform/image/ImageProbe.h"
#include "platform/image/JpegScaled.h"
#include "platform/image/Orientation.h"
#include "platform/image/Picture.h"
#include "platform/image/PngDecode.h"
#include "platform/image/TgaDecode.h"
#include "platform/image/WebpDecode.h"

namespace platform
{
namespace
{
// The scale is the smallest that still covers what is needed: for 4000 x 3000 and a long side of
// 1000, 1/8 gives only 500, so 2/8 is taken, giving 1000 x 750.
bool DecodeJpeg(const uint8_t* bytes, size_t size, const ImageProbe& probe, DecodeNeed need, Picture& picture,
                int& orientation)
{
    const int eighths = JpegScaleEighths(probe.width, probe.height, need.side, need.shortSide);
    orientation = ExifOrientation(bytes, size);
    // The decoded sides must equal those worked out from the probe's header, so a file that
    // libjpeg reads as another size fails. The picture is still filled then; DecodeImage empties
    // it.
    return DecodeJpegScaled(bytes, size, eighths, picture) &&
           picture.width == JpegScaledSide(probe.width, eighths) &&
           picture.height == JpegScaledSide(probe.height, eighths);
}

bool DecodeKind(const uint8_t* bytes, size_t size, const ImageProbe& probe, DecodeNeed need, Picture& picture,
                int& orientation)
{
    // The HEIF and TGA branches report no orientation, so this value stands for them. DecodeHeif
    // has already applied the file's own turning, and a second turn would undo its work.
    orientation = ORIENTATION_UPRIGHT;
    switch (probe.kind)
    {
    case ImageKind::Jpeg:
        return DecodeJpeg(bytes, size, probe, need, picture, orientation);
    case ImageKind::Png:
        return DecodePng(bytes, size, need, picture, orientation);
    case ImageKind::Webp:
        return DecodeWebp(bytes, size, need, picture, orientation);
    case ImageKind::Heif:
        return DecodeHeif(bytes, size, picture);
    case ImageKind::Tga:
        return DecodeTga(bytes, size, picture);
    default:
        return false;
    }
}

void TurnUpright(Picture& picture, int orientation)
{
    if (orientation == ORIENTATION_UPRIGHT)
        return;
    Picture upright;
    const bool swap = OrientationSwapsSides(orientation);
    upright.width = swap ? picture.height : picture.width;
    upright.height = swap ? picture.width : picture.height;
    upright.components = picture.components;
    upright.linearLight = picture.linearLight;
    upright.pixels.resize(picture.pixels.size());
    // Rows are packed on both sides, but their lengths differ once the sides swap: a 4 x 3 RGB
    // picture has 12-byte rows, its quarter turn 9-byte ones. The copy needs a second buffer, as
    // it reads texels out of order.
    OrientTexels(orientation, picture.components, picture.width, picture.height, picture.pixels.data(),
                 picture.width * picture.components, upright.pixels.data(),
                 upright.width * upright.components);
    picture = std::move(upright);
}
} // namespace

bool DecodeImage(const void* bytes, size_t size, DecodeNeed need, Picture& picture)
{
    picture = Picture{};
    const auto* data = static_cast<const uint8_t*>(bytes);
    ImageProbe probe;
    int orientation = ORIENTATION_UPRIGHT;
    // The order matters: no decoder runs on bytes the probe refused.
    if (!ProbeImage(data, size, probe) || !DecodeKind(data, size, probe, need, picture, orientation))
    {
        picture = Picture{};
        return false;
    }
    if (!need.asStored)
        TurnUpright(picture, orientation);
    return true;
}
} // namespace platform
