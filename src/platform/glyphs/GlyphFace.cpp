/*
 * Turns a face name and style into a font file through fontconfig, opens it with FreeType at a
 * pixel height, then yields bitmaps and advances one code at a time. Open has to succeed first,
 * since Render and Extent both load through LoadCode, which refuses without a face. Each load
 * overwrites the face's glyph slot, so results are copied out of it at once.
 */
#include "platform/glyphs/GlyphFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform
{
namespace
{
FT_Library Library(void* handle)
{
    return static_cast<FT_Library>(handle);
}
FT_Face Face(void* handle)
{
    return static_cast<FT_Face>(handle);
}

// FreeType's 26.6 values count 64ths of a pixel: 641 gives 704 >> 6 = 11, while 640 stays 10.
int RoundUp26_6(FT_Pos value)
{
    return int((value + 63) >> 6);
}
int Round26_6(FT_Pos value)
{
    return int((value + 32) >> 6);
}

// Asks fontconfig for the best installed match; it always answers with some face while any is installed.
bool MatchFaceFile(const char* faceName, bool bold, bool italic, std::string& path, int& index)
{
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName ? faceName : ""));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied: the configuration's rules
    // first, then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found)
        path = reinterpret_cast<const char*>(file);
    index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternDestroy(match);
    return found;
}
} // namespace

GlyphFace::~GlyphFace()
{
    Close();
}

void GlyphFace::Close()
{
    // The face goes before the library that owns it; clearing both handles afterwards lets Close
    // run repeatedly.
    if (m_face)
        FT_Done_Face(Face(m_face));
    if (m_library)
        FT_Done_FreeType(Library(m_library));
    m_face = nullptr;
    m_library = nullptr;
    m_filePath.clear();
    m_ascent = m_descent = 0;
}

bool GlyphFace::Open(const char* faceName, int characterHeight, bool bold, bool italic)
{
    Close();
    int index = 0;
    if (characterHeight <= 0 || !MatchFaceFile(faceName, bold, italic, m_filePath, index))
        return false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    // Kept in the member at once, so that Close can release it when a later step fails.
    m_library = library;
    if (FT_New_Face(library, m_filePath.c_str(), index, &face) != 0)
    {
        Close();
        return false;
    }
    m_face = face;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(characterHeight)) != 0)
    {
        Close();
        return false;
    }
    m_ascent = RoundUp26_6(face->size->metrics.ascender);
    // FreeType's descender is negative below the baseline; negated, it adds to the ascent in
    // LineHeight.
    m_descent = RoundUp26_6(-face->size->metrics.descender);
    return true;
}

// Single-byte codes are Latin-1, whose code points are the Unicode ones.
bool GlyphFace::LoadCode(uint8_t code, bool render)
{
    if (!m_face)
        return false;
    FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL | (render ? FT_LOAD_RENDER : 0);
    return FT_Load_Char(Face(m_face), code, flags) == 0;
}

bool GlyphFace::Render(uint8_t code, GlyphBitmap& out)
{
    out = GlyphBitmap{};
    if (!LoadCode(code, true))
        return false;
    FT_GlyphSlot slot = Face(m_face)->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below reads one byte per texel with rows running downwards, so other layouts are
    // refused along with empty boxes.
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch <= 0)
        return false;
    out.boxWidth = int(bitmap.width);
    out.boxHeight = int(bitmap.rows);
    out.rowBytes = (out.boxWidth + 3) & ~3;
    out.originX = slot->bitmap_left;
    out.originY = slot->bitmap_top;
    out.advanceX = Round26_6(slot->advance.x);
    out.advanceY = Round26_6(slot->advance.y);
    out.grey.assign(size_t(out.rowBytes) * out.boxHeight, 0);
    // Rescales to 0..64 with rounding: with 256 greys, 128 becomes (8192 + 127) / 255 = 32 and 255
    // becomes 64.
    unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < out.boxHeight; ++y)
    {
        const uint8_t* src = bitmap.buffer + size_t(y) * unsigned(bitmap.pitch);
        uint8_t* dst = out.grey.data() + size_t(y) * out.rowBytes;
        for (int x = 0; x < out.boxWidth; ++x)
            dst[x] = uint8_t((src[x] * 64u + levels / 2) / levels);
    }
    return true;
}

TextExtent GlyphFace::Extent(uint8_t code)
{
    if (!LoadCode(code, false))
        return TextExtent{0, LineHeight()};
    return TextExtent{Round26_6(Face(m_face)->glyph->advance.x), LineHeight()};
}
} // namespace platform
