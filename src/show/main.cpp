// The music show player: begins its log file, mounts Brisalta.vfs from the working directory (the show
// folder, when the command line names one), opens the 1024x768 display (full screen, or a window with the
// user's consent, or a window at once with --windowed) and the audio output, builds the show from
// musicshow.txt and runs it until Escape has faded it out or the window is closed. Everything is built and
// torn down in a fixed order; a fatal error ends the program at once with exit code -1.
#include "core/Server.h"
#include "platform/display/Cursor.h"
#include "show/CommandLine.h"
#include "show/ShowStartup.h"

int main(int argc, char** argv)
{
    CommandLine options;
    if (const std::optional<int> exitCode = ApplyCommandLine(argc, argv, options))
        return *exitCode;
    OpenShowLog(options.logFile);
    MountShow();
    OpenShowDisplay(options.windowed);
    OpenShowSound();
    // The device hid the pointer once; the control panel is used with the mouse.
    for (int i = 0; i < 5; ++i)
        platform::ChangeCursorCount(true);
    CShowTask* show = StartShow();
    GetServer()->Run(SHOW_FRAME_RATE);
    EndShow(show);
    return 0;
}
