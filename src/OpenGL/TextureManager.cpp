/*
 * Shares texture records by name and alpha name through the global list, with refCount saying how
 * many users each has. Load and Adopt look for a listed record first and bring in a new one only
 * when there is none, so both can return an existing record with one more user. Release takes a
 * user away and deletes the record at zero. The device's methods at the end forward to these
 * functions.
 */
#include "OpenGL/TextureManager.h"

#include "core/Log.h"
#include "OpenGL/OpenGLDevice.h"

#include <memory>

namespace textures
{
namespace
{
IOpenGLTexture* Lookup(const char* name, const char* alphaName)
{
    TextureList* list = GetTextureList();
    // There is no list while no record exists, so this is the normal state before the first load.
    if (!list)
        return nullptr;
    for (IOpenGLTexture* texture : *list)
        if (texture->Matches(name, alphaName))
            return texture;
    return nullptr;
}
} // namespace

IOpenGLTexture* Find(const char* name, const char* alphaName)
{
    IOpenGLTexture* texture = Lookup(name, alphaName);
    if (texture)
        ++texture->refCount;
    return texture;
}

IOpenGLTexture* Load(const char* name, const char* alphaName, GLenum internalFormat, uint32_t flags,
                     bool canCompress)
{
    if (IOpenGLTexture* shared = Find(name, alphaName))
        return shared;
    auto texture = std::make_unique<IOpenGLTexture>();
    // Load has already put the record in the list when Upload runs; if either fails, the
    // unique_ptr destroys the record and its destructor takes it off the list again.
    if (!texture->Load(name, alphaName, internalFormat, flags, canCompress) || !texture->Upload())
        return nullptr;
    texture->refCount = 1;
    return texture.release();
}

IOpenGLTexture* Adopt(std::unique_ptr<IOpenGLTexture> uploaded)
{
    // This search has to come before JoinList, or it would find the prepared record itself. On a
    // match, that record is destroyed on return.
    if (IOpenGLTexture* shared = Find(uploaded->name.c_str(), nullptr))
        return shared;
    uploaded->refCount = 1;
    uploaded->JoinList();
    return uploaded.release();
}

void Release(const char* name, const char* alphaName)
{
    IOpenGLTexture* texture = Find(name, alphaName);
    if (!texture)
        return;
    // Find has just added a user, so two come off: a record with one user goes 1, 2, 0 and is
    // deleted, one with three goes 3, 4, 2 and stays.
    texture->refCount -= 2;
    if (texture->refCount <= 0)
        delete texture;
}

void ReleaseAll(bool contextAlive)
{
    TextureList* list = GetTextureList();
    while (list && !list->empty())
    {
        IOpenGLTexture* texture = list->front();
        texture->refCount = 0;
        // Clearing this keeps the destructor from deleting an OpenGL name that went with its
        // context.
        if (!contextAlive)
            texture->uploaded = false;
        delete texture;
        // Fetched again because the list ceases to exist with its last record, which would leave
        // the old pointer dangling.
        list = GetTextureList();
    }
}

void Dump()
{
    const char* rule = "---------------------------------------------------------------";
    GetLog()->Message("%s", rule);
    GetLog()->Message(" Dump texture list:");
    GetLog()->Message("%s", rule);
    TextureList* list = GetTextureList();
    if (!list)
        return;
    int position = 0;
    for (const IOpenGLTexture* texture : *list)
        GetLog()->Message("%3d. %-50s (%s, %dx%d,ref(%d)", ++position, texture->name.c_str(),
                          texture->alphaName ? texture->alphaName->c_str() : "no alpha", int(texture->width),
                          int(texture->height), texture->refCount);
}
} // namespace textures

IOpenGLTexture* COpenGLDevice::LoadTexture(const char* name, const char* alphaName, uint32_t internalFormat,
                                           uint32_t flags)
{
    return textures::Load(name, alphaName, internalFormat, flags, hasTextureCompression);
}

IOpenGLTexture* COpenGLDevice::FindTexture(const char* name, const char* alphaName)
{
    return textures::Find(name, alphaName);
}

void COpenGLDevice::ReleaseTexture(const char* name, const char* alphaName)
{
    textures::Release(name, alphaName);
}

void COpenGLDevice::DumpTextureList()
{
    textures::Dump();
}

void COpenGLDevice::ReleaseAllTextures()
{
    textures::ReleaseAll(context != nullptr);
}
