/*
 * Appends values to one growing byte vector, lowest byte first whatever the host's byte order, as
 * wider fields are built from U8 by shifting. BeginChunk leaves a zero size that EndChunk later
 * patches, so nested chunks must be closed before the one around them.
 */
#include "gl3d_writer/ChunkWriter.h"

#include <bit>

namespace gl3dw
{

void ChunkWriter::U8(uint8_t v)
{
    m_bytes.push_back(v);
}

void ChunkWriter::U16(uint16_t v)
{
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
}

void ChunkWriter::U32(uint32_t v)
{
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
}

void ChunkWriter::I32(int32_t v)
{
    U32(static_cast<uint32_t>(v));
}

void ChunkWriter::F32(float v)
{
    U32(std::bit_cast<uint32_t>(v));
}

void ChunkWriter::String(std::string_view text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    U8(0);
}

void ChunkWriter::Tag(std::string_view tag)
{
    // A tag longer than four characters is cut, keeping the size field at start + 4.
    for (size_t i = 0; i < 4; ++i)
    {
        U8(static_cast<uint8_t>(i < tag.size() ? tag[i] : ' '));
    }
}

void ChunkWriter::Zeros(size_t count)
{
    m_bytes.insert(m_bytes.end(), count, 0);
}

void ChunkWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

size_t ChunkWriter::BeginChunk(std::string_view tag)
{
    const size_t start = m_bytes.size();
    Tag(tag);
    U32(0);
    return start;
}

void ChunkWriter::EndChunk(size_t start)
{
    // The size includes the 8 bytes of tag and size, so an empty chunk stores 8.
    PatchU32(start + 4, static_cast<uint32_t>(m_bytes.size() - start));
}

void ChunkWriter::PatchU32(size_t offset, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
    {
        // at() throws when the offset lies outside the bytes written so far.
        m_bytes.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace gl3dw
