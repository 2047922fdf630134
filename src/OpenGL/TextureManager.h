// The texture manager: loading, sharing by name (and alpha-mask name, without regard to letter case),
// reference counting and release of the records in the global texture list. The device's manager
// operations are these; they need the OpenGL context of the device to be current.
#pragma once
#include "OpenGL/Texture.h"

#include <memory>

namespace textures
{
// The shared record with one more user, or none when the file cannot be loaded or uploaded.
IOpenGLTexture* Load(const char* name, const char* alphaName, GLenum internalFormat, uint32_t flags,
                     bool canCompress);
IOpenGLTexture* Find(const char* name, const char* alphaName); // one more user, or none
void Release(const char* name, const char* alphaName);         // one user fewer; destroyed at none
// A record the caller has prepared and uploaded itself (IOpenGLTexture::Prepare, then Upload or
// UploadRows) joins the list with one user. When a record of that name has joined meanwhile, that
// one is returned with one more user and the prepared one is dropped.
IOpenGLTexture* Adopt(std::unique_ptr<IOpenGLTexture> uploaded);
// Every record, whatever its users; without a live context their OpenGL names are not deleted (they
// went with the context).
void ReleaseAll(bool contextAlive = true);
void Dump(); // the list, to the log's messages
} // namespace textures
