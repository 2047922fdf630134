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
template <typename T> T* FindByName(const std::vector<T*>& objects, const char* name)
{
    for (T* object : objects)
    {
        if (object->name == name)
            return object;
    }
    return nullptr;
}

template <typename T> void DeleteAll(std::vector<T*>& objects)
{
    for (T* object : objects)
        delete object;
    objects.clear();
}

void Grow(float box[2][3], const CVector3& p)
{
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
    {
        box[0][i] = std::min(box[0][i], v[i]);
        box[1][i] = std::max(box[1][i], v[i]);
    }
}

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
    frameTimer = new CFrameTimer;
}

GL3D_SCENE::~GL3D_SCENE()
{
    delete frameTimer;
    frameTimer = nullptr;
    Clear();
}

void GL3D_SCENE::ResetFields()
{
    currentCamera = nullptr;
    firstNode = lastNode = nullptr;
    firstEffect = lastEffect = nullptr;
    startTime = endTime = 0;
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

void GL3D_SCENE::Clear()
{
    DeleteAll(meshes);
    DeleteAll(lights);
    DeleteAll(cameras);
    while (firstNode)
    {
        GL3D_KFNODE* next = firstNode->next;
        delete firstNode;
        firstNode = next;
    }
    DeleteAll(materials);
    projectionScratch = {};
    projectionCapacity = 0;
    sortPairs[0] = {};
    sortPairs[1] = {};
    sortRecords = {};
    sortCapacity = 0;
    name.clear();
    textureFolder.clear();
    while (firstEffect)
    {
        GL3D_EFFECT* next = firstEffect->next;
        delete firstEffect;
        firstEffect = next;
    }
    ResetFields();
}

void GL3D_SCENE::SetName(const char* sceneName)
{
    name = sceneName ? sceneName : "";
}

void GL3D_SCENE::SetTextureFolder(const char* folder)
{
    textureFolder = folder ? folder : "";
}

uint32_t GL3D_SCENE::GetTexturePath(const char* fileName, char* out, uint32_t size) const
{
    const uint32_t length = uint32_t(textureFolder.size() + (fileName ? std::strlen(fileName) : 0) + 2);
    if (length > size)
        return length + 1;
    if (!textureFolder.empty() && fileName)
        std::snprintf(out, size, "%s\\%s", textureFolder.c_str(), fileName);
    else if (fileName)
        std::snprintf(out, size, "%s", fileName);
    else
        std::snprintf(out, size, "%s", textureFolder.c_str());
    return 0;
}

void GL3D_SCENE::AddObject(void* object, int32_t kind)
{
    switch (kind)
    {
    case GL3DTYPE_MESH:
        meshes.push_back(static_cast<GL3D_MESH*>(object));
        break;
    case GL3DTYPE_CAMERA:
        cameras.push_back(static_cast<GL3D_CAMERA*>(object));
        break;
    case GL3DTYPE_LIGHT:
        lights.push_back(static_cast<GL3D_LIGHT*>(object));
        break;
    case GL3DTYPE_MATERIAL:
        materials.push_back(static_cast<GL3D_MATERIAL*>(object));
        break;
    default:
        break;
    }
}

void* GL3D_SCENE::FindObject(const char* objectName, int32_t kind) const
{
    if (!objectName)
        return nullptr;
    switch (kind)
    {
    case GL3DTYPE_MESH:
        return FindByName(meshes, objectName);
    case GL3DTYPE_CAMERA:
        return FindByName(cameras, objectName);
    case GL3DTYPE_LIGHT:
        return FindByName(lights, objectName);
    case GL3DTYPE_MATERIAL:
        return FindByName(materials, objectName);
    default:
        return nullptr;
    }
}

void GL3D_SCENE::AddKeyframeNode(GL3D_KFNODE* node)
{
    node->next = nullptr;
    node->previous = lastNode;
    if (lastNode)
        lastNode->next = node;
    else
        firstNode = node;
    lastNode = node;
}

GL3D_KFNODE* GL3D_SCENE::FindKeyframeNode(uint32_t id) const
{
    for (GL3D_KFNODE* node = firstNode; node; node = node->next)
        if (node->id == id)
            return node;
    return nullptr;
}

void GL3D_SCENE::CreateDefaultCamera()
{
    GL3D_CAMERA* camera = new GL3D_CAMERA;
    FitCameraToScene(camera, 0.0f);
    camera->SetName("Default Camera");
    AddObject(camera, GL3DTYPE_CAMERA);
}

void GL3D_SCENE::FitCameraToScene(GL3D_CAMERA* camera, float distance)
{
    float box[2][3];
    float radius = 0.0f;
    SetBox(box, CVector3());
    if (!meshes.empty())
    {
        const GL3D_MESH* first = meshes.front();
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
    for (GL3D_MESH* mesh : meshes)
    {
        if (mesh->dummy)
            continue;
        mesh->ComputeNormals();
        mesh->BuildGroups(materials.data(), uint32_t(materials.size()));
        mesh->ComputeBounds();
        mesh->PrepareShadows([this](const char* lightName)
                             { return static_cast<GL3D_LIGHT*>(FindObject(lightName, GL3DTYPE_LIGHT)); });
        largest = std::max(largest, mesh->vertexCount);
    }
    projectionScratch = {};
    projectionCapacity = 0;
    if (largest > 0)
    {
        projectionCapacity = largest + 10;
        projectionScratch.assign(size_t(projectionCapacity) * 2, 0.0f);
    }
}

void GL3D_SCENE::AllocSortBuffers()
{
    if (meshes.empty())
        return;
    uint32_t entries = 0;
    for (GL3D_MESH* mesh : meshes)
    {
        if (mesh->dummy)
            continue;
        entries = std::max(entries, 3 * mesh->faceCount);
        if (mesh->depthScratch.empty())
            mesh->depthScratch.assign(mesh->vertexCount, 0.0f);
    }
    const uint32_t meshCount = uint32_t(meshes.size());
    if (entries < meshCount)
        entries = 2 * meshCount;
    if (entries <= sortCapacity)
        return;
    sortRecords.assign(entries, GL3D_SORTRECORD{});
    for (auto& pairs : sortPairs)
        pairs.assign(entries, GL3D_SORTPAIR{});
    for (uint32_t i = 0; i < entries; ++i)
        sortPairs[0][i].record = &sortRecords[i];
    sortCapacity = entries;
}

void GL3D_SCENE::LoadTextures(uint32_t flagsToAdd, uint32_t flagsToRemove, uint32_t format)
{
    const auto findLight = [this](const char* lightName)
    { return static_cast<GL3D_LIGHT*>(FindObject(lightName, GL3DTYPE_LIGHT)); };
    for (GL3D_MATERIAL* material : materials)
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
    for (GL3D_LIGHT* light : lights)
        light->LoadTexture();
    for (GL3D_MATERIAL* material : materials)
    {
        if (!HasBumpPass(*material))
            continue;
        for (GL3D_MESH* mesh : meshes)
            if (!mesh->hasTangents && UsesMaterial(*mesh, material))
                mesh->ComputeTangents();
    }
}

float GL3D_SCENE::UpdateTime()
{
    if (currentTime == -1.0f)
    {
        lastStep = 1.0f;
        currentTime = float(startTime);
        return currentTime;
    }
    if (frameTimer)
    {
        if (frameTimer->GetRate() != timerRate)
            frameTimer->Start(timerRate);
        lastStep = frameTimer->Tick();
        currentTime += lastStep * ticksPerFrame;
    }
    else
    {
        currentTime += ticksPerFrame;
        lastStep = 1.0f;
    }
    if (currentTime >= float(endTime))
        currentTime = float(startTime);
    return currentTime;
}

void GL3D_SCENE::SetFog(uint32_t mode, float density)
{
    fogMode = mode;
    fogDensity = density;
}

void GL3D_SCENE::SetFogPasses(bool opaque, bool effects, bool sorted)
{
    fogPasses = (opaque ? 1u : 0u) | (effects ? 2u : 0u) | (sorted ? 4u : 0u);
}
