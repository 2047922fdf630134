// The picture that showtool preview draws: RGB bytes in memory, rows top first, with filled
// rectangles, frames copied in, and text in an installed sans-serif face (Latin-1; UTF-8 is turned into
// it), written out as a PNG. Relies on the platform's glyph rasteriser and PNG writer.
#pragma once
#include "platform/glyphs/GlyphFace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
};

class SheetCanvas
{
public:
    SheetCanvas(int width, int height, Rgb ground);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Clipped to the canvas.
    void Fill(int left, int top, int width, int height, Rgb colour);
    // rgb: width * height pixels of 3 bytes, rows top first.
    void Copy(const uint8_t* rgb, int width, int height, int left, int top);
    // Text on a baseline `LineHeight()` below `top`; returns the pen's x after it. Without a face
    // (none installed), nothing is drawn.
    int Text(const std::string& text, int left, int top, Rgb colour);
    int TextWidth(const std::string& text);
    int LineHeight() const { return m_lineHeight; }
    bool SavePng(const std::string& path, std::string& reason) const;

private:
    void Glyph(const platform::GlyphBitmap& glyph, int penX, int baseline, Rgb colour);

    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    std::unique_ptr<platform::GlyphFace> m_face; // none when no face could be opened
    int m_lineHeight = 14;
};
