// Output written under a temporary name beside its final one and renamed into place when it is
// complete. Until then the process removes it when the object goes, and also when the process ends
// through exit() (a fatal error of the engine ends it that way), together with any helper process
// registered here, which is then stopped.
#pragma once
#include <string>
#include <sys/types.h>

namespace render
{
class TemporaryPath
{
public:
    // A hidden name in the folder of finalPath, unique to this process.
    explicit TemporaryPath(std::string finalPath);
    ~TemporaryPath(); // removes the temporary file or folder unless it was committed
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& FinalPath() const { return m_final; }
    // Renames the temporary file to the final name; false, with the reason, when that fails.
    bool Commit(std::string& error);
    // Removes the temporary file or folder now.
    void Discard();

private:
    std::string m_final;
    std::string m_path;
    bool m_settled = false; // committed or discarded: nothing left to remove
};

// Temporaries of finalPath that a process which no longer runs left behind (it was killed before it
// could remove them): their names begin with the hidden or partial name of finalPath that `marker`
// stands for, followed by that process's id. Each is removed and said on standard error, with `tool`
// in front; temporaries of processes still running are left alone.
enum class TemporaryMarker
{
    Render,  // ".NAME.render-PID-..." beside NAME
    Partial, // "NAME.partial-PID..." beside NAME
};
std::string TemporaryPrefix(const std::string& finalPath, TemporaryMarker marker);
void RemoveStaleTemporaries(const std::string& finalPath, TemporaryMarker marker, const char* tool);

// A helper process the render started: stopped by its id if the process ends before it is waited for.
void WatchChild(pid_t child);
void ForgetChild(pid_t child);
} // namespace render
