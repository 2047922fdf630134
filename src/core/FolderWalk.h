// The files under a folder, walked recursively in the order a file manager lists them: in each folder
// its files in natural order (core/NaturalOrder.h), then its sub-folders, each walked in turn. Links are
// followed; a link that leads to nothing, a folder that leads back to one being walked, a folder that
// cannot be read, and a wanted name that is no file (a FIFO, a device, a socket) are skipped and named,
// never fatal. Relies on std::filesystem and POSIX stat.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct FolderWalk
{
    struct Skipped
    {
        std::string path;
        // "it is a link to nothing", "it leads back to '...'", "it is a FIFO (named pipe), not a file",
        // the system's error
        std::string reason;
    };
    std::vector<std::string> files; // paths as the folder was named, with '/' and each name added
    std::vector<Skipped> skipped;
    bool folderRead = false; // false: the folder itself could not be read (skipped says why)
};

// Names that begin with "." (".git", ".DS_Store", the "._Track.mp3" a Mac leaves on a shared drive):
// listed, or left out silently as a file manager hides them.
enum class HiddenNames
{
    LISTED,
    LEFT_OUT
};

// wanted(name) picks the files to keep by their name (the folder's other files are not counted); an
// empty function keeps every file. The folder named is walked even when its own name is hidden.
FolderWalk WalkFolder(const std::string& folder,
                      const std::function<bool(const std::string& name)>& wanted = {},
                      HiddenNames hidden = HiddenNames::LISTED);
