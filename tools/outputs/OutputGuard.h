// The promise of every command of showtool that writes (render, convert, pack, new): an output never
// replaces, and never lands inside, what the command reads. A command names its inputs first (files,
// and folders whose every file it reads), then, before it writes a byte, asks about every path it will
// write: the output given, each file a numbered pattern makes, the files it puts beside them (a sound
// file beside frames, textures beside a scene), and a folder it replaces. A refusal names both paths
// and what the input is. Paths are compared as the file system resolves them (links followed, "." and
// ".." removed, hard links by identity), so another spelling of an input does not slip through. An
// output that exists already is kept, unless the command was given --force; an input is refused even so,
// and so is a device, a pipe or a socket, which no command writes a file over.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace outputs
{
class OutputGuard
{
public:
    // `role` says what the input is, for the message: "the model being converted", "a track of the show".
    // A folder stands for everything below it. With `anyCase`, a name that differs only in ASCII letter
    // case is the same input (the show's archive finds its files so).
    void AddInput(const std::filesystem::path& input, const std::string& role, bool anyCase = false);
    // With --force, an output that exists is replaced; without it (the default) it is refused.
    void SetForce(bool force) { m_force = force; }

    // False, with the reason in `error`, when writing `output` would replace an input or write into an
    // input folder, or, without --force, replace a file that exists (other than one this guard allowed
    // before: a command may write a file twice).
    bool Allows(const std::filesystem::path& output, std::string& error) const;
    // For the files of a numbered pattern, written in `folder`: `makes` says whether a file name is one
    // the pattern makes. `outputs` names them in the message (the pattern as given).
    bool AllowsEach(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& makes,
                    const std::string& outputs, std::string& error) const;
    // For a folder the command replaces as a whole: false when an input lies in it, or it in an input. The
    // folder existing is for the command to judge (new replaces only what it made).
    bool AllowsFolder(const std::filesystem::path& folder, std::string& error) const;

private:
    struct Input
    {
        std::filesystem::path given;
        std::filesystem::path resolved;
        std::string role;
        bool anyCase = false;
    };
    const Input* Replaced(const std::filesystem::path& output) const;
    const Input* Holding(const std::filesystem::path& output) const;

    std::vector<Input> m_inputs;
    bool m_force = false;
    mutable std::set<std::filesystem::path> m_allowed; // resolved
};

// The path as the file system resolves it, absolute, whether or not it exists.
std::filesystem::path Resolved(const std::filesystem::path& path);
// Whether `path` is `folder` or lies below it (both resolved).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder);
} // namespace outputs
