// Attached effects: self-drawing objects that follow meshes and lights of a scene. Effect types derive
// from GL3D_EFFECT and put one prototype each into the global registry at start-up; a scene clones a
// prototype by name and attaches the clone to its objects (GL3D_SCENE::AttachEffect). The system itself
// registers no type. Relies on the math types; drawing goes through the renderer's state cache.
#pragma once
#include "OpenGL/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class CMatrix4;
class GL3D_STATECACHE;
class GL3D_SCENE;

// One object an effect follows: its kind (GL3DTYPE_MESH or GL3DTYPE_LIGHT) and the object itself.
struct GL3D_ATTACHPOINT
{
    int32_t kind = 0;
    void* object = nullptr;
};

class GL3D_EFFECT
{
public:
    GL3D_EFFECT(const char* name, uint32_t attachPointCount);
    // Clones copy the type's data and start unattached and enabled.
    GL3D_EFFECT(const GL3D_EFFECT& prototype);
    GL3D_EFFECT& operator=(const GL3D_EFFECT&) = delete;
    virtual ~GL3D_EFFECT() = default;

    virtual void Update(float time, float lastStep) = 0;
    virtual void Render(const CMatrix4& view, GL3D_STATECACHE& cache) = 0;
    virtual void Init(GL3D_SCENE* scene) = 0;
    virtual GL3D_EFFECT* Clone() const = 0;

    // The caller checks the slot against the attach point count.
    void SetAttachPoint(uint32_t slot, int32_t kind, void* object);

    uint32_t index = 0;
    std::string name;
    uint32_t attachPointCount;
    uint32_t enabled = 1;
    std::vector<CVector3> attachPositions;
    std::vector<GL3D_ATTACHPOINT> attachPoints;
};

// Puts a prototype at the end of the registry, which owns it from then on.
void RegisterEffect(GL3D_EFFECT* prototype);
// Seeds the C library's random generator from the millisecond clock, once per process.
void InitEffects();
// Deletes every registered prototype.
void DestroyEffects();
// A clone of the first prototype registered under exactly this name, or null.
GL3D_EFFECT* CreateEffect(const char* name);
