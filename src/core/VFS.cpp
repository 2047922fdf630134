#include "core/VFS.h"

#include "platform/vfs/FileSystem.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
class CMemoryFileStream : public IFileStream
{
public:
    explicit CMemoryFileStream(std::vector<unsigned char> bytes)
        : m_size(bytes.size()), m_bytes(std::move(bytes))
    {
        m_bytes.push_back(0);
    }

    int read(void* buffer, unsigned count) override
    {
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
    return platform::MountArchive(name) ? 1 : 0;
}

IFileStream* VFS_OpenFile(const char* name, int mode)
{
    std::vector<unsigned char> bytes;
    const bool made = g_fileSource && name != nullptr && g_fileSource(name, bytes);
    if (!made && !platform::ReadArchiveFile(name, bytes))
        return nullptr;
    return new CMemoryFileStream(std::move(bytes));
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
    return 1;
}
