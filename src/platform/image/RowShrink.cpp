/*
 * Averages blocks of stored texels while the rows arrive. Start fixes the output size and clears
 * the sums, AddRow adds a row into the current band, and EmitBand turns a finished band into one
 * output row. The picture given to Start is held by pointer, so it must stay in place until the
 * last row is in.
 */
#include "platform/image/RowShrink.h"

#include "platform/image/ImageProbe.h"

#include <algorithm>
#include <cstring>

namespace platform
{
int ShrinkFactor(int width, int height, DecodeNeed need)
{
    if (need.side <= 0)
        return 1;
    const int measured = need.shortSide ? std::min(width, height) : std::max(width, height);
    // Rounding down keeps the side long enough: 3900 texels for a need of 1000 give factor 3 and
    // 1300 texels, where factor 4 would leave 975.
    return std::max(1, measured / need.side);
}

int ShrunkSide(int side, int factor)
{
    // Rounds up so that a partial block still gets its texel: 10 at factor 4 gives 3.
    return (side + factor - 1) / factor;
}

bool RowShrinker::Start(int width, int height, int components, int factor, Picture& picture)
{
    const int newWidth = ShrunkSide(width, factor), newHeight = ShrunkSide(height, factor);
    if (int64_t(newWidth) * newHeight > MAX_IMAGE_PIXELS)
        return false;
    picture.width = newWidth;
    picture.height = newHeight;
    picture.components = components;
    picture.pixels.assign(size_t(newWidth) * newHeight * components, 0);
    m_picture = &picture;
    m_width = width;
    m_height = height;
    m_rowsAdded = 0;
    m_components = components;
    m_factor = factor;
    m_rowsInBand = 0;
    m_bandsDone = 0;
    m_sums.assign(size_t(newWidth) * components, 0);
    return true;
}

void RowShrinker::AddRow(const uint8_t* row)
{
    if (m_bandsDone >= m_picture->height)
        return;
    uint8_t* out = m_picture->pixels.data() + size_t(m_bandsDone) * m_picture->width * m_components;
    if (m_factor == 1)
    {
        std::memcpy(out, row, size_t(m_width) * m_components);
        ++m_bandsDone;
        return;
    }
    for (int x = 0; x < m_width; ++x)
    {
        uint32_t* sum = m_sums.data() + size_t(x / m_factor) * m_components;
        for (int c = 0; c < m_components; ++c)
            sum[c] += row[size_t(x) * m_components + c];
    }
    ++m_rowsAdded;
    // The bottom band may be short: 10 rows at factor 4 are emitted after 4, 4 and 2 rows.
    if (++m_rowsInBand == m_factor || m_rowsAdded == m_height)
        EmitBand();
}

void RowShrinker::EmitBand()
{
    uint8_t* out = m_picture->pixels.data() + size_t(m_bandsDone) * m_picture->width * m_components;
    for (int x = 0; x < m_picture->width; ++x)
    {
        const uint32_t columns = uint32_t(std::min(m_factor, m_width - x * m_factor));
        const uint32_t count = columns * uint32_t(m_rowsInBand);
        for (int c = 0; c < m_components; ++c)
        {
            uint32_t& sum = m_sums[size_t(x) * m_components + c];
            // Half the count is added to round to nearest: a sum of 10 over 4 texels gives 3.
            out[size_t(x) * m_components + c] = uint8_t((sum + count / 2) / count);
            sum = 0;
        }
    }
    m_rowsInBand = 0;
    ++m_bandsDone;
}
} // namespace platform
