/*
 * Builds a GL3D file in memory as one byte buffer and saves it on request. WriteScene passes a
 * single ChunkWriter through the header, the environment and the section writers, so the order of
 * the calls is the order of the bytes. The small writers at the top are shared with the other
 * sections through Sections.h. SaveScene runs WriteScene first and then puts the finished buffer
 * on disk.
 */
#include "gl3d_writer/Writer.h"

#include "Sections.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace gl3dw
{

void WriteVec3(ChunkWriter& out, const Vec3& v)
{
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

void WriteQuat(ChunkWriter& out, const Quat& q)
{
    out.F32(q.x);
    out.F32(q.y);
    out.F32(q.z);
    out.F32(q.w);
}

void WriteMatrix(ChunkWriter& out, const Matrix43& m)
{
    // Twelve floats, row by row: the three axis rows, then the translation.
    for (float v : m.m)
    {
        out.F32(v);
    }
}

void WriteRaw(ChunkWriter& out, const RawChunk& chunk)
{
    const size_t start = out.BeginChunk(chunk.tag);
    out.Bytes(chunk.payload);
    out.EndChunk(start);
}

namespace
{

void WriteHeader(ChunkWriter& out, const Scene& scene)
{
    out.Tag(GL3D_Format::MAGIC.Text());
    out.U16(scene.version);
    out.U32(scene.headerSize);
    out.Zeros(GL3D_Format::HEADER_RESERVED);
}

void WriteEnvironment(ChunkWriter& out, const Environment& environment)
{
    const size_t start = out.BeginChunk(GL3D_Format::ENVIRONMENT);
    WriteVec3(out, environment.unused);
    WriteVec3(out, environment.ambient);
    out.EndChunk(start);
}

} // namespace

std::vector<uint8_t> WriteScene(const Scene& scene)
{
    ChunkWriter out;
    WriteHeader(out, scene);
    // The header stays outside this chunk. Its size field is patched by the EndChunk below, so
    // whatever must count as part of it has to be written before that call.
    const size_t main = out.BeginChunk(GL3D_Format::MAIN);
    if (scene.environment)
    {
        WriteEnvironment(out, *scene.environment);
    }
    for (const auto& library : scene.materialLibraries)
    {
        WriteMaterialLibrary(out, library);
    }
    for (const auto& objects : scene.objectLists)
    {
        WriteObjectList(out, objects);
    }
    for (const auto& animation : scene.animations)
    {
        WriteAnimation(out, animation);
    }
    for (const auto& chunk : scene.extraChunks)
    {
        WriteRaw(out, chunk);
    }
    out.EndChunk(main);
    return out.Take();
}

bool SaveScene(const Scene& scene, const std::string& path, std::string* error)
{
    // Built before the file is opened: opening truncates, so a scene that throws while being
    // written leaves an earlier file as it was.
    const std::vector<uint8_t> bytes = WriteScene(scene);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close(); // the last bytes reach the file here, so a full disk fails here
    // A failed open ends up here too, since the stream keeps its error state through write and
    // close.
    if (file)
        return true;
    if (error != nullptr)
        *error = std::strerror(errno);
    return false;
}

} // namespace gl3dw
