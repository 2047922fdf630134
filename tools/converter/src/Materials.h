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

// With an empty textures folder path, maps are named, not copied.
std::vector<gl3dw::Material> BuildMaterials(const aiScene& scene, const std::string& sourceFolder,
                                            TextureFolder& textures, Notes& notes);

} // namespace converter
