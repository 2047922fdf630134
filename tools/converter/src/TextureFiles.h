// Puts one texture of a model into the textures folder in a form the engine loads: TGA and JPEG
// files are copied as they are, other image files and embedded textures are decoded and written
// as a 32-bit TGA (with alpha) or a JPEG (without). Returns the file name inside the folder, or an
// empty string with the reason in `error`. A file the guard refuses is not written: the refusal is
// kept in the folder's `refusal`, since it ends the conversion.
#pragma once

#include "outputs/OutputGuard.h"

#include <assimp/texture.h>

#include <string>

namespace converter
{

struct TextureFolder
{
    std::string path;
    const outputs::OutputGuard* guard = nullptr;
    std::string refusal; // the first file the guard refused, and why
};

std::string CopyTextureFile(const std::string& sourcePath, TextureFolder& folder, std::string& error);
std::string WriteEmbeddedTexture(const aiTexture& texture, const std::string& name, TextureFolder& folder,
                                 std::string& error);

} // namespace converter
