// The one cached OpenGL state of the program: every state that the 2D layer, the screen fade and the
// scene renderer change through here, as last set: capabilities and client arrays (per texture unit
// where they have one), the depth mask, bound textures, texture generation, whether a texture matrix
// other than the identity is loaded, the matrix mode, the blend and alpha functions, two-sided
// lighting and the material colours of both faces. A Set call reaches OpenGL only when the state does not
// know that OpenGL already holds the value. It stays truthful only while every change of these states goes
// through it or is told with Record; code that changes one behind it, and every new context, calls Forget.
// One instance, used on the thread that owns the context; the 2D layer reaches it through the functions
// below, the scene renderer through its state cache (GL3D/StateCache.h).
#pragma once
#include <GL/gl.h>

#include <cstdint>

namespace glstate
{
constexpr uint32_t UNITS = 16;

enum Capability
{
    LIGHTING,
    BLEND,
    ALPHA_TEST,
    TEXTURE_2D,    // per unit
    TEXTURE_GEN_S, // per unit
    TEXTURE_GEN_T, // per unit
    CULL_FACE,
    FOG,
    VERTEX_ARRAY,
    NORMAL_ARRAY,
    COLOR_ARRAY,
    TEXCOORD_ARRAY, // per client unit
    CAPABILITY_COUNT
};

enum class Known
{
    UNKNOWN,
    OFF,
    ON
};

// Modes of texture generation; a larger value is only recorded.
enum TexGenMode : uint32_t
{
    TEXGEN_NONE,
    TEXGEN_EYE,
    TEXGEN_OBJECT,
    TEXGEN_SPHERE
};

class CState
{
public:
    CState() { Forget(); }

    // Nothing is known afterwards: the next Set of every state reaches OpenGL.
    void Forget();
    // Forgets what is bound on every unit (for code that binds textures itself).
    void ForgetBindings();

    // glEnable/glDisable, or glEnableClientState/glDisableClientState for the arrays. unit is the
    // active (client) texture unit for the capabilities that have one, and 0 for the others.
    void SetEnabled(Capability capability, bool on, uint32_t unit = 0);
    void RecordEnabled(Capability capability, bool on, uint32_t unit = 0);
    Known IsEnabled(Capability capability, uint32_t unit = 0) const { return m_enabled[capability][unit]; }

    void SetDepthMask(bool on);
    void RecordDepthMask(bool on) { m_depthMask = KnownOf(on); }
    Known DepthMask() const { return m_depthMask; }

    // glBindTexture(GL_TEXTURE_2D) on the active unit.
    void BindTexture(uint32_t unit, GLuint name);
    // -1 when unknown.
    const int32_t (&BoundTextures() const)[UNITS] { return m_bound; }

    // Turns generation of both coordinates on or off and sets its mode, from what is believed.
    void SetTexGen(uint32_t unit, uint32_t mode);
    // Believes a mode without any OpenGL call.
    void RecordTexGen(uint32_t unit, uint32_t mode) { m_texGen[unit] = mode; }
    const uint32_t (&TexGenModes() const)[UNITS] { return m_texGen; }

    // Whether a texture matrix other than the identity is loaded on a unit: told by the caller.
    void RecordTextureMatrix(uint32_t unit, bool loaded) { m_textureMatrix[unit] = loaded; }
    bool TextureMatrix(uint32_t unit) const { return m_textureMatrix[unit]; }

    void SetMatrixMode(GLenum mode);
    // 0 when unknown.
    GLenum MatrixMode() const { return m_matrixMode; }

    void SetBlendFunc(GLenum source, GLenum destination);
    void RecordBlendFunc(GLenum source, GLenum destination);
    // False when unknown.
    bool BlendFunc(GLenum& source, GLenum& destination) const;

    void SetAlphaFunc(GLenum function, float reference);
    void RecordAlphaFunc(GLenum function, float reference);
    bool AlphaFunc(GLenum& function, float& reference) const;

    void SetTwoSidedLighting(bool on);
    Known TwoSidedLighting() const { return m_twoSided; }

    // glMaterialfv(GL_FRONT_AND_BACK) of one colour: GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR or
    // GL_EMISSION (any other name reaches OpenGL every time). Each change costs the driver the lighting
    // state of every light, so an unchanged colour is not sent again.
    void SetMaterial(GLenum colour, const float (&rgba)[4]);

private:
    static Known KnownOf(bool on) { return on ? Known::ON : Known::OFF; }

    Known m_enabled[CAPABILITY_COUNT][UNITS];
    Known m_depthMask;
    int32_t m_bound[UNITS];
    uint32_t m_texGen[UNITS];
    bool m_textureMatrix[UNITS];
    GLenum m_matrixMode;
    bool m_blendKnown, m_alphaKnown;
    GLenum m_blendSource, m_blendDestination;
    GLenum m_alphaFunction;
    float m_alphaReference;
    Known m_twoSided;
    static constexpr uint32_t MATERIAL_COLOURS = 4;
    bool m_materialKnown[MATERIAL_COLOURS];
    float m_material[MATERIAL_COLOURS][4];
};

// The program's one instance.
CState& State();

// The 2D layer's names for the instance's calls, on texture unit 0.
inline void Forget()
{
    State().Forget();
}
inline void SetEnabled(Capability capability, bool on)
{
    State().SetEnabled(capability, on);
}
inline void SetMatrixMode(GLenum mode)
{
    State().SetMatrixMode(mode);
}
inline void SetBlendFunc(GLenum source, GLenum destination)
{
    State().SetBlendFunc(source, destination);
}
inline void SetAlphaFunc(GLenum function, float reference)
{
    State().SetAlphaFunc(function, reference);
}
inline void SetTwoSidedLighting(bool on)
{
    State().SetTwoSidedLighting(on);
}

// Changes a caller has just made itself.
inline void RecordEnabled(Capability capability, bool on)
{
    State().RecordEnabled(capability, on);
}
inline void RecordBlendFunc(GLenum source, GLenum destination)
{
    State().RecordBlendFunc(source, destination);
}
inline void RecordAlphaFunc(GLenum function, float reference)
{
    State().RecordAlphaFunc(function, reference);
}
// What glInterleavedArrays(format) leaves enabled and disabled (texture coordinates on client unit 0).
void RecordInterleavedArrays(GLenum format);

inline Known IsEnabled(Capability capability)
{
    return State().IsEnabled(capability);
}
inline Known TwoSidedLighting()
{
    return State().TwoSidedLighting();
}
inline GLenum MatrixMode()
{
    return State().MatrixMode();
}
inline bool BlendFunc(GLenum& source, GLenum& destination)
{
    return State().BlendFunc(source, destination);
}
inline bool AlphaFunc(GLenum& function, float& reference)
{
    return State().AlphaFunc(function, reference);
}
} // namespace glstate
