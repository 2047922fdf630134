// Turns a writer scene (Model.h) into the bytes of a GL3D file, or saves it to disk. Every chunk
// kind of the format is written; a chunk whose data the scene does not hold is left out.
#pragma once

#include "gl3d_writer/Model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gl3dw
{

std::vector<uint8_t> WriteScene(const Scene& scene);

// Returns false when the file cannot be written, or not to its end (a full disk), with the system's
// reason in `error` when one is given.
bool SaveScene(const Scene& scene, const std::string& path, std::string* error = nullptr);

} // namespace gl3dw
