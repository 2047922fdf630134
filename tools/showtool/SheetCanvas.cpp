/*
 * Draws filled rectangles, images and smoothed text into one RGB buffer and saves it as a PNG.
 * Pixels take three bytes, in rows from the top without padding, so pixel (x, y) starts at (y *
 * width + x) * 3. Fill, Copy and Glyph each clip to the canvas, so callers may place things partly
 * or wholly outside it. Text and TextWidth step through a string in the same way, so a measured
 * width matches what is drawn.
 */
#include "SheetCanvas.h"
#include "platform/image/PngFile.h"
#include "ui/TextEncoding.h"

#include <algorithm>

namespace
{
constexpr const char* FACE = "DejaVu Sans";
constexpr int CHARACTER_HEIGHT = 13;
constexpr int FULL_COVERAGE = 64; // the rasteriser's grey levels run to 64

// Coverage must be 0 to 64: 0 keeps the pixel and 64 replaces it. Black over 200 at coverage 16
// gives 200 * 48 / 64 = 150.
uint8_t Blend(uint8_t under, uint8_t over, int coverage)
{
    return uint8_t((under * (FULL_COVERAGE - coverage) + over * coverage) / FULL_COVERAGE);
}
} // namespace

SheetCanvas::SheetCanvas(int width, int height, Rgb ground)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height * 3)
{
    Fill(0, 0, width, height, ground);
    m_face = std::make_unique<platform::GlyphFace>();
    // A face that does not open is dropped, and the null pointer makes Text draw nothing and
    // TextWidth return 0.
    if (m_face->Open(FACE, CHARACTER_HEIGHT, false, false))
        m_lineHeight = m_face->LineHeight();
    else
        m_face.reset();
}

void SheetCanvas::Fill(int left, int top, int width, int height, Rgb colour)
{
    // Left -5 with width 20 fills columns 0 to 14. A rectangle wholly outside leaves an empty
    // range.
    const int x0 = std::max(left, 0), x1 = std::min(left + width, m_width);
    const int y0 = std::max(top, 0), y1 = std::min(top + height, m_height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            uint8_t* pixel = &m_pixels[(size_t(y) * m_width + x) * 3];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
}

// Copies without scaling; rgb must hold width * height * 3 bytes in unpadded rows.
void SheetCanvas::Copy(const uint8_t* rgb, int width, int height, int left, int top)
{
    for (int y = 0; y < height; ++y)
    {
        const int row = top + y;
        if (row < 0 || row >= m_height)
            continue;
        for (int x = 0; x < width; ++x)
        {
            const int column = left + x;
            if (column < 0 || column >= m_width)
                continue;
            std::copy_n(rgb + (size_t(y) * width + x) * 3, 3,
                        &m_pixels[(size_t(row) * m_width + column) * 3]);
        }
    }
}

void SheetCanvas::Glyph(const platform::GlyphBitmap& glyph, int penX, int baseline, Rgb colour)
{
    for (int y = 0; y < glyph.boxHeight; ++y)
        for (int x = 0; x < glyph.boxWidth; ++x)
        {
            // originY counts upwards from the baseline: with baseline 100 and originY 10, the top
            // row lands on row 90.
            const int column = penX + glyph.originX + x, row = baseline - glyph.originY + y;
            // Glyph rows are rowBytes apart, which need not equal boxWidth. The cap keeps Blend's
            // weights from going negative.
            const int coverage = std::min<int>(glyph.grey[size_t(y) * glyph.rowBytes + x], FULL_COVERAGE);
            if (coverage == 0 || column < 0 || column >= m_width || row < 0 || row >= m_height)
                continue;
            uint8_t* pixel = &m_pixels[(size_t(row) * m_width + column) * 3];
            pixel[0] = Blend(pixel[0], colour.r, coverage);
            pixel[1] = Blend(pixel[1], colour.g, coverage);
            pixel[2] = Blend(pixel[2], colour.b, coverage);
        }
}

int SheetCanvas::Text(const std::string& text, int left, int top, Rgb colour)
{
    if (!m_face)
        return left;
    const int baseline = top + m_lineHeight - m_face->Descent();
    int pen = left;
    for (char c : ui::ToShownText(text.data(), text.size()).latin1)
    {
        platform::GlyphBitmap glyph;
        // Where char is signed, a byte above 127 would otherwise become a negative code.
        const uint8_t code = static_cast<uint8_t>(c);
        // A character that can't be rendered still moves the pen by its extent, leaving a gap
        // instead of an overlap.
        if (m_face->Render(code, glyph))
        {
            Glyph(glyph, pen, baseline, colour);
            pen += glyph.advanceX;
        }
        else
            pen += m_face->Extent(code).width;
    }
    // The pen's end position lets a caller continue on the same line.
    return pen;
}

int SheetCanvas::TextWidth(const std::string& text)
{
    if (!m_face)
        return 0;
    int width = 0;
    for (char c : ui::ToShownText(text.data(), text.size()).latin1)
    {
        platform::GlyphBitmap glyph;
        const uint8_t code = static_cast<uint8_t>(c);
        // Must keep the same fallback as Text, or measured and drawn widths would differ.
        width += m_face->Render(code, glyph) ? glyph.advanceX : m_face->Extent(code).width;
    }
    return width;
}

bool SheetCanvas::SavePng(const std::string& path, std::string& reason) const
{
    return platform::SavePng(path, m_pixels.data(), m_width, m_height, reason);
}
