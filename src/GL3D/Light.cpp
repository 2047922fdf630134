/*
 * Turns a light's stored values into OpenGL light state and into the view and frustum of a texture
 * projector. LoadShader overrides fields from a definition block, and LoadTexture then uses the
 * texture name, format and flags it left behind. For projection, UpdateViewMatrix sets up the
 * view, and IsSphereInFrustum tests spheres already transformed into that view.
 */
#include "GL3D/Light.h"

#include "core/DefFile.h"
#include "GL3D/MatPassNames.h"
#include "GL3D/TextureFlagList.h"
#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/Texture.h"
#include "OpenGL/TextureManager.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float FRUSTUM_FOV = 0.7853982f; // a quarter turn: 45 degrees full angle
constexpr float FRUSTUM_NEAR = 1.0f;
constexpr float FRUSTUM_FAR = 5000.0f;

float InverseOrZero(float d)
{
    return d != 0.0f ? 1.0f / d : 0.0f;
}

void ReadColour(const CDefFile& parser, char* text, float out[4])
{
    ParseColour255(parser.GetDelimited(0, text, '<', '>', CDefFile::VALUE_SIZE), out);
}

// A quoted string, or the plain word when the name is written without quotes.
const char* ReadString(const CDefFile& parser, char* text)
{
    if (parser.GetQuotedString(0, text, CDefFile::VALUE_SIZE))
    {
        return text;
    }
    return parser.GetWord(0, text, CDefFile::VALUE_SIZE);
}

// Tests one side plane. The centre is beyond it when a < b, and the normaliser turns the
// difference into a true distance, which must exceed the radius for the sphere to be completely
// outside.
bool Outside(float a, float b, float r, float normaliser)
{
    return a < b && r < std::fabs((b - a) * normaliser);
}
} // namespace

GL3D_LIGHT::~GL3D_LIGHT()
{
    ReleaseTexture();
}

void GL3D_LIGHT::SetName(const char* newName)
{
    name = newName ? newName : "";
}

bool GL3D_LIGHT::LoadShader(CDefFile& parser, const CLineRange& block, char* scratch)
{
    // A successful search selects the key that the next getter reads, so each lookup must directly
    // precede its read.
    auto has = [&](const char* key) { return parser.FindKey(key, &block) != 0; };
    if (has("projectTexture") && ReadString(parser, scratch))
    {
        projectTextureName = scratch;
    }
    if (has("doProjectMap"))
    {
        doProjectMap = parser.GetBool(0);
    }
    if (has("texFormat"))
    {
        const uint32_t format =
            parser.GetWord(0, scratch, CDefFile::VALUE_SIZE) ? ParseTextureFormat(scratch) : 0;
        // A missing or unrecognised format name falls back to RGB565.
        textureFormat = format ? format : GL_FORMAT_RGB565;
    }
    if (has("texFlags"))
    {
        textureFlags = ReadTextureFlagList(parser, scratch, CDefFile::VALUE_SIZE);
    }
    if (has("linearAtten"))
    {
        // The block gives a distance, but the field holds its reciprocal: 200 is stored as 0.005.
        linearAttenuation = InverseOrZero(parser.GetFloat(0));
    }
    if (has("quadAtten"))
    {
        quadraticAttenuation = InverseOrZero(parser.GetFloat(0));
    }
    if (has("freeDirVector"))
    {
        // Components that don't parse keep their previous values.
        std::sscanf(parser.GetValue(), "%f %f %f", &freeDirection.x, &freeDirection.y, &freeDirection.z);
    }
    if (has("freeLength"))
    {
        freeLength = parser.GetFloat(0);
    }
    if (has("useFreeTarget"))
    {
        useFreeTarget = parser.GetBool(0);
    }
    if (has("multiplier"))
    {
        multiplier = parser.GetFloat(0);
    }
    if (has("lightOn"))
    {
        on = parser.GetBool(0);
    }
    if (has("lightColor"))
    {
        ReadColour(parser, scratch, colour);
    }
    if (has("projectColor"))
    {
        ReadColour(parser, scratch, projectColour);
    }
    if (has("useProjectColor"))
    {
        // The field has the opposite sense of the key, hence the negation.
        projectWithLightColour = !parser.GetBool(0);
    }
    if (has("shadowOn"))
    {
        shadowOn = parser.GetBool(0);
    }
    return true;
}

void GL3D_LIGHT::ReleaseTexture()
{
    if (projectedTexture)
    {
        // The texture is shared and therefore given back by name instead of being deleted.
        // Clearing the pointer makes a second call do nothing.
        textures::Release(projectedTexture->name.c_str(), nullptr);
        projectedTexture = nullptr;
    }
}

void GL3D_LIGHT::LoadTexture()
{
    ReleaseTexture();
    // The texture manager lives with the device: without one nothing can be loaded.
    const COpenGLDevice* device = GetDeviceIfAny();
    if (device && !projectTextureName.empty())
    {
        // Clamping is added for the load alone; textureFlags itself doesn't change.
        projectedTexture = textures::Load(projectTextureName.c_str(), nullptr, textureFormat,
                                          textureFlags | TEX_CLAMP, device->hasTextureCompression);
    }
}

// OpenGL transforms the position and spot direction by the modelview matrix current at the call,
// so the camera's view must be loaded beforehand.
void GL3D_LIGHT::Apply() const
{
    static constexpr float BLACK[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLenum light = glLight;
    glLightfv(light, GL_AMBIENT, BLACK);
    glLightfv(light, GL_DIFFUSE, colour);
    glLightfv(light, GL_SPECULAR, BLACK);
    // The falloff is the full angle while OpenGL expects half of it: 45 degrees gives a cut-off of
    // 22.5.
    if (type == GL3D_LIGHT_SPOT)
    {
        const CVector3 d = Normalized(target - position);
        const float direction[3] = {d.x, d.y, d.z};
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        // OpenGL refuses cut-offs outside 0..90 (other than 180) and would keep the old one.
        glLightf(light, GL_SPOT_CUTOFF, std::clamp(falloff * 0.5f, 0.0f, 90.0f));
        glLightf(light, GL_SPOT_EXPONENT, 0.0f);
    }
    else
    {
        // A cut-off of 180 means no cone. It must be set explicitly, because the same GL light may
        // have served a spot light before.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    const float where[4] = {position.x, position.y, position.z, 1.0f};
    glLightfv(light, GL_POSITION, where);
    // A multiplier of 0 (or below) gives no light rather than an invalid attenuation.
    glLightf(light, GL_CONSTANT_ATTENUATION, multiplier > 0.0f ? 1.0f / multiplier : FLT_MAX);
    // OpenGL rejects negative attenuation. With both of these at 0, the multiplier alone sets the
    // brightness: 2 gives a constant attenuation of 0.5, which doubles the light.
    glLightf(light, GL_QUADRATIC_ATTENUATION, std::max(quadraticAttenuation, 0.0f));
    glLightf(light, GL_LINEAR_ATTENUATION, std::max(linearAttenuation, 0.0f));
    glEnable(light);
}

void GL3D_LIGHT::UpdateViewMatrix()
{
    if (useFreeTarget)
    {
        // Overwrites the stored target, so the spot direction in Apply follows it too.
        target = position + freeLength * freeDirection;
    }
    distance = Length(target - position);
    if (distance > 0.0f)
    {
        // The projector looks from its position at its target without roll.
        viewMatrix.SetLookAt(target, position, 0.0f);
    }
}

bool GL3D_LIGHT::IsSphereInFrustum(const CVector3& c, float r)
{
    // The cached field of view starts at -1, so the first call fills the cache. For 45 degrees the
    // cotangent is about 2.414 and the normaliser about 0.383.
    if (frustumFov != FRUSTUM_FOV)
    {
        const float k = 1.0f / std::tan(FRUSTUM_FOV * 0.5f);
        frustumCotangent[0] = frustumCotangent[1] = k;
        frustumNormaliser[0] = frustumNormaliser[1] = 1.0f / std::sqrt(k * k + 1.0f);
        frustumFov = FRUSTUM_FOV;
    }
    // A sphere that merely touches the near or far plane is kept.
    if (c.z + r < FRUSTUM_NEAR || c.z - r > FRUSTUM_FAR)
    {
        return false;
    }
    // Scaling by the cotangent turns the side planes into x = z and x = -z, and likewise for y. A
    // sphere at (10, 0, 10) with radius 1 gets x = 24.14; the difference of 14.14 times 0.383 is
    // about 5.4, more than the radius, so it is outside.
    const float x = frustumCotangent[0] * c.x;
    const float y = frustumCotangent[1] * c.y;
    const float z = -c.z;
    return !(Outside(x, z, r, frustumNormaliser[0]) || Outside(c.z, x, r, frustumNormaliser[0]) ||
             Outside(c.z, y, r, frustumNormaliser[1]) || Outside(y, z, r, frustumNormaliser[1]));
}
