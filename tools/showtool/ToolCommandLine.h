// The command line that showtool shares with musicshow: exit 0 when the work is done, 1 when it failed
// and 2 for a usage error; every message on standard error, with the program's name and the command in
// front; "showtool help CMD" prints what "showtool CMD --help" prints; an unknown command is named and
// the commands are listed; -q (errors only) and -v (what each step read), before or after the command.
// Placeholders are upper case (SHOW-FOLDER, FILE, SECONDS). Relies on CLI11.
#pragma once
#include <CLI/CLI.hpp>
#include <string>

namespace tool
{
constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

enum class Verbosity
{
    Quiet,   // errors only
    Normal,  // errors, warnings, progress and results
    Verbose, // and what each step read
};
Verbosity CurrentVerbosity();
inline bool Quiet()
{
    return CurrentVerbosity() == Verbosity::Quiet;
}
inline bool Verbose()
{
    return CurrentVerbosity() == Verbosity::Verbose;
}

// Before the commands are added: one command required, -q and -v (also accepted after a command), the
// help's words, and its flag as the commands inherit it.
void SetConvention(CLI::App& app);

// "showtool COMMAND: MESSAGE" on standard error.
void Say(const std::string& message);

// What a step read, for -v: "showtool COMMAND: read WHAT" on standard error.
void NoteRead(const std::string& what);

// Parses the arguments and runs the command chosen. Returns 0 when the command ran (its own exit code is
// the one it stored) or after help and the version, and EXIT_USAGE after printing a usage error.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// The exit code once the command is done: EXIT_FAILED, with a message, when what it printed could not
// all be written (standard output into a full disk or a closed pipe), else `exitCode`.
int FinishOutput(int exitCode);

// "showtool CMD: message" on standard error, and EXIT_USAGE.
int UsageError(const std::string& command, const std::string& message);
} // namespace tool
