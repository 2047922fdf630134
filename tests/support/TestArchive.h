// A folder archive of this process alone (tests run in parallel processes), mounted in the virtual file
// system for its lifetime, which a test fills with the files it needs: the folder archive is read as
// it stands when a file is opened, so files may come after the mount.
#pragma once
#include "core/VFS.h"
#include "support/ScratchDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace support
{
class TestArchive
{
public:
    explicit TestArchive(const std::string& name = "archive")
        : m_root(MakeScratchDir(name, ScratchOwner::PROCESS))
    {
        VFS_Init();
        if (!VFS_AddResourceFile(m_root.c_str(), 1))
            throw std::runtime_error("cannot mount the test archive");
    }
    ~TestArchive()
    {
        VFS_Shutdown();
        std::filesystem::remove_all(m_root);
    }
    TestArchive(const TestArchive&) = delete;
    TestArchive& operator=(const TestArchive&) = delete;

    // name: a path inside the archive with forward slashes.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path m_root;
};
} // namespace support
