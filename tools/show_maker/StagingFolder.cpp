/*
 * Builds a folder under a hidden name and swaps it into place by renaming. Create checks the
 * target, makes the folder and installs signal handlers; the destructor removes an uncommitted
 * folder and puts the old handlers back. The interrupt flag and the saved handlers are global, so
 * one StagingFolder should live at a time.
 */
#include "StagingFolder.h"

#include <csignal>
#include <system_error>
#include <unistd.h>

namespace showmaker
{
namespace
{
namespace fs = std::filesystem;

volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_oldInterrupt, g_oldTerminate;

void NoteInterrupt(int)
{
    // Only the flag is set, since the library's file system calls are not async-signal-safe.
    g_interrupted = 1;
}

void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_oldInterrupt);
    sigaction(SIGTERM, &action, &g_oldTerminate);
}

void ReleaseInterrupts()
{
    sigaction(SIGINT, &g_oldInterrupt, nullptr);
    sigaction(SIGTERM, &g_oldTerminate, nullptr);
}

fs::path Beside(const fs::path& target, const char* what)
{
    // Sharing the target's parent keeps a rename within one folder: /shows/demo in process 52
    // gives /shows/.demo.new-52.
    return target.parent_path() /
           ("." + target.filename().string() + "." + what + "-" + std::to_string(getpid()));
}

bool Unused(const fs::path& target, bool replace, std::string& error)
{
    std::error_code code;
    if (!fs::exists(target, code))
        return true;
    if (!fs::is_directory(target, code))
    {
        error = target.string() + " exists and is not a folder";
        return false;
    }
    if (!replace && !fs::is_empty(target, code))
    {
        error = target.string() + " is not empty: give --force to replace what it holds";
        return false;
    }
    return true;
}
} // namespace

StagingFolder::StagingFolder(fs::path target, fs::path path)
    : m_target(std::move(target)), m_path(std::move(path))
{
}

std::unique_ptr<StagingFolder> StagingFolder::Create(const fs::path& given, bool replace, std::string& error)
{
    const fs::path target = fs::absolute(given).lexically_normal();
    // "shows/demo/" keeps its trailing slash when normalised and so has no file name; its parent
    // path is the folder meant.
    const fs::path named = target.has_filename() ? target : target.parent_path();
    if (!Unused(named, replace, error))
        return nullptr;
    const fs::path path = Beside(named, "new");
    std::error_code code;
    // Clears a leftover of an earlier process with the same id; create_directories returns false
    // for a folder that already exists.
    fs::remove_all(path, code);
    if (!fs::create_directories(path, code))
    {
        error = "can't make " + path.string() + ": " + code.message();
        return nullptr;
    }
    g_interrupted = 0;
    CatchInterrupts();
    return std::unique_ptr<StagingFolder>(new StagingFolder(named, path));
}

StagingFolder::~StagingFolder()
{
    std::error_code code;
    if (!m_committed)
        fs::remove_all(m_path, code);
    // The handlers go back only after the removal, so a caught signal during it cannot cut it
    // short.
    ReleaseInterrupts();
}

bool StagingFolder::Commit(std::string& error)
{
    std::error_code code;
    const fs::path old = Beside(m_target, "old");
    const bool replacing = fs::exists(m_target, code);
    // A rename cannot replace a folder that holds something, so the old one steps aside first and
    // is put back if the second rename fails.
    if (replacing)
    {
        fs::remove_all(old, code);
        fs::rename(m_target, old, code);
        if (code)
        {
            error = "can't move " + m_target.string() + " aside: " + code.message();
            return false;
        }
    }
    fs::rename(m_path, m_target, code);
    if (code)
    {
        error = "can't name the show " + m_target.string() + ": " + code.message();
        std::error_code ignored;
        if (replacing)
            fs::rename(old, m_target, ignored);
        return false;
    }
    m_committed = true;
    if (replacing)
        fs::remove_all(old, code);
    return true;
}

bool StagingFolder::Interrupted()
{
    return g_interrupted != 0;
}
} // namespace showmaker
