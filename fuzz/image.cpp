// UI_Surface on picture bytes of every kind: decoding, both layouts, and the same bytes as an alpha mask.
#include "platform/image/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::UI_Surface surface;
    if (!surface.Load(data, size))
        return 0;
    surface.LoadAlphaMask(data, size);
    if (surface.Convert(platform::UI_Surface::Layout::RGBA))
        surface.UploadAlpha();
    surface.Convert(platform::UI_Surface::Layout::RGB);
    return 0;
}
