/*
 * Holds one decoded picture and an optional separate alpha plane, and changes the picture in place
 * into the layout a texture needs. Load comes first, since it drops an earlier mask; LoadAlphaMask
 * then checks its size against the loaded picture. Convert does not apply the mask: UploadAlpha
 * does that afterwards, on four components, while LayOnBlack does both steps itself.
 */
#include "platform/image/Surface.h"

#include "platform/image/Flatten.h"

#include <algorithm>

namespace platform
{
namespace
{
// The same texels with the alpha byte dropped or added (opaque).
void ChangeComponents(Picture& picture, int components)
{
    if (picture.components == components)
        return;
    const size_t texels = size_t(picture.width) * picture.height;
    // Filling with 255 makes an added alpha byte opaque, as the copy below touches only the
    // components both forms share.
    std::vector<uint8_t> changed(texels * components, 255);
    const int common = std::min(components, picture.components);
    for (size_t t = 0; t < texels; ++t)
        for (int c = 0; c < common; ++c)
            changed[t * components + c] = picture.pixels[t * picture.components + c];
    picture.pixels = std::move(changed);
    picture.components = components;
}

uint8_t Brightness(const uint8_t* texel)
{
    // The weights add up to 256, so the shift by 8 keeps white at 255.
    return uint8_t((texel[0] * 77 + texel[1] * 150 + texel[2] * 29) >> 8);
}
} // namespace

bool UI_Surface::Load(const void* bytes, size_t size, DecodeNeed need)
{
    m_mask.clear();
    const bool decoded = DecodeImage(bytes, size, need, m_picture);
    // Remembered apart from the component count, because Convert can later add an opaque alpha
    // byte or drop a real one.
    m_ownAlpha = decoded && m_picture.components == 4;
    return decoded;
}

bool UI_Surface::LoadAlphaMask(const void* bytes, size_t size)
{
    Picture mask;
    // The mask is decoded at its stored size, which must equal the size m_picture came out at,
    // after any shrinking; UploadAlpha pairs the two texel by texel. On failure an earlier mask
    // stays.
    if (m_picture.pixels.empty() || !DecodeImage(bytes, size, {}, mask) || mask.width != m_picture.width ||
        mask.height != m_picture.height)
        return false;
    m_mask.resize(size_t(mask.width) * mask.height);
    for (size_t t = 0; t < m_mask.size(); ++t)
        m_mask[t] = Brightness(mask.pixels.data() + t * mask.components);
    return true;
}

bool UI_Surface::HasAlpha() const
{
    return m_ownAlpha || !m_mask.empty();
}

bool UI_Surface::Convert(Layout layout)
{
    if (m_picture.pixels.empty())
        return false;
    ToScreenColours(m_picture);
    ChangeComponents(m_picture, layout == Layout::RGB ? 3 : 4);
    return true;
}

bool UI_Surface::LayOnBlack()
{
    if (m_picture.pixels.empty())
        return false;
    if (!m_mask.empty())
    {
        ChangeComponents(m_picture, 4);
        UploadAlpha();
    }
    platform::LayOnBlack(m_picture);
    return true;
}

void UI_Surface::UploadAlpha()
{
    if (m_mask.empty() || m_picture.components != 4)
        return;
    for (size_t t = 0; t < m_mask.size(); ++t)
        m_picture.pixels[t * 4 + 3] = m_mask[t];
}

int UI_Surface::Width() const
{
    return m_picture.width;
}
int UI_Surface::Height() const
{
    return m_picture.height;
}
int UI_Surface::Pitch() const
{
    return m_picture.width * m_picture.components;
}
const uint8_t* UI_Surface::Pixels() const
{
    return m_picture.pixels.empty() ? nullptr : m_picture.pixels.data();
}
} // namespace platform
