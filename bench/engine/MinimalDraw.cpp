/*
 * Lists the groups visible in the engine's last frame and draws them again with few state changes.
 * VisibleDraws builds the list, SetMinimalSceneState sets what the draws share, and DrawMinimal
 * then changes only modelview, texture and blending. The list holds bare pointers into the scene,
 * whose meshes and groups must outlive it.
 */
#include "engine/MinimalDraw.h"

#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "OpenGL/Texture.h"

#include <GL/gl.h>

std::vector<GroupDraw> VisibleDraws(const GL3D_SCENE& scene)
{
    std::vector<GroupDraw> draws;
    for (const GL3D_MESH* mesh : scene.Meshes())
    {
        if (!mesh->visible || !mesh->currentPositions)
            continue;
        for (const auto& group : mesh->groups)
        {
            const GL3D_MATERIAL* material = group->material;
            // DrawMinimal takes an index modulo the pass count, so a group without passes would
            // make it divide by zero.
            if (!material || material->passes.empty())
                continue;
            draws.push_back({mesh, group.get(), material->passes.size()});
        }
    }
    return draws;
}

void SetMinimalSceneState(const GL3D_SCENE& scene)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(scene.currentCamera->projectionMatrix.m);
    // Stays selected, because DrawMinimal loads each modelview without choosing a matrix mode.
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

namespace
{
// Blending where the pass blends or is see-through, as the frame shows it; off otherwise.
void SetBlending(const GL3D_MATPASS& pass, float opacity)
{
    // An unblended pass of opacity 0.5 on a mesh of visibility 1 gives 0.5 and so still blends.
    if (!pass.blendOn && opacity == 1.0f)
    {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        return;
    }
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    // Fragments of zero alpha are dropped before they can write depth.
    glAlphaFunc(GL_GREATER, 0);
    if (pass.blendOn)
        glBlendFunc(pass.srcBlend, pass.dstBlend);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
} // namespace

void DrawMinimal(const GroupDraw& draw, size_t times)
{
    glLoadMatrixf(draw.mesh->modelViewMatrix.m);
    const auto& passes = draw.group->material->passes;
    for (size_t i = 0; i < times; ++i)
    {
        // Wraps round: 2 passes and 5 times draw passes 0, 1, 0, 1, 0.
        const GL3D_MATPASS& pass = *passes[i % passes.size()];
        glBindTexture(GL_TEXTURE_2D, pass.texture ? pass.texture->glName : 0);
        SetBlending(pass, draw.mesh->visibility * pass.opacity);
        if (draw.group->displayList)
            glCallList(draw.group->displayList);
        else
        {
            SetMeshPointers(*draw.mesh);
            DrawGroupElements(*draw.group);
        }
    }
}
