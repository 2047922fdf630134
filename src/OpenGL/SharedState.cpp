/*
 * Keeps a copy of the OpenGL state last set and passes a change on only when it differs, which
 * spares the driver repeated calls. State() hands out the one shared copy; its setters compare,
 * call OpenGL and store, while the Record functions only store, for state that OpenGL was given by
 * another route. Forget and ForgetBindings drop what is held when it may no longer match the
 * context. Nothing here selects a texture unit: a unit argument only picks the slot to compare, so
 * the caller must have made that unit active first.
 */
#include "OpenGL/SharedState.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace glstate
{
namespace
{
GLenum GlName(Capability capability)
{
    // Indexed by Capability, so the entries must stay in the enum's order.
    static constexpr GLenum NAMES[CAPABILITY_COUNT] = {
        GL_LIGHTING,  GL_BLEND, GL_ALPHA_TEST,   GL_TEXTURE_2D,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
        GL_CULL_FACE, GL_FOG,   GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,   GL_TEXTURE_COORD_ARRAY};
    return NAMES[capability];
}

bool IsArray(Capability capability)
{
    // Relies on the client arrays being the last values of Capability; anything added after them
    // would be switched with glEnableClientState.
    return capability >= VERTEX_ARRAY;
}

// The slot of a material colour, or -1.
int MaterialSlot(GLenum colour)
{
    switch (colour)
    {
    case GL_AMBIENT:
        return 0;
    case GL_DIFFUSE:
        return 1;
    case GL_SPECULAR:
        return 2;
    case GL_EMISSION:
        return 3;
    default:
        return -1;
    }
}

// TEXGEN_NONE has to be kept out by the caller, as SetTexGen does, since the default would make it
// a sphere map.
GLint GenerationMode(uint32_t mode)
{
    switch (mode)
    {
    case TEXGEN_EYE:
        return GL_EYE_LINEAR;
    case TEXGEN_OBJECT:
        return GL_OBJECT_LINEAR;
    default:
        return GL_SPHERE_MAP;
    }
}
} // namespace

CState& State()
{
    static CState state;
    return state;
}

void CState::Forget()
{
    for (auto& units : m_enabled)
        std::fill(std::begin(units), std::end(units), Known::UNKNOWN);
    m_depthMask = Known::UNKNOWN;
    ForgetBindings();
    std::fill(std::begin(m_texGen), std::end(m_texGen), TEXGEN_NONE);
    std::fill(std::begin(m_textureMatrix), std::end(m_textureMatrix), false);
    // 0 is no OpenGL matrix mode, so the next real mode differs and is sent.
    m_matrixMode = 0;
    // Blending and alpha need flags of their own because a cleared value can be a real one: 0 is
    // GL_ZERO as a blend factor.
    m_blendKnown = m_alphaKnown = false;
    m_blendSource = m_blendDestination = 0;
    m_alphaFunction = 0;
    m_alphaReference = 0.0f;
    m_twoSided = Known::UNKNOWN;
    std::fill(std::begin(m_materialKnown), std::end(m_materialKnown), false);
}

void CState::ForgetBindings()
{
    // -1 stands for unknown, since 0 is a real binding, the default texture. Deleting a bound
    // texture makes OpenGL fall back to 0 and frees the name for reuse, so a kept entry could
    // match wrongly.
    std::fill(std::begin(m_bound), std::end(m_bound), -1);
}

// A capability that OpenGL does not keep per texture unit, such as lighting, needs the same unit
// in each call, or two slots would describe one state.
void CState::SetEnabled(Capability capability, bool on, uint32_t unit)
{
    if (m_enabled[capability][unit] == KnownOf(on))
        return;
    const GLenum name = GlName(capability);
    if (IsArray(capability))
        on ? glEnableClientState(name) : glDisableClientState(name);
    else
        on ? glEnable(name) : glDisable(name);
    RecordEnabled(capability, on, unit);
}

void CState::RecordEnabled(Capability capability, bool on, uint32_t unit)
{
    m_enabled[capability][unit] = KnownOf(on);
}

void CState::SetDepthMask(bool on)
{
    if (m_depthMask == KnownOf(on))
        return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    RecordDepthMask(on);
}

void CState::BindTexture(uint32_t unit, GLuint name)
{
    if (m_bound[unit] == int32_t(name))
        return;
    glBindTexture(GL_TEXTURE_2D, name);
    m_bound[unit] = int32_t(name);
}

void CState::SetTexGen(uint32_t unit, uint32_t mode)
{
    if (m_texGen[unit] == mode)
        return;
    // A mode above TEXGEN_SPHERE is only recorded and leaves OpenGL as it is. Going from
    // TEXGEN_EYE to TEXGEN_OBJECT, both SetEnabled calls find generation already on, so just the
    // two glTexGeni calls are made.
    if (mode <= TEXGEN_SPHERE)
    {
        SetEnabled(TEXTURE_GEN_S, mode != TEXGEN_NONE, unit);
        SetEnabled(TEXTURE_GEN_T, mode != TEXGEN_NONE, unit);
    }
    if (mode != TEXGEN_NONE && mode <= TEXGEN_SPHERE)
    {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GenerationMode(mode));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GenerationMode(mode));
    }
    m_texGen[unit] = mode;
}

void CState::SetMatrixMode(GLenum mode)
{
    if (m_matrixMode == mode)
        return;
    glMatrixMode(mode);
    m_matrixMode = mode;
}

void CState::SetBlendFunc(GLenum source, GLenum destination)
{
    if (m_blendKnown && m_blendSource == source && m_blendDestination == destination)
        return;
    glBlendFunc(source, destination);
    RecordBlendFunc(source, destination);
}

void CState::RecordBlendFunc(GLenum source, GLenum destination)
{
    m_blendKnown = true;
    m_blendSource = source;
    m_blendDestination = destination;
}

// The outputs are written either way, but mean something only when the result is true.
bool CState::BlendFunc(GLenum& source, GLenum& destination) const
{
    source = m_blendSource;
    destination = m_blendDestination;
    return m_blendKnown;
}

void CState::SetAlphaFunc(GLenum function, float reference)
{
    if (m_alphaKnown && m_alphaFunction == function && m_alphaReference == reference)
        return;
    glAlphaFunc(function, reference);
    RecordAlphaFunc(function, reference);
}

void CState::RecordAlphaFunc(GLenum function, float reference)
{
    m_alphaKnown = true;
    m_alphaFunction = function;
    m_alphaReference = reference;
}

bool CState::AlphaFunc(GLenum& function, float& reference) const
{
    function = m_alphaFunction;
    reference = m_alphaReference;
    return m_alphaKnown;
}

void CState::SetTwoSidedLighting(bool on)
{
    if (m_twoSided == KnownOf(on))
        return;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
    m_twoSided = KnownOf(on);
}

void RecordInterleavedArrays(GLenum format)
{
    // glInterleavedArrays switches the client arrays itself, so the format is only translated into
    // records: GL_T2F_C4UB_V3F gives vertices, colours and texture coordinates on, normals off.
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

void CState::SetMaterial(GLenum colour, const float (&rgba)[4])
{
    const int slot = MaterialSlot(colour);
    if (slot >= 0)
    {
        // A reference into the cache, so the copy below updates the stored colour. A colour
        // without a slot skips all this and is sent each time.
        float(&known)[4] = m_material[slot];
        if (m_materialKnown[slot] && std::memcmp(rgba, known, sizeof known) == 0)
            return;
        std::copy(std::begin(rgba), std::end(rgba), known);
        m_materialKnown[slot] = true;
    }
    glMaterialfv(GL_FRONT_AND_BACK, colour, rgba);
}
} // namespace glstate
