/*
 * Draws a scene's visible groups with one texture and fixed state. VisibleDraws lists them from
 * the visibility the scene already holds, SetMinimalSceneState sets the state once and leaves the
 * modelview matrix selected, and DrawMinimal relies on that selection when it loads each mesh's
 * matrix.
 */
#include "engine/MinimalDraw.h"

#include "GL3D/Camera.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "OpenGL/Texture.h"

#include <GL/gl.h>

std::vector<GroupDraw> VisibleDraws(const GL3D_SCENE& scene, const IOpenGLTexture*& texture)
{
    std::vector<GroupDraw> draws;
    for (const GL3D_MESH* mesh : scene.Meshes())
    {
        if (!mesh->visible || !mesh->currentPositions)
            continue;
        for (const auto& group : mesh->groups)
        {
            const GL3D_MATERIAL* material = group->material;
            if (!material || material->passes.empty())
                continue;
            draws.push_back({mesh, group.get(), material->passes.size()});
            // Only a null texture is replaced, so a caller passing null gets the first one found
            // in mesh and group order, taken from a material's first pass.
            if (!texture)
                texture = material->passes[0]->texture;
        }
    }
    return draws;
}

void SetMinimalSceneState(const GL3D_SCENE& scene, const IOpenGLTexture* texture)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(scene.currentCamera->projectionMatrix.m);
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
    if (texture)
        glBindTexture(GL_TEXTURE_2D, texture->glName);
    glColor4f(1, 1, 1, 1);
    // The client arrays serve groups without a display list, which DrawMinimal draws through the
    // mesh's pointers.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

void DrawMinimal(const GroupDraw& draw, size_t times)
{
    glLoadMatrixf(draw.mesh->modelViewMatrix.m);
    for (size_t i = 0; i < times; ++i)
    {
        if (draw.group->displayList)
            glCallList(draw.group->displayList);
        else
        {
            SetMeshPointers(*draw.mesh);
            DrawGroupElements(*draw.group);
        }
    }
}
