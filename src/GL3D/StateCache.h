// The render-state cache: a mirror of the OpenGL state the scene renderer changes (capabilities and
// client arrays per texture unit, bound textures, texture generation, blend and alpha functions), so
// that a call is issued only when OpenGL does not already hold the value. It stays truthful only while
// every such change goes through it. What it issues for the states the 2D layer shares (OpenGL/
// SharedState.h: the capabilities without a unit, unit 0's, the functions) it also tells that mirror.
// One global instance, used on the thread that owns the context.
#pragma once
#include <GL/gl.h>

#include <cstdint>

class GL3D_STATECACHE
{
public:
    static constexpr uint32_t UNITS = 16;

    // Capabilities without a unit of their own use the flag of unit 0.
    enum Capability : uint32_t
    {
        LIGHTING,
        BLEND,
        TEXTURE_2D,     // per unit
        TEXCOORD_ARRAY, // per unit
        ALPHA_TEST,
        COLOR_ARRAY,
        NORMAL_ARRAY,
        DEPTH_MASK,
        TEXTURE_MATRIX, // per unit: a matrix other than the identity is loaded
        CAPABILITY_COUNT
    };

    GL3D_STATECACHE() { Reset(); }

    // Forgets everything: the cache then believes every capability off and no texture bound.
    void Reset();
    // Takes the blend and alpha functions the shared mirror knows OpenGL holds.
    void AdoptSharedFunctions();

    bool IsOn(Capability capability, uint32_t unit = 0) const { return flags[capability][unit] != 0; }
    // Records a value without any OpenGL call, for state a caller has set itself.
    void Mark(Capability capability, bool on, uint32_t unit = 0) { flags[capability][unit] = on ? 1 : 0; }

    // glEnable/glDisable of GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D or GL_ALPHA_TEST when it differs;
    // unit is the active texture unit.
    void SetEnabled(Capability capability, bool on, uint32_t unit = 0);
    // glEnableClientState/glDisableClientState of the texture-coordinate, colour or normal array.
    void SetClientArray(Capability capability, bool on, uint32_t unit = 0);
    void DisableTexCoordArray(uint32_t unit) { SetClientArray(TEXCOORD_ARRAY, false, unit); }
    void SetDepthMask(bool on);
    void BindTexture(uint32_t unit, GLuint name);
    void SetBlendFunc(GLenum source, GLenum destination);
    // Enabling also sets the function and reference unless they are the cached ones.
    void SetAlphaTest(bool enable, GLenum function, float reference);
    // Modes 0 to 3 (GL3D_TCGEN_*); a larger value is only recorded.
    void SetTexGen(uint32_t unit, uint32_t mode);

    uint32_t texGen[UNITS];
    int32_t boundTexture[UNITS]; // -1: no name known
    uint8_t flags[CAPABILITY_COUNT][UNITS];
    uint32_t blendSource;
    uint32_t blendDestination;
    uint32_t alphaFunction;
    float alphaReference;
};

// The renderer's instance, constructed (and so reset) before the program's entry point runs.
extern GL3D_STATECACHE g_stateCache;
