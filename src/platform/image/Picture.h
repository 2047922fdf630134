// A picture as people have it, for showing: any JPEG, PNG, TGA, WebP, HEIC or AVIF file (the bytes
// decide which) decoded into packed 8-bit RGB, or RGBA when it carries alpha, top row first, turned
// upright as the camera was held (EXIF orientation in JPEG, PNG and WebP; HEIF's own turns), colours as
// the reference decoders give them. A picture larger than it is needed is decoded straight to a
// smaller size where the format allows (JPEG by eighths, PNG a band of rows at a time, WebP through
// its scaler). The one decoder of slides, textures and the author's tools. Safe to call from any
// thread: it touches nothing shared.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
struct Picture
{
    int width = 0;
    int height = 0;
    int components = 0;          // 3 (R, G, B) or 4 (R, G, B, A, not multiplied by alpha)
    std::vector<uint8_t> pixels; // width * height * components bytes, rows without gaps
    // The colours are in linear light, as a PNG whose gAMA marks them linear stores them beside its
    // alpha: laid on black, the alpha applies before they are brought to the sRGB screen (Flatten.h).
    bool linearLight = false;
};

// How small a picture may come out of its decoder: its long side, or with shortSide its short side,
// stays at least `side` texels. 0: as stored. asStored keeps the texels in the order the file stores
// them (textures of a model, whose texture coordinates were made for that order).
struct DecodeNeed
{
    int side = 0;
    bool shortSide = false;
    bool asStored = false;
};

// The picture at its stored size or, for a need, at least as large as that asks. False, picture
// emptied, for anything damaged, cut short, of an unknown kind or too large to hold.
bool DecodeImage(const void* bytes, size_t size, DecodeNeed need, Picture& picture);

// The picture with its long side brought down to at most maxSide (maxSide <= 0 keeps the decoded size).
bool DecodePicture(const void* bytes, size_t size, int maxSide, Picture& picture);
} // namespace platform
