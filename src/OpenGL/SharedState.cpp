#include "OpenGL/SharedState.h"

#include <algorithm>
#include <iterator>

namespace glstate
{
namespace
{
struct Mirror
{
    Known capabilities[CAPABILITY_COUNT];
    GLenum matrixMode;
    bool blendKnown, alphaKnown;
    GLenum blendSource, blendDestination;
    GLenum alphaFunction;
    float alphaReference;
    Known twoSided;
};

// Zero-initialised, so that nothing is known before the first call.
Mirror g_mirror;

GLenum GlName(Capability capability)
{
    static constexpr GLenum kNames[CAPABILITY_COUNT] = {
        GL_LIGHTING,  GL_BLEND, GL_ALPHA_TEST,   GL_TEXTURE_2D,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
        GL_CULL_FACE, GL_FOG,   GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,   GL_TEXTURE_COORD_ARRAY};
    return kNames[capability];
}

bool IsArray(Capability capability)
{
    return capability >= VERTEX_ARRAY;
}

Known KnownOf(bool on)
{
    return on ? Known::ON : Known::OFF;
}
} // namespace

void Forget()
{
    std::fill(std::begin(g_mirror.capabilities), std::end(g_mirror.capabilities), Known::UNKNOWN);
    g_mirror.matrixMode = 0;
    g_mirror.blendKnown = g_mirror.alphaKnown = false;
    g_mirror.twoSided = Known::UNKNOWN;
}

void SetEnabled(Capability capability, bool on)
{
    if (g_mirror.capabilities[capability] == KnownOf(on))
        return;
    const GLenum name = GlName(capability);
    if (IsArray(capability))
        on ? glEnableClientState(name) : glDisableClientState(name);
    else
        on ? glEnable(name) : glDisable(name);
    RecordEnabled(capability, on);
}

void SetMatrixMode(GLenum mode)
{
    if (g_mirror.matrixMode == mode)
        return;
    glMatrixMode(mode);
    g_mirror.matrixMode = mode;
}

void SetBlendFunc(GLenum source, GLenum destination)
{
    if (g_mirror.blendKnown && g_mirror.blendSource == source && g_mirror.blendDestination == destination)
        return;
    glBlendFunc(source, destination);
    RecordBlendFunc(source, destination);
}

void SetAlphaFunc(GLenum function, float reference)
{
    if (g_mirror.alphaKnown && g_mirror.alphaFunction == function && g_mirror.alphaReference == reference)
        return;
    glAlphaFunc(function, reference);
    RecordAlphaFunc(function, reference);
}

void SetTwoSidedLighting(bool on)
{
    if (g_mirror.twoSided == KnownOf(on))
        return;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
    g_mirror.twoSided = KnownOf(on);
}

void RecordEnabled(Capability capability, bool on)
{
    g_mirror.capabilities[capability] = KnownOf(on);
}

void RecordBlendFunc(GLenum source, GLenum destination)
{
    g_mirror.blendKnown = true;
    g_mirror.blendSource = source;
    g_mirror.blendDestination = destination;
}

void RecordAlphaFunc(GLenum function, float reference)
{
    g_mirror.alphaKnown = true;
    g_mirror.alphaFunction = function;
    g_mirror.alphaReference = reference;
}

void RecordInterleavedArrays(GLenum format)
{
    const bool coloured = format == GL_C4UB_V2F || format == GL_C4UB_V3F || format == GL_C3F_V3F ||
                          format == GL_C4F_N3F_V3F || format == GL_T2F_C4UB_V3F || format == GL_T2F_C3F_V3F ||
                          format == GL_T2F_C4F_N3F_V3F || format == GL_T4F_C4F_N3F_V4F;
    const bool normals = format == GL_N3F_V3F || format == GL_C4F_N3F_V3F || format == GL_T2F_N3F_V3F ||
                         format == GL_T2F_C4F_N3F_V3F || format == GL_T4F_C4F_N3F_V4F;
    const bool textured = format == GL_T2F_V3F || format == GL_T4F_V4F || format == GL_T2F_C4UB_V3F ||
                          format == GL_T2F_C3F_V3F || format == GL_T2F_N3F_V3F ||
                          format == GL_T2F_C4F_N3F_V3F || format == GL_T4F_C4F_N3F_V4F;
    RecordEnabled(VERTEX_ARRAY, true);
    RecordEnabled(COLOR_ARRAY, coloured);
    RecordEnabled(NORMAL_ARRAY, normals);
    RecordEnabled(TEXCOORD_ARRAY, textured);
}

Known IsEnabled(Capability capability)
{
    return g_mirror.capabilities[capability];
}

Known TwoSidedLighting()
{
    return g_mirror.twoSided;
}

GLenum MatrixMode()
{
    return g_mirror.matrixMode;
}

bool BlendFunc(GLenum& source, GLenum& destination)
{
    source = g_mirror.blendSource;
    destination = g_mirror.blendDestination;
    return g_mirror.blendKnown;
}

bool AlphaFunc(GLenum& function, float& reference)
{
    function = g_mirror.alphaFunction;
    reference = g_mirror.alphaReference;
    return g_mirror.alphaKnown;
}
} // namespace glstate
