/*
 * Hands out whole files as memory streams, asking the optional file source first and the mounted
 * archives second. A failed open leaves its reason in a text kept per thread, which
 * VFS_WarnUnreadable reads, so the warning must come from the same thread before its next open.
 * The caller holds each stream until VFS_CloseFile deletes it.
 */
#include "core/VFS.h"

#include "core/Log.h"
#include "platform/vfs/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace
{
class CMemoryFileStream : public IFileStream
{
public:
    // m_size is declared before m_bytes and so is initialised first, while bytes still has its
    // contents.
    explicit CMemoryFileStream(std::vector<unsigned char> bytes)
        : m_size(bytes.size()), m_bytes(std::move(bytes))
    {
        // The added zero is not counted in m_size; it also gives an empty file a valid data
        // pointer.
        m_bytes.push_back(0);
    }

    int read(void* buffer, unsigned count) override
    {
        // Comparing with what is left avoids an overflowing sum: at position 8 of 10, a count of 3
        // is refused and the position stays.
        if (count > m_size - m_position)
            return 0;
        if (count > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return 1;
    }
    unsigned size() override { return static_cast<unsigned>(m_size); }
    const void* data() override { return m_bytes.data(); }

private:
    size_t m_size;
    size_t m_position = 0;
    std::vector<unsigned char> m_bytes;
};
VfsFileSource g_fileSource; // set before the show starts, cleared after it ends
// Each thread's own: the slide show's worker opens files too.
thread_local std::string t_lastProblem;
std::mutex g_warnedLock;
std::set<std::string> g_warned; // names whose problem was reported, until the file system stops
} // namespace

void VFS_SetFileSource(VfsFileSource source)
{
    g_fileSource = std::move(source);
}

int VFS_Init()
{
    return platform::StartFileSystem() ? 1 : 0;
}

int VFS_AddResourceFile(const char* name, int flags)
{
    return platform::MountArchive(name, &t_lastProblem) ? 1 : 0;
}

IFileStream* VFS_OpenFile(const char* name, int mode)
{
    std::vector<unsigned char> bytes;
    t_lastProblem.clear();
    // The null check comes first because the source takes a std::string, which cannot be built
    // from null.
    const bool made = g_fileSource && name != nullptr && g_fileSource(name, bytes);
    if (!made && !platform::ReadArchiveFile(name, bytes, &t_lastProblem))
    {
        if (!t_lastProblem.empty())
            std::fprintf(stderr, "VFS: %s\n", t_lastProblem.c_str());
        return nullptr;
    }
    return new CMemoryFileStream(std::move(bytes));
}

const std::string& VFS_LastProblem()
{
    return t_lastProblem;
}

void VFS_WarnUnreadable(const char* name)
{
    if (t_lastProblem.empty())
        return;
    {
        // The lock covers only the set and is released before logging.
        std::lock_guard<std::mutex> lock(g_warnedLock);
        // Names count as spelled, so another letter case of the same name warns again.
        if (!g_warned.insert(name).second)
            return;
    }
    GetLog()->Warning("%s cannot be read: %s. The show goes on without it.", name, t_lastProblem.c_str());
}

int VFS_FileExists(const char* name)
{
    return platform::ArchiveFileExists(name) ? 1 : 0;
}

int VFS_CloseFile(IFileStream* stream)
{
    if (!stream)
        return 0;
    delete stream;
    return 1;
}

std::vector<std::string> VFS_ListFolder(const char* folder)
{
    std::vector<std::string> names;
    platform::ListArchiveFolder(folder, names);
    return names;
}

std::string VFS_TopFolder()
{
    std::string folder;
    platform::FindTopFolder(folder);
    return folder;
}

int VFS_Shutdown()
{
    platform::StopFileSystem();
    std::lock_guard<std::mutex> lock(g_warnedLock);
    g_warned.clear();
    return 1;
}
