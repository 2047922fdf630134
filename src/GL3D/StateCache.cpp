#include "GL3D/StateCache.h"

#include "GL3D/MatPassNames.h"
#include "OpenGL/SharedState.h"

#include <algorithm>
#include <iterator>

GL3D_STATECACHE g_stateCache;

namespace
{
GLenum CapabilityName(GL3D_STATECACHE::Capability capability)
{
    switch (capability)
    {
    case GL3D_STATECACHE::LIGHTING:
        return GL_LIGHTING;
    case GL3D_STATECACHE::BLEND:
        return GL_BLEND;
    case GL3D_STATECACHE::TEXTURE_2D:
        return GL_TEXTURE_2D;
    case GL3D_STATECACHE::ALPHA_TEST:
        return GL_ALPHA_TEST;
    case GL3D_STATECACHE::TEXCOORD_ARRAY:
        return GL_TEXTURE_COORD_ARRAY;
    case GL3D_STATECACHE::COLOR_ARRAY:
        return GL_COLOR_ARRAY;
    case GL3D_STATECACHE::NORMAL_ARRAY:
        return GL_NORMAL_ARRAY;
    default:
        return 0;
    }
}

// The mirror's name of a state the cache changed on the given unit; CAPABILITY_COUNT when the mirror
// does not hold it.
glstate::Capability Shared(GL3D_STATECACHE::Capability capability, uint32_t unit)
{
    switch (capability)
    {
    case GL3D_STATECACHE::LIGHTING:
        return glstate::LIGHTING;
    case GL3D_STATECACHE::BLEND:
        return glstate::BLEND;
    case GL3D_STATECACHE::ALPHA_TEST:
        return glstate::ALPHA_TEST;
    case GL3D_STATECACHE::COLOR_ARRAY:
        return glstate::COLOR_ARRAY;
    case GL3D_STATECACHE::NORMAL_ARRAY:
        return glstate::NORMAL_ARRAY;
    case GL3D_STATECACHE::TEXTURE_2D:
        return unit == 0 ? glstate::TEXTURE_2D : glstate::CAPABILITY_COUNT;
    case GL3D_STATECACHE::TEXCOORD_ARRAY:
        return unit == 0 ? glstate::TEXCOORD_ARRAY : glstate::CAPABILITY_COUNT;
    default:
        return glstate::CAPABILITY_COUNT;
    }
}

void Tell(GL3D_STATECACHE::Capability capability, bool on, uint32_t unit)
{
    const glstate::Capability shared = Shared(capability, unit);
    if (shared != glstate::CAPABILITY_COUNT)
        glstate::RecordEnabled(shared, on);
}

GLint GenerationMode(uint32_t mode)
{
    switch (mode)
    {
    case GL3D_TCGEN_EYE:
        return GL_EYE_LINEAR;
    case GL3D_TCGEN_OBJECT:
        return GL_OBJECT_LINEAR;
    default:
        return GL_SPHERE_MAP;
    }
}
} // namespace

void GL3D_STATECACHE::Reset()
{
    std::fill(std::begin(texGen), std::end(texGen), GL3D_TCGEN_NONE);
    std::fill(std::begin(boundTexture), std::end(boundTexture), -1);
    for (auto& capability : flags)
        std::fill(std::begin(capability), std::end(capability), 0);
    blendSource = blendDestination = 0;
    alphaFunction = 0;
    alphaReference = 0.0f;
}

void GL3D_STATECACHE::AdoptSharedFunctions()
{
    GLenum source = 0, destination = 0;
    if (glstate::BlendFunc(source, destination))
    {
        blendSource = source;
        blendDestination = destination;
    }
    GLenum function = 0;
    float reference = 0.0f;
    if (glstate::AlphaFunc(function, reference))
    {
        alphaFunction = function;
        alphaReference = reference;
    }
}

void GL3D_STATECACHE::SetEnabled(Capability capability, bool on, uint32_t unit)
{
    if (IsOn(capability, unit) == on)
        return;
    if (on)
        glEnable(CapabilityName(capability));
    else
        glDisable(CapabilityName(capability));
    Mark(capability, on, unit);
    Tell(capability, on, unit);
}

void GL3D_STATECACHE::SetClientArray(Capability capability, bool on, uint32_t unit)
{
    if (IsOn(capability, unit) == on)
        return;
    if (on)
        glEnableClientState(CapabilityName(capability));
    else
        glDisableClientState(CapabilityName(capability));
    Mark(capability, on, unit);
    Tell(capability, on, unit);
}

void GL3D_STATECACHE::SetDepthMask(bool on)
{
    if (IsOn(DEPTH_MASK) == on)
        return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    Mark(DEPTH_MASK, on);
}

void GL3D_STATECACHE::BindTexture(uint32_t unit, GLuint name)
{
    if (boundTexture[unit] == int32_t(name))
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture[unit] = int32_t(name);
}

void GL3D_STATECACHE::SetBlendFunc(GLenum source, GLenum destination)
{
    if (blendSource == source && blendDestination == destination)
        return;
    glBlendFunc(source, destination);
    glstate::RecordBlendFunc(source, destination);
    blendSource = source;
    blendDestination = destination;
}

void GL3D_STATECACHE::SetAlphaTest(bool enable, GLenum function, float reference)
{
    SetEnabled(ALPHA_TEST, enable);
    if (!enable || (alphaFunction == function && alphaReference == reference))
        return;
    glAlphaFunc(function, reference);
    glstate::RecordAlphaFunc(function, reference);
    alphaFunction = function;
    alphaReference = reference;
}

void GL3D_STATECACHE::SetTexGen(uint32_t unit, uint32_t mode)
{
    if (texGen[unit] == mode)
        return;
    if (mode == GL3D_TCGEN_NONE)
    {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    else if (mode <= GL3D_TCGEN_SPHERE)
    {
        if (texGen[unit] == GL3D_TCGEN_NONE)
        {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GenerationMode(mode));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GenerationMode(mode));
    }
    texGen[unit] = mode;
    if (unit == 0 && mode <= GL3D_TCGEN_SPHERE)
    {
        glstate::RecordEnabled(glstate::TEXTURE_GEN_S, mode != GL3D_TCGEN_NONE);
        glstate::RecordEnabled(glstate::TEXTURE_GEN_T, mode != GL3D_TCGEN_NONE);
    }
}
