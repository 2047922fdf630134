// The show's start-up and shut-down in their fixed order, shared by the player and by whatever else plays
// a show exactly as the player does (the video renderer, which draws off screen and pulls the audio
// itself, and the sync benchmark). The caller opens the display and the sound system between MountShow
// and StartShow (as the player does with OpenShowDisplay and OpenShowSound, or in its own way), and may
// register tasks of its own around the show's: they run in the order they were added.
#pragma once
#include "platform/display/SwapPacing.h"
#include "platform/memory/AddressSpace.h"
#include <string>
#include <vector>

class CShowTask;

constexpr float SHOW_FRAME_RATE = 85.0f; // the main loop's nominal rate
// The picture's design size: the 1024x768 mode, and the 4:3 shape the picture keeps in any window.
constexpr int SHOW_DESIGN_WIDTH = 1024;
constexpr int SHOW_DESIGN_HEIGHT = 768;

// Begins the log file (the user's own unless one is named) and makes it the log's secondary sink. A file
// that cannot be written is not fatal: standard error says so once and the show goes on without it.
void OpenShowLog(const std::string& logFile);
// From here on an exception that nobody catches (memory, or a thread, refused) ends the program through
// the log's fatal error, with its message and exit code -1, not by a signal.
void EndFatallyOnUncaughtExceptions();
// Ends the program the same way when a limit on its address space (ulimit -v) leaves too little for the
// display, saying how much it takes; `space` comes from platform::FitHeapToAddressSpace.
void CheckAddressSpace(const platform::AddressSpace& space);
// Initialises the file system, creates the server and mounts the archive (Brisalta.vfs unless another
// is named) from the working directory; a failed mount ends the program ("Failed to open resource
// file"). With mount false the caller mounts an archive of its own after this.
void MountShow(const std::string& archive = "Brisalta.vfs", bool mount = true);
// The fatal report of an archive that VFS_AddResourceFile did not mount: its name and the reason.
void ReportMountFailure(const std::string& archive);
// How the show is displayed. The picture keeps the 4:3 shape of its 1024x768 design in every case.
struct ShowDisplay
{
    enum Mode
    {
        FULLSCREEN,        // the screen switched to 1024x768 (or a window, with the user's consent)
        WINDOW,            // a resizable window of windowWidth x windowHeight
        DESKTOP_FULLSCREEN // the whole screen in the desktop's own mode
    };
    Mode mode = FULLSCREEN;
    int windowWidth = 1024, windowHeight = 768; // also the window that leaving full screen gives
    int screen = 0;                             // 1 for the first screen; 0: the desktop's first
    // The pace of the frames (COpenGLDevice::SetFramePace): by default the display's refresh rate.
    int framesPerSecond = platform::PACE_DISPLAY;
};

// The display with the input component on its window; no window is a fatal error ("The display could
// not be set up: ...").
void OpenShowDisplay(const ShowDisplay& display);
// The sound system at 44100 Hz, at the volume (0..100), on the output of that name (AudioOutputNames)
// or, for none, the default one.
void OpenShowSound(int volume = 100, const std::string& deviceName = "");
// Music played without a show starts at once: the sound system as OpenShowSound opens it, with the
// tracks for its playlist and the first of them playing, before the stage and the display are made.
// Needs the file system (MountShow).
void StartOwnMusic(int volume, const std::string& deviceName, const std::vector<std::string>& tracks);
// Seeds the effects' random generator, builds the show from musicshow.txt and registers it as the task
// "slideshow" (which loads the scene, the pictures, the font and the panel). Needs the device and the
// sound system. virtualClock: frames are made faster or slower than they are shown (the renderer), so
// the slide show waits for a late picture rather than letting the cross-fade wait.
// ownMusic: the playlist is the one StartOwnMusic gave, in place of the configuration's audioFiles.
CShowTask* StartShow(bool virtualClock = false, bool ownMusic = false);
// After the server's loop has returned: destroys the show (while its textures' context still exists),
// the effects, the sound system, the device, the input component, the file system and the server.
void EndShow(CShowTask* show);
