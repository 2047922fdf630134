// How many triangles a model file holds, found without reading the model: the counts its format
// writes in headers and tags, or one pass over its lines, in a small fixed amount of memory (the
// importer takes hundreds of bytes a triangle). Formats counted: OBJ, STL, PLY, OFF, glTF and GLB,
// Collada, FBX (binary and text) and 3DS; a polygon of n corners counts as n - 2 triangles where the
// file says n, else as one, so the count is the least the model may hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace converter
{
// Nothing when the file's format is none of those counted, or its counts cannot be found.
std::optional<uint64_t> CountTriangles(const std::string& path);
} // namespace converter
