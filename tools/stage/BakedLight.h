// The light of a scene's lights laid into its meshes' vertex colours. The show draws its scene with
// OpenGL lighting off, each mesh in its material's one colour, so that a model without colours of its
// own shows flat (a cylinder as a grey disc); the show draws a mesh that has vertex colours with them.
// Each vertex gets its material's diffuse colour times the scene's ambient light and, by Lambert's law
// over the vertex normal, the light of every light on (taken as a point light, without falloff).
#pragma once
#include "gl3d_writer/Model.h"

#include <functional>
#include <string>

namespace stage
{
// Lights the meshes `take` picks that have no vertex colours; returns how many it lit.
int BakeLight(gl3dw::Scene& scene, const std::function<bool(const gl3dw::Mesh& mesh)>& take);
} // namespace stage
