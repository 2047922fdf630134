// The standard stage as a show's archive holds it, made in memory: the scene (scene.kvf) and under
// Textures its textures and the control panel's images; and the built-in artwork, the slide a show
// shows when it has no picture of its own. The player plays music without a show on it, and showtool
// new writes the same artwork. Relies on the stage scene, the GL3D writer and the canvas.
#pragma once
#include "platform/vfs/StoredFile.h"

#include <cstdint>
#include <vector>

namespace stage
{
std::vector<platform::StoredFile> BuiltInStageFiles();

// A 1024 x 768 picture as a TGA file.
std::vector<uint8_t> BuiltInArtwork();
} // namespace stage
