/*
 * Decides whether a command may write to a path, by comparing it with the inputs registered
 * before. AddInput stores each input with its resolved path, and every question resolves its own
 * path the same way, so both sides are compared in one form. Replaced and Holding find the input
 * in the way, and the public checks turn it into a message. An answer covers only the inputs added
 * so far.
 */
#include "outputs/OutputGuard.h"

#include <strings.h>
#include <system_error>

namespace outputs
{
namespace fs = std::filesystem;

fs::path Resolved(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    // Links are followed in the part that exists and the rest is appended: with /a/link pointing
    // to /b, /a/link/new.png gives /b/new.png. If that fails, the absolute path is only tidied as
    // text.
    fs::path resolved = fs::weakly_canonical(absolute, error);
    return (error ? absolute : resolved).lexically_normal();
}

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    // Compared part by part, not as text, so /show/art2 is not within /show/art. A path counts as
    // within itself.
    auto part = path.begin();
    for (const fs::path& step : folder)
    {
        if (step.empty())
            continue; // the empty last part of a path that ends with a slash
        if (part == path.end() || *part != step)
            return false;
        ++part;
    }
    return true;
}

namespace
{
bool IsFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool SameName(const fs::path& a, const fs::path& b, bool anyCase)
{
    if (!anyCase)
        return a == b;
    // Only the last part ignores case: /show/Logo.JPG matches /show/logo.jpg, but /Show/logo.jpg
    // does not.
    return a.parent_path() == b.parent_path() && strcasecmp(a.filename().c_str(), b.filename().c_str()) == 0;
}

// What an output would replace: anything there but a folder (a folder is written into, not replaced).
// A device, a pipe or a socket: what a file written beside it and renamed into place would replace
// (/dev/null itself, for a command run by root), and what a file's bytes were never meant for.
bool IsSpecial(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

bool Occupied(const fs::path& path)
{
    std::error_code error;
    // The link itself is looked at first, so a link whose target is missing still counts as
    // occupied. The second look follows the link, so a link to a folder does not.
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(fs::status(path, error));
}

// Hard links and bind mounts: two names of one existing file.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // An output that does not exist yet has no identity to compare, so it can match an input by
    // name only.
    return fs::equivalent(a, b, error) && !error;
}
} // namespace

void OutputGuard::AddInput(const fs::path& input, const std::string& role, bool anyCase)
{
    m_inputs.push_back({input, Resolved(input), role, anyCase});
}

const OutputGuard::Input* OutputGuard::Replaced(const fs::path& output) const
{
    const fs::path resolved = Resolved(output);
    // The first match in the order of adding wins. The pointer refers into m_inputs, so it must
    // not be kept across an AddInput.
    for (const Input& input : m_inputs)
        if (SameName(resolved, input.resolved, input.anyCase) || SameFile(resolved, input.resolved))
            return &input;
    return nullptr;
}

const OutputGuard::Input* OutputGuard::Holding(const fs::path& output) const
{
    const fs::path resolved = Resolved(output);
    for (const Input& input : m_inputs)
        if (IsFolder(input.resolved) && IsWithin(resolved, input.resolved))
            return &input;
    return nullptr;
}

bool OutputGuard::Allows(const fs::path& output, std::string& error) const
{
    // Replaced comes before Holding because a folder is also within itself: an output equal to an
    // input folder is reported as replacing it. Force lifts only the last test, for files that
    // exist.
    if (const Input* input = Replaced(output))
        error = output.string() + " would replace " + input->given.string() + ", " + input->role +
                "; give another output";
    else if (const Input* folder = Holding(output))
        error = output.string() + " would be written inside " + folder->given.string() + ", " + folder->role +
                "; give an output outside it";
    else if (IsSpecial(output))
        error = output.string() + " is a device, a pipe or a socket, not a file; give a file's name";
    else if (!m_force && Occupied(output) && m_allowed.count(Resolved(output)) == 0)
        error = output.string() + " exists; give --force to replace it";
    else
    {
        // Remembered by resolved path, so asking again after the command has created the file
        // still succeeds, under another spelling too.
        m_allowed.insert(Resolved(output));
        return true;
    }
    return false;
}

bool OutputGuard::AllowsEach(const fs::path& folder, const std::function<bool(const std::string&)>& makes,
                             const std::string& outputs, std::string& error) const
{
    const fs::path where = Resolved(folder);
    if (const Input* holding = Holding(where))
    {
        error = outputs + " would be written inside " + holding->given.string() + ", " + holding->role +
                "; give an output outside it";
        return false;
    }
    // Input names are put to the pattern itself, whatever m_force says. Only inputs directly in
    // the folder matter, as the pattern's files land there.
    for (const Input& input : m_inputs)
        if (input.resolved.parent_path() == where && makes(input.resolved.filename().string()))
        {
            error = outputs + " would replace " + input.given.string() + ", " + input.role +
                    "; give another output";
            return false;
        }
    std::error_code ignored;
    // Existing files the pattern would not make are passed over: with a pattern for frame0001.png
    // and so on, notes.txt does not stop the command.
    if (!m_force && IsFolder(where))
        for (const fs::directory_entry& entry : fs::directory_iterator(where, ignored))
            if (makes(entry.path().filename().string()) && Occupied(entry.path()))
            {
                error = outputs + " would replace " + entry.path().string() +
                        ", which exists; give --force to replace it";
                return false;
            }
    return true;
}

bool OutputGuard::AllowsFolder(const fs::path& folder, std::string& error) const
{
    const fs::path resolved = Resolved(folder);
    // The reverse of Holding: here the input lies below the output, as /show/out/model.gl3d does
    // for /show/out. The folder being an input itself is left to Allows, which words it as a
    // replacement.
    for (const Input& input : m_inputs)
        if (input.resolved != resolved && IsWithin(input.resolved, resolved))
        {
            error = folder.string() + " holds " + input.given.string() + ", " + input.role +
                    ", and would be replaced with it; give a folder that holds none of the inputs";
            return false;
        }
    // A folder that merely exists passes, since Occupied does not count folders.
    return Allows(folder, error);
}
} // namespace outputs
