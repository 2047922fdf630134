// Scratch folders for tests, benchmarks and fuzz targets: one folder under the build tree's
// test-scratch/ for each name. A folder made by every process of a test program (a suite's set-up, a
// fuzz target run side by side with itself) takes the process id into its name.
#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

namespace support
{
enum class ScratchOwner
{
    NAME,   // the name alone: the same folder on every run
    PROCESS // "<name>-<process id>": apart from the same folder of other processes running now
};

// Where the folder lies; nothing is made.
inline std::filesystem::path ScratchDirPath(const std::string& name, ScratchOwner owner = ScratchOwner::NAME)
{
    const std::string folder =
        owner == ScratchOwner::PROCESS ? name + "-" + std::to_string(::getpid()) : name;
    return std::filesystem::path(MS_SCRATCH_ROOT) / folder;
}

// The folder made afresh: whatever an earlier run left in it is gone.
inline std::filesystem::path MakeScratchDir(const std::string& name, ScratchOwner owner = ScratchOwner::NAME)
{
    std::filesystem::path dir = ScratchDirPath(name, owner);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace support
