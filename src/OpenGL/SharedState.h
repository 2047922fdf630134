// The OpenGL state that the 2D layer, the screen fade and the scene renderer all change, as last set
// through here: the matrix mode, a few capabilities (texture unit 0's where they have a unit), the
// client arrays, the blend and alpha functions and two-sided lighting. A Set call reaches OpenGL only
// when the mirror does not know that OpenGL already holds the value. The mirror stays truthful only
// while every change of these states goes through it or is told with Record; code that changes one
// behind it, and every new context, calls Forget. One mirror, used on the thread that owns the context.
#pragma once
#include <GL/gl.h>

namespace glstate
{
enum Capability
{
    LIGHTING,
    BLEND,
    ALPHA_TEST,
    TEXTURE_2D,    // unit 0
    TEXTURE_GEN_S, // unit 0
    TEXTURE_GEN_T, // unit 0
    CULL_FACE,
    FOG,
    VERTEX_ARRAY,
    NORMAL_ARRAY,
    COLOR_ARRAY,
    TEXCOORD_ARRAY, // client unit 0
    CAPABILITY_COUNT
};

enum class Known
{
    UNKNOWN,
    OFF,
    ON
};

// Nothing is known afterwards: the next Set of every state reaches OpenGL.
void Forget();

// glEnable/glDisable, or glEnableClientState/glDisableClientState for the arrays.
void SetEnabled(Capability capability, bool on);
void SetMatrixMode(GLenum mode);
void SetBlendFunc(GLenum source, GLenum destination);
void SetAlphaFunc(GLenum function, float reference);
void SetTwoSidedLighting(bool on);

// Changes a caller has just made itself.
void RecordEnabled(Capability capability, bool on);
void RecordBlendFunc(GLenum source, GLenum destination);
void RecordAlphaFunc(GLenum function, float reference);
// What glInterleavedArrays(format) leaves enabled and disabled (texture coordinates on client unit 0).
void RecordInterleavedArrays(GLenum format);

Known IsEnabled(Capability capability);
Known TwoSidedLighting();
// 0 when unknown.
GLenum MatrixMode();
// False when unknown.
bool BlendFunc(GLenum& source, GLenum& destination);
bool AlphaFunc(GLenum& function, float& reference);
} // namespace glstate
