// Paints the textures the stage scene's materials name: a tiled floor, the equalizer boxes' face,
// a sky gradient and the slide frame.
#pragma once
#include <string>

namespace stage
{
bool WriteSceneTextures(const std::string& texturesFolder);
}
