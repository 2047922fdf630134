// GL3D materials from Assimp's: colours, opacity, two-sided, wireframe and additive blending, and
// a diffuse and an opacity map. Map files are copied into the textures folder; files in a format
// the engine does not load (anything but TGA and JPEG), and textures embedded in the model, are
// written as TGA when they have alpha and as JPEG otherwise. Names are made unique.
#pragma once

#include "Notes.h"
#include "TextureFiles.h"

#include "gl3d_writer/Model.h"

#include <assimp/scene.h>

#include <string>
#include <vector>

namespace converter
{

// A map's file is looked for as the model names it (beside the model when the name is relative), then
// by its file name alone beside the model and in each of lookIn's folders: a model made on another
// system names its maps by paths of that system (D:\projects\wood.jpg). With an empty textures
// folder path, maps are named, not copied.
std::vector<gl3dw::Material> BuildMaterials(const aiScene& scene, const std::string& sourceFolder,
                                            const std::vector<std::string>& lookIn, TextureFolder& textures,
                                            Notes& notes);

} // namespace converter
