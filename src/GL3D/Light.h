// A scene light, omni or spot: read from the scene file, refined by a "light" definition block,
// turned into fixed-function OpenGL light state each frame, and used as the projector of projected
// textures (its view matrix and a fixed 45-degree frustum). Apply and LoadTexture need a current
// OpenGL context; the projected texture is shared through the texture manager.
#pragma once

#include "OpenGL/Matrix4.h"
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <string>

class CDefFile;
struct CLineRange;
class IOpenGLTexture;

enum : uint32_t
{
    GL3D_LIGHT_OMNI = 1,
    GL3D_LIGHT_SPOT = 2,
};

class GL3D_LIGHT
{
public:
    GL3D_LIGHT() = default;
    GL3D_LIGHT(const GL3D_LIGHT&) = delete;
    GL3D_LIGHT& operator=(const GL3D_LIGHT&) = delete;
    ~GL3D_LIGHT();

    void SetName(const char* newName);
    const char* GetName() const { return name.empty() ? nullptr : name.c_str(); }

    // Reads the light keys of a definition block; absent keys keep their values. scratch holds at
    // least CDefFile::VALUE_SIZE bytes. Always succeeds.
    bool LoadShader(CDefFile& parser, const CLineRange& block, char* scratch);
    // Releases the projected texture, then loads the project texture (clamped) when one is named and
    // the device, which holds the texture manager, exists.
    void LoadTexture();
    void ReleaseTexture();

    // Sets the state of this light's GL light from its colour, cone and attenuation, and enables it.
    void Apply() const;
    // Moves a free target along the free direction, then rebuilds the view matrix looking from the
    // position at the target. A target on the position keeps the previous matrix.
    void UpdateViewMatrix();
    // Sphere (centre in the light's view space) against a square 45-degree frustum from 1 to 5000.
    bool IsSphereInFrustum(const CVector3& centre, float radius);

    std::string name;
    uint32_t glLight = 0x4000; // GL_LIGHT0 + n, assigned by the renderer each frame
    uint32_t type = GL3D_LIGHT_OMNI;
    uint32_t on = 1;
    uint32_t secondFlag = 0;
    uint32_t shadowOn = 0;
    CVector3 position;
    CVector3 target;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float hotspot = 0.0f; // degrees
    float falloff = 0.0f; // degrees, the cone's full angle
    float linearAttenuationDistance = 0.0f;
    float quadraticAttenuationDistance = 0.0f;
    float multiplier = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    CMatrix4 viewMatrix;
    uint8_t useFreeTarget = 0;
    CVector3 freeDirection;
    float freeLength = 0.0f;
    uint8_t doProjectMap = 0;
    float distance = 0.0f;
    float projectColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t projectWithLightColour = 0;
    IOpenGLTexture* projectedTexture = nullptr;
    std::string projectTextureName;
    uint32_t textureFormat = 0x8050;
    uint32_t textureFlags = 8;
    // Frustum cache: two plane normalisers, the field of view they were made for, two cotangents.
    float frustumNormaliser[2] = {0.0f, 0.0f};
    float frustumFov = -1.0f;
    float frustumCotangent[2] = {1.0f, 1.0f};
};
