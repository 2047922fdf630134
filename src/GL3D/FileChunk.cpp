/*
 * Turns raw file bytes into bounded values in two layers. The walker steps through a parent's
 * children and hands out a chunk only if its size fits; a cursor then reads fields from it.
 * Numeric reads and skips go through Take, whose failure is sticky, so a caller can read a whole
 * record and test the cursor once. Integers are assembled byte by byte, which makes them
 * independent of host byte order and alignment.
 */
#include "GL3D/FileChunk.h"

#include <bit>
#include <cstring>

void GL3D_FileChunk::TagText(char (&out)[5]) const
{
    // The lowest byte is the first character, so 0x4853454D gives "MESH". Bytes outside printable
    // ASCII become '?'.
    for (int i = 0; i < 4; ++i)
    {
        const auto c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        out[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    out[4] = 0;
}

GL3D_FileCursor::GL3D_FileCursor(const GL3D_FileChunk& chunk, uint32_t skip)
    : m_begin(chunk.data), m_at(chunk.data), m_end(chunk.End())
{
    Skip(skip);
}

bool GL3D_FileCursor::Fits(uint64_t count, uint64_t recordSize) const
{
    // Dividing instead of multiplying keeps a huge count from wrapping: with 100 bytes left and
    // 12-byte records, 8 fit and 9 do not.
    return m_ok && (recordSize == 0 || count <= Remaining() / recordSize);
}

bool GL3D_FileCursor::Take(size_t count)
{
    if (!m_ok || count > Remaining())
    {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t GL3D_FileCursor::U8()
{
    if (!Take(1))
    {
        return 0;
    }
    return *m_at++;
}

uint16_t GL3D_FileCursor::U16()
{
    if (!Take(2))
    {
        return 0;
    }
    const auto v = static_cast<uint16_t>(m_at[0] | m_at[1] << 8);
    m_at += 2;
    return v;
}

uint32_t GL3D_FileCursor::U32()
{
    if (!Take(4))
    {
        return 0;
    }
    const uint32_t v = static_cast<uint32_t>(m_at[0]) | static_cast<uint32_t>(m_at[1]) << 8 |
                       static_cast<uint32_t>(m_at[2]) << 16 | static_cast<uint32_t>(m_at[3]) << 24;
    m_at += 4;
    return v;
}

int32_t GL3D_FileCursor::I32()
{
    return static_cast<int32_t>(U32());
}

float GL3D_FileCursor::F32()
{
    return std::bit_cast<float>(U32());
}

CVector3 GL3D_FileCursor::Vec3()
{
    const float x = F32();
    const float y = F32();
    const float z = F32();
    return {x, y, z};
}

CQuaternion GL3D_FileCursor::QuatXYZW()
{
    const CVector3 v = Vec3();
    const float w = F32();
    return {w, v.x, v.y, v.z};
}

CMatrix4 GL3D_FileCursor::Matrix43()
{
    CMatrix4 m = CMatrix4::Identity();
    for (int row = 0; row < 4; ++row)
    {
        const CVector3 v = Vec3();
        m[row * 4 + 0] = v.x;
        m[row * 4 + 1] = v.y;
        m[row * 4 + 2] = v.z;
    }
    return m;
}

const char* GL3D_FileCursor::String()
{
    const void* zero = m_ok ? std::memchr(m_at, 0, Remaining()) : nullptr;
    if (!zero)
    {
        m_ok = false;
        return "";
    }
    // The result points into the chunk's own bytes, so it is valid only as long as they are.
    const auto* text = reinterpret_cast<const char*>(m_at);
    m_at = static_cast<const uint8_t*>(zero) + 1;
    return text;
}

void GL3D_FileCursor::Skip(size_t count)
{
    if (Take(count))
    {
        m_at += count;
    }
}

// The parent is held by reference and must outlive the walker.
GL3D_ChunkWalker::GL3D_ChunkWalker(const GL3D_FileChunk& parent, uint32_t first)
    : m_parent(parent), m_at(first)
{
}

bool GL3D_ChunkWalker::Next(GL3D_FileChunk& child)
{
    if (m_failed || m_at >= m_parent.size)
    {
        return false;
    }
    m_bad = {};
    m_bad.offset = m_parent.offset + m_at;
    m_bad.data = m_parent.data + m_at;
    const uint32_t left = m_parent.size - m_at;
    if (left < 8)
    {
        m_failed = true;
        return false;
    }
    GL3D_FileChunk header{0, m_bad.offset, 8, m_bad.data};
    GL3D_FileCursor cursor(header, 0);
    m_bad.tag = cursor.U32();
    m_bad.size = cursor.U32();
    // Must precede the minimum-size test below, which would turn this quiet end into a failure.
    if (m_bad.size == 0 && m_bad.tag == GL3D_Format::MESH.Value())
    {
        m_at = m_parent.size;
        return false;
    }
    if (m_bad.size < 8 || m_bad.size > left)
    {
        m_failed = true;
        return false;
    }
    child = m_bad;
    m_at += m_bad.size;
    return true;
}
