// Music played without a show, on the built-in stage: the stage that showtool new writes, built in
// memory and mounted as the show's archive, with nothing written to disk. Its slides are, in order,
// for each folder the music comes from the cover art embedded in its first track or else its
// cover/folder/front picture, then the pictures of the folders given, else the built-in artwork; a
// track's notes come from its tags or a module's own text, as showtool new writes them. Slides and
// notes are read when the show needs them, so that a folder of a thousand tracks starts as fast as one.
// Part of the program, not of the show library: it relies on the stage and show-file libraries of the
// tools, and on the file system's file source (core/VFS.h); drops come as the platform's events.
#pragma once
#include "show/ShowInputs.h"

#include <functional>
#include <string>

class CShowTask;

// Mounts the built-in show for inputs.tracks and inputs.pictures; a failure ends the program.
void MountBuiltInShow(const ShowInputs& inputs);
// Puts the made files in place, ahead of the archives: the built-in show's slides and notes, and the
// pictures dropped later, in a show too. Before the show starts, whose slide show reads them on its
// worker, and whose first track may be playing already.
void ServeMadeFiles();

// Files dropped on the show's window, in a show or in music without one: music joins the end of the
// playlist, pictures join the slides, and a show's folder or archive is handed to playShow (by the
// path of its archive), which switches to it.
void AcceptDroppedFiles(CShowTask& show, std::function<void(const std::string& show)> playShow);
