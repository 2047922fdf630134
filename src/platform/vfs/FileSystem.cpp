#include "platform/vfs/FileSystem.h"

#include "platform/vfs/ArchivePath.h"
#include "platform/vfs/MemoryArchive.h"
#include "platform/vfs/ZipCatalog.h"
#include "platform/vfs/ZipNames.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <physfs.h>
#include <string>
#include <strings.h>
#include <utility>

namespace platform
{
namespace
{
// The central directories of the ZIP files mounted, by the name each is mounted under.
std::map<std::string, ZipCatalog> g_catalogs;

std::string PhysfsReason()
{
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text != nullptr ? text : "the reader gives no reason";
}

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

// An archive that marks fields as held in a zip64 end record it lacks is read with one added, so that
// its sizes and offsets are read from their zip64 fields and not taken as 4294967295.
bool MountAsItIs(const std::filesystem::path& path, const ZipCatalog* catalog)
{
    if (catalog != nullptr && catalog->LacksZip64End())
        return MountFileWithInsertion(path.c_str(), catalog->EndRecordOffset(), catalog->Zip64End());
    return PHYSFS_mount(path.c_str(), nullptr, 1) != 0;
}

bool IsRegularFile(const std::string& path)
{
    PHYSFS_Stat stat;
    return PHYSFS_stat(path.c_str(), &stat) != 0 && stat.filetype == PHYSFS_FILETYPE_REGULAR;
}

// The size comes from the archive's directory, so a damaged or hostile archive can claim anything:
// refuse what no show file needs before allocating for it.
bool ReadAll(PHYSFS_File* file, const std::string& path, std::vector<unsigned char>& bytes, std::string& why)
{
    PHYSFS_sint64 length = PHYSFS_fileLength(file);
    if (length < 0)
    {
        why = "the size of " + path + " cannot be read: " + PhysfsReason();
        return false;
    }
    if (uint64_t(length) > MAX_FILE_BYTES)
    {
        why = path + " holds " + std::to_string(length) + " bytes, more than the " +
              std::to_string(MAX_FILE_BYTES >> 20) + " MiB a file of the archive may have";
        return false;
    }
    // Room for the zero byte the engine's streams put after a file, so that adding it does not move
    // the whole file into a buffer twice its size.
    bytes.reserve(static_cast<size_t>(length) + 1);
    bytes.resize(static_cast<size_t>(length));
    if (PHYSFS_readBytes(file, bytes.data(), bytes.size()) == length)
        return true;
    why = "the entry " + path + " cannot be read: " + PhysfsReason();
    return false;
}

const ZipCatalog* CatalogOf(const std::string& resolved)
{
    const char* archive = PHYSFS_getRealDir(resolved.c_str());
    const auto catalog = archive != nullptr ? g_catalogs.find(archive) : g_catalogs.end();
    return catalog != g_catalogs.end() ? &catalog->second : nullptr;
}

// Why a host path is no archive to mount, for what is neither a file nor a folder.
std::string NoArchive(const std::error_code& error)
{
    if (error.value() == ELOOP)
        return "it is a link that leads round to itself";
    if (error.value() == ENOENT)
        return "there is no such file or folder";
    if (error)
        return error.message();
    return "it is neither a ZIP file nor a folder";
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
    g_catalogs.clear();
}

bool MountArchive(const char* hostPath, std::string* why)
{
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    reason.clear();
    if (!PHYSFS_isInit() || !hostPath || hostPath[0] == '\0')
        return false;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
    if (error)
    {
        reason = error.message();
        return false;
    }
    // Only a ZIP file or a folder: opening a FIFO would wait for a writer for ever, a device never ends.
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    const bool file = std::filesystem::is_regular_file(status);
    if (error || !(file || std::filesystem::is_directory(status)))
    {
        reason = NoArchive(error);
        return false;
    }
    ZipCatalog catalog;
    if (file && !catalog.Read(absolute.c_str(), reason))
        return false;
    if (!MountSlashedZip(absolute) && !MountAsItIs(absolute, file ? &catalog : nullptr))
    {
        reason = PhysfsReason();
        return false;
    }
    if (file)
        g_catalogs[absolute.string()] = std::move(catalog);
    return true;
}

bool ArchiveFileExists(const char* path)
{
    std::string resolved;
    return PHYSFS_isInit() && ResolvePath(path, resolved) && IsRegularFile(resolved);
}

bool ReadArchiveFile(const char* path, std::vector<unsigned char>& bytes, std::string* why)
{
    std::string ignored;
    std::string& reason = why != nullptr ? *why : ignored;
    reason.clear();
    bytes.clear();
    std::string resolved;
    if (!PHYSFS_isInit() || !ResolvePath(path, resolved) || !IsRegularFile(resolved))
        return false;
    const ZipCatalog* catalog = CatalogOf(resolved);
    if (catalog != nullptr && !(reason = catalog->EntryProblem(resolved)).empty())
        return false;
    PHYSFS_File* file = PHYSFS_openRead(resolved.c_str());
    if (!file)
    {
        reason = "the entry " + resolved + " cannot be opened: " + PhysfsReason();
        return false;
    }
    bool read = ReadAll(file, resolved, bytes, reason);
    PHYSFS_close(file);
    if (read && catalog != nullptr && !(reason = catalog->DataProblem(resolved, bytes)).empty())
        read = false;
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
