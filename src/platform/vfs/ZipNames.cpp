/*
 * Finds ZIP files whose names hold backslashes and gives back a copy in memory with slashes in
 * their place. The work goes in two passes over the central directory: the first reads the
 * directory alone and looks for a backslash, the second runs over the whole file in memory and
 * rewrites the names. The result is filled in at the very end, so a false return leaves it empty.
 */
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
constexpr uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr size_t LOCAL_SIZE = 30;

using namespace zip;

bool HasBackslash(const unsigned char* name, size_t length)
{
    return std::find(name, name + length, '\\') != name + length;
}

void Slash(unsigned char* name, size_t length)
{
    // One byte replaces one byte, so the name lengths and offsets stored in the archive stay true.
    std::replace(name, name + length, '\\', '/');
}

void SlashLocalName(unsigned char* archive, size_t archiveSize, const unsigned char* entry)
{
    // The central entry keeps the offset of its local header at byte 42. Held in 64 bits, it
    // cannot wrap in the sums below.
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
    ForEachCentralEntry(directory.data(), directory.size(),
                        [&](const unsigned char*, const unsigned char* name, size_t length)
                        {
                            backslashes = backslashes || HasBackslash(name, length);
                            return true;
                        });
    if (!backslashes)
        return false;

    // Plain malloc, because the buffer is handed to a caller who releases it with std::free.
    auto* bytes = static_cast<unsigned char*>(std::malloc(fileSize));
    if (bytes == nullptr || !ReadAt(file.get(), 0, fileSize, bytes))
    {
        std::free(bytes);
        return false;
    }
    ForEachCentralEntry(bytes + directoryOffset, directorySize,
                        [&](const unsigned char* entry, unsigned char* name, size_t length)
                        {
                            if (HasBackslash(name, length))
                            {
                                Slash(name, length);
                                // The local header repeats the name, so both copies must change
                                // for them to agree.
                                SlashLocalName(bytes, fileSize, entry);
                            }
                            return true;
                        });
    archive = {bytes, fileSize};
    return true;
}
} // namespace platform
