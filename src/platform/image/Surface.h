// UI_Surface: a decoded TGA, JPEG or PNG picture in memory, as the texture manager takes it. Decoding is
// done by SDL2_image from bytes the caller has read (the engine reads them through its file system).
// Row 0 is always the top row of the picture, whatever the file's own row order, and a JPEG stands
// upright by its EXIF orientation. A large JPEG can be decoded straight to the smaller size it is
// needed at. A separate alpha plane can come from a second file (a grey mask of
// the same size) and be copied into the RGBA bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace platform
{
// How small a JPEG may come out of its decoder (libjpeg scales it down by eighths as it decodes): its
// long side, or with shortSide its short side, stays at least `side` texels. 0: as stored.
struct DecodeNeed
{
    int side = 0;
    bool shortSide = false;
};

class UI_Surface
{
public:
    enum class Layout
    {
        RGB,  // 3 bytes a pixel: R, G, B
        RGBA, // 4 bytes a pixel: R, G, B, A
    };

    UI_Surface() = default;
    ~UI_Surface();
    UI_Surface(const UI_Surface&) = delete;
    UI_Surface& operator=(const UI_Surface&) = delete;

    // Decodes a whole TGA, JPEG or PNG file. False for anything incomplete, corrupt or too large.
    bool Load(const void* bytes, size_t size, DecodeNeed need = {});
    // Takes the brightness of a second picture of the same size as the alpha plane.
    bool LoadAlphaMask(const void* bytes, size_t size);

    // True when the picture carries alpha: its own alpha channel or a loaded mask.
    bool HasAlpha() const;
    int BitsPerPixel() const { return m_bitsPerPixel; }

    bool Convert(Layout layout);
    // Copies a loaded mask into the alpha bytes; needs the RGBA layout.
    void UploadAlpha();

    int Width() const;
    int Height() const;
    int Pitch() const;
    const uint8_t* Pixels() const;

private:
    void Reset();

    SDL_Surface* m_surface = nullptr;
    int m_bitsPerPixel = 0;
    bool m_ownAlpha = false;
    std::vector<uint8_t> m_mask; // width * height brightness values, row 0 on top
};
} // namespace platform
