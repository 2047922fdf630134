/*
 * Owns the scene's objects by type, finds them by name or id, and prepares them for drawing.
 * PrepareMeshes builds the material groups that LoadTextures later searches to decide which meshes
 * need tangents, so it has to run first, once the materials and lights have been added.
 * AllocSortBuffers sizes the shared sorting storage from the face counts. UpdateTime then advances
 * the animation clock, which loops between startTime and endTime.
 */
#include "GL3D/Scene.h"

#include "core/FrameTimer.h"
#include "GL3D/Camera.h"
#include "GL3D/Light.h"
#include "GL3D/Material.h"
#include "GL3D/Mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Widens the box to take in p; box[0] is the minimum corner and box[1] the maximum. The box must
// already hold a point, which SetBox provides.
void Grow(float box[2][3], const CVector3& p)
{
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
    {
        box[0][i] = std::min(box[0][i], v[i]);
        box[1][i] = std::max(box[1][i], v[i]);
    }
}

// Looks at the groups, not the faces, so a mesh whose groups have not been built uses no material.
bool UsesMaterial(const GL3D_MESH& mesh, const GL3D_MATERIAL* material)
{
    for (const auto& group : mesh.groups)
        if (group->material == material)
            return true;
    return false;
}

// Tangents are only worth computing for a bump pass that really has its map and its light.
bool HasBumpPass(const GL3D_MATERIAL& material)
{
    for (const auto& pass : material.passes)
        if (pass->bumpTexture && pass->bumpLight)
            return true;
    return false;
}

void SetBox(float box[2][3], const CVector3& p)
{
    box[0][0] = box[1][0] = p.x;
    box[0][1] = box[1][1] = p.y;
    box[0][2] = box[1][2] = p.z;
}
} // namespace

GL3D_SCENE::GL3D_SCENE()
{
    ResetFields();
    m_frameTimer = std::make_unique<CFrameTimer>();
}

GL3D_SCENE::~GL3D_SCENE()
{
    m_frameTimer.reset();
    Clear();
}

void GL3D_SCENE::ResetFields()
{
    currentCamera = nullptr;
    startTime = endTime = 0;
    // -1 marks a clock that has not started; UpdateTime tests for exactly this value.
    currentTime = -1.0f;
    ticksPerFrame = 160.0f;
    timerRate = 30.0f;
    lastStep = 1.0f;
    lighting = 0;
    shadows = 0;
    displayLists = 1;
    bumpMapping = 1;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(black, black + 4, ambient);
    std::fill(fogColour, fogColour + 4, 0.0f);
    clearCallback = nullptr;
    clearCallbackArg = 0;
    fogPasses = 0;
    fogMode = 0x801;
    fogDensity = 0.0005f;
}

template <typename T> void GL3D_SCENE::Delete()
{
    std::get<Owned<T>>(m_objects).clear();
}

// Leaves the scene empty but usable: the frame timer survives, and the settings return to their
// defaults. ResetFields also drops currentCamera, which would otherwise point at a deleted camera.
void GL3D_SCENE::Clear()
{
    // Meshes go before the lights and materials that their shadow definitions and groups point to.
    Delete<GL3D_MESH>();
    Delete<GL3D_LIGHT>();
    Delete<GL3D_CAMERA>();
    Delete<GL3D_KFNODE>();
    Delete<GL3D_MATERIAL>();
    m_projection = {};
    m_sort = {};
    m_name.clear();
    m_textureFolder.clear();
    Delete<GL3D_EFFECT>();
    ResetFields();
}

void GL3D_SCENE::SetName(const char* sceneName)
{
    m_name = sceneName ? sceneName : "";
}

void GL3D_SCENE::SetTextureFolder(const char* folder)
{
    m_textureFolder = folder ? folder : "";
}

// Returns 0 when the path was written, otherwise a buffer size that would be enough, with out left
// untouched.
uint32_t GL3D_SCENE::GetTexturePath(const char* fileName, char* out, uint32_t size) const
{
    // The 2 covers the separator and the terminating zero. Folder "tex" and file "a.tga" give 3 +
    // 5 + 2 = 10: a buffer of 10 is filled, one of 9 makes the call return 11.
    const uint32_t length = uint32_t(m_textureFolder.size() + (fileName ? std::strlen(fileName) : 0) + 2);
    if (length > size)
        return length + 1;
    if (!m_textureFolder.empty() && fileName)
        std::snprintf(out, size, "%s\\%s", m_textureFolder.c_str(), fileName);
    else if (fileName)
        std::snprintf(out, size, "%s", fileName);
    else
        std::snprintf(out, size, "%s", m_textureFolder.c_str());
    return 0;
}

// A linear search in the order of adding, so with duplicate names the first object added is the
// one found.
template <typename T> T* GL3D_SCENE::FindNamed(const char* objectName) const
{
    if (!objectName)
        return nullptr;
    for (T* object : List<T>())
        if (object->name == objectName)
            return object;
    return nullptr;
}

GL3D_MESH* GL3D_SCENE::FindMesh(const char* meshName) const
{
    return FindNamed<GL3D_MESH>(meshName);
}

GL3D_CAMERA* GL3D_SCENE::FindCamera(const char* cameraName) const
{
    return FindNamed<GL3D_CAMERA>(cameraName);
}

GL3D_LIGHT* GL3D_SCENE::FindLight(const char* lightName) const
{
    return FindNamed<GL3D_LIGHT>(lightName);
}

GL3D_MATERIAL* GL3D_SCENE::FindMaterial(const char* materialName) const
{
    return FindNamed<GL3D_MATERIAL>(materialName);
}

// The result has lost its type: the caller must cast it back to the class that belongs to the kind
// it passed. An unknown kind gives null, just like an unknown name.
void* GL3D_SCENE::FindObject(const char* objectName, int32_t kind) const
{
    switch (kind)
    {
    case GL3DTYPE_MESH:
        return FindMesh(objectName);
    case GL3DTYPE_CAMERA:
        return FindCamera(objectName);
    case GL3DTYPE_LIGHT:
        return FindLight(objectName);
    case GL3DTYPE_MATERIAL:
        return FindMaterial(objectName);
    default:
        return nullptr;
    }
}

GL3D_KFNODE* GL3D_SCENE::FindKeyframeNode(uint32_t id) const
{
    for (GL3D_KFNODE* node : KeyframeNodes())
        if (node->id == id)
            return node;
    return nullptr;
}

void GL3D_SCENE::CreateDefaultCamera()
{
    auto camera = std::make_unique<GL3D_CAMERA>();
    // Distance 0 lets the fit choose the distance from the mesh sizes.
    FitCameraToScene(camera.get(), 0.0f);
    camera->SetName("Default Camera");
    Add(std::move(camera));
}

// Aims the camera at the middle of a box around the meshes' transformed bounds and the light
// positions, and places it along +z from there. It relies on ComputeBounds having filled
// localBounds.
void GL3D_SCENE::FitCameraToScene(GL3D_CAMERA* camera, float distance)
{
    float box[2][3];
    float radius = 0.0f;
    SetBox(box, CVector3());
    const auto meshes = Meshes();
    const auto lights = Lights();
    if (!meshes.empty())
    {
        const GL3D_MESH* first = meshes.front();
        // Restarting the box at a real corner keeps the origin out of it unless the scene reaches
        // there. The same holds for the first light when there are no meshes; with neither, the
        // box stays at the origin.
        SetBox(box, first->currentMatrix->TransformPoint(first->localBounds.minimum));
        Grow(box, first->currentMatrix->TransformPoint(first->localBounds.maximum));
        for (const GL3D_MESH* mesh : meshes)
        {
            Grow(box, mesh->currentMatrix->TransformPoint(mesh->localBounds.minimum));
            Grow(box, mesh->currentMatrix->TransformPoint(mesh->localBounds.maximum));
            radius = std::max(radius, mesh->localBounds.radius);
        }
    }
    else if (!lights.empty())
        SetBox(box, lights.front()->position);
    for (const GL3D_LIGHT* light : lights)
        Grow(box, light->position);

    // With distance 0 and a largest mesh radius of 50, the camera stands 100 units from the
    // centre. The radius is the local one, before any scaling by the mesh's matrix.
    const float d = distance != 0.0f ? distance : 2.0f * radius;
    camera->fov = 1.5707964f;
    camera->roll = 0.0f;
    camera->aspect = 1.3333333f;
    camera->nearPlane = 10.0f;
    camera->farPlane = 100000.0f;
    const CVector3 centre((box[0][0] + box[1][0]) * 0.5f, (box[0][1] + box[1][1]) * 0.5f,
                          (box[0][2] + box[1][2]) * 0.5f);
    camera->target = centre;
    camera->position = CVector3(centre.x, centre.y, centre.z + d);
}

void GL3D_SCENE::PrepareMeshes()
{
    uint32_t largest = 0;
    // A face's material number indexes this table, so the order in which materials were added
    // decides which one it gets.
    const std::vector<GL3D_MATERIAL*> materialTable(Materials().begin(), Materials().end());
    for (GL3D_MESH* mesh : Meshes())
    {
        if (mesh->dummy)
            continue;
        mesh->ComputeNormals();
        mesh->BuildGroups(materialTable.data(), uint32_t(materialTable.size()));
        mesh->ComputeBounds();
        mesh->PrepareShadows([this](const char* lightName) { return FindLight(lightName); });
        largest = std::max(largest, mesh->vertexCount);
    }
    m_projection = {};
    if (largest > 0)
    {
        // One buffer serves the largest mesh, with two floats per vertex and ten vertices to
        // spare: 100 vertices give a capacity of 110 and 220 floats.
        m_projection.capacity = largest + 10;
        m_projection.coordinates.assign(size_t(m_projection.capacity) * 2, 0.0f);
    }
}

// Can be called again after meshes are added: the buffers only grow, and a call that needs no more
// room leaves them alone.
void GL3D_SCENE::AllocSortBuffers()
{
    const auto meshes = Meshes();
    if (meshes.empty())
        return;
    uint32_t entries = 0;
    for (GL3D_MESH* mesh : meshes)
    {
        if (mesh->dummy)
            continue;
        entries = std::max(entries, 3 * mesh->faceCount);
        // Done before the capacity check below, so a new mesh gets its scratch array even when the
        // shared buffers are already big enough.
        if (mesh->depthScratch.empty())
            mesh->depthScratch.assign(mesh->vertexCount, 0.0f);
    }
    const uint32_t meshCount = uint32_t(meshes.size());
    // Guarantees room for the meshes themselves when faces are few: five dummies give 0 entries
    // from faces, so 10 are allocated.
    if (entries < meshCount)
        entries = 2 * meshCount;
    if (entries <= m_sort.capacity)
        return;
    m_sort.records.assign(entries, GL3D_SORTRECORD{});
    for (auto& pairs : m_sort.pairs)
        pairs.assign(entries, GL3D_SORTPAIR{});
    // Ties each pair of the first array to its own record. These addresses hold until records is
    // reassigned, which happens only in this method, where they are set again.
    for (uint32_t i = 0; i < entries; ++i)
        m_sort.pairs[0][i].record = &m_sort.records[i];
    m_sort.capacity = entries;
}

// For each of the three arguments 0xFFFFFFFF means leave the setting as it is. Removal comes after
// adding, so a flag present in both ends up cleared.
void GL3D_SCENE::LoadTextures(uint32_t flagsToAdd, uint32_t flagsToRemove, uint32_t format)
{
    const auto findLight = [this](const char* lightName) { return FindLight(lightName); };
    for (GL3D_MATERIAL* material : Materials())
    {
        for (const auto& pass : material->passes)
        {
            if (format != 0xFFFFFFFF)
                pass->textureFormat = format;
            if (flagsToAdd != 0xFFFFFFFF)
                pass->textureFlags |= flagsToAdd;
            if (flagsToRemove != 0xFFFFFFFF)
                pass->textureFlags &= ~flagsToRemove;
        }
        material->LoadTexture(findLight);
    }
    for (GL3D_LIGHT* light : Lights())
        light->LoadTexture();
    // Runs after the loading loop because HasBumpPass judges the passes as LoadTexture left them.
    // The hasTangents test spares a mesh with several bump materials from repeated work.
    for (GL3D_MATERIAL* material : Materials())
    {
        if (!HasBumpPass(*material))
            continue;
        for (GL3D_MESH* mesh : Meshes())
            if (!mesh->hasTangents && UsesMaterial(*mesh, material))
                mesh->ComputeTangents();
    }
}

// Advances the clock and returns the new time in ticks. The first call after a reset only moves to
// startTime, so the opening frame is not skipped.
float GL3D_SCENE::UpdateTime()
{
    if (currentTime == -1.0f)
    {
        lastStep = 1.0f;
        currentTime = float(startTime);
        return currentTime;
    }
    if (m_frameTimer)
    {
        // A changed timerRate takes effect here, at the next update, by restarting the timer.
        if (m_frameTimer->GetRate() != timerRate)
            m_frameTimer->Start(timerRate);
        lastStep = m_frameTimer->Tick();
        // The step may be fractional: 0.5 at 160 ticks per frame adds 80 ticks.
        currentTime += lastStep * ticksPerFrame;
    }
    else
    {
        currentTime += ticksPerFrame;
        lastStep = 1.0f;
    }
    // The overshoot is dropped when looping: with a range of 0 to 1000, 990 + 160 = 1150 becomes
    // 0, not 150. endTime itself is never returned unless it equals startTime.
    if (currentTime >= float(endTime))
        currentTime = float(startTime);
    return currentTime;
}

// Takes ownership. Passing null is allowed and makes UpdateTime advance one whole frame per call,
// whatever the real time elapsed.
void GL3D_SCENE::SetFrameTimer(std::unique_ptr<CFrameTimer> timer)
{
    m_frameTimer = std::move(timer);
}

void GL3D_SCENE::SetFog(uint32_t mode, float density)
{
    fogMode = mode;
    fogDensity = density;
}

void GL3D_SCENE::SetFogPasses(bool opaque, bool effects, bool sorted)
{
    // One bit per drawing stage, so stages combine freely: opaque and sorted without effects give
    // 1 | 4 = 5.
    fogPasses = (opaque ? 1u : 0u) | (effects ? 2u : 0u) | (sorted ? 4u : 0u);
}
