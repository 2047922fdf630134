// The little-endian fields of a ZIP file, the walk over its central directory's entries and positioned
// reads of it, shared by the readers of the archive (ZipNames, ZipCatalog, ZipEnd).
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/types.h>

namespace platform::zip
{
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr size_t CENTRAL_SIZE = 46; // an entry's fixed fields, before its name, extra field and comment
// A 32-bit size or offset that stands for one in the zip64 extra field or record.
constexpr uint32_t MARK32 = 0xffffffff;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline uint16_t Le16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Le64(const unsigned char* p)
{
    return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}

// Each whole entry of a central directory of `size` bytes in turn: f(entry, name, name length), which
// returns false to stop. Returns where the walk ended: `size` when the directory held whole entries only.
template <typename Byte, typename F> size_t ForEachCentralEntry(Byte* directory, size_t size, F f)
{
    size_t at = 0;
    while (at + CENTRAL_SIZE <= size && Le32(directory + at) == CENTRAL_SIGNATURE)
    {
        Byte* entry = directory + at;
        const size_t nameLength = Le16(entry + 28);
        const size_t entrySize = CENTRAL_SIZE + nameLength + Le16(entry + 30) + Le16(entry + 32);
        if (at + entrySize > size || !f(entry, entry + CENTRAL_SIZE, nameLength))
            break;
        at += entrySize;
    }
    return at;
}

inline bool ReadAt(std::FILE* file, uint64_t offset, size_t count, unsigned char* into)
{
    return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(into, 1, count, file) == count;
}
} // namespace platform::zip
