/*
 * Lays the pictures of projecting lights over the meshes already drawn, by drawing those meshes
 * again with additive blending. Per light it builds one projector matrix, computes texture
 * coordinates on the CPU for each receiving mesh that the light's frustum touches, and draws the
 * mesh's groups with them. The meshes share one scratch array, so a mesh must be drawn before the
 * next is projected. The modelviews, visible flags and light view matrices must already be those
 * of the current frame.
 */
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "GL3D/SceneRender.h"
#include "GL3D/StateCache.h"
#include "OpenGL/SharedState.h"
#include "OpenGL/Texture.h"

#include <GL/gl.h>

namespace
{
using Cache = GL3D_STATECACHE;

// The camera's projection narrowed to the projector's square at its target distance.
CMatrix4 ProjectorMatrix(const CMatrix4& projection, float targetDistance)
{
    // At target distance d the projection's visible range is -d..d; times 1 / (2d) it becomes
    // -0.5..0.5, and ProjectVertices adds the 0.5 that moves it to 0..1. For d = 10 the factor is
    // 0.05. The distance must not be zero, so ProjectLights skips lights without a positive one.
    const float k = 1.0f / (2.0f * targetDistance);
    CMatrix4 p = projection;
    for (int i : {0, 2, 4, 6, 8, 10})
        p[i] *= k;
    for (int i : {1, 5, 9})
        p[i] *= 0.75f * k;
    return p;
}

// Parallel projection of the mesh's current vertices into (s, t); extra vertices copy their source's.
void ProjectVertices(const GL3D_MESH& mesh, const CMatrix4& t, float* out)
{
    const uint32_t base = mesh.BaseVertexCount();
    for (uint32_t i = 0; i < base; ++i)
    {
        const CVector3& v = mesh.currentPositions[i];
        out[2 * i] = v.x * t[0] + v.y * t[4] + v.z * t[8] + t[12] + 0.5f;
        out[2 * i + 1] = v.x * t[1] + v.y * t[5] + v.z * t[9] + t[13] + 0.5f;
    }
    // Runs second because it copies from out, where the source's coordinates must already stand.
    for (uint32_t i = base; i < mesh.vertexCount; ++i)
    {
        uint32_t source = 0;
        if (!mesh.ResolveIndex(i, source))
            source = i;
        out[2 * i] = out[2 * source];
        out[2 * i + 1] = out[2 * source + 1];
    }
}

// The capacity test protects the scratch array, which takes one (s, t) pair for each of the mesh's
// vertices.
bool Receives(const GL3D_SCENE& scene, const GL3D_MESH& mesh)
{
    return mesh.visible && mesh.receiveProjectedLight && mesh.currentPositions && mesh.currentNormals &&
           mesh.vertexCount <= scene.ProjectionScratch().capacity;
}

void ProjectOntoMesh(GL3D_SCENE& scene, GL3D_LIGHT& light, const CMatrix4& projector, GL3D_MESH& mesh)
{
    // Skinned vertices are already in world space.
    const CMatrix4 m = mesh.skeleton ? light.viewMatrix : *mesh.currentMatrix * light.viewMatrix;
    const CVector3& centre = mesh.localBounds.centre;
    const CVector3 q = m.TransformPoint(centre);
    // Transforming a point on the sphere's edge brings the matrix's scale into the radius; only
    // the x axis is measured, so the scale is taken to be uniform.
    const float radius = Length(m.TransformPoint(centre + CVector3(mesh.localBounds.radius, 0.0f, 0.0f)) - q);
    if (!light.IsSphereInFrustum(q, radius))
        return;
    float* coordinates = scene.ProjectionScratch().coordinates.data();
    ProjectVertices(mesh, m * projector, coordinates);
    glLoadMatrixf(mesh.modelViewMatrix.m);
    // OpenGL keeps only the pointer and reads the array at the draw calls below, so the scratch
    // must stay untouched until they are done.
    glTexCoordPointer(2, GL_FLOAT, 8, coordinates);
    glVertexPointer(3, GL_FLOAT, 12, mesh.currentPositions);
    glNormalPointer(GL_FLOAT, 12, mesh.currentNormals);
    for (const auto& group : mesh.groups)
        DrawGroupElements(*group);
}
} // namespace

void GL3D_SCENE::ProjectLights(COpenGLDevice*)
{
    if (!currentCamera)
        return;
    if (!currentCamera)
        return;
    Cache& cache = g_stateCache;
    cache.SetEnabled(Cache::TEXTURE_2D, true, 0);
    cache.SetClientArray(Cache::TEXCOORD_ARRAY, true, 0);
    cache.SetTexGen(0, 0);
    cache.SetEnabled(Cache::BLEND, true);
    // Adds the picture, weighted by its alpha, to the colour already on screen, so the projection
    // can only brighten.
    cache.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // A texture matrix left by a pass would move the projection with that pass's animation.
    if (cache.IsOn(Cache::TEXTURE_MATRIX, 0))
    {
        glstate::SetMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        cache.Mark(Cache::TEXTURE_MATRIX, false, 0);
    }
    glstate::SetMatrixMode(GL_MODELVIEW);
    for (GL3D_LIGHT* light : Lights())
    {
        if (!light->doProjectMap || !light->projectedTexture || light->distance <= 0.0f)
            continue;
        const CMatrix4 projector = ProjectorMatrix(currentCamera->projectionMatrix, light->distance);
        // The plain colour counts because Render has turned OpenGL lighting off before this step.
        glColor4fv(light->projectWithLightColour ? light->colour : light->projectColour);
        cache.BindTexture(0, light->projectedTexture->glName);
        // Wrapping belongs to the bound texture, hence after the bind; with repeat, the picture
        // would be tiled across the whole mesh.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        for (GL3D_MESH* mesh : Meshes())
        {
            if (Receives(*this, *mesh))
                ProjectOntoMesh(*this, *light, projector, *mesh);
        }
    }
}
