/*
 * Builds one JSON model of a scene and prints the text report's object lists from that same model,
 * so both forms show the same members. SceneReportJson runs each object list through List with a
 * describing function; PrintSceneReport calls it and hands the results to PrintList, which formats
 * values with Text. The timing line and the hierarchy are read straight from the scene, and the
 * hierarchy is in the text only. Nothing here evaluates the scene: the caller does that first, and
 * the time passed in is only reported.
 */
#include "SceneReport.h"
#include "converter/Convert.h"

#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"

#include <cstdio>
#include <ostream>

using json = nlohmann::ordered_json;

namespace
{
json Vector(const CVector3& v)
{
    return json::array({v.x, v.y, v.z});
}

json Colour(const float* rgba)
{
    return json::array({rgba[0], rgba[1], rgba[2], rgba[3]});
}

// A missing name becomes JSON null, which stays distinct from an empty name; the text shows it as
// null without quotes.
json NameOrNull(const char* name)
{
    return name ? json(name) : json(nullptr);
}

// Finds the node by the object's address, so the caller must pass the scene's own object and not a
// copy. The search is linear and runs once for each mesh reported.
const GL3D_KFNODE* NodeOf(const GL3D_SCENE& scene, const void* object)
{
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        if (node->object == object)
            return node;
    return nullptr;
}

// The name of the node the object's node hangs from, when it has one.
const char* ParentName(const GL3D_SCENE& scene, const void* object)
{
    const GL3D_KFNODE* node = NodeOf(scene, object);
    // No node, no parent, and a parent id that matches no node all end as null. Otherwise the
    // pointer belongs to the parent node's name and is valid only while that node is.
    if (!node || node->parentId == KFNODE_NO_PARENT)
        return nullptr;
    const GL3D_KFNODE* parent = scene.FindKeyframeNode(node->parentId);
    return parent ? parent->name.c_str() : nullptr;
}

json Camera(const GL3D_CAMERA& camera)
{
    return {{"name", camera.name},
            {"position", Vector(camera.position)},
            {"target", Vector(camera.target)},
            {"fov", camera.fov},
            {"roll", camera.roll},
            {"near", camera.nearPlane},
            {"far", camera.farPlane},
            {"aspect", camera.aspect}};
}

json Light(const GL3D_LIGHT& light)
{
    // Any type other than spot is reported as "omni".
    return {{"name", light.name},
            {"type", light.type == GL3D_LIGHT_SPOT ? "spot" : "omni"},
            {"on", light.on != 0},
            {"position", Vector(light.position)},
            {"target", Vector(light.target)},
            {"colour", Colour(light.colour)}};
}

json Pass(const GL3D_MATPASS& pass)
{
    // The blend factors are given as the stored numbers, and only when blending is on.
    const json blend = pass.blendOn ? json::array({pass.srcBlend, pass.dstBlend}) : json(nullptr);
    return {{"texture", NameOrNull(pass.BaseTextureName())}, {"opacity", pass.opacity}, {"blend", blend}};
}

json Material(const GL3D_MATERIAL& material)
{
    // Starts as an array so that a material without passes gives [] and not null.
    json passes = json::array();
    for (const auto& pass : material.passes)
        passes.push_back(Pass(*pass));
    return {{"name", material.name}, {"flags", material.flags}, {"passes", passes}};
}

json Matrix(const CMatrix4& m)
{
    // The sixteen elements go out in index order, with no transposing.
    json elements = json::array();
    for (int i = 0; i < 16; ++i)
        elements.push_back(m[i]);
    return elements;
}

json Mesh(const GL3D_SCENE& scene, const GL3D_MESH& mesh)
{
    return {{"name", mesh.name},
            {"dummy", mesh.dummy != 0},
            {"hidden", mesh.hidden != 0},
            {"vertices", mesh.vertexCount},
            {"faces", mesh.faceCount},
            {"groups", mesh.groups.size()},
            {"parent", NameOrNull(ParentName(scene, &mesh))},
            {"position", Vector(mesh.position)},
            {"world", Matrix(*mesh.currentMatrix)}};
}

// The describing function gets a reference to the stored object, which Mesh relies on: ParentName
// looks it up by address. An empty list gives [].
template <typename T, typename Describe> json List(const GL3D_OBJECTLIST<T>& objects, Describe describe)
{
    json list = json::array();
    for (const T* object : objects)
        list.push_back(describe(*object));
    return list;
}

// Formats a value for people, calling itself for arrays: the elements 1, 2.5 and 0 come out as (1,
// 2.5, 0).
std::string Text(const json& value)
{
    if (value.is_array())
    {
        std::string text = "(";
        for (size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + Text(value[i]);
        return text + ")";
    }
    // Taken as raw bytes, because dump() throws on a string that is not valid UTF-8, and names may
    // hold such bytes.
    if (value.is_string())
        return "\"" + value.get<std::string>() + "\"";
    // A float is stored here as a double, so 0.1f would dump with a tail of stray digits; %g
    // rounds to six significant digits and prints 0.1.
    if (value.is_number_float())
    {
        char number[32];
        std::snprintf(number, sizeof number, "%g", value.get<double>());
        return number;
    }
    return value.dump();
}

// One object per line: its name, then every other member as "key value".
void PrintList(std::ostream& out, const char* title, const json& list)
{
    out << title << " (" << list.size() << "):\n";
    for (const json& object : list)
    {
        // The object is const, so a missing "name" would not be added: every describing function
        // whose list is printed here has to supply one.
        out << "  " << Text(object["name"]);
        // Passes are held back for lines of their own below, as they would make this one too long
        // to read.
        for (const auto& [key, value] : object.items())
            if (key != "name" && key != "passes")
                out << "  " << key << " " << Text(value);
        out << "\n";
        if (object.contains("passes"))
            for (size_t i = 0; i < object["passes"].size(); ++i)
            {
                out << "    pass " << i;
                for (const auto& [key, value] : object["passes"][i].items())
                    out << "  " << key << " " << Text(value);
                out << "\n";
            }
    }
}

const char* KindName(uint32_t kind)
{
    switch (kind)
    {
    case KFNODE_CAMERA:
        return "camera";
    case KFNODE_CAMERA_TARGET:
        return "camera target";
    case KFNODE_OMNI_LIGHT:
        return "omni light";
    case KFNODE_LIGHT_TARGET:
        return "light target";
    case KFNODE_SPOT_LIGHT:
        return "spot light";
    case KFNODE_MESH:
        return "mesh";
    case KFNODE_AMBIENT:
        return "ambient";
    default:
        return "unknown";
    }
}

void PrintNode(std::ostream& out, const GL3D_KFNODE& node, int depth)
{
    // Depth 0 is indented by 2 spaces and depth 3 by 8.
    out << std::string(2 + 2 * depth, ' ') << "\"" << node.name << "\" " << KindName(node.kind) << " (node "
        << node.id << ")\n";
    // Children are linked from their parent; a depth limit keeps a looped file from running forever.
    if (depth < 64)
        for (const GL3D_KFNODE* child = node.firstChild; child; child = child->nextSibling)
            PrintNode(out, *child, depth + 1);
}

// A node whose parent id matches no node counts as a root as well; otherwise it and its children
// would be missing from the hierarchy.
bool IsRoot(const GL3D_SCENE& scene, const GL3D_KFNODE& node)
{
    return node.parentId == KFNODE_NO_PARENT || !scene.FindKeyframeNode(node.parentId);
}
} // namespace

nlohmann::ordered_json SceneReportJson(const GL3D_SCENE& scene, float time)
{
    // Time is in ticks: at 4800 ticks a second, 12000 gives 2.5 in "seconds".
    return {{"start", scene.startTime},
            {"end", scene.endTime},
            {"ticksPerFrame", scene.ticksPerFrame},
            {"framesPerSecond", scene.timerRate},
            {"time", time},
            {"seconds", time / converter::GL3D_TICKS_PER_SECOND},
            {"cameras", List(scene.Cameras(), Camera)},
            {"lights", List(scene.Lights(), Light)},
            {"materials", List(scene.Materials(), Material)},
            {"meshes", List(scene.Meshes(), [&scene](const GL3D_MESH& mesh) { return Mesh(scene, mesh); })}};
}

void PrintSceneReport(const GL3D_SCENE& scene, float time, const std::string& file, std::ostream& out)
{
    const json report = SceneReportJson(scene, time);
    out << "Scene " << file << "\n";
    out << "Time: start " << scene.startTime << ", end " << scene.endTime << " ticks; " << scene.ticksPerFrame
        << " ticks per frame at " << scene.timerRate << " frames per second; evaluated at " << time
        << " ticks (" << time / converter::GL3D_TICKS_PER_SECOND << " s)\n";
    PrintList(out, "Cameras", report["cameras"]);
    PrintList(out, "Lights", report["lights"]);
    PrintList(out, "Materials", report["materials"]);
    PrintList(out, "Meshes", report["meshes"]);
    out << "Hierarchy:\n";
    // Nodes with a parent are skipped here, because PrintNode reaches them through the parent's
    // child links.
    for (const GL3D_KFNODE* node : scene.KeyframeNodes())
        if (IsRoot(scene, *node))
            PrintNode(out, *node, 0);
}

// Needs only the loaded lists, so it can be called before the scene is evaluated.
std::string SceneCounts(const GL3D_SCENE& scene)
{
    return std::to_string(scene.Meshes().size()) + " meshes, " + std::to_string(scene.Cameras().size()) +
           " cameras, " + std::to_string(scene.Lights().size()) + " lights";
}
