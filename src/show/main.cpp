// The music show player: begins its log file, mounts Brisalta.vfs from the working directory (the show
// folder, when the command line names one), opens the display (the 1024x768 mode, or a window with the user's
// consent; a window at once, or the desktop's full screen, when asked) and the audio output at the volume
// asked for, builds the show from musicshow.txt and runs it until Escape has faded it out or the window is
// closed. Everything is built and torn down in a fixed order; a fatal error ends the program at once with
// exit code -1.
#include "core/Log.h"
#include "core/Server.h"
#include "platform/display/Cursor.h"
#include "platform/display/DesktopIdentity.h"
#include "platform/memory/LargeBuffers.h"
#include "show/BuiltInShow.h"
#include "show/CommandLine.h"
#include "show/ShowStartup.h"
#include "show/ShowTask.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
ShowDisplay DisplayOf(const CommandLine& options)
{
    ShowDisplay display;
    display.mode = options.display == CommandLine::Display::Window ? ShowDisplay::WINDOW
                   : options.display == CommandLine::Display::DesktopFullscreen
                       ? ShowDisplay::DESKTOP_FULLSCREEN
                       : ShowDisplay::FULLSCREEN;
    display.windowWidth = options.windowWidth;
    display.windowHeight = options.windowHeight;
    display.screen = options.screen;
    if (options.framesPerSecond != CommandLine::DISPLAY_RATE)
        display.framesPerSecond = options.framesPerSecond;
    return display;
}
// A show dropped on the window: the program starts again on it, with the options it was given.
void PlayAnotherShow(const CommandLine& options, const std::string& show)
{
    std::vector<std::string> words = {"musicshow"};
    words.insert(words.end(), options.optionWords.begin(), options.optionWords.end());
    words.push_back("--");
    words.push_back(show);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    GetLog()->Message("A show was dropped on the window: playing %s", show.c_str());
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "musicshow: cannot start again on the show '%s': %s\n", show.c_str(),
                 std::strerror(errno));
}
} // namespace

int main(int argc, char** argv)
{
    platform::GiveLargeBuffersBack();
    const platform::AddressSpace space = platform::FitHeapToAddressSpace();
    CommandLine options;
    ShowInputs inputs;
    if (const std::optional<int> exitCode = ApplyCommandLine(argc, argv, options, inputs))
        return *exitCode;
    OpenShowLog(options.logFile);
    platform::SetDesktopIdentity("Music Show", "musicshow", "Playing music");
    EndFatallyOnUncaughtExceptions();
    CheckAddressSpace(space);
    const bool ownMusic = inputs.kind == ShowInputs::MUSIC;
    MountShow(inputs.archiveName, !ownMusic);
    if (ownMusic)
    {
        StartOwnMusic(options.volume, options.audioDevice, inputs.tracks);
        MountBuiltInShow(inputs);
    }
    OpenShowDisplay(DisplayOf(options));
    if (!ownMusic)
        OpenShowSound(options.volume, options.audioDevice);
    // The device hid the pointer once; the control panel is used with the mouse.
    for (int i = 0; i < 5; ++i)
        platform::ChangeCursorCount(true);
    ServeMadeFiles();
    CShowTask* show = StartShow(false, ownMusic);
    show->OpenMediaSession();
    AcceptDroppedFiles(*show, [&options](const std::string& dropped) { PlayAnotherShow(options, dropped); });
    GetServer()->Run(SHOW_FRAME_RATE);
    EndShow(show);
    return 0;
}
