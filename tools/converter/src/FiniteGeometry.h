// A model whose numbers are not all finite (a NaN or an infinite coordinate) would put everything the
// show places by its size (the slide surface, the boxes, the cameras) at NaN and draw nothing: such a
// model is refused, naming the object and what of it is not a number.
#pragma once

#include "gl3d_writer/Model.h"

#include <string>

namespace converter
{
// Empty when every position, normal, texture coordinate, transform and animation key is finite; else
// what is not, as "the mesh Stage has a vertex that is not a number (NaN or infinite)".
std::string NonFiniteGeometry(const gl3dw::Scene& scene);
} // namespace converter
