// What the player is given to play, made into one thing to play: a show (a show's folder, or its
// archive file), or a playlist of music from music files, folders (walked recursively, in the order a
// file manager lists them) and M3U, M3U8 and PLS playlists, all together in the order given. Names
// may be file:// URIs; network addresses are refused. What cannot be played is left out with its
// reason, as the player skips a bad track. Relies on core/FolderWalk and the platform's music names.
#pragma once
#include <string>
#include <vector>

constexpr const char* SHOW_ARCHIVE = "Brisalta.vfs";

struct ShowInputs
{
    enum Kind
    {
        SHOW,   // a show: its folder and its archive
        MUSIC,  // music without a show
        NOTHING // nothing that plays was given
    };
    Kind kind = SHOW;
    std::string showFolder;                 // SHOW: the folder to play in (empty: the working folder)
    std::string archiveName = SHOW_ARCHIVE; // SHOW: the archive in it
    std::vector<std::string> tracks;        // MUSIC: paths in playlist order
    std::vector<std::string> pictures;      // MUSIC: pictures in the folders given, in order
    std::vector<std::string> problems;      // one line each: "'name' does not exist", ...
};

// A file's name that ends as a picture's does (.jpg, .jpeg, .png, .tga).
bool HasPictureExtension(const std::string& name);

// No arguments: the show in the working folder.
ShowInputs ResolveInputs(const std::vector<std::string>& arguments);
