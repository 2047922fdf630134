// The largest model the converter reads, checked before the model is read (reading it takes the
// importer hundreds of bytes a triangle): the triangles of formats that say how many they hold
// (converter/TriangleCount.h), the size of a file of any other format.
#pragma once

#include <cstdint>
#include <string>

namespace converter
{
// With software rendering the player draws a stage of a million triangles in 17 ms a frame (a
// mesh of shared vertices) to 52 ms (separate triangles), and slower beyond: a grid of two million
// takes 27 ms. Reading a model of a million triangles takes the tools under 400 MiB.
constexpr uint64_t MAX_MODEL_TRIANGLES = 1'000'000;
// A file whose triangles cannot be counted before it is read: a compact binary model of this size
// may hold twice the triangles above, and reading it takes some 12 times its size.
constexpr uint64_t MAX_UNCOUNTED_MODEL_BYTES = uint64_t(32) << 20;

// Empty when the model may be read; else why not and what to do, to follow the file's name.
std::string ModelSizeRefusal(const std::string& path);
} // namespace converter
