// The GL3D scene: owns every mesh, dummy, camera, light and material read from a scene file, the
// keyframe nodes that animate them, the attached effects and the scratch buffers of drawing. Objects
// are owned in lists by kind, in the order they were added, and found by exact name. Load turns a freshly
// read file into a prepared, evaluated scene; UpdateTime runs the scene clock on its own frame timer;
// Evaluate (the keyframer) plays the animation. Relies on the scene file reader, the assets (meshes,
// materials, lights, cameras, tracks), the frame timer, the log and the definition-file reader.
#pragma once
#include "GL3D/Effect.h"
#include "GL3D/KFNode.h"
#include "GL3D/ObjectList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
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

// The renderer's depth-sort arrays, sized by AllocSortBuffers and never shrunk: two arrays of pairs
// that the radix sort uses in turn, and the records, pair i of the first array pointing at record i.
struct GL3D_SORTBUFFERS
{
    uint32_t capacity = 0;
    std::vector<GL3D_SORTPAIR> pairs[2];
    std::vector<GL3D_SORTRECORD> records;
};

// Per-vertex texture coordinates written by the projected-light pass, sized by PrepareMeshes for the
// largest mesh (plus 10 vertices).
struct GL3D_PROJECTIONSCRATCH
{
    std::vector<float> coordinates; // two floats per vertex
    uint32_t capacity = 0;          // in vertices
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
    const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    const char* GetTextureFolder() const
    {
        return m_textureFolder.empty() ? nullptr : m_textureFolder.c_str();
    }
    // Joins the texture folder and a file name with a backslash. Returns 0 when written, or the size
    // the buffer would need plus one (nothing written) when it is too small.
    uint32_t GetTexturePath(const char* fileName, char* out, uint32_t size) const;

    // ---- Objects ----
    // The one way in for meshes, cameras, lights, materials, keyframe nodes and attached effects:
    // the scene takes ownership and appends, so the lists keep the order of adding (the file's).
    template <typename T> T* Add(std::unique_ptr<T> object)
    {
        T* added = object.get();
        std::get<Owned<T>>(m_objects).push_back(std::move(object));
        return added;
    }
    GL3D_OBJECTLIST<GL3D_MESH> Meshes() const { return List<GL3D_MESH>(); }
    GL3D_OBJECTLIST<GL3D_CAMERA> Cameras() const { return List<GL3D_CAMERA>(); }
    GL3D_OBJECTLIST<GL3D_LIGHT> Lights() const { return List<GL3D_LIGHT>(); }
    GL3D_OBJECTLIST<GL3D_MATERIAL> Materials() const { return List<GL3D_MATERIAL>(); }
    GL3D_OBJECTLIST<GL3D_KFNODE> KeyframeNodes() const { return List<GL3D_KFNODE>(); }
    GL3D_OBJECTLIST<GL3D_EFFECT> Effects() const { return List<GL3D_EFFECT>(); }

    // The first object of the kind with exactly this name (case-sensitive), or null.
    GL3D_MESH* FindMesh(const char* name) const;
    GL3D_CAMERA* FindCamera(const char* name) const;
    GL3D_LIGHT* FindLight(const char* name) const;
    GL3D_MATERIAL* FindMaterial(const char* name) const;
    // The same by a GL3DTYPE_ kind, for callers whose kind is data (definition files, attach points,
    // keyframe nodes); any other kind gives null.
    void* FindObject(const char* name, int32_t kind) const;
    // The first node in list order with this node id, or null.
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
    // The clock's timer, made by the constructor; null makes UpdateTime step one frame a call.
    CFrameTimer* FrameTimer() const { return m_frameTimer.get(); }
    void SetFrameTimer(std::unique_ptr<CFrameTimer> timer);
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
    // The scratch buffers of drawing, for the renderer's steps.
    GL3D_SORTBUFFERS& SortBuffers() { return m_sort; }
    const GL3D_SORTBUFFERS& SortBuffers() const { return m_sort; }
    GL3D_PROJECTIONSCRATCH& ProjectionScratch() { return m_projection; }
    const GL3D_PROJECTIONSCRATCH& ProjectionScratch() const { return m_projection; }
    // ---- End of the renderer ----

    GL3D_CAMERA* currentCamera = nullptr;

    uint32_t startTime = 0;
    uint32_t endTime = 0;
    float currentTime = -1.0f;
    float ticksPerFrame = 160.0f;
    float timerRate = 30.0f;
    float lastStep = 1.0f;

    uint32_t lighting = 0;
    uint32_t shadows = 0;
    uint32_t displayLists = 1;
    uint32_t bumpMapping = 1;
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    void (*clearCallback)(uint32_t) = nullptr;
    uint32_t clearCallbackArg = 0;

    float fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t fogPasses = 0;
    uint32_t fogMode = 0x801; // GL_EXP2
    float fogDensity = 0.0005f;

private:
    template <typename T> using Owned = std::vector<std::unique_ptr<T>>;
    template <typename T> GL3D_OBJECTLIST<T> List() const
    {
        return GL3D_OBJECTLIST<T>(std::get<Owned<T>>(m_objects));
    }
    template <typename T> T* FindNamed(const char* name) const;
    template <typename T> void Delete();

    std::string m_name;
    std::string m_textureFolder;
    std::tuple<Owned<GL3D_MESH>, Owned<GL3D_CAMERA>, Owned<GL3D_LIGHT>, Owned<GL3D_MATERIAL>,
               Owned<GL3D_KFNODE>, Owned<GL3D_EFFECT>>
        m_objects;
    std::unique_ptr<CFrameTimer> m_frameTimer;
    GL3D_SORTBUFFERS m_sort;
    GL3D_PROJECTIONSCRATCH m_projection;

    void ResetFields();
    void AttachEffects(const char* file, CDefFile& def, const CLineRange& block);
    int32_t ReadObjectBlocks(const char* file, CDefFile& def, const char* blockName, const char* keyName,
                             int32_t kind, char* scratch);
    void EvaluateNode(GL3D_KFNODE& node, float time);
    void UpdateEffects(float time);
};
