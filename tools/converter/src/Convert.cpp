/*
 * Runs a conversion from a model file to a writer scene with notes. ConvertFile refuses an
 * oversized model before the importer reads it, then passes through ImportScene to ConvertScene,
 * which adds the materials, builds the nodes and checks the finished numbers. Failures travel as
 * text in the result's error, and ConvertFile puts the path in front. The importer owns the
 * imported scene, so it has to stay alive until ConvertScene returns.
 */
#include "converter/Convert.h"

#include "converter/ModelLimit.h"
#include "FiniteGeometry.h"
#include "Geometry.h"
#include "Materials.h"
#include "Notes.h"
#include "SceneBuilder.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>

#include <filesystem>
#include <variant>

namespace converter
{

const aiScene* ImportScene(Assimp::Importer& importer, const std::string& path, std::string& error)
{
    // Meshes are cut into pieces of at most one GL3D mesh's worth of separate triangles before their
    // shared vertices are joined: joining takes the importer some 600 bytes a vertex of the mesh at
    // hand, 2 GB for a single mesh of a million separate triangles.
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, int(MAX_MESH_VERTICES / 3));
    // 21,845 triangles with three corners of their own make exactly 65,535 vertices, so both
    // limits describe the same piece.
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, int(MAX_MESH_VERTICES));
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_SplitLargeMeshes | aiProcess_JoinIdenticalVertices |
                  aiProcess_SortByPType | aiProcess_ValidateDataStructure);
    if (!scene)
        error = importer.GetErrorString();
    else if (!scene->mRootNode)
    {
        error = "the file holds no scene";
        return nullptr;
    }
    return scene;
}

double TicksPerSecond(const aiAnimation& animation)
{
    // Assimp leaves the rate at 0 when the file gives none; dividing by that would make every key
    // time infinite or NaN.
    return animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : DEFAULT_TICKS_PER_SECOND;
}

ConvertResult ConvertScene(const aiScene& source, const std::string& sourceFolder,
                           const ConvertOptions& options)
{
    ConvertResult result;
    Notes notes;
    TextureFolder textures{options.texturesDir, options.guard, {}};
    // The move takes effect only in the assignment, after AddMaterial has read the name.
    for (gl3dw::Material& material :
         BuildMaterials(source, sourceFolder, options.lookForTextures, textures, notes))
        result.scene.AddMaterial(material.name) = std::move(material);
    // BuildMaterials returns no error of its own; a refusal reaches this point only through the
    // texture folder it was given.
    if (!textures.refusal.empty())
    {
        result.error = "a texture map " + textures.refusal;
        return result;
    }
    if (result.scene.materialLibraries.empty())
        result.scene.AddMaterial("Default");
    SceneBuilder(source, result.scene, notes).Build();
    // This has to follow Build, which fills in the meshes and keyframes being checked.
    result.error = NonFiniteGeometry(result.scene);
    if (!result.error.empty())
        return result;
    result.notes = notes.Take();
    result.ok = true;
    return result;
}

ConvertResult ConvertFile(const std::string& path, const ConvertOptions& options)
{
    if (const std::string refusal = ModelSizeRefusal(path); !refusal.empty())
    {
        ConvertResult result;
        result.error = path + ": " + refusal;
        return result;
    }
    Assimp::Importer importer;
    std::string error;
    const aiScene* scene = ImportScene(importer, path, error);
    if (!scene)
    {
        ConvertResult result;
        result.error = "can't read " + path + ": " + error;
        return result;
    }
    // A bare "stage.obj" has an empty parent path, so "." stands for the current folder.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    ConvertResult result = ConvertScene(*scene, folder.empty() ? "." : folder.string(), options);
    if (!result.ok)
        result.error = path + ": " + result.error;
    return result;
}

std::string SceneContents(const gl3dw::Scene& scene)
{
    size_t meshes = 0, cameras = 0, lights = 0;
    for (const auto& list : scene.objectLists)
        for (const gl3dw::Object& object : list)
        {
            // Each test adds 0 or 1.
            meshes += std::holds_alternative<gl3dw::Mesh>(object);
            cameras += std::holds_alternative<gl3dw::Camera>(object);
            lights += std::holds_alternative<gl3dw::Light>(object);
        }
    return std::to_string(meshes) + " meshes and dummies, " + std::to_string(cameras) + " cameras, " +
           std::to_string(lights) + " lights";
}

} // namespace converter
