// A keyframe node: the animation of one scene object (or of the scene's ambient colour), as read from
// the scene file. The node owns its tracks; the keyframer binds it to its object and to its parent and
// children, then plays its tracks every frame. Track slots depend on the node's kind (see below).
#pragma once
#include <cstdint>
#include <string>

class GL3D_KFTRACK;
class GL3D_MORPHTRACK;

enum : uint32_t
{
    KFNODE_CAMERA = 1,
    KFNODE_CAMERA_TARGET = 2,
    KFNODE_OMNI_LIGHT = 4,
    KFNODE_LIGHT_TARGET = 8,
    KFNODE_SPOT_LIGHT = 16,
    KFNODE_MESH = 32,
    KFNODE_AMBIENT = 64,
};

// Parent id of a node that has no parent.
constexpr uint32_t KFNODE_NO_PARENT = 65535;

// Track slots, by node kind. Slot 0 is the position of every kind but the ambient node, whose only
// slot holds its colour. The spot light's slot 1 exists but no track ever fills it.
enum : uint32_t
{
    KFSLOT_POSITION = 0,
    KFSLOT_CAMERA_FOV = 1,
    KFSLOT_CAMERA_ROLL = 2,
    KFSLOT_OMNI_COLOUR = 1,
    KFSLOT_SPOT_UNUSED = 1,
    KFSLOT_SPOT_COLOUR = 2,
    KFSLOT_SPOT_FALLOFF = 3,
    KFSLOT_SPOT_HOTSPOT = 4,
    KFSLOT_MESH_SCALE = 1,
    KFSLOT_MESH_ROTATION = 2,
    KFSLOT_MESH_VISIBILITY = 3,
    KFSLOT_AMBIENT_COLOUR = 0,
    KFNODE_SLOT_COUNT = 5,
};

class GL3D_KFNODE
{
public:
    GL3D_KFNODE(uint32_t kind, uint32_t id, uint32_t parentId, const char* name);
    GL3D_KFNODE(const GL3D_KFNODE&) = delete;
    GL3D_KFNODE& operator=(const GL3D_KFNODE&) = delete;
    ~GL3D_KFNODE();

    // Takes ownership; a track already in the slot is deleted (a later chunk replaces an earlier one).
    // Slots outside the table are refused and the track is deleted.
    void SetTrack(uint32_t slot, GL3D_KFTRACK* track);
    void SetMorphTrack(GL3D_MORPHTRACK* track);
    // Deletes the track of a slot and clears it.
    void DropTrack(uint32_t slot);
    void DropMorphTrack();
    GL3D_KFTRACK* Track(uint32_t slot) const { return slot < KFNODE_SLOT_COUNT ? tracks[slot] : nullptr; }

    uint32_t kind;
    uint32_t id;
    uint32_t parentId;
    std::string name;
    GL3D_KFTRACK* tracks[KFNODE_SLOT_COUNT] = {};
    GL3D_MORPHTRACK* morph = nullptr;

    uint32_t active = 1;
    uint32_t isStatic = 0; // mesh nodes: the local matrix is never rebuilt
    void* object = nullptr;
    GL3D_KFNODE* firstChild = nullptr;
    GL3D_KFNODE* nextSibling = nullptr;
};
