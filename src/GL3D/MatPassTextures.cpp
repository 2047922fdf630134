/*
 * Loads a pass's textures from its stored names and gives them back through the texture manager. A
 * pass with frames loads only those; otherwise the base texture comes first and the bump map after
 * it. Releasing sets each pointer to null, so releasing again does nothing.
 */
#include "GL3D/MatPass.h"

#include "OpenGL/OpenGLDevice.h"
#include "OpenGL/TextureManager.h"

namespace
{
// Released under the names the record holds: a picture with an alpha plane of its own keeps no mask name.
void Release(IOpenGLTexture*& texture)
{
    if (texture)
        textures::Release(texture->name.c_str(), texture->alphaName ? texture->alphaName->c_str() : nullptr);
    texture = nullptr;
}
IOpenGLTexture* Load(const COpenGLDevice& device, const char* name, const char* alphaName, uint32_t format,
                     uint32_t flags)
{
    return textures::Load(name, alphaName, format, flags, device.hasTextureCompression);
}
} // namespace

GL3D_MATPASS::~GL3D_MATPASS()
{
    ReleaseTextures();
}

void GL3D_MATPASS::ReleaseFrameTextures()
{
    for (IOpenGLTexture*& frame : frameTextures)
        Release(frame);
    // This only points at one of the frames just released, so it is cleared and not released
    // itself.
    currentFrameTexture = nullptr;
}

void GL3D_MATPASS::ReleaseTextures()
{
    ReleaseFrameTextures();
    Release(texture);
    Release(bumpTexture);
}

bool GL3D_MATPASS::LoadTextures()
{
    // The texture manager lives with the device: without one nothing can be loaded.
    const COpenGLDevice* device = GetDeviceIfAny();
    if (!device)
        return false;
    const char* opacityName = NameOrNull(m_opacityTextureName);
    if (frameCount)
    {
        for (uint32_t i = 0; i < frameCount; ++i)
        {
            // Frames already loaded are kept, so a repeated call goes on with those still null.
            if (frameTextures[i])
                continue;
            if (!FrameName(i))
                return false;
            frameTextures[i] = Load(*device, FrameName(i), opacityName, textureFormat, textureFlags);
            if (!frameTextures[i])
                return false;
        }
        return true;
    }
    if (m_baseTextureName.empty())
        return true;
    // Loading again would overwrite the pointer that Release needs later.
    if (texture)
        return false;
    texture = Load(*device, m_baseTextureName.c_str(), opacityName, textureFormat,
                   textureFlags & ~textureFlagsRemoved);
    if (!texture)
        return false;
    // An RGBA texture turns on alpha blending if the pass has none, so
    // GL3D_MATERIAL::IsTransparent can change its answer after loading.
    if (texture->dataFormat == GL_RGBA && !blendOn)
        SetBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_bumpMapName.empty())
        return true;
    bumpTexture = Load(*device, m_bumpMapName.c_str(), nullptr, textureFormat, textureFlags);
    return bumpTexture != nullptr;
}
