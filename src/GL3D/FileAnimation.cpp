// The animation chunks of the GL3D file reader: the timing header, the keyframe nodes, their
// header and their tracks.
#include "core/Advice.h"
#include "GL3D/File.h"

#include "core/Log.h"
#include "GL3D/KFNode.h"
#include "GL3D/Scene.h"
#include "GL3D/Track.h"
#include "GL3D/TrackMorph.h"

#include <memory>

namespace
{

using GL3D_Format::MORPH_KEY_SIZE;

struct NodeKind
{
    uint32_t tag;
    uint32_t kind;
};

// A child of the animation chunk whose tag has no row here is skipped by ReadNode.
constexpr NodeKind NODE_KINDS[] = {
    {GL3D_Format::NODE_CAMERA.Value(), KFNODE_CAMERA},
    {GL3D_Format::NODE_CAMERA_TARGET.Value(), KFNODE_CAMERA_TARGET},
    {GL3D_Format::NODE_OMNI_LIGHT.Value(), KFNODE_OMNI_LIGHT},
    {GL3D_Format::NODE_LIGHT_TARGET.Value(), KFNODE_LIGHT_TARGET},
    {GL3D_Format::NODE_SPOT_LIGHT.Value(), KFNODE_SPOT_LIGHT},
    {GL3D_Format::NODE_MESH.Value(), KFNODE_MESH},
    {GL3D_Format::NODE_AMBIENT.Value(), KFNODE_AMBIENT},
};

// Which slot a track chunk fills in a node of a kind, and how its keys are laid out.
struct TrackSlot
{
    uint32_t nodeKind;
    uint32_t tag;
    uint32_t slot;
    GL3D_TRACKKIND keyKind;
};

// The node kind is part of the key because one tag fills different slots: COLT goes to
// KFSLOT_OMNI_COLOUR on an omni light but to KFSLOT_SPOT_COLOUR on a spot light. The last column
// decides how many bytes each key takes, so it must match the stored layout.
constexpr TrackSlot TRACK_SLOTS[] = {
    {KFNODE_CAMERA, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_CAMERA, GL3D_Format::TRACK_FOV.Value(), KFSLOT_CAMERA_FOV, TRACK_FLOAT},
    {KFNODE_CAMERA, GL3D_Format::TRACK_ROLL.Value(), KFSLOT_CAMERA_ROLL, TRACK_FLOAT},
    {KFNODE_CAMERA_TARGET, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_OMNI_LIGHT, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_OMNI_LIGHT, GL3D_Format::TRACK_COLOUR.Value(), KFSLOT_OMNI_COLOUR, TRACK_VECTOR},
    {KFNODE_LIGHT_TARGET, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_SPOT_LIGHT, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_SPOT_LIGHT, GL3D_Format::TRACK_COLOUR.Value(), KFSLOT_SPOT_COLOUR, TRACK_VECTOR},
    {KFNODE_SPOT_LIGHT, GL3D_Format::TRACK_FALLOFF.Value(), KFSLOT_SPOT_FALLOFF, TRACK_FLOAT},
    {KFNODE_SPOT_LIGHT, GL3D_Format::TRACK_HOTSPOT.Value(), KFSLOT_SPOT_HOTSPOT, TRACK_FLOAT},
    {KFNODE_MESH, GL3D_Format::TRACK_POSITION.Value(), KFSLOT_POSITION, TRACK_VECTOR},
    {KFNODE_MESH, GL3D_Format::TRACK_SCALE.Value(), KFSLOT_MESH_SCALE, TRACK_VECTOR},
    {KFNODE_MESH, GL3D_Format::TRACK_ROTATION.Value(), KFSLOT_MESH_ROTATION, TRACK_ROTATION},
    {KFNODE_MESH, GL3D_Format::TRACK_VISIBILITY.Value(), KFSLOT_MESH_VISIBILITY, TRACK_FLOAT},
    {KFNODE_AMBIENT, GL3D_Format::TRACK_COLOUR.Value(), KFSLOT_AMBIENT_COLOUR, TRACK_VECTOR},
};

// Each pair of kind and tag occurs once in the table, so the first match is the only one. Null
// means that this kind of node has no such track.
const TrackSlot* FindSlot(uint32_t nodeKind, uint32_t tag)
{
    for (const TrackSlot& slot : TRACK_SLOTS)
    {
        if (slot.nodeKind == nodeKind && slot.tag == tag)
        {
            return &slot;
        }
    }
    return nullptr;
}

// The size covers the 12 bytes of time and ease values that ReadKFTrack reads itself plus what
// ReadKeyValues reads. A vector key is 12 + 3 * 12 = 48 bytes, a rotation key 12 + 4 + 12 + 3 * 16
// = 76 and a float key 12 + 3 * 4 = 24. Change these functions together, or the bounds check no
// longer fits the reads.
uint32_t KeySize(GL3D_TRACKKIND kind)
{
    switch (kind)
    {
    case TRACK_VECTOR:
        return GL3D_Format::VECTOR_KEY_SIZE;
    case TRACK_ROTATION:
        return GL3D_Format::ROTATION_KEY_SIZE;
    default:
        return GL3D_Format::FLOAT_KEY_SIZE;
    }
}

void ReadKeyValues(GL3D_FileCursor& in, GL3D_KFKEY& key, GL3D_TRACKKIND kind)
{
    switch (kind)
    {
    case TRACK_VECTOR:
        key.vectorValue = in.Vec3();
        key.vectorIn = in.Vec3();
        key.vectorOut = in.Vec3();
        break;
    case TRACK_ROTATION:
        key.angle = in.F32();
        key.axis = in.Vec3();
        key.rotationValue = in.QuatXYZW();
        key.rotationOut = in.QuatXYZW();
        // The out value is stored before the in value here, the reverse of the other two kinds.
        // Swapping the lines would keep the size right but exchange the two.
        key.rotationIn = in.QuatXYZW();
        break;
    default:
        key.floatValue = in.F32();
        key.floatIn = in.F32();
        key.floatOut = in.F32();
        break;
    }
}

} // namespace

bool GL3D_File::ReadAnimation(const GL3D_FileChunk& chunk)
{
    GL3D_FileCursor in(chunk, 8);
    const uint32_t ticksPerFrame = in.U32();
    const uint32_t framesPerSecond = in.U32();
    const uint32_t start = in.U32();
    const uint32_t end = in.U32();
    // Checked before the scene is touched, so a cut-off header leaves its timing as it was.
    if (!RefuseIfShort(in, chunk, "the animation header"))
    {
        return false;
    }
    m_scene->ticksPerFrame = static_cast<float>(ticksPerFrame);
    m_scene->timerRate = static_cast<float>(framesPerSecond);
    m_scene->startTime = start;
    m_scene->endTime = end;
    // The nodes start at byte 24, after the 8-byte chunk header and four 32-bit fields.
    return ForEachChild(chunk, GL3D_Format::ANIMATION_HEADER_END,
                        [&](const GL3D_FileChunk& child) { return ReadNode(child); });
}

bool GL3D_File::ReadNode(const GL3D_FileChunk& chunk)
{
    for (const NodeKind& known : NODE_KINDS)
    {
        if (known.tag == chunk.tag)
        {
            // These values stay in place when the chunk has no node header: id 0, no parent and an
            // empty name.
            auto node = std::make_unique<GL3D_KFNODE>(known.kind, 0, KFNODE_NO_PARENT, "");
            if (!ForEachChild(chunk, 8,
                              [&](const GL3D_FileChunk& child) { return ReadNodeChild(child, *node); }))
            {
                return false;
            }
            // The node joins the scene only after all its children were read, so a refused node is
            // freed here and never added.
            m_scene->Add(std::move(node));
            return true;
        }
    }
    // An unknown tag is not an error; the walk goes on with the next child.
    return true;
}

bool GL3D_File::ReadNodeChild(const GL3D_FileChunk& chunk, GL3D_KFNODE& node)
{
    if (chunk.tag == GL3D_Format::NODE_HEADER.Value())
    {
        // An ambient node's header is passed over unread, so the node keeps the id, parent and
        // name that ReadNode gave it.
        if (node.kind == KFNODE_AMBIENT)
        {
            return true;
        }
        GL3D_FileCursor in(chunk, 8);
        const uint16_t id = in.U16();
        in.Skip(2);
        // The name has no fixed length, so the parent id can only be found by reading on from the
        // name's end. These reads must keep the file's order.
        const char* name = in.String();
        const uint16_t parent = in.U16();
        if (!RefuseIfShort(in, chunk, "the node header"))
        {
            return false;
        }
        node.id = id;
        node.name = name;
        node.parentId = parent;
        return true;
    }
    // A morph track has its own class and layout, so it is handled before the slot table. On any
    // other kind of node the tag falls through, finds no row and is skipped.
    if (chunk.tag == GL3D_Format::MORPH_TRACK.Value() && node.kind == KFNODE_MESH)
    {
        auto morph = std::make_unique<GL3D_MORPHTRACK>();
        if (!ReadMorphTrack(chunk, *morph))
        {
            return false;
        }
        node.SetMorphTrack(morph.release());
        return true;
    }
    const TrackSlot* slot = FindSlot(node.kind, chunk.tag);
    if (!slot)
    {
        return true;
    }
    auto track = std::make_unique<GL3D_KFTRACK>();
    if (!ReadKFTrack(chunk, *track, slot->keyKind))
    {
        return false;
    }
    // The pointer is released only after a successful read; until then a refusal frees the
    // half-filled track.
    node.SetTrack(slot->slot, track.release());
    return true;
}

bool GL3D_File::ReadKFTrack(const GL3D_FileChunk& chunk, GL3D_KFTRACK& track, GL3D_TRACKKIND kind)
{
    GL3D_FileCursor in(chunk, 8);
    const uint16_t classId = in.U16();
    const uint8_t ortBefore = in.U8();
    const uint8_t ortAfter = in.U8();
    const uint16_t count = in.U16();
    // Must come before the class test, or a cut-off header could be reported as a track of the
    // wrong kind.
    if (!RefuseIfShort(in, chunk, "the track header"))
    {
        return false;
    }
    if (classId != GL3D_Format::TCB_CONTROL_CLASS_ID)
    {
        GetLog()->Error(
            "GL3D_File::ReadKFTrack(%s)::ClassID != TCBCONTROL_CLASS_ID: an animation track is of a "
            "kind this player does not read. %s",
            m_fileName.c_str(), advice::SCENE_FILE);
        return false;
    }
    // All keys are checked at once before the first is allocated, so the loop below needs no test
    // of its own. Ten vector keys, for example, need 480 bytes after the track header.
    if (!in.Fits(count, KeySize(kind)))
    {
        return Refuse(chunk, "%u keys of %u bytes run past the end of the chunk", count, KeySize(kind));
    }
    track.ortBefore = ortBefore;
    track.ortAfter = ortAfter;
    track.keyCount = count;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* key = new GL3D_KFKEY;
        key->time = in.I32();
        key->easeTo = in.F32();
        key->easeFrom = in.F32();
        ReadKeyValues(in, *key, kind);
        track.AddKey(key);
    }
    // A track without keys is accepted, but Finish is not called on it.
    if (count > 0)
    {
        track.Finish();
    }
    return true;
}

bool GL3D_File::ReadMorphTrack(const GL3D_FileChunk& chunk, GL3D_MORPHTRACK& track)
{
    GL3D_FileCursor in(chunk, 8);
    in.Skip(2);
    const uint8_t ortBefore = in.U8();
    const uint8_t ortAfter = in.U8();
    const uint32_t targets = in.U32();
    // A name takes at least one byte, its ending zero, so a count above the bytes left cannot be
    // true. This bounds the count before the track is sized by it; the names' real lengths are not
    // known yet.
    if (!in.Fits(targets, 1))
    {
        return Refuse(chunk, "%u morph target names run past the end of the chunk", targets);
    }
    track.SetOutOfRange(ortBefore, ortAfter);
    track.SetTargetCount(targets);
    for (uint32_t i = 0; i < targets; ++i)
    {
        // A target's number is its place in this list, and the keys below refer to it by that
        // number.
        track.SetTargetName(i, in.String());
    }
    const uint16_t keys = in.U16();
    // Nothing is tested between the names and this point, so the message covers both causes.
    if (!in.Fits(keys, MORPH_KEY_SIZE))
    {
        return Refuse(chunk, "the morph target names or %u keys run past the end of the chunk", keys);
    }
    // The keys must exist before the loop asks for them by index and fills them in place.
    track.SetKeyCount(keys);
    for (uint32_t i = 0; i < keys; ++i)
    {
        GL3D_MORPHKEY& key = *track.Key(i);
        key.time = in.U32();
        key.target = in.U16();
        key.tension = in.F32();
        key.continuity = in.F32();
        key.bias = in.F32();
        // Targets count from 0: with three of them, 2 is the highest a key may name and 3 is
        // refused. With none, any key is refused.
        if (key.target >= targets)
        {
            return Refuse(chunk, "morph key %u names target %u of only %u", i, key.target, targets);
        }
    }
    track.Finish();
    return true;
}
