/*
 * Manages the tracks a keyframe node owns through raw pointers. Setters and destructor both go
 * through the drop methods, which delete a track and null its pointer, so dropping twice is
 * harmless.
 */
#include "GL3D/KFNode.h"

#include "GL3D/Track.h"
#include "GL3D/TrackMorph.h"

GL3D_KFNODE::GL3D_KFNODE(uint32_t nodeKind, uint32_t nodeId, uint32_t parent, const char* nodeName)
    : kind(nodeKind), id(nodeId), parentId(parent), name(nodeName ? nodeName : "")
{
}

GL3D_KFNODE::~GL3D_KFNODE()
{
    for (uint32_t slot = 0; slot < KFNODE_SLOT_COUNT; ++slot)
        DropTrack(slot);
    DropMorphTrack();
}

void GL3D_KFNODE::SetTrack(uint32_t slot, GL3D_KFTRACK* track)
{
    if (slot >= KFNODE_SLOT_COUNT)
    {
        delete track;
        return;
    }
    // The old track is deleted first, so the new pointer must not be the one already in the slot.
    DropTrack(slot);
    tracks[slot] = track;
}

void GL3D_KFNODE::SetMorphTrack(GL3D_MORPHTRACK* track)
{
    DropMorphTrack();
    morph = track;
}

void GL3D_KFNODE::DropTrack(uint32_t slot)
{
    if (slot >= KFNODE_SLOT_COUNT)
        return;
    delete tracks[slot];
    tracks[slot] = nullptr;
}

void GL3D_KFNODE::DropMorphTrack()
{
    delete morph;
    morph = nullptr;
}
