// The show's start-up and shut-down in their fixed order, shared by the player and by whatever else plays
// a show exactly as the player does (the video renderer, which draws off screen and pulls the audio
// itself, and the sync benchmark). The caller opens the display and the sound system between MountShow
// and StartShow (as the player does with OpenShowDisplay and OpenShowSound, or in its own way), and may
// register tasks of its own around the show's: they run in the order they were added.
#pragma once
#include <string>

class CShowTask;

constexpr float SHOW_FRAME_RATE = 85.0f; // the main loop's nominal rate

// Begins the log file (the user's own unless one is named) and makes it the log's secondary sink. A file
// that cannot be written is not fatal: standard error says so once and the show goes on without it.
void OpenShowLog(const std::string& logFile);
// Initialises the file system, creates the server and mounts Brisalta.vfs from the working directory;
// a failed mount ends the program ("Failed to open resource file").
void MountShow();
// The 1024x768 display (full screen, or a window at once when windowed) with the input component on
// its window; no window is a fatal error ("The display could not be set up: ...").
void OpenShowDisplay(bool windowed);
// The sound system on the default audio output at 44100 Hz, at full volume.
void OpenShowSound();
// Seeds the effects' random generator, builds the show from musicshow.txt and registers it as the task
// "slideshow" (which loads the scene, the pictures, the font and the panel). Needs the device and the
// sound system.
CShowTask* StartShow();
// After the server's loop has returned: destroys the show (while its textures' context still exists),
// the effects, the sound system, the device, the input component, the file system and the server.
void EndShow(CShowTask* show);
