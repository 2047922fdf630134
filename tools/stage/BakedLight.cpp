/*
 * Gathers the lights that are on and the material colours once, picks the meshes to light together
 * with their world matrices, and then fills each mesh's vertex colours. Normals and diffuse
 * colours are worked out per mesh as lists parallel to its vertices, while lights, materials and
 * ambient are shared unchanged by all the meshes. Positions and normals are taken to world space
 * before they meet the lights, and a colour is limited to its byte range only at the very end.
 */
#include "BakedLight.h"

#include "SceneBounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stage
{
namespace
{
using gl3dw::Vec3;

// Light that reaches every side: a mesh turned away from every light still shows its shape.
constexpr float LEAST_AMBIENT = 0.18f;

Vec3 Minus(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Normalised(Vec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction and gets straight up instead of a division by zero. That
    // happens for a vertex no face uses, and for a light standing exactly on the vertex.
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0, 1, 0};
}

struct PointLight
{
    Vec3 position, colour;
};

std::vector<PointLight> LightsOf(const gl3dw::Scene& scene)
{
    // The multiplier is folded into the colour here, so a component may be above 1: colour 0.5
    // with multiplier 3 gives 1.5.
    std::vector<PointLight> lights;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (const auto* light = std::get_if<gl3dw::Light>(&object);
                light && (light->flags & gl3dw::LIGHT_ON))
                lights.push_back({light->position,
                                  {light->colour.x * light->multiplier, light->colour.y * light->multiplier,
                                   light->colour.z * light->multiplier}});
    return lights;
}

std::vector<Vec3> MaterialColours(const gl3dw::Scene& scene)
{
    // Libraries are joined in order and a mesh's material number indexes the joined list: after a
    // first library of 3 materials, the second one starts at 3.
    std::vector<Vec3> colours;
    for (const auto& library : scene.materialLibraries)
        for (const gl3dw::Material& material : library)
            colours.push_back(material.diffuse);
    return colours;
}

// The mesh's own normals, or each vertex's faces' normals summed (the side the engine draws a face
// from is the one its corners run clockwise from).
std::vector<Vec3> VertexNormals(const gl3dw::Mesh& mesh)
{
    if (mesh.normals.size() == mesh.vertices.size())
        return mesh.normals;
    std::vector<Vec3> normals(mesh.vertices.size());
    for (const gl3dw::Face& f : mesh.faces)
    {
        // A face naming a vertex the mesh doesn't have is skipped whole, as its corners would be
        // read out of range.
        if (f.a >= normals.size() || f.b >= normals.size() || f.c >= normals.size())
            continue;
        const Vec3 u = Minus(mesh.vertices[f.b], mesh.vertices[f.a]),
                   v = Minus(mesh.vertices[f.c], mesh.vertices[f.a]);
        // The cross product of the edges, negated for clockwise corners: a (0,0,0), b (1,0,0), c
        // (0,1,0) gives (0,0,-1). It isn't normalised, so a larger face weighs more in the sum at
        // a shared vertex.
        const Vec3 n{-(u.y * v.z - u.z * v.y), -(u.z * v.x - u.x * v.z), -(u.x * v.y - u.y * v.x)};
        for (uint16_t corner : {f.a, f.b, f.c})
            normals[corner] = {normals[corner].x + n.x, normals[corner].y + n.y, normals[corner].z + n.z};
    }
    return normals;
}

// The diffuse colour each vertex is drawn in: that of the material of a face it belongs to.
std::vector<Vec3> VertexDiffuse(const gl3dw::Mesh& mesh, const std::vector<Vec3>& materials)
{
    auto colourOf = [&](size_t material) {
        return material < materials.size() ? materials[material] : Vec3{0.8f, 0.8f, 0.8f};
    };
    // Material 0 is the starting colour when the mesh has no single material; it stays on vertices
    // that no face with a material of its own reaches.
    std::vector<Vec3> diffuse(mesh.vertices.size(), colourOf(mesh.allFacesMaterial.value_or(0)));
    // Where faces of different materials share a vertex, the last face in the list decides its
    // colour.
    if (!mesh.allFacesMaterial)
        for (size_t i = 0; i < mesh.faces.size() && i < mesh.faceMaterials.size(); ++i)
            for (uint16_t corner : {mesh.faces[i].a, mesh.faces[i].b, mesh.faces[i].c})
                if (corner < diffuse.size())
                    diffuse[corner] = colourOf(mesh.faceMaterials[i]);
    return diffuse;
}

uint8_t Byte(float value)
{
    // Clamped before scaling, since light sums can pass 1 and would wrap in a byte; 0.5 becomes
    // 128.
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

void Light(gl3dw::Mesh& mesh, const gl3dw::Matrix43& world, const std::vector<PointLight>& lights,
           Vec3 ambient, const std::vector<Vec3>& materials)
{
    const std::vector<Vec3> normals = VertexNormals(mesh), diffuse = VertexDiffuse(mesh, materials);
    // Taking the moved origin away from a moved normal leaves out the matrix's translation, which
    // must not bend a direction: with a shift of (5,0,0), (0,1,0) becomes (5,1,0) and then (0,1,0)
    // again.
    const Vec3 origin = Transform(world, {0, 0, 0});
    // The last vertices, one for each entry of extraSources, get no colour: 10 vertices with 3
    // entries give 7 colours. The min keeps the unsigned subtraction from wrapping.
    const size_t coloured = mesh.vertices.size() - std::min(mesh.vertices.size(), mesh.extraSources.size());
    mesh.colours.resize(coloured);
    for (size_t v = 0; v < coloured; ++v)
    {
        const Vec3 p = Transform(world, mesh.vertices[v]);
        const Vec3 n = Normalised(Minus(Transform(world, normals[v]), origin));
        Vec3 sum = ambient;
        for (const PointLight& light : lights)
        {
            const Vec3 l = Normalised(Minus(light.position, p));
            // A light behind the surface adds nothing; without the max it would darken what other
            // lights give.
            const float lambert = std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
            sum = {sum.x + light.colour.x * lambert, sum.y + light.colour.y * lambert,
                   sum.z + light.colour.z * lambert};
        }
        mesh.colours[v] = {Byte(diffuse[v].x * sum.x), Byte(diffuse[v].y * sum.y),
                           Byte(diffuse[v].z * sum.z)};
    }
}
} // namespace

int BakeLight(gl3dw::Scene& scene, const std::function<bool(const gl3dw::Mesh& mesh)>& take)
{
    const std::vector<PointLight> lights = LightsOf(scene);
    // Without a light that is on, the scene stays untouched rather than being painted with ambient
    // alone.
    if (lights.empty())
        return 0;
    const std::vector<Vec3> materials = MaterialColours(scene);
    const Vec3 own = scene.environment ? scene.environment->ambient : Vec3{};
    // The floor holds for each channel by itself: (0.1, 0.3, 0) becomes (0.18, 0.3, 0.18).
    const Vec3 ambient{std::max(own.x, LEAST_AMBIENT), std::max(own.y, LEAST_AMBIENT),
                       std::max(own.z, LEAST_AMBIENT)};
    // Holds pointers into the scene's object lists, so those lists must not grow or shrink until
    // the loop below is done. `take` is asked last, only about real meshes with vertices and no
    // colours.
    std::vector<std::pair<gl3dw::Mesh*, gl3dw::Matrix43>> meshes;
    for (auto& list : scene.objectLists)
        for (gl3dw::Object& object : list)
            if (auto* mesh = std::get_if<gl3dw::Mesh>(&object);
                mesh && !mesh->dummy && !mesh->vertices.empty() && mesh->colours.empty() && take(*mesh))
                meshes.emplace_back(mesh, WorldMatrix(scene, *mesh));
    for (auto& [mesh, world] : meshes)
        Light(*mesh, world, lights, ambient, materials);
    return int(meshes.size());
}
} // namespace stage
