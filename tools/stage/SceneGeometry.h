// Mesh shapes for stage scenes, in the writer's model: each fills a mesh's vertices, texture
// coordinates, faces and smoothing groups in object space, with every face on one material.
#pragma once
#include "gl3d_writer/Model.h"

namespace stage
{
// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1), four vertices per side so that each side
// is flat and carries the whole texture.
void MakeBox(gl3dw::Mesh& mesh, gl3dw::Vec3 low, gl3dw::Vec3 high, uint8_t material);
// The same box seen from inside: its faces turned inwards.
void MakeInwardBox(gl3dw::Mesh& mesh, gl3dw::Vec3 low, gl3dw::Vec3 high, uint8_t material);
// A rectangle in the plane z = 0, facing -z, centred on the origin; the texture repeats `tiles` times.
void MakeQuadXY(gl3dw::Mesh& mesh, float width, float height, float tiles, uint8_t material);
// A rectangle in the plane y = 0, facing +y, centred on the origin.
void MakeQuadXZ(gl3dw::Mesh& mesh, float width, float depth, float tiles, uint8_t material);
// A regular octahedron of the given radius around the origin.
void MakeOctahedron(gl3dw::Mesh& mesh, float radius, uint8_t material);
// Colours every vertex by its height: `low` at the lowest vertex, `high` at the highest.
void ColourByHeight(gl3dw::Mesh& mesh, gl3dw::Rgb8 low, gl3dw::Rgb8 high);
// Places a mesh without animation: its header matrix, position, unit scale and no rotation.
void Place(gl3dw::Mesh& mesh, gl3dw::Vec3 position);
} // namespace stage
