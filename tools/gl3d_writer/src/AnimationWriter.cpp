#include "Sections.h"

#include <string_view>

namespace gl3dw
{
namespace
{

const char* NodeTag(NodeKind kind)
{
    switch (kind)
    {
    case NodeKind::Camera:
        return "ADCM";
    case NodeKind::CameraTarget:
        return "ADCT";
    case NodeKind::OmniLight:
        return "ADOL";
    case NodeKind::LightTarget:
        return "ADLT";
    case NodeKind::SpotLight:
        return "ADSL";
    case NodeKind::Mesh:
        return "ADMH";
    case NodeKind::Ambient:
        return "ADAL";
    }
    return "ADMH";
}

void WriteKey(ChunkWriter& out, std::string_view tag, const Key& key)
{
    out.I32(key.time);
    out.F32(key.easeTo);
    out.F32(key.easeFrom);
    if (tag == "ROTT")
    {
        out.F32(key.angle);
        WriteVec3(out, key.axis);
        WriteQuat(out, key.rotation);
        WriteQuat(out, key.rotationOut);
        WriteQuat(out, key.rotationIn);
    }
    else if (tag == "POST" || tag == "SCLT" || tag == "COLT")
    {
        WriteVec3(out, key.vector);
        WriteVec3(out, key.vectorIn);
        WriteVec3(out, key.vectorOut);
    }
    else
    {
        out.F32(key.value);
        out.F32(key.valueIn);
        out.F32(key.valueOut);
    }
}

void WriteTrack(ChunkWriter& out, const Track& track)
{
    const size_t start = out.BeginChunk(track.tag);
    out.U16(track.classId);
    out.U8(track.ortBefore);
    out.U8(track.ortAfter);
    out.U16(static_cast<uint16_t>(track.keys.size()));
    for (const Key& key : track.keys)
    {
        WriteKey(out, track.tag, key);
    }
    out.EndChunk(start);
}

void WriteMorphTrack(ChunkWriter& out, const MorphTrack& morph)
{
    const size_t start = out.BeginChunk("MPHT");
    out.U16(0x2001);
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
        out.U32(key.time);
        out.U16(key.target);
        out.F32(key.tension);
        out.F32(key.continuity);
        out.F32(key.bias);
    }
    out.EndChunk(start);
}

void WriteNodeHeader(ChunkWriter& out, const Node& node)
{
    const size_t start = out.BeginChunk("AHDR");
    out.U16(node.objectId);
    out.Zeros(2);
    out.String(node.name);
    out.U16(node.parentId);
    out.EndChunk(start);
}

void WriteNode(ChunkWriter& out, const Node& node)
{
    const size_t start = out.BeginChunk(NodeTag(node.kind));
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
    const size_t start = out.BeginChunk("ANIM");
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
