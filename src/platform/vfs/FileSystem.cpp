#include "platform/vfs/FileSystem.h"

#include "platform/vfs/ArchivePath.h"
#include "platform/vfs/MemoryArchive.h"
#include "platform/vfs/ZipNames.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <physfs.h>
#include <string>
#include <strings.h>
#include <utility>

namespace platform
{
namespace
{
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// The name as the archive spells it: exact when it exists so, else the first entry of the folder that
// differs only in letter case.
bool FindEntry(const std::string& folder, const std::string& name, std::string& found)
{
    found = Join(folder, name);
    if (PHYSFS_exists(found.c_str()))
        return true;
    char** entries = PHYSFS_enumerateFiles(folder.c_str());
    if (!entries)
        return false;
    bool matched = false;
    for (char** entry = entries; *entry && !matched; ++entry)
    {
        if (strcasecmp(*entry, name.c_str()) == 0)
        {
            found = Join(folder, *entry);
            matched = true;
        }
    }
    PHYSFS_freeList(entries);
    return matched;
}

bool ResolvePath(const char* path, std::string& resolved)
{
    std::vector<std::string> parts;
    if (!SplitArchivePath(path, parts))
        return false;
    resolved.clear();
    for (const std::string& part : parts)
    {
        std::string found;
        if (!FindEntry(resolved, part, found))
            return false;
        resolved = std::move(found);
    }
    return true;
}

// Held in memory only when its names must be rewritten; far above any show's archive.
constexpr uint64_t MAX_SLASHED_ARCHIVE_BYTES = uint64_t(2) << 30;

bool MountSlashedZip(const std::filesystem::path& path)
{
    SlashedZip archive;
    if (!ReadZipWithSlashedNames(path.c_str(), MAX_SLASHED_ARCHIVE_BYTES, archive))
        return false;
    return MountMemoryArchive(archive.bytes, archive.size, path.c_str());
}

bool IsRegularFile(const std::string& path)
{
    PHYSFS_Stat stat;
    return PHYSFS_stat(path.c_str(), &stat) != 0 && stat.filetype == PHYSFS_FILETYPE_REGULAR;
}

// The size comes from the archive's directory, so a damaged or hostile archive can claim anything:
// refuse what no show file needs before allocating for it.
bool ReadAll(PHYSFS_File* file, const std::string& path, std::vector<unsigned char>& bytes)
{
    PHYSFS_sint64 length = PHYSFS_fileLength(file);
    if (length < 0)
        return false;
    if (uint64_t(length) > MAX_FILE_BYTES)
    {
        std::fprintf(stderr,
                     "VFS: %s holds %lld bytes, more than the %llu MiB a file of the archive may have\n",
                     path.c_str(), static_cast<long long>(length),
                     static_cast<unsigned long long>(MAX_FILE_BYTES >> 20));
        return false;
    }
    // Room for the zero byte the engine's streams put after a file, so that adding it does not move
    // the whole file into a buffer twice its size.
    bytes.reserve(static_cast<size_t>(length) + 1);
    bytes.resize(static_cast<size_t>(length));
    return PHYSFS_readBytes(file, bytes.data(), bytes.size()) == length;
}
} // namespace

bool FindTopFolder(std::string& folder)
{
    folder.clear();
    char** entries = PHYSFS_isInit() ? PHYSFS_enumerateFiles("") : nullptr;
    if (!entries)
        return false;
    const bool single = entries[0] != nullptr && entries[1] == nullptr;
    PHYSFS_Stat stat;
    if (single && PHYSFS_stat(entries[0], &stat) != 0 && stat.filetype == PHYSFS_FILETYPE_DIRECTORY)
        folder = entries[0];
    PHYSFS_freeList(entries);
    return !folder.empty();
}

bool StartFileSystem()
{
    return PHYSFS_isInit() || PHYSFS_init(nullptr) != 0;
}

void StopFileSystem()
{
    if (PHYSFS_isInit())
        PHYSFS_deinit();
}

bool MountArchive(const char* hostPath)
{
    if (!PHYSFS_isInit() || !hostPath || hostPath[0] == '\0')
        return false;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
    if (error)
        return false;
    // Only a ZIP file or a folder: opening a FIFO would wait for a writer for ever, a device never ends.
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    if (error || !(std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status)))
        return false;
    return MountSlashedZip(absolute) || PHYSFS_mount(absolute.c_str(), nullptr, 1) != 0;
}

bool ArchiveFileExists(const char* path)
{
    std::string resolved;
    return PHYSFS_isInit() && ResolvePath(path, resolved) && IsRegularFile(resolved);
}

bool ReadArchiveFile(const char* path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::string resolved;
    if (!PHYSFS_isInit() || !ResolvePath(path, resolved) || !IsRegularFile(resolved))
        return false;
    PHYSFS_File* file = PHYSFS_openRead(resolved.c_str());
    if (!file)
        return false;
    bool read = ReadAll(file, resolved, bytes);
    PHYSFS_close(file);
    if (!read)
        bytes.clear();
    return read;
}
} // namespace platform

namespace platform
{
bool ListArchiveFolder(const char* path, std::vector<std::string>& names)
{
    names.clear();
    std::string resolved;
    PHYSFS_Stat stat;
    if (!PHYSFS_isInit() || !ResolvePath(path, resolved) || !PHYSFS_stat(resolved.c_str(), &stat) ||
        stat.filetype != PHYSFS_FILETYPE_DIRECTORY)
        return false;
    char** entries = PHYSFS_enumerateFiles(resolved.c_str());
    if (!entries)
        return false;
    for (char** entry = entries; *entry; ++entry)
        if (IsRegularFile(Join(resolved, *entry)))
            names.emplace_back(*entry);
    PHYSFS_freeList(entries);
    return true;
}
} // namespace platform
