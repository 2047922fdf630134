// The show's start-up and shut-down in their fixed order, shared by the player and by whatever else plays
// a show exactly as the player does (the video renderer, which draws off screen and pulls the audio
// itself). The caller opens the display and the sound system between MountShow and StartShow, and may
// register tasks of its own around the show's: they run in the order they were added.
#pragma once

class CShowTask;

// Initialises the file system, creates the server and mounts Brisalta.vfs from the working directory;
// a failed mount ends the program ("Failed to open resource file").
void MountShow();
// Seeds the effects' random generator, builds the show from musicshow.txt and registers it as the task
// "slideshow" (which loads the scene, the pictures, the font and the panel). Needs the device and the
// sound system.
CShowTask* StartShow();
// After the server's loop has returned: destroys the show (while its textures' context still exists),
// the effects, the sound system, the device, the input component, the file system and the server.
void EndShow(CShowTask* show);
