/*
 * Builds an uncompressed ZIP in memory and mounts it. StoredZip goes over the files once, writing
 * each one's local header, name and bytes to the archive while collecting its central entry in a
 * second buffer; that directory and the end record are appended last, when their offset and sizes
 * are known. MountStoredFiles hands a copy of the result to MountMemoryArchive.
 */
#include "platform/vfs/StoredZip.h"
#include "platform/vfs/MemoryArchive.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace platform
{
namespace
{
// Low byte first; bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low half first, so LOCAL_HEADER goes out as the bytes 50 4b 03 04.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

constexpr uint32_t LOCAL_HEADER = 0x04034b50, CENTRAL_HEADER = 0x02014b50, END_OF_DIRECTORY = 0x06054b50;
constexpr uint32_t VERSION = 20; // 2.0: what stored files need
constexpr uint32_t UTF8_NAMES = 0x800;

// The fields the local and the central header share, from "version needed" to the extra field's size.
void PutCommon(std::vector<uint8_t>& out, const StoredFile& file, uint32_t crc)
{
    Put16(out, VERSION);
    Put16(out, UTF8_NAMES);
    Put16(out, 0);    // stored
    Put16(out, 0);    // time
    Put16(out, 0x21); // 1980-01-01
    Put32(out, crc);
    // Compressed and uncompressed size, equal for a stored file.
    Put32(out, static_cast<uint32_t>(file.bytes.size()));
    Put32(out, static_cast<uint32_t>(file.bytes.size()));
    Put16(out, static_cast<uint32_t>(file.name.size()));
    Put16(out, 0);
}
} // namespace

std::vector<uint8_t> StoredZip(const std::vector<StoredFile>& files)
{
    std::vector<uint8_t> zip, directory;
    for (const StoredFile& file : files)
    {
        const uint32_t crc =
            static_cast<uint32_t>(crc32(0, file.bytes.data(), static_cast<uInt>(file.bytes.size())));
        // Taken before the local header is written, as the central entry must point at that
        // header. A first file "a.txt" of 3 bytes fills 30 + 5 + 3 = 38 bytes, so the second
        // file's offset is 38.
        const auto offset = static_cast<uint32_t>(zip.size());
        Put32(zip, LOCAL_HEADER);
        PutCommon(zip, file, crc);
        zip.insert(zip.end(), file.name.begin(), file.name.end());
        zip.insert(zip.end(), file.bytes.begin(), file.bytes.end());
        Put32(directory, CENTRAL_HEADER);
        // Version made by; PutCommon goes on with the version needed.
        Put16(directory, VERSION);
        PutCommon(directory, file, crc);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), file.name.begin(), file.name.end());
    }
    const auto directoryOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    Put32(zip, END_OF_DIRECTORY);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint32_t>(files.size()));
    Put16(zip, static_cast<uint32_t>(files.size()));
    Put32(zip, static_cast<uint32_t>(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}

bool MountStoredFiles(const std::vector<StoredFile>& files, const char* name)
{
    const std::vector<uint8_t> zip = StoredZip(files);
    // The mounted stream releases its bytes with std::free, so the vector's own memory cannot be
    // handed over. The size is never 0: the end record alone takes 22 bytes.
    auto* bytes = static_cast<unsigned char*>(std::malloc(zip.size()));
    if (bytes == nullptr)
        return false;
    std::memcpy(bytes, zip.data(), zip.size());
    return MountMemoryArchive(bytes, zip.size(), name);
}
} // namespace platform
