// The writer's sections, one per top-level chunk kind, shared by Writer.cpp.
#pragma once

#include "gl3d_writer/ChunkWriter.h"
#include "gl3d_writer/Model.h"

namespace gl3dw
{

void WriteVec3(ChunkWriter& out, const Vec3& v);
void WriteQuat(ChunkWriter& out, const Quat& q);
void WriteMatrix(ChunkWriter& out, const Matrix43& m);
void WriteRaw(ChunkWriter& out, const RawChunk& chunk);

void WriteMaterialLibrary(ChunkWriter& out, const std::deque<Material>& materials);
void WriteObjectList(ChunkWriter& out, const std::deque<Object>& objects);
void WriteAnimation(ChunkWriter& out, const Animation& animation);

} // namespace gl3dw
