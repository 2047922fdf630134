// Glyph rasteriser: a system face found by name through fontconfig (the nearest installed face when the
// named one is missing) and rendered by FreeType. It gives the line metrics, per single-byte code
// (Latin-1) a grey coverage bitmap with levels 0 to 64 in rows padded to 4 bytes, the box's place
// relative to the pen, the advance, and for codes without a bitmap the code's text extent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
// The resolution that text sizes in points are given for: 8 points are an 11-pixel character height.
constexpr int DISPLAY_DPI = 96;

struct GlyphBitmap
{
    int boxWidth = 0;
    int boxHeight = 0;
    int rowBytes = 0; // boxWidth rounded up to a multiple of 4
    int originX = 0;  // left edge of the box, right of the pen
    int originY = 0;  // top edge of the box, above the baseline
    int advanceX = 0;
    int advanceY = 0;
    std::vector<uint8_t> grey; // rowBytes * boxHeight levels 0..64, top row first
};

struct TextExtent
{
    int width = 0;
    int height = 0;
};

class GlyphFace
{
public:
    GlyphFace() = default;
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    // Opens the installed face nearest to the name and style, sized to a character height in pixels.
    bool Open(const char* faceName, int characterHeight, bool bold, bool italic);
    void Close();

    // The file of the face in use (for messages and tests).
    const std::string& FilePath() const { return m_filePath; }
    int LineHeight() const { return m_ascent + m_descent; }
    int Descent() const { return m_descent; }

    // False when the code has no visible bitmap (a space, for example); out is then left empty.
    bool Render(uint8_t code, GlyphBitmap& out);
    TextExtent Extent(uint8_t code);

private:
    bool LoadCode(uint8_t code, bool render);

    void* m_library = nullptr; // FreeType handles, kept opaque so that users need no FreeType headers
    void* m_face = nullptr;
    std::string m_filePath;
    int m_ascent = 0;
    int m_descent = 0;
};
} // namespace platform
