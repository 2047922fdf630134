// The load sequence of GL3D_SCENE: read the file, choose the camera, apply the scene definition,
// prepare the keyframer and the meshes, drop constant tracks and decide on display lists.
#include "GL3D/Camera.h"
#include "GL3D/File.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"

namespace
{
bool HasTwoSidedMaterial(const GL3D_MESH& mesh)
{
    for (const auto& group : mesh.groups)
        if (group->material && (group->material->flags & GL3D_MATERIAL_TWOSIDED))
            return true;
    return false;
}
} // namespace

int32_t GL3D_SCENE::Load(const char* sceneFile, const char* definitionFile)
{
    {
        GL3D_File reader;
        if (!reader.Load(sceneFile, this))
            return 0;
    }
    SetName(sceneFile);
    const bool defaultCamera = Cameras().empty();
    if (defaultCamera)
        CreateDefaultCamera();
    else
        Cameras().front()->aspect = 1.33333f;
    currentCamera = Cameras().front();
    if (definitionFile && !LoadShader(definitionFile))
        return 0;
    PrepareKeyframer();
    PrepareMeshes();
    AllocSortBuffers();
    DropConstantTracks();
    // The default camera was fitted before the meshes had bounds and before the animation had
    // placed them; fit it again now that both are known, so that it frames the scene.
    if (defaultCamera)
        FitCameraToScene(currentCamera, 0.0f);
    for (GL3D_MESH* mesh : Meshes())
    {
        if (mesh->dummy || !mesh->autoDisplayList)
            continue;
        if (mesh->skeleton || mesh->morphing || HasTwoSidedMaterial(*mesh))
            mesh->useDisplayList = 0;
    }
    if (displayLists)
        for (GL3D_MESH* mesh : Meshes())
            if (!mesh->dummy && mesh->useDisplayList)
                mesh->BuildDisplayLists();
    return 1;
}
