// The mesh and dummy chunks of the GL3D file reader: the object header, the geometry sub-chunks and
// the final check that every index of the mesh lies inside its arrays.
#include "core/Advice.h"
#include "GL3D/File.h"

#include "core/Log.h"
#include "GL3D/Mesh.h"
#include "GL3D/MeshSkeleton.h"
#include "GL3D/Scene.h"

#include <memory>

namespace
{

using GL3D_Format::MESHFLAG_HIDDEN;
// ReadFaces takes face indices as 16-bit values. With 65,535 vertices the highest index is 65,534,
// which still fits.
constexpr uint32_t MAX_VERTICES = 65535;
// Maps a colour byte to the range 0 to 1: 0 gives 0.0, 128 gives about 0.502 and 255 gives about
// 1.0.
constexpr float BYTE_TO_UNIT = 0.003921569f;

// Why the mesh's arrays do not fit together, or null when they do.
const char* MeshFault(const GL3D_MESH& mesh)
{
    const uint32_t n = mesh.vertexCount;
    // Extra vertices are counted inside vertexCount, not on top of it: 10 vertices with 3 extra
    // ones are 7 plain vertices followed by 3 copies.
    if (mesh.extraVertexCount > n)
    {
        return "it has more extra vertices than vertices";
    }
    for (uint32_t source : mesh.extraSources)
    {
        if (source >= n)
        {
            return "an extra vertex names a source vertex outside the vertex list";
        }
    }
    // An empty array means the mesh has no such data and passes. Otherwise the size must equal the
    // final vertex count, which also catches a vertices chunk that changed the count after these
    // arrays were read.
    const auto perVertex = [n](size_t size) { return size == 0 || size == n; };
    if (!perVertex(mesh.colours.size()) || !perVertex(mesh.normals.size()) ||
        !perVertex(mesh.texCoords.size()))
    {
        return "its colours, normals or texture coordinates do not match its vertex count";
    }
    // Checked here and not while the faces are read, because the vertex count is only final after
    // the last sub-chunk. An index equal to n is already outside.
    for (const GL3D_FACE& face : mesh.faces)
    {
        if (face.index[0] >= n || face.index[1] >= n || face.index[2] >= n)
        {
            return "a face names a vertex outside the vertex list";
        }
    }
    const auto perFace = [&mesh](size_t size) { return size == 0 || size == mesh.faceCount; };
    if (!perFace(mesh.smoothingGroups.size()) || !perFace(mesh.faceMaterials.size()))
    {
        return "its smoothing groups or face materials do not match its face count";
    }
    // Without a skeleton the limit is 0, so a single weight list is enough to refuse the mesh.
    // Fewer lists than bones are accepted.
    const size_t bones = mesh.skeleton ? mesh.skeleton->bones.size() : 0;
    if (mesh.boneWeights.size() > bones)
    {
        return "it has weights for more bones than its skeleton holds";
    }
    for (const GL3D_BONEWEIGHTS& list : mesh.boneWeights)
    {
        for (const GL3D_VERTEXWEIGHT& w : list.influences)
        {
            if (w.vertex >= n)
            {
                return "a bone weight names a vertex outside the vertex list";
            }
        }
    }
    return nullptr;
}

} // namespace

// Reads the header fields in file order, then the sub-chunks, then runs MeshFault over the result.
// Until the mesh is handed to the scene the unique_ptr owns it, so each early return frees it and
// the scene never sees a half-read mesh.
bool GL3D_File::ReadMesh(const GL3D_FileChunk& chunk, bool dummy)
{
    GL3D_FileCursor in(chunk, 8);
    auto mesh = std::make_unique<GL3D_MESH>();
    mesh->name = in.String();
    if (dummy)
    {
        // A dummy stores one hidden byte where a real mesh stores 16-bit flags, so the two headers
        // differ in length from here on.
        mesh->dummy = 1;
        mesh->hidden = in.U8();
    }
    else
    {
        mesh->flags = in.U16();
        mesh->hidden = (mesh->flags & MESHFLAG_HIDDEN) ? 1 : 0;
    }
    mesh->nodeMatrix = in.Matrix43();
    mesh->position = in.Vec3();
    mesh->scale = in.Vec3();
    mesh->rotation = in.QuatXYZW();
    // One check covers all the header reads above.
    if (!RefuseIfShort(in, chunk, "the object header"))
    {
        return false;
    }
    if (!dummy)
    {
        // The name makes the header's length vary, so the sub-chunks start wherever the cursor
        // stopped.
        const auto first = static_cast<uint32_t>(in.Consumed());
        if (!ForEachChild(chunk, first,
                          [&](const GL3D_FileChunk& child) { return ReadMeshChild(child, *mesh); }))
        {
            return false;
        }
        // Must wait until all sub-chunks are read: each array comes from its own chunk, and only
        // now are the counts they are compared with final.
        if (const char* fault = MeshFault(*mesh))
        {
            return Refuse(chunk, "mesh %s is refused: %s", mesh->name.c_str(), fault);
        }
        if (mesh->skeleton || !mesh->boneWeights.empty())
        {
            // The skinned positions and normals, one per vertex, made once the vertex count is final.
            mesh->deformedPositions.assign(mesh->vertexCount, CVector3{});
            mesh->deformedNormals.assign(mesh->vertexCount, CVector3{});
        }
        // These point into the mesh's own vectors, so resizing a vector afterwards would leave
        // them dangling. An empty vector gives an explicit null, since data() of an empty vector
        // need not be null.
        mesh->currentPositions = mesh->positions.empty() ? nullptr : mesh->positions.data();
        mesh->currentNormals = mesh->normals.empty() ? nullptr : mesh->normals.data();
    }
    m_scene->Add(std::move(mesh));
    return true;
}

// Some readers depend on earlier chunks: colours need the vertices and extra vertices, texture
// coordinates and normals need the vertices, and smoothing groups and a single material for all
// faces need the faces. A false result makes ReadMesh drop the mesh.
bool GL3D_File::ReadMeshChild(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    switch (chunk.tag)
    {
    case GL3D_Format::VERTICES.Value():
        return ReadVertices(chunk, mesh);
    case GL3D_Format::EXTRA_VERTICES.Value():
        return ReadExtraVertices(chunk, mesh);
    case GL3D_Format::VERTEX_COLOURS.Value():
        return ReadColours(chunk, mesh);
    case GL3D_Format::NORMALS.Value():
        return ReadNormals(chunk, mesh);
    case GL3D_Format::FACES.Value():
        return ReadFaces(chunk, mesh);
    case GL3D_Format::SMOOTHING_GROUPS.Value():
        return ReadSmoothingGroups(chunk, mesh);
    case GL3D_Format::TEXTURE_COORDINATES.Value():
        return ReadTexCoords(chunk, mesh);
    case GL3D_Format::FACE_MATERIALS.Value():
        return ReadFaceMaterials(chunk, mesh);
    case GL3D_Format::SKELETON.Value():
        return ReadSkeleton(chunk, mesh);
    case GL3D_Format::BONE_WEIGHTS.Value():
        return ReadBoneWeights(chunk, mesh);
    default:
        // An unknown tag is skipped, not treated as an error.
        return true;
    }
}

// Shared by the readers of plain arrays. The callback reads through the same cursor, so it must
// consume exactly recordSize bytes per item or the bounds check below no longer covers the loop.
template <typename T, typename ReadItem>
bool GL3D_File::ReadRecords(GL3D_FileCursor& in, const GL3D_FileChunk& chunk, const GL3D_MESH& mesh,
                            uint32_t count, uint32_t recordSize, const char* what, std::vector<T>& items,
                            ReadItem readItem)
{
    // Tested before the resize, so a huge count in a short chunk is refused without allocating
    // memory for it.
    if (!in.Fits(count, recordSize))
    {
        return Refuse(chunk, "%u %s of mesh %s run past the end of the chunk", count, what,
                      mesh.name.c_str());
    }
    items.resize(count);
    for (T& item : items)
    {
        readItem(item);
    }
    return true;
}

bool GL3D_File::ReadVertices(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const uint32_t n = in.U32();
    if (!ReadRecords(in, chunk, mesh, n, GL3D_Format::VERTEX_SIZE, "vertices", mesh.positions,
                     [&](CVector3& p) { p = in.Vec3(); }))
    {
        return false;
    }
    // Set only after the read succeeded, so it equals the size of positions.
    mesh.vertexCount = n;
    if (n == 0)
    {
        GetLog()->Warning(
            "Mesh %s has zero vertex count, file (%s): the mesh draws nothing. If it should, make "
            "the scene again with showtool convert",
            mesh.name.c_str(), m_fileName.c_str());
    }
    return true;
}

bool GL3D_File::ReadExtraVertices(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const uint32_t m = in.U32();
    // The source indices are stored unchecked here; ReadColours checks them before it copies, and
    // MeshFault checks them again at the end.
    mesh.extraVertexCount = m;
    return ReadRecords(in, chunk, mesh, m, GL3D_Format::EXTRA_VERTEX_SIZE, "extra vertices",
                       mesh.extraSources, [&](uint32_t& source) { source = in.U32(); });
}

bool GL3D_File::ReadColours(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const uint32_t c = in.U32();
    if (!in.Fits(c, GL3D_Format::COLOUR_SIZE))
    {
        return Refuse(chunk, "%u vertex colours of mesh %s run past the end of the chunk", c,
                      mesh.name.c_str());
    }
    const uint32_t n = mesh.vertexCount;
    const uint32_t m = mesh.extraVertexCount;
    // The chunk holds colours for the plain vertices only: 10 vertices with 3 extra need 7. The
    // test m > n comes first because the unsigned n - m would wrap, for example 3 - 5 to
    // 4,294,967,294.
    if (m > n || c != n - m)
    {
        GetLog()->Error(
            "Mesh %s have incorrect number of vcolors, file (%s): the mesh has not one colour for "
            "each of its vertices. %s",
            mesh.name.c_str(), m_fileName.c_str(), advice::SCENE_FILE);
        return false;
    }
    // Stricter than MeshFault, which allows any source below n: the copy below may only read slots
    // filled from the file, and those end at c.
    for (uint32_t source : mesh.extraSources)
    {
        if (source >= c)
        {
            return Refuse(chunk, "an extra vertex of mesh %s copies the colour of vertex %u, which has none",
                          mesh.name.c_str(), source);
        }
    }
    mesh.colours.assign(n, GL3D_COLOUR{});
    for (uint32_t i = 0; i < c; ++i)
    {
        float* rgba = mesh.colours[i].rgba;
        rgba[0] = in.U8() * BYTE_TO_UNIT;
        rgba[1] = in.U8() * BYTE_TO_UNIT;
        rgba[2] = in.U8() * BYTE_TO_UNIT;
        rgba[3] = 1.0f;
    }
    // With c = 7, extra vertex 0 fills slot 7 from the slot its source names.
    for (uint32_t i = 0; i < m; ++i)
    {
        mesh.colours[c + i] = mesh.colours[mesh.extraSources[i]];
    }
    return true;
}

bool GL3D_File::ReadNormals(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    // The chunk carries no count of its own, so the vertex count decides how much is read. Without
    // positions the chunk is ignored.
    if (mesh.positions.empty())
    {
        return true;
    }
    GL3D_FileCursor in(chunk, 8);
    return ReadRecords(in, chunk, mesh, mesh.vertexCount, GL3D_Format::NORMAL_SIZE, "normals", mesh.normals,
                       [&](CVector3& normal) { normal = in.Vec3(); });
}

bool GL3D_File::ReadFaces(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    if (mesh.vertexCount > MAX_VERTICES)
    {
        GetLog()->Error("Too many vertices. Limit of 65536 exceeded. Mesh(%s) GL3DFILE(%s): a mesh may have "
                        "65,535 vertices, and showtool convert splits a bigger one. %s",
                        mesh.name.c_str(), m_fileName.c_str(), advice::SCENE_FILE);
        return false;
    }
    GL3D_FileCursor in(chunk, 8);
    const uint32_t f = in.U32();
    const auto readFace = [&](GL3D_FACE& face)
    {
        face.index[0] = in.U16();
        face.index[1] = in.U16();
        face.index[2] = in.U16();
        face.extra = in.U16();
    };
    if (!ReadRecords(in, chunk, mesh, f, GL3D_Format::FACE_SIZE, "faces", mesh.faces, readFace))
    {
        return false;
    }
    // Equals the size of faces, which the per-face readers and MeshFault rely on.
    mesh.faceCount = f;
    if (f == 0)
    {
        GetLog()->Warning("Mesh %s have zero faces, file(%s): the mesh draws nothing. If it should, make the "
                          "scene again with showtool convert",
                          mesh.name.c_str(), m_fileName.c_str());
    }
    return true;
}

bool GL3D_File::ReadSmoothingGroups(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    if (mesh.faces.empty())
    {
        return true;
    }
    GL3D_FileCursor in(chunk, 8);
    return ReadRecords(in, chunk, mesh, mesh.faceCount, GL3D_Format::SMOOTHING_GROUP_SIZE, "smoothing groups",
                       mesh.smoothingGroups, [&](uint32_t& mask) { mask = in.U32(); });
}

bool GL3D_File::ReadTexCoords(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const uint32_t t = in.U32();
    // Only a count that fits is compared with the vertices. One that does not fit goes on to
    // ReadRecords, which refuses it with the message about the chunk's end.
    if (in.Fits(t, GL3D_Format::TEXCOORD_SIZE))
    {
        if (t != mesh.vertexCount)
        {
            return Refuse(chunk, "mesh %s has %u texture coordinates for %u vertices", mesh.name.c_str(), t,
                          mesh.vertexCount);
        }
    }
    return ReadRecords(in, chunk, mesh, t, GL3D_Format::TEXCOORD_SIZE, "texture coordinates", mesh.texCoords,
                       [&](GL3D_TEXCOORD& uv)
                       {
                           uv.u = in.F32();
                           // Turns the vertical axis round: 0.25 in the file becomes 0.75.
                           uv.v = 1.0f - in.F32();
                       });
}

bool GL3D_File::ReadFaceMaterials(const GL3D_FileChunk& chunk, GL3D_MESH& mesh)
{
    GL3D_FileCursor in(chunk, 8);
    const uint8_t mode = in.U8();
    if (mode == GL3D_Format::FACE_MATERIALS_ALL)
    {
        const uint8_t material = in.U8();
        if (!RefuseIfShort(in, chunk, "the face material"))
        {
            return false;
        }
        // One stored byte is spread over all faces, using the face count known at this point.
        mesh.faceMaterials.assign(mesh.faceCount, material);
        return true;
    }
    const int32_t k = in.I32();
    // The sign is tested before the cast, which would turn -1 into 4,294,967,295. Whether k
    // matches the face count is left to MeshFault.
    if (k < 0 || !in.Fits(static_cast<uint32_t>(k), 1))
    {
        return Refuse(chunk, "%d face materials of mesh %s do not fit the chunk", k, mesh.name.c_str());
    }
    mesh.faceMaterials.resize(static_cast<uint32_t>(k));
    for (uint8_t& material : mesh.faceMaterials)
    {
        material = in.U8();
    }
    return true;
}
