/*
 * Builds simple shapes by appending to a mesh's arrays. AddVertex keeps vertices and texture
 * coordinates in step, and AddQuad does the same for faces and smoothing groups; the box and
 * rectangle makers go through AddQuad, the octahedron adds its triangles itself. The makers do not
 * clear the mesh, so start from an empty one. ColourByHeight must follow the shape, because it
 * reads the finished vertices, while Place touches only the placement.
 */
#include "SceneGeometry.h"

#include <algorithm>

namespace stage
{
namespace
{
uint16_t AddVertex(gl3dw::Mesh& mesh, gl3dw::Vec3 p, gl3dw::Vec2 uv)
{
    mesh.vertices.push_back(p);
    mesh.texCoords.push_back(uv);
    // Face indices are 16 bits wide, so a mesh can hold at most 65536 vertices before an index
    // wraps round.
    return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

// Two triangles over the corners a, b, c, d (in order round the quad), one smoothing group.
void AddQuad(gl3dw::Mesh& mesh, const gl3dw::Vec3 (&corner)[4], float tiles, uint32_t group)
{
    // The file stores v upwards (the reader turns it into rows counted from the top of the picture),
    // so the corners round the quad from its lower left take v = 0 at the bottom.
    const gl3dw::Vec2 uv[4] = {{0, 0}, {tiles, 0}, {tiles, tiles}, {0, tiles}};
    uint16_t i[4];
    for (int k = 0; k < 4; ++k)
        i[k] = AddVertex(mesh, corner[k], uv[k]);
    // Both triangles share the diagonal from corner 0 to corner 2 and turn the same way, so the
    // quad faces one side as a whole.
    mesh.faces.push_back({i[0], i[1], i[2], 0});
    mesh.faces.push_back({i[0], i[2], i[3], 0});
    mesh.smoothingGroups.push_back(group);
    mesh.smoothingGroups.push_back(group);
}
} // namespace

void MakeBox(gl3dw::Mesh& mesh, gl3dw::Vec3 lo, gl3dw::Vec3 hi, uint8_t material)
{
    // Corner order decides which way a side faces: the cross product of its first two edges points
    // into the box. On the -z side, +x cross +y gives +z. A side listed the other way round would
    // face inwards.
    const gl3dw::Vec3 sides[6][4] = {
        {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}, // -z
        {{hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}}, // +z
        {{lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}}, // -x
        {{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}, // +x
        {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, // +y
        {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}}, // -y
    };
    // One bit per side (1, 2, 4 up to 32): no two sides share a smoothing group, so shading stays
    // flat across the edges.
    for (int s = 0; s < 6; ++s)
        AddQuad(mesh, sides[s], 1.0f, 1u << s);
    mesh.allFacesMaterial = material;
}

void MakeInwardBox(gl3dw::Mesh& mesh, gl3dw::Vec3 low, gl3dw::Vec3 high, uint8_t material)
{
    MakeBox(mesh, low, high, material);
    // Swapping two corners reverses a triangle's turning sense. This runs over all faces in the
    // mesh, so any that were there before the box would be flipped too.
    for (gl3dw::Face& face : mesh.faces)
        std::swap(face.b, face.c);
}

void MakeQuadXY(gl3dw::Mesh& mesh, float width, float height, float tiles, uint8_t material)
{
    const float w = width * 0.5f, h = height * 0.5f;
    AddQuad(mesh, {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}}, tiles, 1);
    mesh.allFacesMaterial = material;
}

void MakeQuadXZ(gl3dw::Mesh& mesh, float width, float depth, float tiles, uint8_t material)
{
    const float w = width * 0.5f, d = depth * 0.5f;
    AddQuad(mesh, {{-w, 0, -d}, {w, 0, -d}, {w, 0, d}, {-w, 0, d}}, tiles, 1);
    mesh.allFacesMaterial = material;
}

void MakeOctahedron(gl3dw::Mesh& mesh, float r, uint8_t material)
{
    const gl3dw::Vec3 tip[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                             {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    // Each face gets three vertices of its own, 24 in all, because a shared tip could not carry
    // different texture coordinates for its faces.
    for (int f = 0; f < 8; ++f)
    {
        const uint16_t a = AddVertex(mesh, tip[faces[f][0]], {0, 0});
        const uint16_t b = AddVertex(mesh, tip[faces[f][1]], {1, 0});
        const uint16_t c = AddVertex(mesh, tip[faces[f][2]], {0.5f, 1});
        mesh.faces.push_back({a, c, b, 0}); // the same turning sense as the boxes' sides
        mesh.smoothingGroups.push_back(1u << f);
    }
    mesh.allFacesMaterial = material;
}

void ColourByHeight(gl3dw::Mesh& mesh, gl3dw::Rgb8 low, gl3dw::Rgb8 high)
{
    // The mesh must already have a vertex: front() on an empty list is undefined.
    float y0 = mesh.vertices.front().y, y1 = y0;
    for (const gl3dw::Vec3& v : mesh.vertices)
    {
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Adding 0.5 before the cast rounds to the nearest step: from 40 to 255 at t = 0.5 gives 148.
    // The difference is taken as int, so a falling channel works as well.
    auto mix = [](uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(a + (b - a) * t + 0.5f); };
    mesh.colours.clear();
    for (const gl3dw::Vec3& v : mesh.vertices)
    {
        // A mesh with all vertices at one height would divide zero by zero; it takes the low
        // colour instead.
        const float t = y1 > y0 ? (v.y - y0) / (y1 - y0) : 0.0f;
        mesh.colours.push_back({mix(low.r, high.r, t), mix(low.g, high.g, t), mix(low.b, high.b, t)});
    }
}

void Place(gl3dw::Mesh& mesh, gl3dw::Vec3 position)
{
    // The position is stored twice, in the matrix and in its own field, and the two must agree.
    // Any earlier matrix is discarded.
    mesh.local = gl3dw::Matrix43{};
    mesh.local.m[9] = position.x;
    mesh.local.m[10] = position.y;
    mesh.local.m[11] = position.z;
    mesh.position = position;
    mesh.scale = {1, 1, 1};
    mesh.rotation = {};
}
} // namespace stage
