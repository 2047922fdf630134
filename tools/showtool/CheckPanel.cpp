// The control panel's pictures as the player would draw them: a TGA file with a bottom-left origin
// flag and no TGA 2.0 footer is likely one that ImageMagick wrote with its rows top first, which shows
// upside down; an alpha channel of the picture's own is replaced by its mask, or may hide the picture.
#include "Checks.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "platform/image/ImageProbe.h"
#include "platform/image/Surface.h"
#include "platform/image/TgaOrigin.h"
#include "ui/PanelLayout.h"

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

bool ReadFile(const char* name, Bytes& bytes)
{
    IFileStream* file = name ? VFS_OpenFile(name, 1) : nullptr;
    if (file == nullptr)
        return false;
    const auto* data = static_cast<const uint8_t*>(file->data());
    bytes.assign(data, data + file->size());
    VFS_CloseFile(file);
    return true;
}

// The alpha the player would give the picture at (x, y), rows counted from the top.
uint8_t AlphaAt(const platform::UI_Surface& surface, int x, int y)
{
    return surface.Pixels()[size_t(y) * surface.Pitch() + size_t(x) * 4 + 3];
}

void CheckOrigin(const char* file, const Bytes& bytes)
{
    platform::ImageProbe probe;
    if (!platform::ProbeImage(bytes.data(), bytes.size(), probe) || probe.kind != platform::ImageKind::Tga)
        return;
    const platform::TgaOrigin origin = platform::ReadTgaOrigin(bytes.data(), bytes.size());
    if (origin.flagBottomLeft && !origin.hasFooter)
        GetLog()->Warning(
            "%s has a bottom-left origin flag without the TGA 2.0 footer, as ImageMagick writes "
            "files whose rows are stored top first: written so, it is drawn upside down. Write it with "
            "a top-left origin, for example: convert IN.png -orient TopLeft OUT.tga",
            file);
}

bool AllClear(const platform::UI_Surface& surface)
{
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (AlphaAt(surface, x, y) != 0)
                return false;
    return true;
}

// Decodes the picture with the alpha the player gives it, as RGBA; false when it has no alpha (or does
// not decode: the panel's own check reports that).
bool DecodeWithAlpha(const ui::PanelPicture& picture, const Bytes& bytes, bool& ownAlpha, bool& hasMask,
                     platform::UI_Surface& surface)
{
    Bytes mask;
    hasMask = ReadFile(picture.mask, mask);
    if (!surface.Load(bytes.data(), bytes.size()))
        return false;
    ownAlpha = surface.HasAlpha();
    if (hasMask && !surface.LoadAlphaMask(mask.data(), mask.size()))
        hasMask = false;
    if (!surface.HasAlpha() || !surface.Convert(platform::UI_Surface::Layout::RGBA))
        return false;
    surface.UploadAlpha();
    return true;
}

void CheckPicture(const ui::PanelPicture& picture)
{
    Bytes bytes;
    platform::ImageProbe probe;
    if (!ReadFile(picture.file, bytes) || !platform::ProbeImage(bytes.data(), bytes.size(), probe))
        return;
    bool ownAlpha = false, hasMask = false;
    platform::UI_Surface surface;
    const bool alphaReady = DecodeWithAlpha(picture, bytes, ownAlpha, hasMask, surface);
    if (ownAlpha && hasMask)
        GetLog()->Warning(
            "%s has an alpha channel of its own, which its mask %s replaces: the mask gives the "
            "alpha. Save the picture without alpha, or remove the mask to use the picture's own",
            picture.file, picture.mask);
    if (alphaReady && AllClear(surface))
        GetLog()->Warning(
            "%s is fully transparent as drawn: its %s is black everywhere. Paint the panel white "
            "(opaque) where it should show",
            picture.file, hasMask ? "mask" : "alpha channel");
    CheckOrigin(picture.file, bytes);
    Bytes mask;
    if (ReadFile(picture.mask, mask))
        CheckOrigin(picture.mask, mask);
}
} // namespace

void CheckPanelPictures()
{
    for (const ui::PanelPicture& picture : ui::PANEL_PICTURES)
        CheckPicture(picture);
}
