// The folder a new show is built in: beside the target, hidden, named after it; it takes the target's
// name only when the show is complete (Commit). Until then a failure or an interrupt (SIGINT, SIGTERM)
// removes it, so no half-made show is left behind. An interrupt only sets a flag, which the work asks
// after between its steps (Interrupted); the folder is removed when this object goes.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace showmaker
{
class StagingFolder
{
public:
    // Refuses, with the reason in `error`, a target that is a file, or a folder with something in it
    // unless `replace` is set.
    static std::unique_ptr<StagingFolder> Create(const std::filesystem::path& target, bool replace,
                                                 std::string& error);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Puts the folder in the target's place (a replaced target is removed only once it is in place).
    bool Commit(std::string& error);
    static bool Interrupted();

private:
    StagingFolder(std::filesystem::path target, std::filesystem::path path);

    std::filesystem::path m_target;
    std::filesystem::path m_path;
    bool m_committed = false;
};
} // namespace showmaker
