#include "ToolCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace tool
{
namespace
{
constexpr const char* PROGRAM = "showtool";
constexpr const char* HELP_COMMAND = "help";

bool g_quiet = false;
bool g_verbose = false;
std::string g_command; // the command being run

// Who speaks a message: "showtool", or "showtool check" while a command runs.
std::string Speaker(const std::string& command)
{
    return command.empty() ? PROGRAM : std::string(PROGRAM) + " " + command;
}

std::vector<std::string> CommandNames(CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        names.push_back(command->get_name());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool IsCommand(CLI::App& app, const std::string& name)
{
    const std::vector<std::string> names = CommandNames(app);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where the command is among the arguments: the first that is not an option. The program's own options
// take no values, so nothing else comes before it.
std::optional<size_t> CommandIndex(const std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--")
            return i + 1 < args.size() ? std::optional<size_t>(i + 1) : std::nullopt;
        if (args[i].empty() || args[i][0] != '-')
            return i;
    }
    return std::nullopt;
}

// What was left over, as the parser lists it (the last first): an option nobody knows, or the first
// argument too many.
std::string Unexpected(const std::string& words)
{
    std::istringstream in(words);
    std::string word, first;
    while (in >> word)
    {
        if (word.size() > 1 && word[0] == '-')
            return "unknown option '" + word.substr(0, word.find('=')) + "'";
        first = word;
    }
    return "unexpected argument '" + first + "'";
}

int UnknownCommand(CLI::App& app, const std::string& name)
{
    return UsageError("", "unknown command '" + name + "'; the commands are: " + Listed(CommandNames(app)));
}

// The program's own options, as the parser knows them: "-q", "--verbose", and each letter of "-qv".
bool IsProgramOption(CLI::App& app, const std::string& arg)
{
    if (arg.rfind("--", 0) == 0)
        return app.get_option_no_throw(arg.substr(0, arg.find('='))) != nullptr;
    for (size_t i = 1; i < arg.size(); ++i)
        if (app.get_option_no_throw(std::string("-") + arg[i]) == nullptr)
            return false;
    return arg.size() > 1;
}

// "help CMD" becomes "CMD --help" and "help" alone "--help"; the program's options, before it or
// after it, stay before the command. Relies on the help flag being the program's option too.
std::optional<int> RewriteHelp(CLI::App& app, std::vector<std::string>& args, size_t at)
{
    std::vector<std::string> rewritten(args.begin(), args.begin() + long(at));
    std::string command;
    for (size_t i = at + 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if ((arg == "-h" || arg == "--help") && command.empty())
            command = HELP_COMMAND; // "help --help": the help of help itself
        else if (arg.size() > 1 && arg[0] == '-' && !IsProgramOption(app, arg))
            return UsageError(HELP_COMMAND, "unknown option '" + arg.substr(0, arg.find('=')) + "'");
        if (arg.size() > 1 && arg[0] == '-')
            rewritten.push_back(arg);
        else if (!command.empty())
            return UsageError(HELP_COMMAND, Unexpected(arg));
        else if (!IsCommand(app, arg))
            return UnknownCommand(app, arg);
        else
            command = arg;
    }
    if (!command.empty())
        rewritten.push_back(command);
    rewritten.push_back("--help");
    args = rewritten;
    return std::nullopt;
}

// The parser's messages in the words the rest of the tool uses.
std::string Explained(const CLI::ParseError& error)
{
    static const std::regex EXTRAS("The following arguments? (?:was|were) not expected: (.*)");
    static const std::regex MISSING_VALUE("(-[^ :]+): [0-9]+ required ([^ ]+) missing");
    static const std::regex NOT_CONVERTED("Could not convert: ([^ ]+) = (.*)");
    const std::string text = error.what();
    std::smatch match;
    if (text == "A subcommand is required")
        return "a command is required";
    if (std::regex_match(text, match, EXTRAS))
        return Unexpected(match.str(1));
    if (std::regex_match(text, match, MISSING_VALUE))
        return match.str(1) + " needs a value: " + match.str(2);
    if (std::regex_match(text, match, NOT_CONVERTED))
        return match.str(1) + ": '" + match.str(2) + "' is not a number";
    return text;
}

// Without a command, an option the program does not know is the mistake to name.
std::optional<std::string> UnknownProgramOption(CLI::App& app, const std::vector<std::string>& args)
{
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-' && arg != "--" && !IsProgramOption(app, arg))
            return "unknown option '" + arg.substr(0, arg.find('=')) + "'";
    return std::nullopt;
}
} // namespace

Verbosity CurrentVerbosity()
{
    return g_quiet ? Verbosity::Quiet : g_verbose ? Verbosity::Verbose : Verbosity::Normal;
}

void SetConvention(CLI::App& app)
{
    app.require_subcommand(1);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Subcommands", "Commands");
    app.add_flag("-q,--quiet", g_quiet, "print errors only (it wins over -v)");
    app.add_flag("-v,--verbose", g_verbose, "also print what each step reads");
    app.fallthrough();
}

void Say(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", Speaker(g_command).c_str(), message.c_str());
}

void NoteRead(const std::string& what)
{
    if (Verbose())
        Say("read " + what);
}

int FinishOutput(int exitCode)
{
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good())
        return exitCode;
    Say(std::string("cannot write standard output: ") + std::strerror(errno));
    return EXIT_FAILED;
}

int UsageError(const std::string& command, const std::string& message)
{
    const std::string who = Speaker(command);
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", who.c_str(), message.c_str(),
                 who.c_str());
    return EXIT_USAGE;
}

int ParseCommandLine(CLI::App& app, int argc, char** argv)
{
    for (CLI::App* each : app.get_subcommands([](CLI::App*) { return true; }))
        each->group("Commands");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<size_t> command = CommandIndex(args);
    if (command && *command > 0 && args[*command - 1] == "--") // the program's options end before the command
        args.erase(args.begin() + long(--*command));
    const bool helpAsked = command && args[*command] == HELP_COMMAND;
    if (helpAsked)
    {
        if (std::optional<int> refused = RewriteHelp(app, args, *command))
            return *refused;
    }
    else if (command && !helpAsked && !IsCommand(app, args[*command]))
        return UnknownCommand(app, args[*command]);
    command = CommandIndex(args);
    const std::string name = command && *command < args.size() ? args[*command] : "";
    g_command = name;
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try
    {
        app.parse(reversed);
    }
    catch (const CLI::Success& done)
    {
        return app.exit(done);
    }
    catch (const CLI::ParseError& error)
    {
        if (name.empty())
        {
            if (const std::optional<std::string> unknown = UnknownProgramOption(app, args))
                return UsageError("", *unknown);
            return UsageError("", Explained(error) + "; the commands are: " + Listed(CommandNames(app)));
        }
        return UsageError(name, Explained(error));
    }
    return EXIT_DONE;
}
} // namespace tool
