// Paints the textures the stage scene's materials name: a tiled floor, the equalizer boxes' face,
// a sky gradient and the slide frame. A file already in the folder by one of those names is kept (it
// is the user's own, as a converted model brings it).
#pragma once
#include <string>

namespace stage
{
bool WriteSceneTextures(const std::string& texturesFolder);
}
