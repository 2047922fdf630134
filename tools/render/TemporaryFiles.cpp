#include "render/TemporaryFiles.h"
#include <algorithm>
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

std::string TemporaryNameFor(const std::string& finalPath)
{
    static int serial = 0;
    const std::filesystem::path path(finalPath);
    const std::string name = "." + path.filename().string() + ".render-" + std::to_string(getpid()) + "-" +
                             std::to_string(++serial) + path.extension().string();
    return (path.parent_path() / name).string();
}
} // namespace

TemporaryPath::TemporaryPath(std::string finalPath)
    : m_final(std::move(finalPath)), m_path(TemporaryNameFor(m_final))
{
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

void ForgetChild(pid_t child)
{
    ExitCleanup& cleanup = Cleanup();
    std::lock_guard<std::mutex> hold(cleanup.lock);
    auto& children = cleanup.children;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}
} // namespace render
