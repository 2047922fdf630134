// The player's command line: `musicshow [--windowed | --fullscreen-desktop] [--size WxH] [--volume N]
// [--fps N] [--log FILE] [--default NAME] [SHOW | MUSIC | FOLDER | PLAYLIST | URI]...`, with --help and
// --version. The names are resolved into one thing to play (show/ShowInputs.h); a show's folder is made the
// working folder before anything is opened, so that its archive and the music beside it are found as when the
// program is started inside the folder. With no argument nothing changes: the show in the working
// folder, full screen in the 1024x768 mode, at full volume. It relies on the C++ library and POSIX chdir
// only; the version comes from the build (MS_VERSION).
#pragma once
#include "show/ShowInputs.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        ListAudioDevices,
        Error
    };
    enum class Display
    {
        Fullscreen,       // the 1024x768 mode
        Window,           // --windowed, or --size alone
        DesktopFullscreen // the desktop's own mode
    };
    static constexpr int DEFAULT_WIDTH = 1024, DEFAULT_HEIGHT = 768;
    static constexpr int FULL_VOLUME = 100;
    static constexpr int DISPLAY_RATE = -1; // --fps not given: as many frames as the display shows
    static constexpr int HIGHEST_FPS = 1000;
    static constexpr int MOST_SCREENS = 64;

    Action action = Action::Run;
    Display display = Display::Fullscreen;
    int windowWidth = DEFAULT_WIDTH, windowHeight = DEFAULT_HEIGHT; // --size
    int volume = FULL_VOLUME;                                       // --volume, 0..100
    int framesPerSecond = DISPLAY_RATE;                             // --fps, 0 (unpaced)..HIGHEST_FPS
    std::vector<std::string> inputs;      // the names to play, in order; none: the working folder's show
    std::string defaultInput;             // --default: what plays when no name is given
    std::vector<std::string> optionWords; // the arguments but the names, to start the player again
    std::string logFile;                  // empty: the log file in the user's state folder
    std::string audioDevice;              // --audio-device: empty for the default output
    int screen = 0;                       // --screen: 1 for the first, 0 for the desktop's choice
    std::string error;                    // for Action::Error, without the program's name
};

// args excludes the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string CommandLineUsage();
// The number Open gives the audio output of that name now; -1 when there is none.
int AudioDeviceNumber(const std::string& name);
std::string CommandLineVersion();

// Parses argv, prints the help, the version or the error, resolves the names into what plays (saying
// on standard error what was left out and why) and changes to the show's folder. Returns the exit code
// when the program must end now (0 after --help or --version, non-zero on an error or when nothing
// given plays).
std::optional<int> ApplyCommandLine(int argc, char** argv, CommandLine& options, ShowInputs& inputs);
