#include "show/CommandLine.h"
#include "core/Licence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifndef MS_VERSION
#error "MS_VERSION is defined by the build from the project's version"
#endif

namespace
{
constexpr int EXIT_NO_FOLDER = 1;
constexpr int EXIT_USAGE = 2;

CommandLine Failure(std::string message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}
} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine result;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (!optionsEnded && (arg == "--help" || arg == "-h"))
            result.action = CommandLine::Action::Help;
        else if (!optionsEnded && arg == "--version")
            result.action = CommandLine::Action::Version;
        else if (!optionsEnded && arg == "--windowed")
            result.windowed = true;
        else if (!optionsEnded && arg == "--log")
        {
            if (++i == args.size() || args[i].empty())
                return Failure("option '--log' needs a file name");
            result.logFile = args[i];
        }
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
            return Failure("unknown option '" + arg + "'");
        else if (!result.showFolder.empty())
            return Failure("only one show folder can be given ('" + result.showFolder + "', then '" + arg +
                           "')");
        else if (arg.empty())
            return Failure("the show folder's name is empty");
        else
            result.showFolder = arg;
    }
    return result;
}

std::string CommandLineUsage()
{
    return "Usage: musicshow [--windowed] [--log FILE] [SHOW-FOLDER]\n"
           "Plays the music show in SHOW-FOLDER, or in the working folder when none is given: the\n"
           "archive Brisalta.vfs and the music files beside it. Escape fades the show out and ends it.\n"
           "\n"
           "  --windowed   show the show in a 1024x768 window instead of full screen\n"
           "  --log FILE   keep the log in FILE instead of ~/.local/state/musicshow/musicshow.log\n"
           "  -h, --help   print this help and exit\n"
           "  --version    print the version and exit\n";
}

std::string CommandLineVersion()
{
    return std::string("musicshow " MS_VERSION "\n") + LICENCE_NOTICE;
}

std::optional<int> ApplyCommandLine(int argc, char** argv, CommandLine& options)
{
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action)
    {
    case CommandLine::Action::Help:
        std::fputs(CommandLineUsage().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(CommandLineVersion().c_str(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "musicshow: %s\nTry 'musicshow --help' for more information.\n",
                     options.error.c_str());
        return EXIT_USAGE;
    case CommandLine::Action::Run:
        break;
    }
    if (!options.showFolder.empty() && chdir(options.showFolder.c_str()) != 0)
    {
        std::fprintf(stderr, "musicshow: cannot open the show folder '%s': %s\n", options.showFolder.c_str(),
                     std::strerror(errno));
        return EXIT_NO_FOLDER;
    }
    return std::nullopt;
}
