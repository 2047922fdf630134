#include "platform/image/Surface.h"
#include "platform/image/ImageProbe.h"
#include "platform/image/JpegScaled.h"
#include "platform/image/Orientation.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform
{
namespace
{
// What a surface's pixel format says. SDL keeps one format record for all surfaces of a format, made
// and counted under a spin lock of its own, which the thread sanitizer cannot see: the slide show's
// worker reads a record the main thread made. Every read of a record goes through here, a copy taken,
// so that scripts/sanitizer/tsan.supp can name this function alone.
struct FormatFacts
{
    Uint32 format;
    int bitsPerPixel;
    int bytesPerPixel;
    bool alpha;
    SDL_Palette* palette;
};

[[gnu::noinline]] FormatFacts ReadSharedFormat(const SDL_Surface* surface)
{
    const SDL_PixelFormat& record = *surface->format;
    return {record.format, record.BitsPerPixel, record.BytesPerPixel, record.Amask != 0, record.palette};
}

const char* DecoderType(ImageKind kind)
{
    switch (kind)
    {
    case ImageKind::Jpeg:
        return "JPG";
    case ImageKind::Png:
        return "PNG";
    default:
        return "TGA";
    }
}

// The same texels turned upright; the surface itself when it stands so already or on failure.
SDL_Surface* TurnUpright(SDL_Surface* surface, int orientation)
{
    if (orientation == ORIENTATION_UPRIGHT || SDL_MUSTLOCK(surface))
        return surface;
    const bool swap = OrientationSwapsSides(orientation);
    const FormatFacts facts = ReadSharedFormat(surface);
    SDL_Surface* upright = SDL_CreateRGBSurfaceWithFormat(
        0, swap ? surface->h : surface->w, swap ? surface->w : surface->h, facts.bitsPerPixel, facts.format);
    if (!upright)
        return surface;
    if (facts.palette)
        SDL_SetSurfacePalette(upright, facts.palette);
    OrientTexels(orientation, facts.bytesPerPixel, surface->w, surface->h,
                 static_cast<const uint8_t*>(surface->pixels), surface->pitch,
                 static_cast<uint8_t*>(upright->pixels), upright->pitch);
    SDL_FreeSurface(surface);
    return upright;
}

SDL_Surface* DecodeAsStored(const void* bytes, size_t size, ImageKind kind)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, int(size));
    return stream ? IMG_LoadTyped_RW(stream, 1, DecoderType(kind)) : nullptr;
}

// The content decides the decoder, never the name: TGA has no signature, so it is what is left. A JPEG
// larger than needed is decoded scaled down, a CMYK one by libjpeg too, at the scale it needs.
SDL_Surface* Decode(const void* bytes, size_t size, DecodeNeed need)
{
    ImageProbe probe;
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (size > size_t(SDL_MAX_SINT32) || !ProbeImage(data, size, probe))
        return nullptr;
    const int eighths = probe.kind == ImageKind::Jpeg
                            ? JpegScaleEighths(probe.width, probe.height, need.side, need.shortSide)
                            : 8;
    const bool ownJpegDecoder = eighths < 8 || (probe.kind == ImageKind::Jpeg && probe.components == 4);
    SDL_Surface* surface = ownJpegDecoder ? DecodeJpegScaled(data, size, eighths) : nullptr;
    if (surface)
    {
        probe.width = JpegScaledSide(probe.width, eighths);
        probe.height = JpegScaledSide(probe.height, eighths);
    }
    else
        surface = DecodeAsStored(bytes, size, probe.kind);
    if (surface && (surface->w != probe.width || surface->h != probe.height))
    {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (surface && probe.kind == ImageKind::Jpeg)
        surface = TurnUpright(surface, ExifOrientation(data, size));
    return surface;
}

bool HasAlphaChannel(const SDL_Surface* surface)
{
    return ReadSharedFormat(surface).alpha;
}
} // namespace

UI_Surface::~UI_Surface()
{
    Reset();
}

void UI_Surface::Reset()
{
    if (m_surface)
        SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    m_bitsPerPixel = 0;
    m_ownAlpha = false;
    m_mask.clear();
}

bool UI_Surface::Load(const void* bytes, size_t size, DecodeNeed need)
{
    Reset();
    m_surface = Decode(bytes, size, need);
    if (!m_surface)
        return false;
    m_bitsPerPixel = ReadSharedFormat(m_surface).bitsPerPixel;
    m_ownAlpha = HasAlphaChannel(m_surface);
    return true;
}

bool UI_Surface::LoadAlphaMask(const void* bytes, size_t size)
{
    if (!m_surface)
        return false;
    SDL_Surface* decoded = Decode(bytes, size, {});
    if (!decoded)
        return false;
    SDL_Surface* mask = nullptr;
    if (decoded->w == m_surface->w && decoded->h == m_surface->h)
        mask = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (!mask)
        return false;
    m_mask.resize(size_t(mask->w) * mask->h);
    const auto* rows = static_cast<const uint8_t*>(mask->pixels);
    for (int y = 0; y < mask->h; ++y)
    {
        const uint8_t* p = rows + size_t(y) * mask->pitch;
        for (int x = 0; x < mask->w; ++x, p += 3)
            m_mask[size_t(y) * mask->w + x] = uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
    }
    SDL_FreeSurface(mask);
    return true;
}

bool UI_Surface::HasAlpha() const
{
    return m_ownAlpha || !m_mask.empty();
}

bool UI_Surface::Convert(Layout layout)
{
    if (!m_surface)
        return false;
    Uint32 format = layout == Layout::RGB ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    if (ReadSharedFormat(m_surface).format == format)
        return true;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(m_surface, format, 0);
    if (!converted)
        return false;
    SDL_FreeSurface(m_surface);
    m_surface = converted;
    return true;
}

void UI_Surface::UploadAlpha()
{
    if (!m_surface || m_mask.empty() || ReadSharedFormat(m_surface).format != SDL_PIXELFORMAT_RGBA32)
        return;
    auto* rows = static_cast<uint8_t*>(m_surface->pixels);
    for (int y = 0; y < m_surface->h; ++y)
    {
        uint8_t* p = rows + size_t(y) * m_surface->pitch;
        for (int x = 0; x < m_surface->w; ++x, p += 4)
            p[3] = m_mask[size_t(y) * m_surface->w + x];
    }
}

int UI_Surface::Width() const
{
    return m_surface ? m_surface->w : 0;
}
int UI_Surface::Height() const
{
    return m_surface ? m_surface->h : 0;
}
int UI_Surface::Pitch() const
{
    return m_surface ? m_surface->pitch : 0;
}
const uint8_t* UI_Surface::Pixels() const
{
    return m_surface ? static_cast<const uint8_t*>(m_surface->pixels) : nullptr;
}
} // namespace platform
