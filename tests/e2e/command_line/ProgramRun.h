// Runs one of the programs for a test, as a script runs it, and reads what its --help says: the
// commands of showtool and the options of a command.
#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace command_line_test
{
struct ProgramRun
{
    int exitCode = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// The command line is given to the shell as it stands, in the folder given (the test's own by default).
inline ProgramRun RunProgram(const std::string& program, const std::string& arguments,
                             const std::string& folder = ".")
{
    const std::string errFile =
        (std::filesystem::temp_directory_path() / ("command-line-err-" + std::to_string(getpid()))).string();
    const std::string command =
        "cd '" + folder + "' && '" + program + "' " + arguments + " 2>'" + errFile + "' </dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> block;
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), pipe)) > 0)
        run.out.append(block.data(), got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    std::filesystem::remove(errFile);
    return run;
}

// The lines of a help's section ("Commands:", "Options:", "Positionals:") up to the next blank line.
inline std::vector<std::string> Section(const std::string& help, const std::string& heading)
{
    std::vector<std::string> lines;
    std::istringstream in(help);
    bool inside = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line == heading)
            inside = true;
        else if (inside && line.empty())
            break;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The first word of each entry of a section: a command's or a positional's name, or an option's
// names ("-h,--help").
inline std::vector<std::string> Entries(const std::string& help, const std::string& heading)
{
    std::vector<std::string> names;
    static const std::regex ENTRY("^  ([^ ]+)");
    std::smatch match;
    for (const std::string& line : Section(help, heading))
        if (std::regex_search(line, match, ENTRY))
            names.push_back(match.str(1));
    return names;
}

inline std::vector<std::string> ShowtoolCommands()
{
    return Entries(RunProgram(SHOWTOOL, "--help").out, "Commands:");
}

// Every long option a help names ("--json"), in the order it names them.
inline std::vector<std::string> LongOptions(const std::string& help)
{
    std::vector<std::string> options;
    static const std::regex OPTION("(^|[ ,])(--[a-z][a-z0-9-]*)");
    for (const std::string& line : Section(help, "Options:"))
    {
        std::smatch match;
        const std::string head = line.substr(0, line.find("  ", 2));
        if (std::regex_search(head, match, OPTION))
            options.push_back(match.str(2));
    }
    return options;
}
} // namespace command_line_test
