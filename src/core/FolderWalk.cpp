/*
 * Lists the files under a folder by recursive descent, asking stat about each entry so that links
 * count as what they point to. WalkFolder starts a Walker; each Walk checks its folder against the
 * chain of folders still open, reads and sorts the entries, adds the files to the result and then
 * descends. The recursion shares one result, so files come out in walk order and a folder that
 * fails costs only its own branch.
 */
#include "core/FolderWalk.h"
#include "core/NaturalOrder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>

namespace
{
// Device and inode together identify a folder whichever path or link reached it; the path is kept
// for the message.
struct FolderId
{
    dev_t device;
    ino_t inode;
    std::string path;
};

// What an entry that is neither a file nor a folder is, for the reason it is skipped.
std::string KindOf(const struct stat& target)
{
    if (S_ISFIFO(target.st_mode))
        return "it is a FIFO (named pipe), not a file";
    if (S_ISSOCK(target.st_mode))
        return "it is a socket, not a file";
    // Devices are what remains, since ReadEntries has already sorted out folders and regular
    // files.
    return "it is a device, not a file";
}

struct Walker
{
    const std::function<bool(const std::string&)>& wanted;
    HiddenNames hidden;
    FolderWalk& result;
    std::vector<FolderId> open; // the folders being walked, outermost first

    void Skip(std::string path, std::string reason)
    {
        result.skipped.push_back({std::move(path), std::move(reason)});
    }

    // The folder's entries by kind; false (and skipped) when it cannot be read.
    bool ReadEntries(const std::string& folder, std::vector<std::string>& files,
                     std::vector<std::string>& folders)
    {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr)
        {
            Skip(folder, std::strerror(errno));
            return false;
        }
        while (const dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            // The dot entries go even when hidden names are listed: "." would be reported as
            // leading back in each folder, and ".." would take the walk above its starting folder.
            if (name == "." || name == ".." || (hidden == HiddenNames::LEFT_OUT && name[0] == '.'))
                continue;
            const std::string path = folder + "/" + name;
            struct stat target;
            if (stat(path.c_str(), &target) != 0)
            {
                // Saved first, because the lstat below may overwrite errno.
                const int why = errno;
                struct stat link;
                const bool dangling = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
                // ELOOP is tested first, as a link that loops also passes the dangling test.
                Skip(path, why == ELOOP ? "it is a link that leads round to itself"
                           : dangling   ? "it is a link to nothing"
                                        : std::strerror(why));
                continue;
            }
            // Folders are taken before the name filter, so a filter for ".mp3" still lets the walk
            // enter "Live". The filter in turn precedes the file test, so an unwanted FIFO is
            // passed over silently.
            if (S_ISDIR(target.st_mode))
                folders.push_back(name);
            else if (wanted && !wanted(name))
                continue;
            else if (S_ISREG(target.st_mode))
                files.push_back(name);
            else
                Skip(path, KindOf(target));
        }
        // Closed before Walk descends, so deep trees do not hold one open directory per level.
        closedir(dir);
        SortNatural(files);
        SortNatural(folders);
        return true;
    }

    // The folder that the walk is already inside of and that id names again, if any.
    const FolderId* Ancestor(const struct stat& id) const
    {
        // Only the folders now open are compared, so two sibling links to one folder are both
        // walked; just a cycle is refused.
        for (const FolderId& folder : open)
            if (folder.device == id.st_dev && folder.inode == id.st_ino)
                return &folder;
        return nullptr;
    }

    bool Walk(const std::string& folder)
    {
        struct stat id;
        if (stat(folder.c_str(), &id) != 0)
        {
            Skip(folder, std::strerror(errno));
            return false;
        }
        if (const FolderId* ancestor = Ancestor(id))
        {
            Skip(folder, "it leads back to '" + ancestor->path + "'");
            return false;
        }
        std::vector<std::string> files, folders;
        if (!ReadEntries(folder, files, folders))
            return false;
        open.push_back({id.st_dev, id.st_ino, folder});
        for (const std::string& name : files)
            result.files.push_back(folder + "/" + name);
        // The return value can be dropped: a sub-folder's failure is already in skipped, and only
        // the outermost result becomes folderRead.
        for (const std::string& name : folders)
            Walk(folder + "/" + name);
        open.pop_back();
        return true;
    }
};

std::string WithoutTrailingSlashes(std::string folder)
{
    // "music//" becomes "music"; the size test keeps "/" from shrinking to an empty path, which
    // stat refuses.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}
} // namespace

FolderWalk WalkFolder(const std::string& folder, const std::function<bool(const std::string&)>& wanted,
                      HiddenNames hidden)
{
    FolderWalk result;
    Walker walker{wanted, hidden, result, {}};
    result.folderRead = walker.Walk(WithoutTrailingSlashes(folder));
    return result;
}
