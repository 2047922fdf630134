/*
 * Finds the default place for a log and readies the file for a run. BeginLogFile makes the folder,
 * moves an oversized file aside and only then opens the file, stopping at the first step that
 * fails and returning its reason as text.
 */
#include "core/LogFile.h"
#include "core/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* LOG_FOLDER = "musicshow";
constexpr const char* LOG_NAME = "musicshow.log";

// Moves a file past the limit aside; a file that is not there, or is small, stays as it is.
std::error_code MoveAsideWhenFull(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // An error from file_size counts as nothing to move, so a first run succeeds. A file of
    // exactly 1048576 bytes stays; one byte more moves it.
    if (error || size <= LOG_FILE_LIMIT)
        return {};
    std::filesystem::rename(path, std::filesystem::path(path) += ".1", error);
    return error;
}

std::string StartLine(const std::string& program, std::time_t now)
{
    // Stays empty if localtime_r fails, so the line is still written, without a date.
    char date[64] = "";
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", &local);
    return std::string("==== ") + date + ": " + program + " starts\n";
}
} // namespace

std::string DefaultLogFilePath()
{
    std::filesystem::path state = AbsoluteFolder("XDG_STATE_HOME");
    if (state.empty())
    {
        const std::string home = AbsoluteFolder("HOME");
        if (home.empty())
            return "";
        state = std::filesystem::path(home) / ".local" / "state";
    }
    return state / LOG_FOLDER / LOG_NAME;
}

std::string BeginLogFile(const std::string& path, const std::string& program, std::time_t now)
{
    const std::filesystem::path file(path);
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return "cannot make its folder: " + error.message();
    if ((error = MoveAsideWhenFull(file)))
        return "cannot move it aside to " + path + ".1: " + error.message();
    std::FILE* out = std::fopen(path.c_str(), "a");
    if (!out)
        return std::strerror(errno);
    const std::string line = StartLine(program, now);
    const bool written = std::fputs(line.c_str(), out) >= 0;
    // Buffered text may reach the disk only here, so a full disk can show up now. The file is
    // closed even when fputs failed.
    const bool closed = std::fclose(out) == 0;
    return written && closed ? "" : std::strerror(errno);
}
