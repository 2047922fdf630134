/*
 * Serialises meshes, dummies, cameras and lights into one object list chunk, in the order the
 * scene holds them. WriteObjectList dispatches on the stored type; a mesh then passes through
 * header, geometry, face materials, skeleton and bone weights, each of which leaves out its chunk
 * when there is no data. Counts and child lists are derived from the vectors while writing, so the
 * model has no separate totals to keep in step.
 */
#include "Sections.h"

namespace gl3dw
{
namespace
{

void WriteObjectHeader(ChunkWriter& out, const Mesh& mesh)
{
    out.String(mesh.name);
    // The hidden state takes one byte in a dummy but is a bit of the 16-bit flag word in a mesh,
    // so the fields after it start one byte later in a mesh.
    if (mesh.dummy)
    {
        out.U8(mesh.hidden ? 1 : 0);
    }
    else
    {
        out.U16(static_cast<uint16_t>(mesh.flags | (mesh.hidden ? GL3D_Format::MESHFLAG_HIDDEN : 0)));
    }
    WriteMatrix(out, mesh.local);
    WriteVec3(out, mesh.position);
    WriteVec3(out, mesh.scale);
    WriteQuat(out, mesh.rotation);
}

// A sub-chunk holding one record of `recordSize` bytes per item, led by the item count when
// `counted` is set. Nothing is written for no items unless `writeWhenEmpty` asks for the chunk
// anyway.
template <typename T, typename WriteItem>
void WriteList(ChunkWriter& out, const GL3D_Format::Tag& tag, uint32_t recordSize,
               const std::vector<T>& items, bool counted, WriteItem writeItem, bool writeWhenEmpty = false)
{
    if (items.empty() && !writeWhenEmpty)
    {
        return;
    }
    const size_t start = out.BeginChunk(tag);
    if (counted)
    {
        // Counted from the vector itself; with writeWhenEmpty set and no items, the chunk is just
        // its header and this zero, 12 bytes in all.
        out.U32(static_cast<uint32_t>(items.size()));
    }
    for (const T& item : items)
    {
        WriteRecord(out, recordSize, [&] { writeItem(item); });
    }
    out.EndChunk(start);
}

void WriteGeometry(ChunkWriter& out, const Mesh& mesh)
{
    auto vec3 = [&](const Vec3& v) { WriteVec3(out, v); };
    auto u32 = [&](uint32_t v) { out.U32(v); };
    WriteList(out, GL3D_Format::VERTICES, GL3D_Format::VERTEX_SIZE, mesh.vertices, true, vec3,
              mesh.writeEmptyVertexList);
    // These entries only name the source vertices; the extra vertices themselves are already at
    // the end of the vertex list.
    WriteList(out, GL3D_Format::EXTRA_VERTICES, GL3D_Format::EXTRA_VERTEX_SIZE, mesh.extraSources, true, u32);
    WriteList(out, GL3D_Format::VERTEX_COLOURS, GL3D_Format::COLOUR_SIZE, mesh.colours, true,
              [&](const Rgb8& c)
              {
                  out.U8(c.r);
                  out.U8(c.g);
                  out.U8(c.b);
              });
    // Normals carry no count, so their number has to match the vertex list. Smoothing groups below
    // depend on the face list in the same way.
    WriteList(out, GL3D_Format::NORMALS, GL3D_Format::NORMAL_SIZE, mesh.normals, false, vec3);
    WriteList(
        out, GL3D_Format::FACES, GL3D_Format::FACE_SIZE, mesh.faces, true,
        [&](const Face& f)
        {
            out.U16(f.a);
            out.U16(f.b);
            out.U16(f.c);
            out.U16(f.extra);
        },
        mesh.writeEmptyFaceList);
    WriteList(out, GL3D_Format::SMOOTHING_GROUPS, GL3D_Format::SMOOTHING_GROUP_SIZE, mesh.smoothingGroups,
              false, u32);
    WriteList(out, GL3D_Format::TEXTURE_COORDINATES, GL3D_Format::TEXCOORD_SIZE, mesh.texCoords, true,
              [&](const Vec2& t)
              {
                  out.F32(t.u);
                  out.F32(t.v);
              });
}

void WriteFaceMaterials(ChunkWriter& out, const Mesh& mesh)
{
    // Tests whether the optional is set, not its value, so material 0 for all faces is still
    // written. When both forms are filled in, the single material wins and the per-face list is
    // ignored.
    if (!mesh.allFacesMaterial && mesh.faceMaterials.empty())
    {
        return;
    }
    const size_t start = out.BeginChunk(GL3D_Format::FACE_MATERIALS);
    if (mesh.allFacesMaterial)
    {
        out.U8(GL3D_Format::FACE_MATERIALS_ALL);
        out.U8(*mesh.allFacesMaterial);
    }
    else
    {
        out.U8(GL3D_Format::FACE_MATERIALS_EACH);
        out.I32(static_cast<int32_t>(mesh.faceMaterials.size()));
        for (uint8_t m : mesh.faceMaterials)
        {
            out.U8(m);
        }
    }
    out.EndChunk(start);
}

// Finds the children by scanning all bones for this index as parent, so the work for a skeleton
// grows with the square of its bone count. With parents -1, 0, 0, bone 0 writes a count of 2 and
// the children 1 and 2; the other two write a count of 0.
void WriteBone(ChunkWriter& out, const Mesh& mesh, size_t index)
{
    const Bone& bone = mesh.bones[index];
    // Collected before anything is written, because the count goes ahead of the bind matrix and
    // the indices follow it. Indices are stored in 16 bits, which limits how many bones a skeleton
    // can have.
    std::vector<uint16_t> children;
    for (size_t i = 0; i < mesh.bones.size(); ++i)
    {
        if (mesh.bones[i].parent == static_cast<int32_t>(index))
        {
            children.push_back(static_cast<uint16_t>(i));
        }
    }
    out.I32(bone.parent);
    out.U32(static_cast<uint32_t>(children.size()));
    WriteMatrix(out, bone.bind);
    for (uint16_t child : children)
    {
        out.U16(child);
    }
    out.I32(static_cast<int32_t>(bone.positionKeys.size()));
    for (const BonePositionKey& key : bone.positionKeys)
    {
        out.U32(key.time);
        WriteVec3(out, key.value);
    }
    out.I32(static_cast<int32_t>(bone.rotationKeys.size()));
    for (const BoneRotationKey& key : bone.rotationKeys)
    {
        out.U32(key.time);
        WriteQuat(out, key.value);
    }
}

void WriteSkeleton(ChunkWriter& out, const Mesh& mesh)
{
    if (mesh.bones.empty())
    {
        return;
    }
    int32_t roots = 0;
    for (const Bone& bone : mesh.bones)
    {
        // Only -1 marks a root. The total is needed before the first bone is written, hence the
        // separate pass.
        roots += bone.parent == -1 ? 1 : 0;
    }
    const size_t start = out.BeginChunk(GL3D_Format::SKELETON);
    out.I32(static_cast<int32_t>(mesh.bones.size()));
    out.I32(roots);
    for (size_t i = 0; i < mesh.bones.size(); ++i)
    {
        WriteBone(out, mesh, i);
    }
    out.EndChunk(start);
}

void WriteBoneWeights(ChunkWriter& out, const Mesh& mesh)
{
    if (mesh.boneWeights.empty())
    {
        return;
    }
    const size_t start = out.BeginChunk(GL3D_Format::BONE_WEIGHTS);
    out.U8(mesh.weightsHaveBonePositions ? GL3D_Format::WEIGHTS_WITH_POSITIONS : 0);
    out.I32(static_cast<int32_t>(mesh.boneWeights.size()));
    // A list's place is its bone's index, so a bone without influences must keep an empty list,
    // written as a count of 0. An influence takes 20 bytes with a bone position and 8 without, and
    // the flag byte above tells which.
    for (const auto& influences : mesh.boneWeights)
    {
        out.I32(static_cast<int32_t>(influences.size()));
        for (const VertexWeight& w : influences)
        {
            out.U32(w.vertex);
            out.F32(w.weight);
            if (mesh.weightsHaveBonePositions)
            {
                WriteVec3(out, w.bonePosition);
            }
        }
    }
    out.EndChunk(start);
}

void WriteMesh(ChunkWriter& out, const Mesh& mesh)
{
    const size_t start = out.BeginChunk(mesh.dummy ? GL3D_Format::DUMMY : GL3D_Format::MESH);
    WriteObjectHeader(out, mesh);
    // A dummy ends after its header: geometry, bones and even extraChunks set on it are not
    // written.
    if (!mesh.dummy)
    {
        WriteGeometry(out, mesh);
        WriteFaceMaterials(out, mesh);
        WriteSkeleton(out, mesh);
        WriteBoneWeights(out, mesh);
        for (const RawChunk& chunk : mesh.extraChunks)
        {
            WriteRaw(out, chunk);
        }
    }
    out.EndChunk(start);
}

void WriteCamera(ChunkWriter& out, const Camera& camera)
{
    const size_t start = out.BeginChunk(GL3D_Format::CAMERA);
    out.String(camera.name);
    // This byte and the 8 zero bytes further down have no field in Camera, but they hold the place
    // of the values after them.
    out.U8(0);
    WriteVec3(out, camera.position);
    WriteVec3(out, camera.target);
    out.F32(camera.fov);
    out.F32(camera.nearClip);
    out.F32(camera.farClip);
    out.Zeros(8);
    out.F32(camera.roll);
    out.EndChunk(start);
}

void WriteLight(ChunkWriter& out, const Light& light)
{
    const size_t start = out.BeginChunk(GL3D_Format::LIGHT);
    out.String(light.name);
    out.U8(light.flags);
    WriteVec3(out, light.position);
    WriteVec3(out, light.colour);
    out.F32(light.linearDistance);
    out.F32(light.quadraticDistance);
    out.F32(light.multiplier);
    // Spot lights are 20 bytes longer, and the flag byte already written is what tells a reader to
    // expect them.
    if (light.flags & LIGHT_SPOT)
    {
        WriteVec3(out, light.target);
        out.F32(light.hotspot);
        out.F32(light.falloff);
    }
    out.EndChunk(start);
}

// Needs an overload for each alternative of Object; std::visit does not compile if a new object
// type is added without one. It holds the writer by reference, so the chunks land inside the open
// list.
struct ObjectVisitor
{
    ChunkWriter& out;
    void operator()(const Mesh& mesh) const { WriteMesh(out, mesh); }
    void operator()(const Camera& camera) const { WriteCamera(out, camera); }
    void operator()(const Light& light) const { WriteLight(out, light); }
};

} // namespace

void WriteObjectList(ChunkWriter& out, const std::deque<Object>& objects)
{
    const size_t start = out.BeginChunk(GL3D_Format::OBJECT_LIST);
    for (const Object& object : objects)
    {
        std::visit(ObjectVisitor{out}, object);
    }
    out.EndChunk(start);
}

} // namespace gl3dw
