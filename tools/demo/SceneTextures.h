// Paints the textures the demo scene's materials name: a tiled floor, the equalizer boxes' face,
// a sky gradient and the slide frame.
#pragma once
#include <string>

namespace demo
{
bool WriteSceneTextures(const std::string& texturesFolder);
}
