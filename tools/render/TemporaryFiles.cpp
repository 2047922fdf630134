/*
 * Keeps unfinished output under a temporary name and removes it unless it is renamed into place. A
 * TemporaryPath picks the name, clears what killed runs left beside the same target, and lists its
 * path in one process-wide record; Commit or Discard takes it off again. Child processes go into
 * the same record. An atexit handler works through it, because exit() does not run the destructors
 * of objects on the stack. One lock guards the record.
 */
#include "render/TemporaryFiles.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <unistd.h>
#include <vector>

namespace render
{
namespace
{
struct ExitCleanup
{
    std::mutex lock;
    std::vector<std::string> paths;
    std::vector<pid_t> children;
    bool registered = false;
};

ExitCleanup& Cleanup()
{
    // Never destroyed, so that it is still there when the exit handler runs.
    static ExitCleanup* cleanup = new ExitCleanup;
    return *cleanup;
}

void CleanUpAtExit()
{
    ExitCleanup& cleanup = Cleanup();
    std::lock_guard<std::mutex> hold(cleanup.lock);
    for (pid_t child : cleanup.children)
        kill(child, SIGTERM);
    // Errors are swallowed, since an exception leaving an exit handler would end in
    // std::terminate.
    std::error_code ignored;
    for (const std::string& path : cleanup.paths)
        std::filesystem::remove_all(path, ignored);
}

// Called with the lock held.
void RegisterOnce(ExitCleanup& cleanup)
{
    if (!cleanup.registered)
        cleanup.registered = std::atexit(CleanUpAtExit) == 0;
}

void Track(const std::string& path, bool add)
{
    ExitCleanup& cleanup = Cleanup();
    std::lock_guard<std::mutex> hold(cleanup.lock);
    RegisterOnce(cleanup);
    auto& paths = cleanup.paths;
    if (add)
        paths.push_back(path);
    else
        paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

// For out/film.mp4 in process 4321 the first name is out/.film.mp4.render-4321-1.mp4; the serial
// keeps two temporaries of one process apart.
std::string TemporaryNameFor(const std::string& finalPath)
{
    static int serial = 0;
    const std::filesystem::path path(finalPath);
    return TemporaryPrefix(finalPath, TemporaryMarker::Render) + std::to_string(getpid()) + "-" +
           std::to_string(++serial) + path.extension().string();
}

// The id of the process that made a temporary, from the digits after its prefix; 0 when there are none.
pid_t MakerOf(const std::string& name, size_t prefixLength)
{
    pid_t pid = 0;
    // Stops at the first non-digit, or once the value reaches 4194304, so a long run of digits
    // cannot overflow: "4321-1.mp4" gives 4321.
    for (size_t i = prefixLength; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 1 << 22; ++i)
        pid = pid * 10 + (name[i] - '0');
    return pid;
}

bool Running(pid_t pid)
{
    // Signal 0 delivers nothing and just tests the id. A failure other than ESRCH, such as EPERM
    // for another user's process, still means that it exists.
    return kill(pid, 0) == 0 || errno != ESRCH;
}
} // namespace

std::string TemporaryPrefix(const std::string& finalPath, TemporaryMarker marker)
{
    const std::filesystem::path path(finalPath);
    const std::string name = path.filename().string();
    const std::string prefix =
        marker == TemporaryMarker::Render ? "." + name + ".render-" : name + ".partial-";
    return (path.parent_path() / prefix).string();
}

void RemoveStaleTemporaries(const std::string& finalPath, TemporaryMarker marker, const char* tool)
{
    const std::filesystem::path prefixPath(TemporaryPrefix(finalPath, marker));
    const std::string prefix = prefixPath.filename().string();
    std::filesystem::path folder = prefixPath.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    // Stepped with an error code: a folder that cannot be read further ends the look, not the program.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const pid_t maker = MakerOf(name, prefix.size());
        // Zero is ruled out first because kill(0, 0) would address the whole process group. An id
        // since reused by another process counts as running, so its leftovers stay.
        if (maker <= 0 || maker == getpid() || Running(maker))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
        std::fprintf(stderr, "%s: removed %s, left by an earlier run (process %d) that was killed\n", tool,
                     (prefixPath.parent_path() / name).c_str(), static_cast<int>(maker));
    }
}

TemporaryPath::TemporaryPath(std::string finalPath)
    : m_final(std::move(finalPath)), m_path(TemporaryNameFor(m_final))
{
    RemoveStaleTemporaries(m_final, TemporaryMarker::Render, "showtool render");
    // Listed before anything is written there, so a later exit finds it; removing a path that does
    // not exist is no error.
    Track(m_path, true);
}

TemporaryPath::~TemporaryPath()
{
    Discard();
}

void TemporaryPath::Discard()
{
    if (m_settled)
        return;
    std::error_code ignored;
    // Removed before it is taken off the list, so that an exit in between still cleans up.
    std::filesystem::remove_all(m_path, ignored);
    Track(m_path, false);
    m_settled = true;
}

bool TemporaryPath::Commit(std::string& error)
{
    std::error_code failure;
    std::filesystem::rename(m_path, m_final, failure);
    if (failure)
    {
        // m_settled stays false, so the destructor still removes the temporary.
        error = "cannot put " + m_final + " in place: " + failure.message();
        return false;
    }
    m_settled = true;
    Track(m_path, false);
    return true;
}

void WatchChild(pid_t child)
{
    ExitCleanup& cleanup = Cleanup();
    std::lock_guard<std::mutex> hold(cleanup.lock);
    RegisterOnce(cleanup);
    cleanup.children.push_back(child);
}

// To be called once the child has been waited for: its id may then be reused, and the exit handler
// would signal a stranger.
void ForgetChild(pid_t child)
{
    ExitCleanup& cleanup = Cleanup();
    std::lock_guard<std::mutex> hold(cleanup.lock);
    auto& children = cleanup.children;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}
} // namespace render
