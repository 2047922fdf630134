/*
 * Builds a scene step by step: each call appends an element and returns a reference for the caller
 * to fill in. Materials, objects and nodes go to the last list of their kind, so AddAnimation
 * decides which animation later AddNode calls extend.
 */
#include "gl3d_writer/Model.h"

namespace gl3dw
{
namespace
{

// Creates the first entry when there is none, so AddNode works even before AddAnimation was
// called.
template <typename List> auto& LastOf(List& lists)
{
    if (lists.empty())
    {
        lists.emplace_back();
    }
    return lists.back();
}

template <typename T> T& AddObject(Scene& scene, T object)
{
    auto& list = LastOf(scene.objectLists);
    list.emplace_back(std::move(object));
    return std::get<T>(list.back());
}

} // namespace

Material& Scene::AddMaterial(std::string name)
{
    // The library is a deque, so material references returned earlier stay valid as more are
    // appended.
    auto& library = LastOf(materialLibraries);
    library.emplace_back();
    library.back().name = std::move(name);
    return library.back();
}

Mesh& Scene::AddMesh(std::string name)
{
    Mesh mesh;
    mesh.name = std::move(name);
    return AddObject(*this, std::move(mesh));
}

Mesh& Scene::AddDummy(std::string name)
{
    Mesh& dummy = AddMesh(std::move(name));
    dummy.dummy = true;
    return dummy;
}

Camera& Scene::AddCamera(std::string name)
{
    Camera camera;
    camera.name = std::move(name);
    return AddObject(*this, std::move(camera));
}

Light& Scene::AddLight(std::string name)
{
    Light light;
    light.name = std::move(name);
    return AddObject(*this, std::move(light));
}

Animation& Scene::AddAnimation()
{
    return animations.emplace_back();
}

Node& Scene::AddNode(NodeKind kind, std::string name, uint16_t objectId, uint16_t parentId)
{
    Node& node = LastOf(animations).nodes.emplace_back();
    node.kind = kind;
    node.name = std::move(name);
    node.objectId = objectId;
    node.parentId = parentId;
    return node;
}

} // namespace gl3dw
