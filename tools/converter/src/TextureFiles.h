// Puts one texture of a model into the textures folder in a form the engine loads: TGA and JPEG
// files are copied as they are, other image files and embedded textures are decoded and written
// as a 32-bit TGA (with alpha) or a JPEG (without). Returns the file name inside the folder, or an
// empty string with the reason in `error`.
#pragma once

#include <assimp/texture.h>

#include <string>

namespace converter
{

std::string CopyTextureFile(const std::string& sourcePath, const std::string& texturesDir,
                            std::string& error);
std::string WriteEmbeddedTexture(const aiTexture& texture, const std::string& name,
                                 const std::string& texturesDir, std::string& error);

} // namespace converter
