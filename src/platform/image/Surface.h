// UI_Surface: a decoded picture in memory, as the texture manager takes it, from bytes the caller has
// read (the engine reads them through its file system). The picture decoder (Picture.h) does the
// decoding: row 0 is the top row of the picture, upright as the camera was held, and a large picture
// can be decoded straight to the smaller size it is needed at. A separate alpha plane can come from a
// second file (a grey mask of the same size) and be copied into the RGBA bytes.
#pragma once
#include "platform/image/Picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
class UI_Surface
{
public:
    enum class Layout
    {
        RGB,  // 3 bytes a pixel: R, G, B
        RGBA, // 4 bytes a pixel: R, G, B, A
    };

    UI_Surface() = default;
    UI_Surface(const UI_Surface&) = delete;
    UI_Surface& operator=(const UI_Surface&) = delete;

    // Decodes a whole picture file. False for anything incomplete, corrupt or too large.
    bool Load(const void* bytes, size_t size, DecodeNeed need = {});
    // Takes the brightness of a second picture of the same size as the alpha plane.
    bool LoadAlphaMask(const void* bytes, size_t size);

    // True when the picture carries alpha: its own alpha channel or a loaded mask.
    bool HasAlpha() const;
    int BitsPerPixel() const { return m_picture.components * 8; }

    // The colours for the sRGB screen in the layout asked for (an alpha byte dropped or made opaque).
    bool Convert(Layout layout);
    // The RGB layout as the picture looks laid on black, its mask's alpha (if any) or its own applied.
    bool LayOnBlack();
    // Copies a loaded mask into the alpha bytes; needs the RGBA layout.
    void UploadAlpha();

    int Width() const;
    int Height() const;
    int Pitch() const;
    const uint8_t* Pixels() const;

private:
    Picture m_picture;
    bool m_ownAlpha = false;
    std::vector<uint8_t> m_mask; // width * height brightness values, row 0 on top
};
} // namespace platform
