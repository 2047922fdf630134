#include "GL3D/SceneRender.h"

#include "core/Log.h"
#include "GL3D/Camera.h"
#include "GL3D/Effect.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"
#include "GL3D/StateCache.h"
#include "OpenGL/SharedState.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>

namespace
{
using Cache = GL3D_STATECACHE;

// The histogram of one radix pass; one table for the whole program.
uint32_t g_radixCounts[256];

constexpr int MAX_LIGHTS = 8;

// Up to this many pairs, four passes over 256 buckets cost more than sorting by insertion.
constexpr uint32_t SMALL_SORT = 32;

// Stable, in place, ascending.
void InsertionSort(uint32_t count, GL3D_SORTPAIR* pairs)
{
    for (uint32_t i = 1; i < count; ++i)
    {
        const GL3D_SORTPAIR pair = pairs[i];
        uint32_t j = i;
        for (; j > 0 && pairs[j - 1].key > pair.key; --j)
            pairs[j] = pairs[j - 1];
        pairs[j] = pair;
    }
}

// The bits of non-negative floats, read as unsigned integers, have the same order as the floats:
// 1.0 gives 0x3F800000 and 2.0 gives 0x40000000. Negative values have the top bit set and would
// sort above all positive ones, so callers add an offset first.
uint32_t KeyOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// What other code may have left; the cached state skips what it knows OpenGL already holds.
void ResetFrameState()
{
    glstate::SetMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glstate::SetEnabled(glstate::FOG, false);
    glstate::SetEnabled(glstate::BLEND, false);
    glstate::SetEnabled(glstate::ALPHA_TEST, false);
    glstate::SetEnabled(glstate::TEXTURE_GEN_S, false);
    glstate::SetEnabled(glstate::TEXTURE_GEN_T, false);
}

// Returns whether the scene is drawn lit.
bool SetUpLights(const GL3D_SCENE& scene, const CMatrix4& view)
{
    if (scene.Lights().empty() || !scene.lighting)
    {
        static constexpr float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glstate::SetEnabled(glstate::LIGHTING, false);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, WHITE);
        return false;
    }
    // Lights take their slots anew each frame, so a slot used last frame and not now must be off.
    for (int i = 0; i < MAX_LIGHTS; ++i)
        glDisable(GL_LIGHT0 + i);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene.ambient);
    glstate::SetMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light's position by the modelview current when it is set, so the
    // camera's view has to be loaded before the lights are applied.
    glLoadMatrixf(view.m);
    glstate::SetEnabled(glstate::LIGHTING, true);
    int k = 0;
    for (GL3D_LIGHT* light : scene.Lights())
    {
        // OpenGL has eight lights; the ones past them could take no effect.
        if (!light->on || k == MAX_LIGHTS)
            continue;
        // Slots are handed out without gaps: if only the first and third lights are on, they get
        // GL_LIGHT0 and GL_LIGHT1.
        light->glLight = GL_LIGHT0 + k++;
        light->Apply();
    }
    return true;
}

// fogOn must match OpenGL when the frame starts; Render passes false because ResetFrameState has
// turned fog off.
void SwitchFog(bool on, bool& fogOn)
{
    if (on != fogOn)
        glstate::SetEnabled(glstate::FOG, on);
    fogOn = on;
}

// Vertex colours and lighting of one mesh; the cache's lighting flag is the belief whether OpenGL
// lighting is on at the moment. The arrays' pointers are set by the draws that read them.
void SetMeshLighting(const GL3D_MESH& mesh, bool lightingOn)
{
    Cache& cache = g_stateCache;
    if (mesh.vertexLight)
    {
        if (HasVertexColours(mesh))
            cache.SetClientArray(Cache::COLOR_ARRAY, true);
        if (lightingOn)
            cache.SetEnabled(Cache::LIGHTING, false);
    }
    else if (lightingOn)
        cache.SetEnabled(Cache::LIGHTING, true);
}

bool Drawable(const GL3D_MATGROUP& group)
{
    return group.material && !group.material->passes.empty();
}

// What one frame carries from step to step.
struct Frame
{
    GL3D_SCENE& scene;
    COpenGLDevice* device;
    bool lightingOn;
    bool fogOn;
    uint32_t sorted; // meshes deferred to the sorted pass
};

// Back faces culled and lit as front faces, or both faces drawn and lit; a run of groups of one kind
// changes nothing.
void SetSides(bool twoSided)
{
    glstate::SetEnabled(glstate::CULL_FACE, !twoSided);
    glstate::SetTwoSidedLighting(twoSided);
}

// Leaves the group's sidedness on: the steps after a run of groups set one-sided again.
void DrawWithSides(Frame& frame, GL3D_MESH& mesh, GL3D_MATGROUP& group)
{
    SetSides(group.material->flags & GL3D_MATERIAL_TWOSIDED);
    frame.scene.DrawGroup(frame.device, &mesh, &group);
}

void BeginMesh(const Frame& frame, const GL3D_MESH& mesh)
{
    glstate::SetMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(mesh.modelViewMatrix.m);
    SetMeshLighting(mesh, frame.lightingOn);
}

// Appends the group to the mesh's deferred list, entering the mesh into the sort arrays with its first
// group. False when the sort buffers have no room (a scene whose buffers were never sized).
bool Defer(Frame& frame, GL3D_MESH& mesh, GL3D_MATGROUP& group, uint32_t key)
{
    // The links are left from the last frame, so the new tail must be cut off before it is
    // appended.
    group.nextDeferred = nullptr;
    if (mesh.lastDeferred)
    {
        mesh.lastDeferred->nextDeferred = &group;
        mesh.lastDeferred = &group;
        return true;
    }
    GL3D_SORTBUFFERS& sort = frame.scene.SortBuffers();
    if (frame.sorted >= sort.capacity)
        return false;
    // A mesh takes one entry however many groups it defers, so sorted counts meshes, not groups.
    GL3D_SORTPAIR& pair = sort.pairs[0][frame.sorted++];
    pair.key = key;
    pair.record->mesh = &mesh;
    mesh.firstDeferred = mesh.lastDeferred = &group;
    return true;
}

void DrawOpaqueMesh(Frame& frame, GL3D_MESH& mesh)
{
    BeginMesh(frame, mesh);
    // Empties last frame's list; otherwise Defer would take the mesh as already entered and never
    // give it a sort entry.
    mesh.firstDeferred = mesh.lastDeferred = nullptr;
    const uint32_t key = MeshSortKey(mesh);
    for (const auto& group : mesh.groups)
    {
        if (!Drawable(*group))
            continue;
        // A group for which Defer finds no room is drawn at once, so it appears out of depth order
        // instead of vanishing.
        if (!Deferred(mesh, *group->material) || !Defer(frame, mesh, *group, key))
            DrawWithSides(frame, mesh, *group);
    }
    // The next mesh may have no colours, and with the array left on it would read this mesh's.
    g_stateCache.SetClientArray(Cache::COLOR_ARRAY, false);
}

// Meshes without drawAfterShadow first, then those with it.
void DrawOpaqueRuns(Frame& frame)
{
    for (const bool afterShadow : {false, true})
    {
        for (GL3D_MESH* mesh : frame.scene.Meshes())
        {
            if (mesh->visible && (mesh->drawAfterShadow != 0) == afterShadow && mesh->currentPositions &&
                mesh->currentNormals)
                DrawOpaqueMesh(frame, *mesh);
        }
    }
}

void DrawEffects(Frame& frame)
{
    Cache& cache = g_stateCache;
    // Effects are still tested against the opaque depth but write none, so they don't hide each
    // other or the sorted meshes drawn after them.
    cache.SetDepthMask(false);
    cache.SetClientArray(Cache::NORMAL_ARRAY, false);
    cache.SetClientArray(Cache::COLOR_ARRAY, true);
    const CMatrix4& view = frame.scene.currentCamera->viewMatrix;
    for (GL3D_EFFECT* effect : frame.scene.Effects())
    {
        if (effect->enabled)
            effect->Render(view, cache);
    }
    cache.SetClientArray(Cache::NORMAL_ARRAY, true);
    cache.SetClientArray(Cache::COLOR_ARRAY, false);
    cache.SetDepthMask(true);
    // Render turned lighting off before the projected lights; the sorted pass needs it back.
    if (frame.lightingOn)
        cache.SetEnabled(Cache::LIGHTING, true);
}

// Farthest mesh first; two-sided groups also get their triangles re-ordered.
void DrawSorted(Frame& frame)
{
    GL3D_SCENE& scene = frame.scene;
    GL3D_SORTBUFFERS& sort = scene.SortBuffers();
    const uint32_t n = frame.sorted;
    if (n == 0)
        return;
    if (n > 1)
        RadixSort(n, sort.pairs[0].data(), sort.pairs[1].data());
    GL3D_MESH* first = nullptr;
    GL3D_MESH* last = nullptr;
    // The order is copied into the nextSorted chain before anything is drawn, because
    // SortGroupTriangles overwrites these same pairs and records. Keys ascend with depth, so the
    // walk runs backwards: depths 10, 20, 30 are chained as 30, 20, 10.
    for (uint32_t i = n; i-- > 0;)
    {
        GL3D_MESH* mesh = sort.pairs[0][i].record->mesh;
        mesh->nextSorted = nullptr;
        (last ? last->nextSorted : first) = mesh;
        last = mesh;
    }
    for (GL3D_MESH* mesh = first; mesh; mesh = mesh->nextSorted)
    {
        BeginMesh(frame, *mesh);
        for (GL3D_MATGROUP* group = mesh->firstDeferred; group; group = group->nextDeferred)
        {
            if ((group->material->flags & GL3D_MATERIAL_TWOSIDED) && !mesh->doNotSort)
                SortGroupTriangles(scene, *mesh, *group);
            DrawWithSides(frame, *mesh, *group);
        }
        g_stateCache.SetClientArray(Cache::COLOR_ARRAY, false);
    }
}

// The arrays and texture unit 0 as the scene draws from them; depth writes are on, as the 2D layer
// leaves them (it sets them itself).
void BeginFrameState()
{
    glstate::SetEnabled(glstate::VERTEX_ARRAY, true);
    glstate::SetEnabled(glstate::NORMAL_ARRAY, true);
    Cache& cache = g_stateCache;
    cache.BeginFrame();
    glstate::SetEnabled(glstate::TEXTURE_2D, false);
    glstate::SetEnabled(glstate::TEXCOORD_ARRAY, false);
    cache.Mark(Cache::DEPTH_MASK, true);
}
} // namespace

void DecideVisibility(const GL3D_OBJECTLIST<GL3D_MESH>& meshes, GL3D_CAMERA& camera)
{
    for (GL3D_MESH* mesh : meshes)
    {
        // Cleared first, so that a mesh skipped below counts as invisible; its modelview and view
        // bounds then keep their old values.
        mesh->visible = 0;
        if (mesh->dummy || mesh->hidden || mesh->visibility == 0.0f)
            continue;
        // A skinned mesh's vertices are already in world space.
        mesh->modelViewMatrix = mesh->skeleton ? camera.viewMatrix : *mesh->currentMatrix * camera.viewMatrix;
        const CVector3& centre = mesh->localBounds.centre;
        const CVector3 c = mesh->modelViewMatrix.TransformPoint(centre);
        const CVector3 edge = centre + CVector3(mesh->localBounds.radius, 0.0f, 0.0f);
        mesh->viewBounds.centre = c;
        // The distance between the transformed centre and a transformed edge point includes the
        // matrix's scale, measured along x only.
        mesh->viewBounds.radius = Length(mesh->modelViewMatrix.TransformPoint(edge) - c);
        mesh->visible = camera.SphereVisible(c, mesh->viewBounds.radius) ? 1 : 0;
    }
}

bool Deferred(const GL3D_MESH& mesh, const GL3D_MATERIAL& material)
{
    // A partly faded mesh, say visibility 0.5, defers even its opaque materials, as they need
    // blending too. A material with doNotSort is drawn in the opaque pass regardless.
    return (material.IsTransparent() || mesh.visibility != 1.0f) && !material.doNotSort;
}

uint32_t MeshSortKey(const GL3D_MESH& mesh)
{
    // The offset keeps the key positive for near sides down to -10000. A centre at depth 50 with
    // radius 10 gives the key of 10040.
    return KeyOf(mesh.viewBounds.centre.z - mesh.viewBounds.radius + 10000.0f);
}

void RadixSortPass(uint32_t shift, uint32_t count, const GL3D_SORTPAIR* source, GL3D_SORTPAIR* destination)
{
    std::fill(std::begin(g_radixCounts), std::end(g_radixCounts), 0u);
    for (uint32_t i = 0; i < count; ++i)
        ++g_radixCounts[(source[i].key >> shift) & 255];
    uint32_t offset = 0;
    // Turns each count into the first output position of its bucket: counts 2, 0, 3 become 0, 2,
    // 2.
    for (uint32_t& bucket : g_radixCounts)
    {
        const uint32_t size = bucket;
        bucket = offset;
        offset += size;
    }
    // Reading the source forwards keeps equal bytes in their earlier order, which the later passes
    // of RadixSort depend on. Source and destination must not overlap.
    for (uint32_t i = 0; i < count; ++i)
        destination[g_radixCounts[(source[i].key >> shift) & 255]++] = source[i];
}

void RadixSort(uint32_t count, GL3D_SORTPAIR* first, GL3D_SORTPAIR* second)
{
    if (count <= SMALL_SORT)
    {
        InsertionSort(count, first);
        return;
    }
    RadixSortPass(0, count, first, second);
    RadixSortPass(8, count, second, first);
    RadixSortPass(16, count, first, second);
    RadixSortPass(24, count, second, first);
}

void SortGroupTriangles(GL3D_SCENE& scene, GL3D_MESH& mesh, GL3D_MATGROUP& group)
{
    const uint32_t count = std::min<uint32_t>(group.triangleCount, uint32_t(group.indices.size() / 3));
    GL3D_SORTBUFFERS& sort = scene.SortBuffers();
    if (count > sort.capacity || mesh.depthScratch.size() < mesh.vertexCount || !mesh.currentPositions)
        return;
    // Zero marks a depth not yet computed, so a vertex shared by several triangles is normally
    // transformed once. A vertex whose real depth is zero is merely computed again.
    std::fill(mesh.depthScratch.begin(), mesh.depthScratch.end(), 0.0f);
    const float* m = mesh.modelViewMatrix.m;
    GL3D_SORTPAIR* pairs = sort.pairs[0].data();
    for (uint32_t t = 0; t < count; ++t)
    {
        const uint16_t* corner = &group.indices[size_t(t) * 3];
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            float& depth = mesh.depthScratch[corner[k]];
            if (depth == 0.0f)
            {
                const CVector3& p = mesh.currentPositions[corner[k]];
                // Only the eye-space z is needed, so the other rows of the modelview are left out.
                depth = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
            }
            sum += depth;
        }
        // The sum orders triangles just as the average would, without the division; the offset
        // keeps the key's float positive.
        pairs[t].key = KeyOf(sum + 100000.0f);
        std::copy(corner, corner + 3, pairs[t].record->index);
    }
    RadixSort(count, pairs, sort.pairs[1].data());
    // The records hold copies of the indices, so the group's own array can be overwritten here.
    // Reading from the end puts the largest depth first.
    for (uint32_t t = 0; t < count; ++t)
        std::copy_n(pairs[count - 1 - t].record->index, 3, &group.indices[size_t(t) * 3]);
}

void GL3D_SCENE::RenderShadowMaps(COpenGLDevice*)
{
    GetLog()->AssertionFailed("GL3D/GL3D_Scene", 2770);
}

void GL3D_SCENE::Render(COpenGLDevice* device)
{
    GL3D_CAMERA* camera = currentCamera;
    if (!camera)
        return;
    ResetFrameState();
    camera->BuildProjection();
    camera->BuildView();
    for (GL3D_LIGHT* light : Lights())
    {
        if (light->doProjectMap)
            light->UpdateViewMatrix();
    }
    // Needs the view just built, and must precede every drawing step, as they load the modelviews
    // it stores.
    DecideVisibility(Meshes(), *camera);
    if (shadows)
        RenderShadowMaps(device);
    glstate::SetMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera->projectionMatrix.m);
    Frame frame{*this, device, SetUpLights(*this, camera->viewMatrix), false, 0};
    // A callback replaces the clear entirely, so clearing colour and depth is then up to it.
    if (clearCallback)
        clearCallback(clearCallbackArg);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BeginFrameState();
    SetSides(false);
    glFogi(GL_FOG_MODE, GLint(fogMode));
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, fogDensity);
    // Each bit of fogPasses turns fog on for one stage: 1 opaque, 2 effects, 4 sorted. The value 5
    // fogs the opaque and sorted meshes but not the effects. Projected lights keep the opaque
    // stage's setting.
    SwitchFog(fogPasses & 1, frame.fogOn);

    DrawOpaqueRuns(frame);
    SetSides(false);
    if (frame.lightingOn)
        g_stateCache.SetEnabled(GL3D_STATECACHE::LIGHTING, false);
    ProjectLights(device);
    // ProjectLights leaves the modelview mode selected, perhaps with a mesh's matrix loaded; the
    // effects start from the identity and get the view as an argument.
    glLoadIdentity();
    SwitchFog(fogPasses & 2, frame.fogOn);
    DrawEffects(frame);
    SwitchFog(fogPasses & 4, frame.fogOn);
    DrawSorted(frame);
    SetSides(false);
    glstate::SetMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}
