/*
 * Searches a built scene for the first number that is NaN or infinite and returns a sentence
 * naming its owner. Objects are checked before animation keys, and the search stops at the first
 * hit, so one call reports one problem. An empty string means that nothing was found, and each
 * level hands its string up unchanged.
 */
#include "FiniteGeometry.h"

#include <cmath>
#include <variant>

namespace converter
{
namespace
{
bool Finite(const gl3dw::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const gl3dw::Vec2& v)
{
    return std::isfinite(v.u) && std::isfinite(v.v);
}

bool Finite(const gl3dw::Quat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Finite is picked by element type, so a list of another type needs its own overload. An empty
// list passes.
template <typename T> bool AllFinite(const std::vector<T>& values)
{
    for (const T& value : values)
        if (!Finite(value))
            return false;
    return true;
}

// The kind is set between "the" and the name, so "animation of" with a node Door reads "the
// animation of Door has a key that is not a number".
std::string Refusal(const char* kind, const std::string& name, const char* what)
{
    return std::string("the ") + kind + " " + name + " has " + what +
           " that is not a number (NaN or infinite); correct the model and convert it again";
}

std::string MeshProblem(const gl3dw::Mesh& mesh)
{
    if (!AllFinite(mesh.vertices))
        return Refusal("mesh", mesh.name, "a vertex");
    if (!AllFinite(mesh.normals))
        return Refusal("mesh", mesh.name, "a normal");
    if (!AllFinite(mesh.texCoords))
        return Refusal("mesh", mesh.name, "a texture coordinate");
    if (!Finite(mesh.position) || !Finite(mesh.scale) || !Finite(mesh.rotation))
        return Refusal("mesh", mesh.name, "a position, scale or rotation");
    return {};
}

std::string ObjectProblem(const gl3dw::Object& object)
{
    if (const auto* mesh = std::get_if<gl3dw::Mesh>(&object))
        return MeshProblem(*mesh);
    // A camera that passes falls through to the light test, where get_if gives null, and so ends
    // at the empty result.
    if (const auto* camera = std::get_if<gl3dw::Camera>(&object))
        if (!Finite(camera->position) || !Finite(camera->target) || !std::isfinite(camera->fov))
            return Refusal("camera", camera->name, "a position, target or field of view");
    if (const auto* light = std::get_if<gl3dw::Light>(&object))
        if (!Finite(light->position) || !Finite(light->target))
            return Refusal("light", light->name, "a position or target");
    return {};
}

// The key does not say which of its fields its track uses, so all of these are tested; fields a
// track leaves unused must hold finite values too.
bool KeyFinite(const gl3dw::Key& key)
{
    return Finite(key.vector) && Finite(key.vectorIn) && Finite(key.vectorOut) && std::isfinite(key.value) &&
           std::isfinite(key.valueIn) && std::isfinite(key.valueOut) && std::isfinite(key.angle) &&
           Finite(key.axis) && Finite(key.rotation) && Finite(key.rotationIn) && Finite(key.rotationOut);
}
} // namespace

std::string NonFiniteGeometry(const gl3dw::Scene& scene)
{
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
            if (std::string problem = ObjectProblem(object); !problem.empty())
                return problem;
    // Keys have no name to report, so the message names the node they move.
    for (const gl3dw::Animation& animation : scene.animations)
        for (const gl3dw::Node& node : animation.nodes)
            for (const gl3dw::Track& track : node.tracks)
                for (const gl3dw::Key& key : track.keys)
                    if (!KeyFinite(key))
                        return Refusal("animation of", node.name, "a key");
    return {};
}
} // namespace converter
