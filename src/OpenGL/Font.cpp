/*
 * Turns a face into grey glyph bitmaps, packs them into one coverage atlas, uploads that as a
 * white texture with coverage in its alpha, and draws strings as batches of textured triangles.
 * Create works in memory and leaves atlasPixels, the glyph metrics and uv, from which
 * UploadTexture makes the texture. DrawText relies on the texture that BeginText bound, fills the
 * fixed vertex array glyph by glyph and draws it when it is full.
 */
#include "OpenGL/Font.h"

#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/ScreenSpace.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"
#include "platform/glyphs/GlyphFace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int GLYPH_COUNT = 256;

// Windows' MulDiv: the product divided with rounding.
int MultiplyDivide(int value, int numerator, int denominator)
{
    // Adding half the denominator rounds non-negative values to the nearest: 10 points at 96 dpi
    // give (960 + 36) / 72 = 13 pixels. The product is worked out in int and must fit one.
    return (value * numerator + denominator / 2) / denominator;
}

int AutomaticAtlasSize(uint32_t pointSize)
{
    if (pointSize > 35)
        return 1024;
    return pointSize >= 16 ? 512 : 256;
}

template <typename Visit> void ForEachPackedCode(Visit visit)
{
    for (int code = 32; code <= 126; ++code)
        if (!visit(code))
            return;
    for (int code = 192; code <= 255; ++code)
        if (!visit(code))
            return;
}

FONT_GLYPH GlyphFromBitmap(const platform::GlyphBitmap& bitmap)
{
    FONT_GLYPH glyph;
    glyph.width = int16_t(bitmap.rowBytes);
    glyph.height = int16_t(bitmap.boxHeight);
    glyph.originX = int16_t(bitmap.originX);
    glyph.originY = int16_t(bitmap.originY);
    glyph.advanceX = int16_t(bitmap.advanceX);
    glyph.advanceY = int16_t(bitmap.advanceY);
    glyph.bitmap.resize(bitmap.grey.size());
    for (size_t i = 0; i < bitmap.grey.size(); ++i)
        glyph.bitmap[i] = uint8_t(bitmap.grey[i] * 3.984375); // 64 levels up to 255
    return glyph;
}
} // namespace

// The array gets its full size here, since AppendGlyph writes by index and OpenGL holds its
// address during DrawText.
CFont::CFont() : vertices(BATCH_VERTICES) {}

CFont::~CFont()
{
    Release();
}

bool CFont::Create(const char* face, uint32_t size, uint32_t fontStyle, int atlasW, int atlasH)
{
    Release();
    std::snprintf(faceName, sizeof faceName, "%s", face ? face : "");
    pointSize = size;
    style = fontStyle;
    const int dpi = dotsPerInch > 0 ? dotsPerInch : platform::DISPLAY_DPI;
    const uint32_t pointsAtDisplayDpi = uint32_t(MultiplyDivide(int(size), dpi, platform::DISPLAY_DPI));
    // The width alone decides: with a width of 0 both sides are automatic, otherwise the height is
    // taken as given, and a height of 0 makes PackAtlas fail.
    atlasWidthRequest = atlasW ? atlasW : AutomaticAtlasSize(pointsAtDisplayDpi);
    atlasHeightRequest = atlasW ? atlasH : AutomaticAtlasSize(pointsAtDisplayDpi);
    int characterHeight = MultiplyDivide(int(size), dpi, 72);
    return RasteriseGlyphs(faceName, characterHeight) && PackAtlas();
}

bool CFont::RasteriseGlyphs(const char* face, int characterHeight)
{
    platform::GlyphFace glyphFace;
    if (!glyphFace.Open(face, characterHeight, style & 1, style & 2))
        return false;
    lineHeight = glyphFace.LineHeight();
    ascent = lineHeight - glyphFace.Descent();
    glyphs.assign(GLYPH_COUNT, FONT_GLYPH{});
    platform::GlyphBitmap bitmap;
    for (int code = FIRST_CODE; code < GLYPH_COUNT; ++code)
    {
        if (glyphFace.Render(uint8_t(code), bitmap))
        {
            glyphs[size_t(code)] = GlyphFromBitmap(bitmap);
            continue;
        }
        // Without a bitmap the glyph still takes its advance from the text extent, so the pen
        // moves on, and PackAtlas reserves an empty place for a packed code.
        platform::TextExtent extent = glyphFace.Extent(uint8_t(code));
        FONT_GLYPH& glyph = glyphs[size_t(code)];
        glyph.width = int16_t(extent.width);
        glyph.height = int16_t(extent.height);
        glyph.originY = int16_t(-ascent);
        glyph.advanceX = int16_t(extent.width);
        glyph.advanceY = int16_t(extent.height);
    }
    return true;
}

// Rows of glyphs, each row one line height (plus a texel of gap) below the last.
bool CFont::PackAtlas()
{
    if (atlasWidthRequest <= 0 || atlasHeightRequest <= 0)
        return false;
    atlasWidth = uint32_t(atlasWidthRequest);
    atlasHeight = uint32_t(atlasHeightRequest);
    atlasPixels.assign(size_t(atlasWidth) * atlasHeight, 0);
    int x = 0, y = 0;
    bool fits = true;
    ForEachPackedCode(
        [&](int code)
        {
            FONT_GLYPH& glyph = glyphs[size_t(code)];
            // The extra texel keeps linear filtering from picking up the neighbouring glyph. In an
            // atlas 256 wide, a glyph of width 16 at x 240 needs 257 and moves to the next row.
            if (x + glyph.width + 1 > int(atlasWidth))
            {
                x = 0;
                y += lineHeight + 1;
            }
            // A glyph wider than the whole atlas would run into the next row.
            fits = y + glyph.height + 1 <= int(atlasHeight) && glyph.width + 1 <= int(atlasWidth);
            if (!fits)
                return false;
            for (int row = 0; row < glyph.height && !glyph.bitmap.empty(); ++row)
                std::memcpy(&atlasPixels[size_t(y + row) * atlasWidth + size_t(x)],
                            &glyph.bitmap[size_t(row) * size_t(glyph.width)], size_t(glyph.width));
            // Stored as fractions of the atlas, so they still hold when UploadTexture scales the
            // image: in a width of 256, x 64 and width 16 give 0.25 and 0.3125.
            float* rect = uv[code - FIRST_CODE];
            rect[0] = float(x) / float(atlasWidth);
            rect[1] = float(y) / float(atlasHeight);
            rect[2] = float(x + glyph.width) / float(atlasWidth);
            rect[3] = float(y + glyph.height) / float(atlasHeight);
            x += glyph.width + 1;
            return true;
        });
    for (FONT_GLYPH& glyph : glyphs)
        glyph.bitmap = std::vector<uint8_t>(); // not {}: that would keep the buffer
    return fits;
}

void CFont::UploadTexture()
{
    if (atlasPixels.empty())
        return;
    std::vector<uint8_t> texels(atlasPixels.size() * 4);
    for (size_t i = 0; i < atlasPixels.size(); ++i)
    {
        // White texels leave the colour to glColor4fv in DrawText, and the coverage becomes the
        // alpha that BeginText blends with.
        texels[i * 4 + 0] = texels[i * 4 + 1] = texels[i * 4 + 2] = 255;
        texels[i * 4 + 3] = atlasPixels[i];
    }
    uint32_t width = atlasWidth, height = atlasHeight;
    if (!ScalePixelsToPowerOfTwo(GL_RGBA, width, height, texels, MaxTextureSize()))
        return;
    glGenTextures(1, &textureName);
    glBindTexture(GL_TEXTURE_2D, textureName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // GL_RGBA4 asks for four bits a channel, which leaves about 16 steps of coverage.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA4, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    textureCreated = true;
}

// Lines are measured by their advances. The height starts at one line and grows with each newline,
// so an empty text is one line high and "A\n" is two.
int CFont::MeasureText(const char* text, FONT_SIZE* size) const
{
    if (!text || !size)
        return MEASURE_FAILED;
    int widest = 0, line = 0, height = lineHeight;
    for (const char* p = text; *p; ++p)
    {
        auto code = static_cast<unsigned char>(*p);
        if (code == '\n')
        {
            widest = std::max(widest, line);
            line = 0;
            height += lineHeight;
            continue;
        }
        if (!glyphs.empty())
            line += glyphs[code].advanceX;
    }
    size->width = std::max(widest, line);
    size->height = height;
    return 0;
}

void CFont::BeginText()
{
    COpenGLDevice* device = GetDeviceIfAny();
    BeginScreenSpace(device ? float(device->width) : 1.0f, device ? float(device->height) : 1.0f, 1.0f);
    glstate::SetEnabled(glstate::TEXTURE_2D, true);
    glBindTexture(GL_TEXTURE_2D, textureName);
    glstate::SetEnabled(glstate::ALPHA_TEST, true);
    glstate::SetAlphaFunc(GL_GREATER, 0);
    glstate::SetEnabled(glstate::BLEND, true);
    glstate::SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The y-down projection turns the triangles' winding around.
    glCullFace(GL_FRONT);
}

void CFont::EndText()
{
    EndScreenSpace();
    // Culling is set to GL_BACK whatever it was before BeginText.
    glCullFace(GL_BACK);
}

void CFont::AppendGlyph(const FONT_GLYPH& glyph, const float* rect, float penX, float penY)
{
    // The pen marks the top of the line, and adding ascent leads to the baseline, from which
    // originY counts upwards: penY 100, ascent 13 and originY 10 put the top at 103.
    const float x0 = penX + glyph.originX, y0 = penY - glyph.originY + float(ascent);
    const float x1 = x0 + glyph.width + 1, y1 = y0 + glyph.height + 1;
    const float s0 = rect[0], t0 = rect[1], s1 = rect[2], t1 = rect[3];
    const FONT_VERTEX quad[6] = {{s0, t1, x0, y1, 0}, {s0, t0, x0, y0, 0}, {s1, t1, x1, y1, 0},
                                 {s1, t0, x1, y0, 0}, {s1, t1, x1, y1, 0}, {s0, t0, x0, y0, 0}};
    std::copy(std::begin(quad), std::end(quad), vertices.begin() + m_batchVertices);
    m_batchVertices += 6;
}

void CFont::FlushBatch()
{
    if (m_batchVertices == 0)
        return;
    // glDrawArrays has read the client array by the time it returns, so the same vertices can be
    // overwritten at once.
    glDrawArrays(GL_TRIANGLES, 0, m_batchVertices);
    m_batchVertices = 0;
    ++m_batchesDrawn;
}

int CFont::DrawText(float x, float y, const float colour[4], const char* text, uint32_t drawFlags)
{
    m_batchesDrawn = 0;
    COpenGLDevice* device = GetDeviceIfAny();
    if (!text || !device || glyphs.empty())
        return 0;
    GLint filter = (drawFlags & TEXT_LINEAR) ? GL_LINEAR : GL_NEAREST;
    // Filters belong to the bound texture, so BeginText has to come first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glInterleavedArrays(GL_T2F_V3F, sizeof(FONT_VERTEX), vertices.data());
    // glInterleavedArrays switches client arrays by itself, without going through glstate, so the
    // change is reported.
    glstate::RecordInterleavedArrays(GL_T2F_V3F);
    glColor4fv(colour);
    float penX = x * float(device->width), penY = y * float(device->height);
    const float lineStart = penX;
    for (const char* p = text; *p; ++p)
    {
        auto code = static_cast<unsigned char>(*p);
        if (code == '\n')
        {
            penX = lineStart;
            penY += float(lineHeight);
            continue;
        }
        // Skipped because their uv index would be negative.
        if (code < FIRST_CODE)
            continue;
        AppendGlyph(glyphs[code], uv[code - FIRST_CODE], penX, penY);
        penX += glyphs[code].advanceX;
        // 59 glyphs fill 354 vertices and still leave room for one more; the 60th makes 360 and
        // draws the batch.
        if (m_batchVertices > BATCH_VERTICES - 6)
            FlushBatch();
    }
    FlushBatch();
    return 0;
}

// May be called repeatedly, as the flag lets the texture be deleted once. After an upload the
// context must be current, also in the destructor.
void CFont::Release()
{
    glyphs = {};
    atlasPixels = {};
    if (textureCreated)
        glDeleteTextures(1, &textureName);
    textureCreated = false;
    textureName = 0;
}
