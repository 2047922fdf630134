/*
 * Turns definition words into numbers by table lookup, and colour text into floats. Each name
 * parser presets its own fallback and hands it to a shared lookup, which overwrites it only on a
 * match. A miss is not reported here, so callers have to recognise the fallback value.
 */
#include "GL3D/MatPassNames.h"

#include "core/WordTable.h"

#include <cstdio>

namespace
{
struct GLName
{
    const char* name;
    uint32_t value;
};

// Searched in this order; "GL_NONE" and "GL_ZERO" share the value 0.
constexpr GLName GL_NAMES[] = {
    {"GL_NONE", 0},
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x300},
    {"GL_ONE_MINUS_SRC_COLOR", 0x301},
    {"GL_DST_COLOR", 0x306},
    {"GL_ONE_MINUS_DST_COLOR", 0x307},
    {"GL_SRC_ALPHA", 0x302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x303},
    {"GL_DST_ALPHA", 0x304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x305},
    {"GL_SRC_ALPHA_SATURATE", 0x308},
    {"GL_REPLACE", 0x1E01},
    {"GL_MODULATE", 0x2100},
    {"GL_ADD", 0x104},
    {"GL_ADD_SIGNED_EXT", 0x8574},
    {"GL_INTERPOLATE_EXT", 0x8575},
    {"GL_TEXTURE", 0x1702},
    {"GL_CONSTANT_EXT", 0x8576},
    {"GL_PRIMARY_COLOR_EXT", 0x8577},
    {"GL_PREVIOUS_EXT", 0x8578},
};

constexpr GLName TEX_GEN_NAMES[] = {
    {"GL_TEXGEN_EYE", GL3D_TCGEN_EYE},
    {"GL_TEXGEN_OBJECT", GL3D_TCGEN_OBJECT},
    {"GL_TEXGEN_SPHERE", GL3D_TCGEN_SPHERE},
};

template <size_t N> void Lookup(const GLName (&table)[N], const char* name, uint32_t& value)
{
    if (const GLName* found = FindWord(table, name))
        value = found->value;
}
} // namespace

uint32_t ParseGLName(const char* name)
{
    uint32_t value = GL3D_GLNAME_UNKNOWN;
    Lookup(GL_NAMES, name, value);
    return value;
}

uint16_t ParseGLName16(const char* name)
{
    uint32_t value = GL3D_GLNAME_UNKNOWN16;
    Lookup(GL_NAMES, name, value);
    // The cast loses nothing: the largest table value is 0x8578 and the fallback is 0xFFFF.
    return static_cast<uint16_t>(value);
}

uint32_t ParseTexGen(const char* token)
{
    uint32_t value = GL3D_TCGEN_NONE;
    Lookup(TEX_GEN_NAMES, token, value);
    return value;
}

void ParseColour255(const char* text, float out[4])
{
    int c[4] = {0, 0, 0, 0};
    char sep[3];
    // Scanning stops at the first mismatch and the remaining numbers stay 0: "255,128" yields 1,
    // about 0.502, 0 and 0. In "255 ,128" the blank is taken as the separator, so the comma ends
    // the scan.
    if (text)
        std::sscanf(text, "%d%c%d%c%d%c%d", &c[0], &sep[0], &c[1], &sep[1], &c[2], &sep[2], &c[3]);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(c[i]) * 0.003921569f;
}
