// The words a material definition uses for OpenGL values: the GL name table of blend factors and
// texture-combiner values, texture-coordinate generation modes, and the "<r,g,b,a>" colour form.
// Pure text-to-number functions; they rely on nothing and never touch OpenGL.
#pragma once
#include <cstdint>

// Sentinels for a name that is not in the table, in 32-bit and 16-bit fields.
constexpr uint32_t GL3D_GLNAME_UNKNOWN = 0xFFFFFFFFu;
constexpr uint16_t GL3D_GLNAME_UNKNOWN16 = 0xFFFFu;

// Texture-coordinate generation modes of a pass.
enum : uint32_t
{
    GL3D_TCGEN_NONE = 0,
    GL3D_TCGEN_EYE = 1,
    GL3D_TCGEN_OBJECT = 2,
    GL3D_TCGEN_SPHERE = 3,
};

// The value of a GL name such as "GL_ONE_MINUS_SRC_ALPHA" (any letter case); GL3D_GLNAME_UNKNOWN for
// a null pointer or a name not in the table.
uint32_t ParseGLName(const char* name);

// The same for the 16-bit combiner fields: the table value, or GL3D_GLNAME_UNKNOWN16.
uint16_t ParseGLName16(const char* name);

// "GL_TEXGEN_EYE", "GL_TEXGEN_OBJECT", "GL_TEXGEN_SPHERE" (any case) to 1, 2, 3; anything else 0.
uint32_t ParseTexGen(const char* token);

// A colour written as four integers 0..255, each pair separated by exactly one character of any kind
// (blanks before a number are skipped), to four floats in 0..1. Numbers that are missing read as 0.
void ParseColour255(const char* text, float out[4]);
