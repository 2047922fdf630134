// Bounded access to the bytes of a GL3D file: a chunk view (tag, place and size, always inside the
// file image) and a cursor that reads little-endian fields and zero-ended strings from a chunk and
// never moves past its end. Each read past the end leaves the cursor failed and yields zeros, so a
// record is read whole and checked once. Used only by the file reader.
#pragma once

#include "GL3D/FileFormat.h"
#include "OpenGL/Matrix4.h"
#include "OpenGL/Quaternion.h"
#include "OpenGL/Vector3.h"

#include <cstddef>
#include <cstdint>

// A tag as the reader compares it: the four characters read as one little-endian 32-bit value.
constexpr uint32_t GL3D_Tag(const char (&text)[5])
{
    return GL3D_Format::Tag{{text[0], text[1], text[2], text[3], 0}}.Value();
}

struct GL3D_FileChunk
{
    uint32_t tag = 0;
    uint32_t offset = 0;           // of the chunk header in the file
    uint32_t size = 0;             // header included
    const uint8_t* data = nullptr; // the chunk header

    const uint8_t* End() const { return data + size; }
    // The tag as text, for messages.
    void TagText(char (&out)[5]) const;
};

class GL3D_FileCursor
{
public:
    // Reads the chunk from `skip` bytes after its start (8 skips the header) to its end.
    GL3D_FileCursor(const GL3D_FileChunk& chunk, uint32_t skip);

    bool Ok() const { return m_ok; }
    size_t Remaining() const { return static_cast<size_t>(m_end - m_at); }
    size_t Consumed() const { return static_cast<size_t>(m_at - m_begin); }
    // True when `count` records of `recordSize` bytes are still left (no overflow for any count).
    bool Fits(uint64_t count, uint64_t recordSize) const;

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32();
    float F32();
    CVector3 Vec3();
    // A quaternion stored x, y, z, w.
    CQuaternion QuatXYZW();
    // Twelve floats in four rows of three (X, Y, Z axis and translation) into elements 0-2, 4-6,
    // 8-10 and 12-14 of an otherwise identity-shaped matrix (3, 7, 11 zero, 15 one).
    CMatrix4 Matrix43();
    // A zero-ended string inside the chunk; an unterminated one fails the cursor and gives "".
    const char* String();
    void Skip(size_t count);

private:
    bool Take(size_t count);

    const uint8_t* m_begin;
    const uint8_t* m_at;
    const uint8_t* m_end;
    bool m_ok = true;
};

// Walks the children of a chunk, checking each one's header and size against its parent before
// handing it out. A child of size 0 ends the walk when it is a "MESH" (such a mesh is skipped, and
// nothing can follow a chunk that does not advance); any other child below 8 bytes, running past
// its parent, or a header cut off at the parent's end fails the walk.
class GL3D_ChunkWalker
{
public:
    GL3D_ChunkWalker(const GL3D_FileChunk& parent, uint32_t first);

    // The next child, or false at the end of the parent or at a bad child (see Failed).
    bool Next(GL3D_FileChunk& child);
    bool Failed() const { return m_failed; }
    // The bad child: its offset in the file, and its size field (0 when its header was cut off).
    const GL3D_FileChunk& Bad() const { return m_bad; }

private:
    const GL3D_FileChunk& m_parent;
    uint32_t m_at;
    bool m_failed = false;
    GL3D_FileChunk m_bad;
};
