// The render-state cache: the scene renderer's front on the program's one cached OpenGL state
// (OpenGL/SharedState.h), in the renderer's own terms (capabilities per texture unit, the depth
// mask, bound textures, texture generation, texture matrices, blend and alpha functions, material
// colours). It holds no state of its own, so the 2D layer and the renderer always agree on what
// OpenGL holds.
#pragma once
#include "OpenGL/SharedState.h"

#include <GL/gl.h>

#include <cstdint>

class GL3D_STATECACHE
{
public:
    static constexpr uint32_t UNITS = glstate::UNITS;

    // Capabilities without a unit of their own use unit 0.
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

    // Forgets everything: the next change of every state reaches OpenGL.
    void Reset();
    // What a frame of the scene starts from, for the states the 2D layer changes behind the cache or
    // leaves as they fall: no texture bound known, no texture generation or texture matrix, and no
    // texture or coordinate array on the units above 0.
    void BeginFrame();

    bool IsOn(Capability capability, uint32_t unit = 0) const;
    // Records a value without any OpenGL call, for state a caller has set itself.
    void Mark(Capability capability, bool on, uint32_t unit = 0);

    // glEnable/glDisable of GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D or GL_ALPHA_TEST when it differs;
    // unit is the active texture unit.
    void SetEnabled(Capability capability, bool on, uint32_t unit = 0);
    // glEnableClientState/glDisableClientState of the texture-coordinate, colour or normal array.
    void SetClientArray(Capability capability, bool on, uint32_t unit = 0)
    {
        SetEnabled(capability, on, unit);
    }
    void DisableTexCoordArray(uint32_t unit) { SetClientArray(TEXCOORD_ARRAY, false, unit); }
    void SetDepthMask(bool on) { glstate::State().SetDepthMask(on); }
    void BindTexture(uint32_t unit, GLuint name) { glstate::State().BindTexture(unit, name); }
    void SetBlendFunc(GLenum source, GLenum destination)
    {
        glstate::State().SetBlendFunc(source, destination);
    }
    // Enabling also sets the function and reference unless they are the cached ones.
    void SetAlphaTest(bool enable, GLenum function, float reference);
    // A material colour of both faces (GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR or GL_EMISSION).
    void SetMaterial(GLenum colour, const float (&rgba)[4]) { glstate::State().SetMaterial(colour, rgba); }
    // Modes 0 to 3 (GL3D_TCGEN_*); a larger value is only recorded.
    void SetTexGen(uint32_t unit, uint32_t mode) { glstate::State().SetTexGen(unit, mode); }

    // The state's beliefs, to read: the generation mode and the bound name (-1: none known) of each unit.
    const uint32_t (&texGen)[UNITS] = glstate::State().TexGenModes();
    const int32_t (&boundTexture)[UNITS] = glstate::State().BoundTextures();
};

// The renderer's instance.
extern GL3D_STATECACHE g_stateCache;
