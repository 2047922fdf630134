// The writer's sections, one per top-level chunk kind, shared by Writer.cpp.
#pragma once

#include "gl3d_writer/ChunkWriter.h"
#include "gl3d_writer/Model.h"

#include <stdexcept>

namespace gl3dw
{

void WriteVec3(ChunkWriter& out, const Vec3& v);
void WriteQuat(ChunkWriter& out, const Quat& q);
void WriteMatrix(ChunkWriter& out, const Matrix43& m);
void WriteRaw(ChunkWriter& out, const RawChunk& chunk);

// Writes one fixed-size record through write(); a record of another size than the format's is a
// fault of this writer, thrown rather than written as a file the reader would refuse.
template <typename Write> void WriteRecord(ChunkWriter& out, uint32_t size, Write write)
{
    const size_t before = out.Size();
    write();
    if (out.Size() - before != size)
    {
        throw std::logic_error("GL3D writer: a record does not have its format's size");
    }
}

void WriteMaterialLibrary(ChunkWriter& out, const std::deque<Material>& materials);
void WriteObjectList(ChunkWriter& out, const std::deque<Object>& objects);
void WriteAnimation(ChunkWriter& out, const Animation& animation);

} // namespace gl3dw
