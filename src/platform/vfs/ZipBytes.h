// The little-endian fields of a ZIP file and positioned reads of it, shared by the readers of its
// central directory (ZipNames, ZipCatalog).
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sys/types.h>

namespace platform::zip
{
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

inline bool ReadAt(std::FILE* file, uint64_t offset, size_t count, unsigned char* into)
{
    return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(into, 1, count, file) == count;
}
} // namespace platform::zip
