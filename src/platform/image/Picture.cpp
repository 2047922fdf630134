/*
 * Decodes to roughly the wanted size and then exactly: the decoder may leave the long side above
 * maxSide, so the averaging step finishes the job.
 */
#include "platform/image/Picture.h"

#include "platform/image/Reduce.h"

namespace platform
{
bool DecodePicture(const void* bytes, size_t size, int maxSide, Picture& picture)
{
    if (!DecodeImage(bytes, size, {maxSide, false, false}, picture))
        return false;
    if (!ReduceToLongSide(picture.components, picture.width, picture.height, picture.pixels, maxSide))
    {
        picture = Picture{};
        return false;
    }
    return true;
}
} // namespace platform
