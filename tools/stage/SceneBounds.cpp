/*
 * Works out world-space positions from a scene's meshes and mesh nodes. Index first maps the scene
 * by name and node id, then WorldOf climbs from a mesh through its parents and joins their
 * matrices with Then, and Apply carries the vertices through the result. The index holds pointers
 * into the scene, so it is built per call and must not outlive the scene or a change to its lists.
 * SegmentHits stands apart: it takes a triangle such as WorldTriangles returns and needs no scene.
 */
#include "SceneBounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace stage
{
namespace
{
using gl3dw::Matrix43;
using gl3dw::Vec3;

Vec3 Apply(const Matrix43& m, Vec3 p)
{
    // Points are row vectors: m[0..8] hold the three axes as rows and m[9..11] the translation.
    // With unit axes and m[9] = 5, the point (1, 2, 3) goes to (6, 2, 3).
    return {p.x * m.m[0] + p.y * m.m[3] + p.z * m.m[6] + m.m[9],
            p.x * m.m[1] + p.y * m.m[4] + p.z * m.m[7] + m.m[10],
            p.x * m.m[2] + p.y * m.m[5] + p.z * m.m[8] + m.m[11]};
}

// `inner` first, then `outer`.
Matrix43 Then(const Matrix43& inner, const Matrix43& outer)
{
    Matrix43 out;
    // Each row of the product is inner's row carried through outer. The fourth row, inner's
    // origin, is a point and keeps outer's translation: origin (1, 0, 0) under a plain shift of
    // (0, 5, 0) becomes (1, 5, 0).
    for (int row = 0; row < 4; ++row)
    {
        const Vec3 axis{inner.m[row * 3], inner.m[row * 3 + 1], inner.m[row * 3 + 2]};
        Vec3 moved = Apply(outer, axis);
        if (row < 3) // an axis turns but does not move
            moved = {moved.x - outer.m[9], moved.y - outer.m[10], moved.z - outer.m[11]};
        out.m[row * 3] = moved.x;
        out.m[row * 3 + 1] = moved.y;
        out.m[row * 3 + 2] = moved.z;
    }
    return out;
}

struct Placement
{
    std::map<std::string, const gl3dw::Mesh*> meshes;
    std::map<uint16_t, const gl3dw::Node*> nodes;
    std::map<std::string, const gl3dw::Node*> nodeOf;
};

// Recursion ends with the mesh's own matrix when it has no node, its parent id is not indexed or
// the parent has no mesh. The depth limit stops a parent chain that runs in a circle, which would
// otherwise never return.
Matrix43 WorldOf(const Placement& scene, const gl3dw::Mesh& mesh, int depth = 0)
{
    const auto node = scene.nodeOf.find(mesh.name);
    if (node == scene.nodeOf.end() || depth > 64)
        return mesh.local;
    const auto parent = scene.nodes.find(node->second->parentId);
    if (parent == scene.nodes.end())
        return mesh.local;
    const auto parentMesh = scene.meshes.find(parent->second->name);
    if (parentMesh == scene.meshes.end())
        return mesh.local;
    return Then(mesh.local, WorldOf(scene, *parentMesh->second, depth + 1));
}

Placement Index(const gl3dw::Scene& scene)
{
    Placement placement;
    // emplace keeps the first entry for a key, so of several meshes with one name only the first
    // is indexed, and likewise for nodes below.
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const gl3dw::Mesh* mesh = std::get_if<gl3dw::Mesh>(&object))
                placement.meshes.emplace(mesh->name, mesh);
    // Parents come from the first animation alone, and only mesh nodes count: a mesh hung below
    // another kind of node is treated as a root.
    if (!scene.animations.empty())
        for (const gl3dw::Node& node : scene.animations.front().nodes)
            if (node.kind == gl3dw::NodeKind::Mesh)
            {
                placement.nodes.emplace(node.objectId, &node);
                placement.nodeOf.emplace(node.name, &node);
            }
    return placement;
}

Vec3 Minus(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

// Indexes the whole scene for a single mesh; a loop over many meshes should build the index once,
// as WorldTriangles does.
gl3dw::Matrix43 WorldMatrix(const gl3dw::Scene& scene, const gl3dw::Mesh& mesh)
{
    return WorldOf(Index(scene), mesh);
}

gl3dw::Vec3 Transform(const gl3dw::Matrix43& m, const gl3dw::Vec3& p)
{
    return Apply(m, p);
}

std::vector<Triangle> WorldTriangles(const gl3dw::Scene& scene, const MeshFilter& take)
{
    const Placement placement = Index(scene);
    std::vector<Triangle> triangles;
    for (const auto& [name, mesh] : placement.meshes)
    {
        // An empty filter tests false and so takes each mesh that is not a dummy.
        if (mesh->dummy || (take && !take(*mesh)))
            continue;
        const Matrix43 world = WorldOf(placement, *mesh);
        const size_t count = mesh->vertices.size();
        // A face naming a vertex past the end is dropped, since reading it would run outside the
        // vertex array; with 8 vertices, index 7 is the last one accepted.
        for (const gl3dw::Face& f : mesh->faces)
            if (f.a < count && f.b < count && f.c < count)
                triangles.push_back({Apply(world, mesh->vertices[f.a]), Apply(world, mesh->vertices[f.b]),
                                     Apply(world, mesh->vertices[f.c])});
    }
    return triangles;
}

// Moller and Trumbore's test, the segment running from t = 0 to t = 1.
bool SegmentHits(const Vec3& from, const Vec3& to, const Triangle& triangle)
{
    // A fraction of the segment's length, not a distance: on a segment 1000 units long, hits
    // within 0.1 of either end are ignored, so a surface on which an end point lies does not count
    // as blocking it.
    constexpr float EDGE = 1e-4f;
    const Vec3 direction = Minus(to, from);
    const Vec3 e1 = Minus(triangle[1], triangle[0]), e2 = Minus(triangle[2], triangle[0]);
    const Vec3 p = Cross(direction, e2);
    const float det = Dot(e1, p);
    // Near zero when the segment runs parallel to the triangle, has no length, or the triangle has
    // no area; dividing by it would be meaningless. The sign is not tested, so hits from either
    // side count.
    if (std::fabs(det) < 1e-12f)
        return false;
    const Vec3 s = Minus(from, triangle[0]);
    const float u = Dot(s, p) / det;
    if (u < 0 || u > 1)
        return false;
    const Vec3 q = Cross(s, e1);
    const float v = Dot(direction, q) / det;
    if (v < 0 || u + v > 1)
        return false;
    const float t = Dot(e2, q) / det;
    return t > EDGE && t < 1 - EDGE;
}

std::optional<Bounds> SceneBounds(const gl3dw::Scene& scene, const MeshFilter& take)
{
    const Placement placement = Index(scene);
    std::optional<Bounds> bounds;
    for (const auto& [name, mesh] : placement.meshes)
    {
        if (take && !take(*mesh))
            continue;
        const Matrix43 world = WorldOf(placement, *mesh);
        for (const Vec3& vertex : mesh->vertices)
        {
            const Vec3 p = Apply(world, vertex);
            // The first vertex seeds both corners, so no artificial start value can leak into the
            // box and a scene without vertices still returns none.
            if (!bounds)
                bounds = Bounds{p, p};
            bounds->low = {std::min(bounds->low.x, p.x), std::min(bounds->low.y, p.y),
                           std::min(bounds->low.z, p.z)};
            bounds->high = {std::max(bounds->high.x, p.x), std::max(bounds->high.y, p.y),
                            std::max(bounds->high.z, p.z)};
        }
    }
    return bounds;
}
} // namespace stage
