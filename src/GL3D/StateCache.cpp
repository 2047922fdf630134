/*
 * Translates the renderer's capabilities into those of the shared OpenGL state and passes the
 * calls on. Setting goes through the shared state to OpenGL, whereas recording only changes what
 * that state believes, so a caller that records must know that OpenGL already holds the value. The
 * depth mask and texture matrices aren't switchable capabilities there and are handled apart.
 */
#include "GL3D/StateCache.h"

#include "GL3D/MatPassNames.h"

GL3D_STATECACHE g_stateCache;

namespace
{
constexpr bool SameMode(uint32_t pass, glstate::TexGenMode state)
{
    return pass == uint32_t(state);
}
} // namespace

// SetTexGen and BeginFrame pass the renderer's mode numbers on without translating them, so a
// difference between the two lists must stop the build.
static_assert(SameMode(GL3D_TCGEN_NONE, glstate::TEXGEN_NONE) &&
                  SameMode(GL3D_TCGEN_EYE, glstate::TEXGEN_EYE) &&
                  SameMode(GL3D_TCGEN_OBJECT, glstate::TEXGEN_OBJECT) &&
                  SameMode(GL3D_TCGEN_SPHERE, glstate::TEXGEN_SPHERE),
              "the pass's generation modes are the state's");

namespace
{
// The state's name of one of the cache's OpenGL capabilities.
glstate::Capability Shared(GL3D_STATECACHE::Capability capability)
{
    switch (capability)
    {
    case GL3D_STATECACHE::LIGHTING:
        return glstate::LIGHTING;
    case GL3D_STATECACHE::BLEND:
        return glstate::BLEND;
    case GL3D_STATECACHE::TEXTURE_2D:
        return glstate::TEXTURE_2D;
    case GL3D_STATECACHE::TEXCOORD_ARRAY:
        return glstate::TEXCOORD_ARRAY;
    case GL3D_STATECACHE::ALPHA_TEST:
        return glstate::ALPHA_TEST;
    case GL3D_STATECACHE::COLOR_ARRAY:
        return glstate::COLOR_ARRAY;
    // Stands for the normal array alone. DEPTH_MASK and TEXTURE_MATRIX would land here as well, so
    // IsOn and Mark take them out first and SetEnabled must not be given them.
    default:
        return glstate::NORMAL_ARRAY;
    }
}

// Only the texture and its coordinate array have a flag per unit; the others live on unit 0.
uint32_t UnitOf(GL3D_STATECACHE::Capability capability, uint32_t unit)
{
    return capability == GL3D_STATECACHE::TEXTURE_2D || capability == GL3D_STATECACHE::TEXCOORD_ARRAY ? unit
                                                                                                      : 0;
}
} // namespace

void GL3D_STATECACHE::Reset()
{
    glstate::State().Forget();
}

void GL3D_STATECACHE::BeginFrame()
{
    glstate::CState& state = glstate::State();
    state.ForgetBindings();
    for (uint32_t unit = 0; unit < UNITS; ++unit)
    {
        // These are records without OpenGL calls. The renderer has turned coordinate generation
        // off and loaded an identity texture matrix in ResetFrameState, which must therefore run
        // first.
        state.RecordTexGen(unit, GL3D_TCGEN_NONE);
        state.RecordTextureMatrix(unit, false);
        // Unit 0 is left out because the renderer switches its texture and coordinate array off
        // with real calls right after this.
        if (unit == 0)
            continue;
        state.RecordEnabled(glstate::TEXTURE_2D, false, unit);
        state.RecordEnabled(glstate::TEXCOORD_ARRAY, false, unit);
        state.RecordEnabled(glstate::TEXTURE_GEN_S, false, unit);
        state.RecordEnabled(glstate::TEXTURE_GEN_T, false, unit);
    }
}

bool GL3D_STATECACHE::IsOn(Capability capability, uint32_t unit) const
{
    const glstate::CState& state = glstate::State();
    // Only a state known to be on answers true; one that has been forgotten reads as off.
    if (capability == DEPTH_MASK)
        return state.DepthMask() == glstate::Known::ON;
    if (capability == TEXTURE_MATRIX)
        return state.TextureMatrix(unit);
    return state.IsEnabled(Shared(capability), UnitOf(capability, unit)) == glstate::Known::ON;
}

void GL3D_STATECACHE::Mark(Capability capability, bool on, uint32_t unit)
{
    glstate::CState& state = glstate::State();
    if (capability == DEPTH_MASK)
        state.RecordDepthMask(on);
    else if (capability == TEXTURE_MATRIX)
        state.RecordTextureMatrix(unit, on);
    else
        state.RecordEnabled(Shared(capability), on, UnitOf(capability, unit));
}

void GL3D_STATECACHE::SetEnabled(Capability capability, bool on, uint32_t unit)
{
    glstate::State().SetEnabled(Shared(capability), on, UnitOf(capability, unit));
}

void GL3D_STATECACHE::SetAlphaTest(bool enable, GLenum function, float reference)
{
    // Turning the test off leaves the function and reference as they were, since they have no
    // effect until it is on again.
    SetEnabled(ALPHA_TEST, enable);
    if (enable)
        glstate::State().SetAlphaFunc(function, reference);
}
