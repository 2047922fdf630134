#include "platform/vfs/ZipNames.h"
#include "platform/vfs/ZipBytes.h"
#include "platform/vfs/ZipEnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform
{
namespace
{
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr size_t CENTRAL_SIZE = 46;
constexpr size_t LOCAL_SIZE = 30;

using namespace zip;

// Each name field of the central directory in turn: f(offset of the entry, name, length).
template <typename F> void ForEachName(unsigned char* directory, size_t size, F f)
{
    size_t at = 0;
    while (at + CENTRAL_SIZE <= size && Le32(directory + at) == CENTRAL_SIGNATURE)
    {
        const size_t nameLength = Le16(directory + at + 28);
        const size_t entrySize =
            CENTRAL_SIZE + nameLength + Le16(directory + at + 30) + Le16(directory + at + 32);
        if (at + entrySize > size)
            return;
        f(directory + at, directory + at + CENTRAL_SIZE, nameLength);
        at += entrySize;
    }
}

bool HasBackslash(const unsigned char* name, size_t length)
{
    return std::find(name, name + length, '\\') != name + length;
}

void Slash(unsigned char* name, size_t length)
{
    std::replace(name, name + length, '\\', '/');
}

void SlashLocalName(unsigned char* archive, size_t archiveSize, const unsigned char* entry)
{
    const uint64_t local = Le32(entry + 42);
    if (local + LOCAL_SIZE > archiveSize || Le32(archive + local) != LOCAL_SIGNATURE)
        return;
    const size_t length = Le16(archive + local + 26);
    if (local + LOCAL_SIZE + length <= archiveSize)
        Slash(archive + local + LOCAL_SIZE, length);
}
} // namespace

bool ReadZipWithSlashedNames(const char* path, uint64_t maxBytes, SlashedZip& archive)
{
    archive = {};
    File file(std::fopen(path, "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return false;
    const off_t end = ftello(file.get());
    if (end <= 0 || uint64_t(end) > maxBytes)
        return false;
    const uint64_t fileSize = uint64_t(end);
    ZipEnd zipEnd;
    if (!ReadZipEnd(file.get(), fileSize, zipEnd) || !zipEnd.DirectoryEndsBy(zipEnd.at))
        return false;
    const uint64_t directoryOffset = zipEnd.directoryOffset, directorySize = zipEnd.directorySize;
    std::vector<unsigned char> directory(directorySize);
    if (!ReadAt(file.get(), directoryOffset, directory.size(), directory.data()))
        return false;
    bool backslashes = false;
    ForEachName(directory.data(), directory.size(),
                [&](const unsigned char*, const unsigned char* name, size_t length)
                { backslashes = backslashes || HasBackslash(name, length); });
    if (!backslashes)
        return false;

    auto* bytes = static_cast<unsigned char*>(std::malloc(fileSize));
    if (bytes == nullptr || !ReadAt(file.get(), 0, fileSize, bytes))
    {
        std::free(bytes);
        return false;
    }
    ForEachName(bytes + directoryOffset, directorySize,
                [&](const unsigned char* entry, unsigned char* name, size_t length)
                {
                    if (!HasBackslash(name, length))
                        return;
                    Slash(name, length);
                    SlashLocalName(bytes, fileSize, entry);
                });
    archive = {bytes, fileSize};
    return true;
}
} // namespace platform
