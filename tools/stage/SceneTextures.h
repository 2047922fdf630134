// Paints the textures the stage scene's materials name: a tiled floor, the equalizer boxes' face,
// a sky gradient and the slide frame. A file already in the folder by one of those names is kept (it
// is the user's own, as a converted model brings it).
#pragma once
#include "platform/vfs/StoredFile.h"

#include <string>
#include <vector>

namespace stage
{
bool WriteSceneTextures(const std::string& texturesFolder);
// The same textures in memory, all as TGA (the player tells a picture's kind by its bytes, not its
// name), each named by its file name alone.
std::vector<platform::StoredFile> SceneTextureFiles();
} // namespace stage
