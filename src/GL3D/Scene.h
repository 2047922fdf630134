// The GL3D scene: owns every mesh, dummy, camera, light and material read from a scene file, the
// keyframe nodes that animate them, the attached effects and the scratch buffers of drawing. Objects
// are registered by kind and found by exact name. Load turns a freshly read file into a prepared,
// evaluated scene; UpdateTime runs the scene clock on its own frame timer; Evaluate (the keyframer)
// plays the animation. Relies on the scene file reader, the assets (meshes, materials, lights,
// cameras, tracks), the frame timer, the log and the definition-file reader.
#pragma once
#include "GL3D/Effect.h"
#include "GL3D/KFNode.h"

#include <cstdint>
#include <string>
#include <vector>

class CFrameTimer;
class GL3D_MESH;
class GL3D_CAMERA;
class GL3D_LIGHT;
class GL3D_MATERIAL;
class CDefFile;
struct CLineRange;
class COpenGLDevice;
struct GL3D_MATGROUP;
class GL3D_MATPASS;

enum : int32_t
{
    GL3DTYPE_MESH = 1,
    GL3DTYPE_CAMERA = 2,
    GL3DTYPE_LIGHT = 3,
    GL3DTYPE_MATERIAL = 4,
};

// One entry of the renderer's depth sort: a triangle of a mesh, or a whole mesh.
struct GL3D_SORTRECORD
{
    uint16_t index[3] = {};
    GL3D_MESH* mesh = nullptr;
};

struct GL3D_SORTPAIR
{
    uint32_t key = 0;
    GL3D_SORTRECORD* record = nullptr;
};

// What one "attachPos" line of a scene definition asks: effect slot, object kind and object name.
struct GL3D_ATTACHRECORD
{
    int32_t slot = 0;
    int32_t kind = GL3DTYPE_MESH;
    std::string name;
};

class GL3D_SCENE
{
public:
    GL3D_SCENE();
    GL3D_SCENE(const GL3D_SCENE&) = delete;
    GL3D_SCENE& operator=(const GL3D_SCENE&) = delete;
    ~GL3D_SCENE();

    void Clear();

    void SetName(const char* name);
    void SetTextureFolder(const char* folder);
    const char* GetName() const { return name.empty() ? nullptr : name.c_str(); }
    const char* GetTextureFolder() const { return textureFolder.empty() ? nullptr : textureFolder.c_str(); }
    // Joins the texture folder and a file name with a backslash. Returns 0 when written, or the size
    // the buffer would need plus one (nothing written) when it is too small.
    uint32_t GetTexturePath(const char* fileName, char* out, uint32_t size) const;

    void AddObject(void* object, int32_t kind);
    void* FindObject(const char* name, int32_t kind) const;
    void AddKeyframeNode(GL3D_KFNODE* node);
    GL3D_KFNODE* FindKeyframeNode(uint32_t id) const;

    int32_t Load(const char* sceneFile, const char* definitionFile);
    void LoadTextures(uint32_t flagsToAdd, uint32_t flagsToRemove, uint32_t format);
    int32_t LoadShader(const char* definitionFile);
    int32_t AttachEffect(const char* effectName, const GL3D_ATTACHRECORD* records, int32_t count);

    void CreateDefaultCamera();
    void FitCameraToScene(GL3D_CAMERA* camera, float distance);
    void PrepareMeshes();
    void AllocSortBuffers();

    void PrepareKeyframer();
    void DropConstantTracks();
    void Evaluate(float time);
    void UpdateHierarchy();

    float UpdateTime();
    void SetFog(uint32_t mode, float density);
    void SetFogPasses(bool opaque, bool effects, bool sorted);

    // ---- Renderer (SceneRender.cpp, SceneDrawGroup.cpp, SceneProjectLights.cpp) ----
    // One frame with the current camera into the current context; nothing at all without a camera.
    void Render(COpenGLDevice* device);
    // One material group of a mesh whose modelview and arrays are set.
    void DrawGroup(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group);
    void DrawGroupMultiTexture(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group);
    void DrawBumpPass(COpenGLDevice* device, GL3D_MESH* mesh, GL3D_MATGROUP* group, GL3D_MATPASS* pass);
    // Adds the projected textures of the projecting lights onto the receiving meshes.
    void ProjectLights(COpenGLDevice* device);
    // Shadows are not available: a failed assertion through the log.
    void RenderShadowMaps(COpenGLDevice* device);
    // ---- End of the renderer ----

    GL3D_CAMERA* currentCamera = nullptr;
    std::string name;
    std::string textureFolder;

    std::vector<GL3D_MESH*> meshes;
    std::vector<GL3D_CAMERA*> cameras;
    std::vector<GL3D_MATERIAL*> materials;
    std::vector<GL3D_LIGHT*> lights;

    GL3D_KFNODE* firstNode = nullptr;
    GL3D_KFNODE* lastNode = nullptr;

    uint32_t startTime = 0;
    uint32_t endTime = 0;
    float currentTime = -1.0f;
    float ticksPerFrame = 160.0f;
    float timerRate = 30.0f;
    float lastStep = 1.0f;
    CFrameTimer* frameTimer = nullptr;

    uint32_t lighting = 0;
    uint32_t shadows = 0;
    uint32_t displayLists = 1;
    uint32_t bumpMapping = 1;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    uint32_t sortCapacity = 0;
    std::vector<GL3D_SORTPAIR> sortPairs[2];
    std::vector<GL3D_SORTRECORD> sortRecords;

    GL3D_EFFECT* firstEffect = nullptr;
    GL3D_EFFECT* lastEffect = nullptr;

    std::vector<float> projectionScratch; // two floats per pair
    uint32_t projectionCapacity = 0;      // in pairs

    void (*clearCallback)(uint32_t) = nullptr;
    uint32_t clearCallbackArg = 0;

    float fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t fogPasses = 0;
    uint32_t fogMode = 0x801; // GL_EXP2
    float fogDensity = 0.0005f;

private:
    void ResetFields();
    void DeleteObjects();
    void AttachEffects(const char* file, CDefFile& def, const CLineRange& block);
    int32_t ReadObjectBlocks(const char* file, CDefFile& def, const char* blockName, const char* keyName,
                             int32_t kind, char* scratch);
    void EvaluateNode(GL3D_KFNODE& node, float time);
    void UpdateEffects(float time);
};
