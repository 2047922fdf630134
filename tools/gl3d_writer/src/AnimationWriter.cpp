/*
 * Serialises an animation as nested chunks: the timing fields, then one chunk per node holding its
 * header, tracks, optional morph track and raw chunks. A track's tag picks a key layout, and that
 * one choice drives both the record size and the fields written, so the two must change together.
 * Each BeginChunk is matched by an EndChunk after the nested content, because the size is known
 * only then.
 */
#include "Sections.h"

#include <string_view>

namespace gl3dw
{
namespace
{

const GL3D_Format::Tag& NodeTag(NodeKind kind)
{
    switch (kind)
    {
    case NodeKind::Camera:
        return GL3D_Format::NODE_CAMERA;
    case NodeKind::CameraTarget:
        return GL3D_Format::NODE_CAMERA_TARGET;
    case NodeKind::OmniLight:
        return GL3D_Format::NODE_OMNI_LIGHT;
    case NodeKind::LightTarget:
        return GL3D_Format::NODE_LIGHT_TARGET;
    case NodeKind::SpotLight:
        return GL3D_Format::NODE_SPOT_LIGHT;
    case NodeKind::Mesh:
        return GL3D_Format::NODE_MESH;
    case NodeKind::Ambient:
        return GL3D_Format::NODE_AMBIENT;
    }
    // Reached only by a value outside the enumeration, which is then written as a mesh node.
    return GL3D_Format::NODE_MESH;
}

// How a track's keys are laid out, by the track's tag.
enum class KeyLayout
{
    // After the 12 bytes of time and easing that all layouts share, this one adds an angle, an
    // axis and three quaternions: 4 + 12 + 48, or 76 bytes in total. Vector keys come to 48 bytes
    // and float keys to 24.
    Rotation,
    Vector,
    Float
};

// Compares the tag exactly as the track holds it, before any padding on output. An unknown tag
// falls through to the float layout, so a new vector or rotation track kind must be added here.
KeyLayout LayoutOf(std::string_view tag)
{
    if (tag == GL3D_Format::TRACK_ROTATION.Text())
    {
        return KeyLayout::Rotation;
    }
    if (tag == GL3D_Format::TRACK_POSITION.Text() || tag == GL3D_Format::TRACK_SCALE.Text() ||
        tag == GL3D_Format::TRACK_COLOUR.Text())
    {
        return KeyLayout::Vector;
    }
    return KeyLayout::Float;
}

uint32_t KeySize(KeyLayout layout)
{
    switch (layout)
    {
    case KeyLayout::Rotation:
        return GL3D_Format::ROTATION_KEY_SIZE;
    case KeyLayout::Vector:
        return GL3D_Format::VECTOR_KEY_SIZE;
    case KeyLayout::Float:
        // Leaves the switch so that the float size is also the result for a value outside the
        // enumeration.
        break;
    }
    return GL3D_Format::FLOAT_KEY_SIZE;
}

void WriteKeyFields(ChunkWriter& out, KeyLayout layout, const Key& key)
{
    out.I32(key.time);
    out.F32(key.easeTo);
    out.F32(key.easeFrom);
    switch (layout)
    {
    case KeyLayout::Rotation:
        out.F32(key.angle);
        WriteVec3(out, key.axis);
        WriteQuat(out, key.rotation);
        // The outgoing control point comes before the incoming one here, whereas vector and float
        // keys store the incoming one first.
        WriteQuat(out, key.rotationOut);
        WriteQuat(out, key.rotationIn);
        break;
    case KeyLayout::Vector:
        WriteVec3(out, key.vector);
        WriteVec3(out, key.vectorIn);
        WriteVec3(out, key.vectorOut);
        break;
    case KeyLayout::Float:
        out.F32(key.value);
        out.F32(key.valueIn);
        out.F32(key.valueOut);
        break;
    }
}

void WriteTrack(ChunkWriter& out, const Track& track)
{
    const size_t start = out.BeginChunk(track.tag);
    out.U16(track.classId);
    out.U8(track.ortBefore);
    out.U8(track.ortAfter);
    // The count field has 16 bits, so a track may hold at most 65535 keys.
    out.U16(static_cast<uint16_t>(track.keys.size()));
    const KeyLayout layout = LayoutOf(track.tag);
    for (const Key& key : track.keys)
    {
        WriteRecord(out, KeySize(layout), [&] { WriteKeyFields(out, layout, key); });
    }
    out.EndChunk(start);
}

// Target names are written before the keys, and keys refer to a target by number, so the order of
// the names matters. The target count takes 32 bits but the key count only 16. The class id is
// fixed because MorphTrack has no field for it.
void WriteMorphTrack(ChunkWriter& out, const MorphTrack& morph)
{
    const size_t start = out.BeginChunk(GL3D_Format::MORPH_TRACK);
    out.U16(GL3D_Format::TCB_CONTROL_CLASS_ID);
    out.U8(morph.ortBefore);
    out.U8(morph.ortAfter);
    out.U32(static_cast<uint32_t>(morph.targets.size()));
    for (const std::string& target : morph.targets)
    {
        out.String(target);
    }
    out.U16(static_cast<uint16_t>(morph.keys.size()));
    for (const MorphKey& key : morph.keys)
    {
        WriteRecord(out, GL3D_Format::MORPH_KEY_SIZE,
                    [&]
                    {
                        out.U32(key.time);
                        out.U16(key.target);
                        out.F32(key.tension);
                        out.F32(key.continuity);
                        out.F32(key.bias);
                    });
    }
    out.EndChunk(start);
}

// For a node named "Hub" the chunk is 18 bytes: 8 for tag and size, 2 for the id, 2 zero bytes, 4
// for the name with its end byte and 2 for the parent.
void WriteNodeHeader(ChunkWriter& out, const Node& node)
{
    const size_t start = out.BeginChunk(GL3D_Format::NODE_HEADER);
    out.U16(node.objectId);
    out.Zeros(2);
    out.String(node.name);
    out.U16(node.parentId);
    out.EndChunk(start);
}

void WriteNode(ChunkWriter& out, const Node& node)
{
    const size_t start = out.BeginChunk(NodeTag(node.kind));
    // With writeHeader off, the node's id, name and parent are not stored anywhere in its chunk.
    if (node.writeHeader)
    {
        WriteNodeHeader(out, node);
    }
    for (const Track& track : node.tracks)
    {
        WriteTrack(out, track);
    }
    if (node.morph)
    {
        WriteMorphTrack(out, *node.morph);
    }
    for (const RawChunk& chunk : node.extraChunks)
    {
        WriteRaw(out, chunk);
    }
    out.EndChunk(start);
}

} // namespace

void WriteAnimation(ChunkWriter& out, const Animation& animation)
{
    const size_t start = out.BeginChunk(GL3D_Format::ANIMATION);
    out.U32(animation.ticksPerFrame);
    out.U32(animation.framesPerSecond);
    out.U32(animation.start);
    out.U32(animation.end);
    for (const Node& node : animation.nodes)
    {
        WriteNode(out, node);
    }
    out.EndChunk(start);
}

} // namespace gl3dw
