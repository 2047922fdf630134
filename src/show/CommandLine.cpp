/*
 * Turns the program's arguments into settings and one resolved thing to play, or into an exit
 * code. ParseCommandLine walks the words once and reports a bad one through an Error action
 * instead of printing, so the printing is left to ApplyCommandLine. That function answers the
 * help, version and device list requests first, then checks the audio output, resolves the names
 * and changes folder last. Options with a value pass through one parser, which moves the caller's
 * index past a value given as a separate word.
 */
#include "show/CommandLine.h"
#include "core/Licence.h"
#include "platform/audio/AudioOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifndef MS_VERSION
#error "MS_VERSION is defined by the build from the project's version"
#endif

namespace
{
constexpr int EXIT_NOTHING_TO_PLAY = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_UNWRITTEN = 1; // what was asked for could not all be printed

CommandLine Failure(std::string message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(message);
    return result;
}

constexpr int SMALLEST_SIDE = 64;
constexpr int LARGEST_SIDE = 16384;

// A whole number of decimal digits only, in [low, high].
std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    // Six digits at most keep std::stoi within an int (999999 is the largest), so it cannot throw
    // here. A sign or a space is refused as a non-digit, and so is a seven-digit "0001280",
    // although its value would be in range.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    // "1280x960" splits at index 4 into "1280" and "960". A second x stays in the right half, so
    // "1280x960x2" fails there as "960x2" is no number.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const std::optional<int> w = WholeNumber(text.substr(0, x), SMALLEST_SIDE, LARGEST_SIDE);
    const std::optional<int> h = WholeNumber(text.substr(x + 1), SMALLEST_SIDE, LARGEST_SIDE);
    if (!w || !h)
        return false;
    // Both sides are written only once both are good, so a refused size leaves the caller's values
    // alone.
    width = *w;
    height = *h;
    return true;
}

// "--name VALUE" or "--name=VALUE": true when args[i] is the option; value empty when it is missing.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value,
               bool& missing)
{
    const std::string& arg = args[i];
    // The search from position 0 backwards makes this a prefix test: "--size=640x480" matches
    // "--size=" and yields "640x480". An empty value after the sign, as in "--log=", is not
    // counted as missing, so callers must test for empty text too.
    if (arg.rfind(name + "=", 0) == 0)
    {
        value = arg.substr(name.size() + 1);
        missing = false;
        return true;
    }
    if (arg != name)
        return false;
    // The next word is taken as the value whatever it looks like: "--log --windowed" logs to a
    // file named "--windowed". Moving i here keeps the caller's loop from reading the value again
    // as an argument of its own.
    missing = i + 1 >= args.size();
    value = missing ? "" : args[++i];
    return true;
}

// The option that takes a value at args[i], if it is one; false with an error when its value is bad.
bool ParseValueOption(const std::vector<std::string>& args, size_t& i, CommandLine& result, bool& taken)
{
    std::string value;
    bool missing = false;
    // Set ahead of the tests, so that each branch can simply return; it is cleared only at the
    // end, when no option matched. A new option therefore belongs above that last step.
    taken = true;
    if (TakeValue(args, i, "--size", value, missing))
    {
        if (missing || !ParseSize(value, result.windowWidth, result.windowHeight))
        {
            // Failure makes a fresh CommandLine, so the settings gathered so far are dropped along
            // with the bad one.
            result = Failure("the window size must be WIDTHxHEIGHT, each from " +
                             std::to_string(SMALLEST_SIDE) + " to " + std::to_string(LARGEST_SIDE) +
                             " pixels, as in 1280x960 (not '" + value + "')");
            return false;
        }
        // A size alone means a window, but --fullscreen-desktop given earlier is kept. Given
        // later, that option overwrites Window through ChooseDisplay, so both orders end in the
        // same display.
        if (result.display == CommandLine::Display::Fullscreen)
            result.display = CommandLine::Display::Window;
        return true;
    }
    if (TakeValue(args, i, "--volume", value, missing))
    {
        // A missing value arrives as empty text, which WholeNumber refuses as well. The message
        // below spells out its 100 by hand, so it must follow FULL_VOLUME when that changes.
        const std::optional<int> volume = WholeNumber(value, 0, CommandLine::FULL_VOLUME);
        if (missing || !volume)
        {
            result = Failure("the volume must be a whole number from 0 to 100 (not '" + value + "')");
            return false;
        }
        result.volume = *volume;
        return true;
    }
    if (TakeValue(args, i, "--fps", value, missing))
    {
        const std::optional<int> rate = WholeNumber(value, 0, CommandLine::HIGHEST_FPS);
        if (missing || !rate)
        {
            result =
                Failure("the frame rate must be a whole number from 0 to " +
                        std::to_string(CommandLine::HIGHEST_FPS) + " frames a second (not '" + value + "')");
            return false;
        }
        result.framesPerSecond = *rate;
        return true;
    }
    if (TakeValue(args, i, "--log", value, missing))
    {
        // Covers both "--log" as the last word and "--log=", since either leaves the value empty.
        if (value.empty())
        {
            result = Failure("option '--log' needs a file name");
            return false;
        }
        result.logFile = value;
        return true;
    }
    if (TakeValue(args, i, "--audio-device", value, missing))
    {
        if (value.empty())
        {
            result =
                Failure("option '--audio-device' needs the name of an output (see --list-audio-devices)");
            return false;
        }
        result.audioDevice = value;
        return true;
    }
    if (TakeValue(args, i, "--screen", value, missing))
    {
        const std::optional<int> screen = WholeNumber(value, 1, CommandLine::MOST_SCREENS);
        if (missing || !screen)
        {
            result = Failure("the screen must be a whole number from 1 (the first) to " +
                             std::to_string(CommandLine::MOST_SCREENS) + " (not '" + value + "')");
            return false;
        }
        result.screen = *screen;
        return true;
    }
    if (TakeValue(args, i, "--default", value, missing))
    {
        if (value.empty())
        {
            result = Failure("option '--default' needs a show, music or a folder to play");
            return false;
        }
        result.defaultInput = value;
        return true;
    }
    taken = false;
    return true;
}

bool ChooseDisplay(CommandLine& result, CommandLine::Display display, bool& chosen)
{
    // The flag is tested rather than the display itself, because --size may already have set
    // Window without the user having chosen a display option.
    if (chosen)
    {
        result = Failure("--windowed and --fullscreen-desktop cannot be given together");
        return false;
    }
    chosen = true;
    result.display = display;
    return true;
}
} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine result;
    bool optionsEnded = false;
    bool displayChosen = false;
    // The requests for help, the version and the device list do not stop the loop: the last of
    // them wins, and a bad word after them still turns the result into an error.
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Remembers where the option began, as ParseValueOption may move i on to its value.
        const size_t first = i;
        bool taken = false;
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (!optionsEnded && (arg == "--help" || arg == "-h"))
            result.action = CommandLine::Action::Help;
        else if (!optionsEnded && arg == "--version")
            result.action = CommandLine::Action::Version;
        else if (!optionsEnded && arg == "--list-audio-devices")
            result.action = CommandLine::Action::ListAudioDevices;
        else if (!optionsEnded && arg == "--windowed")
        {
            if (!ChooseDisplay(result, CommandLine::Display::Window, displayChosen))
                return result;
        }
        else if (!optionsEnded && arg == "--fullscreen-desktop")
        {
            if (!ChooseDisplay(result, CommandLine::Display::DesktopFullscreen, displayChosen))
                return result;
        }
        else if (!optionsEnded && !ParseValueOption(args, i, result, taken))
            return result;
        else if (taken)
        {
            // Copies the option as it was typed. With "--volume 50" at index 3, first is 3 and i
            // is 4, so both words go in; "--volume=50" leaves i at 3 and adds one word.
            result.optionWords.insert(result.optionWords.end(), args.begin() + static_cast<ptrdiff_t>(first),
                                      args.begin() + static_cast<ptrdiff_t>(i) + 1);
            continue;
        }
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
            return Failure("unknown option '" + arg + "'");
        else if (arg.empty())
            return Failure("a name to play is empty");
        else
        {
            // A lone "-" comes here as a name, and after "--" so does any word that is not empty,
            // such as "-intro.mp3" or a second "--".
            result.inputs.push_back(arg);
            continue;
        }
        // The "--" itself is left out of the kept words: placed before further options, it would
        // turn them into names.
        if (arg != "--")
            result.optionWords.push_back(arg);
    }
    return result;
}

std::string CommandLineUsage()
{
    // The sizes, the volume range and the default values in this text are typed by hand, so a
    // change to the constants in CommandLine or to the keys needs the same change here.
    return "Usage: musicshow [OPTION]... [SHOW | MUSIC | FOLDER | PLAYLIST]...\n"
           "Plays a music show: a show's folder (the archive Brisalta.vfs and the music beside it), or\n"
           "its archive file; with no name, the show in the working folder. Music files, folders of\n"
           "them (with their sub-folders, in name order) and M3U, M3U8 or PLS playlists play\n"
           "together, in the order given, on the built-in stage with their cover art. Names may be\n"
           "file:// addresses. Without options the screen is switched to 1024x768 for the show.\n"
           "\n"
           "  --fullscreen-desktop  show the show over the whole screen in the desktop's own mode\n"
           "  --windowed            show the show in a 1024x768 window instead of full screen\n"
           "  --size WxH            show the show in a window of W x H pixels (with\n"
           "                        --fullscreen-desktop: the window that F switches to)\n"
           "  --volume N            start at volume N, from 0 to 100 (default 100)\n"
           "  --fps N               draw at most N frames a second (default: as many as the\n"
           "                        display shows, 60 where it does not say); 0 draws as\n"
           "                        fast as the machine allows\n"
           "  --log FILE            keep the log in FILE instead of\n"
           "                        ~/.local/state/musicshow/musicshow.log\n"
           "  --default NAME        play NAME when no other name is given (the desktop's\n"
           "                        menu entry plays the demo show so)\n"
           "  --screen N            show the show on screen N (1 is the first)\n"
           "  --audio-device NAME   play the sound on the output NAME (it comes back to it\n"
           "                        when it is lost and returns)\n"
           "  --list-audio-devices  print the names of the audio outputs and exit\n"
           "  -h, --help            print this help and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "The picture keeps its 4:3 shape in any window or screen, with black bars beside it.\n"
           "Keys while the show's window has the focus:\n"
           "  Escape                fade the show out and end it\n"
           "  Space                 pause or play\n"
           "  Right, N              next track\n"
           "  Left, P               previous track\n"
           "  +, -                  volume up or down by 10 (the keypad's too)\n"
           "  M                     mute or unmute\n"
           "  F, Alt+Enter          switch between a window and full screen\n"
           "  Page Up, Page Down    previous or next camera\n";
}

int AudioDeviceNumber(const std::string& name)
{
    const std::vector<std::string> names = platform::AudioOutputNames();
    // The match is exact, case included, and the first of several outputs with the same name is
    // the one found.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string CommandLineVersion()
{
    return std::string("musicshow " MS_VERSION "\n") + LICENCE_NOTICE;
}

// 0 once what was printed on standard output is all out; a failure, said, when a full disk or a
// closed pipe took none or part of it.
int Printed()
{
    // The flush brings out a failure to write what is still buffered, while ferror remembers one
    // from an earlier write, which a later successful flush would not show.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "musicshow: cannot write standard output: %s\n", std::strerror(errno));
    return EXIT_UNWRITTEN;
}

std::optional<int> ApplyCommandLine(int argc, char** argv, CommandLine& options, ShowInputs& inputs)
{
    // The range starts after the program's name, so argc must be at least 1.
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action)
    {
    case CommandLine::Action::Help:
        std::fputs(CommandLineUsage().c_str(), stdout);
        return Printed();
    case CommandLine::Action::Version:
        std::fputs(CommandLineVersion().c_str(), stdout);
        return Printed();
    case CommandLine::Action::ListAudioDevices:
        for (const std::string& name : platform::AudioOutputNames())
            std::printf("%s\n", name.c_str());
        return Printed();
    case CommandLine::Action::Error:
        std::fprintf(stderr, "musicshow: %s\nTry 'musicshow --help' for more information.\n",
                     options.error.c_str());
        return EXIT_USAGE;
    case CommandLine::Action::Run:
        break;
    }
    // An empty name means the default output and needs no check. An unknown one ends the program
    // here, before any name to play is resolved.
    if (!options.audioDevice.empty() && AudioDeviceNumber(options.audioDevice) < 0)
    {
        std::fprintf(
            stderr,
            "musicshow: there is no audio output named '%s' ('musicshow --list-audio-devices' lists them)\n",
            options.audioDevice.c_str());
        return EXIT_USAGE;
    }
    // The default steps in only when no name was given, and then goes through the same resolving
    // as a typed name.
    if (options.inputs.empty() && !options.defaultInput.empty())
        options.inputs.push_back(options.defaultInput);
    inputs = ResolveInputs(options.inputs);
    // Said before the test below, so that the reasons are already on the screen when nothing is
    // left to play.
    for (const std::string& problem : inputs.problems)
        std::fprintf(stderr, "musicshow: skipped: %s\n", problem.c_str());
    if (inputs.kind == ShowInputs::NOTHING)
    {
        std::fputs("musicshow: nothing that was given can be played\n", stderr);
        return EXIT_NOTHING_TO_PLAY;
    }
    // Comes after ResolveInputs, because a relative name given by the user refers to the folder
    // the program was started in. An empty showFolder leaves the working folder as it is.
    if (inputs.kind == ShowInputs::SHOW && !inputs.showFolder.empty() &&
        chdir(inputs.showFolder.c_str()) != 0)
    {
        std::fprintf(stderr, "musicshow: cannot open the show folder '%s': %s\n", inputs.showFolder.c_str(),
                     std::strerror(errno));
        return EXIT_NOTHING_TO_PLAY;
    }
    // No exit code: the caller goes on to play, with options and inputs filled in.
    return std::nullopt;
}
