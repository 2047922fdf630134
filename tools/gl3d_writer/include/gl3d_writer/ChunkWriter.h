// Little-endian byte builder for GL3D files: plain fields, zero-ended strings and nested chunks
// whose size fields are patched when the chunk is closed. The scene writer is built on it, and
// tests use it directly to craft files the scene model cannot express (bad sizes, odd tags).
#pragma once

#include "GL3D/FileFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gl3dw
{

class ChunkWriter
{
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v);
    void F32(float v);
    // Writes the bytes of the text followed by one zero byte.
    void String(std::string_view text);
    // Writes exactly four characters; a shorter tag is padded with blanks.
    void Tag(std::string_view tag);
    void Zeros(size_t count);
    void Bytes(const std::vector<uint8_t>& bytes);

    // Starts a chunk (tag and a size placeholder) and returns its start for EndChunk.
    size_t BeginChunk(std::string_view tag);
    size_t BeginChunk(const GL3D_Format::Tag& tag) { return BeginChunk(tag.Text()); }
    // Patches the size field of the chunk started at `start` to cover everything written since.
    void EndChunk(size_t start);

    // Overwrites a 32-bit field already written (for sizes and counts that tests corrupt).
    void PatchU32(size_t offset, uint32_t v);

    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Data() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace gl3dw
