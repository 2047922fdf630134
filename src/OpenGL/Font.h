// CFont: a system face at a point size turned into one glyph-atlas texture, and single-byte text drawn
// with it in screen space. Glyphs come from platform/glyphs (FreeType, the nearest installed face);
// codes 32..126 and 192..255 get a place in the atlas. Drawing needs the device (its screen size) and
// its current OpenGL context; creating and measuring need neither.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <vector>

struct FONT_GLYPH
{
    std::vector<uint8_t> bitmap; // coverage 0..255 in rows of width bytes; only while creating
    int16_t width = 0;           // the bitmap's row length: the glyph box width rounded up to 4
    int16_t height = 0;
    int16_t originX = 0; // top-left of the box from the pen: x to the right,
    int16_t originY = 0; // y upwards from the baseline
    int16_t advanceX = 0;
    int16_t advanceY = 0;
};

struct FONT_VERTEX // the GL_T2F_V3F layout
{
    float s, t;
    float x, y, z;
};

struct FONT_SIZE
{
    int width;
    int height;
};

class CFont
{
public:
    static constexpr int BATCH_VERTICES = 360; // 60 characters of two triangles
    static constexpr int FIRST_CODE = 32;
    static constexpr int MEASURE_FAILED = 1;
    static constexpr uint32_t TEXT_LINEAR = 4;

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // style: bit 0 bold, bit 1 italic. atlasWidth 0: the size follows the point size (at dotsPerInch).
    bool Create(const char* faceName, uint32_t pointSize, uint32_t style, int atlasWidth, int atlasHeight);
    void UploadTexture();
    // 0, or MEASURE_FAILED for a text or output of none (the output then stays as it was).
    int MeasureText(const char* text, FONT_SIZE* size) const;

    // Drawing, in the device's screen space: BeginText, any number of DrawText, EndText.
    void BeginText();
    // x, y: the pen as fractions of the screen size; colour: RGBA. flags bit 2 (4): linear filtering.
    int DrawText(float x, float y, const float colour[4], const char* text, uint32_t flags);
    void EndText();
    // How many batches the last DrawText drew (frame statistics).
    int BatchesOfLastDraw() const { return m_batchesDrawn; }

    void Release();

    GLuint textureName = 0;
    std::vector<FONT_GLYPH> glyphs; // 256 records; those of codes 0..31 stay zero
    int lineHeight = 0;
    int ascent = 0;
    char faceName[80] = {};
    uint32_t pointSize = 0;
    uint32_t style = 0;
    // The resolution the point size is rasterised at (0: the display's); a picture drawn larger than its
    // design size asks for more, so that its text stays sharp at the same place.
    int dotsPerInch = 0;
    int atlasWidthRequest = 0, atlasHeightRequest = 0;
    bool textureCreated = false;
    std::vector<FONT_VERTEX> vertices;
    float uv[256 - FIRST_CODE][4] = {}; // s0, t0, s1, t1 of codes 32..255; zero without a place
    std::vector<uint8_t> atlasPixels;
    uint32_t atlasWidth = 0, atlasHeight = 0;

private:
    void AppendGlyph(const FONT_GLYPH& glyph, const float* rect, float penX, float penY);
    void FlushBatch();

    int m_batchVertices = 0;
    int m_batchesDrawn = 0;

    bool RasteriseGlyphs(const char* face, int characterHeight);
    bool PackAtlas();
};
