// Scratch folders for tests, benchmarks and fuzz targets: one folder under the build tree's
// test-scratch/ for each name. A folder made by every process of a test program (a suite's set-up, a
// fuzz target run side by side with itself) takes the process id into its name, and is removed when
// that process exits normally.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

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

namespace detail
{
struct ProcessScratchDirs
{
    pid_t maker;
    std::vector<std::filesystem::path> dirs;
};

void RemoveProcessScratchDirs();

// The process's folders, and the removal at exit registered after them, so that it runs while they
// are still there to read.
inline ProcessScratchDirs& ProcessScratch()
{
    static ProcessScratchDirs made{::getpid(), {}};
    static const bool removalRegistered = std::atexit(RemoveProcessScratchDirs) == 0;
    (void)removalRegistered;
    return made;
}

// A forked child that exits (a death test's) leaves the folders to the process that made them.
inline void RemoveProcessScratchDirs()
{
    ProcessScratchDirs& made = ProcessScratch();
    if (made.maker != ::getpid())
        return;
    for (const std::filesystem::path& dir : made.dirs)
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}
} // namespace detail

// The folder made afresh: whatever an earlier run left in it is gone.
inline std::filesystem::path MakeScratchDir(const std::string& name, ScratchOwner owner = ScratchOwner::NAME)
{
    std::filesystem::path dir = ScratchDirPath(name, owner);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (owner == ScratchOwner::PROCESS)
        detail::ProcessScratch().dirs.push_back(dir);
    return dir;
}
} // namespace support
