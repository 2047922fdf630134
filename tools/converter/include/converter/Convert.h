// The scene converter: imports a 3D file with Assimp and turns it into a GL3D writer scene
// (gl3d_writer/Model.h): meshes, dummies, the node hierarchy as keyframe parents, materials with
// their maps, cameras, lights and the first animation. Assimp's right-handed space is mirrored in z
// into the engine's left-handed one, so that the show sees the scene as the modelling program did.
// Everything the GL3D format cannot carry is listed in the result's notes.
#pragma once

#include "gl3d_writer/Model.h"
#include "outputs/OutputGuard.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <string>
#include <vector>

namespace converter
{

// Assimp's default when a file gives no rate, as its own animation players take it.
constexpr double DEFAULT_TICKS_PER_SECOND = 25.0;
// The GL3D scene clock: 160 ticks per frame at 30 frames per second.
constexpr double GL3D_TICKS_PER_SECOND = 4800.0;

struct ConvertOptions
{
    // Folder the texture files are copied into (made when missing); empty: maps are named, not copied.
    std::string texturesDir;
    // Folders where a map's file is looked for by its name, after the model's own folder.
    std::vector<std::string> lookForTextures{};
    // When given, asked before each texture file is written; a refusal ends the conversion with it.
    const outputs::OutputGuard* guard = nullptr;
};

struct ConvertResult
{
    bool ok = false;
    std::string error; // why nothing was converted
    gl3dw::Scene scene;
    std::vector<std::string> notes; // what was not converted, or converted only in part
};

// Reads a file with the post-processing the converter relies on (triangles only, shared vertices
// joined, points and lines apart). Returns null with Assimp's message in `error`.
const aiScene* ImportScene(Assimp::Importer& importer, const std::string& path, std::string& error);

double TicksPerSecond(const aiAnimation& animation);

// `sourceFolder` is where texture paths of the file are relative to.
ConvertResult ConvertScene(const aiScene& source, const std::string& sourceFolder,
                           const ConvertOptions& options);

ConvertResult ConvertFile(const std::string& path, const ConvertOptions& options);

// What a scene holds, for the author: "12 meshes and dummies, 2 cameras, 1 lights".
std::string SceneContents(const gl3dw::Scene& scene);

} // namespace converter
