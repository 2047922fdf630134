/*
 * Sorts the names given to the player into one show or into lists of tracks and pictures.
 * ResolveInputs passes each argument to Resolver::Take, which looks at what is on disk and then at
 * the name's ending; playlist entries come back through Take one level deeper. The methods append
 * to one shared ShowInputs, so the order given is kept, and the reasons for leaving something out
 * collect in problems. The kind is settled last.
 */
#include "show/ShowInputs.h"
#include "core/FolderWalk.h"
#include "platform/audio/MusicFile.h"
#include "show/FileUri.h"
#include "show/PlaylistFile.h"

#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The name must be longer than the ending, so a bare ".vfs" does not match, and the pointer
// arithmetic stays inside the string.
bool EndsWith(const std::string& name, const char* ending)
{
    const size_t length = std::strlen(ending);
    return name.size() > length && strcasecmp(name.c_str() + name.size() - length, ending) == 0;
}

std::string Quoted(const std::string& name)
{
    return "'" + name + "'";
}

struct Resolver
{
    ShowInputs& inputs;
    bool showFound = false;

    void Problem(const std::string& name, const std::string& why)
    {
        inputs.problems.push_back(Quoted(name) + " " + why);
    }

    // The first show found wins and a later one is reported. The folder is empty for an archive in
    // the working folder, and the message then gives the archive's name alone.
    void TakeShow(const std::string& folder, const std::string& archive)
    {
        if (showFound)
        {
            Problem(folder.empty() ? archive : folder + "/" + archive,
                    "is another show: one show plays at a time");
            return;
        }
        showFound = true;
        inputs.showFolder = folder;
        inputs.archiveName = archive;
    }

    void TakeFolder(const std::string& folder)
    {
        const FolderWalk walk = WalkFolder(
            folder,
            [](const std::string& name)
            { return platform::HasMusicExtension(name) || HasPictureExtension(name); },
            HiddenNames::LEFT_OUT);
        for (const FolderWalk::Skipped& skipped : walk.skipped)
            Problem(skipped.path, "is skipped: " + skipped.reason);
        // Remembered because earlier arguments may already have added tracks: an unchanged count
        // after the loop means that this folder brought none. Its pictures are kept even then.
        size_t tracks = inputs.tracks.size();
        for (const std::string& file : walk.files)
            (platform::HasMusicExtension(file) ? inputs.tracks : inputs.pictures).push_back(file);
        if (walk.folderRead && inputs.tracks.size() == tracks)
            Problem(folder, "holds no music");
    }

    void TakePlaylist(const std::string& path, int depth)
    {
        PlaylistEntries entries;
        std::string reason;
        if (!ReadPlaylist(path, entries, reason))
        {
            Problem(path, "cannot be read: " + reason);
            return;
        }
        for (const std::string& problem : entries.problems)
            inputs.problems.push_back("in " + Quoted(path) + ": " + problem);
        // Entries may be files, folders or shows. The recursion stops at depth 1, where Take
        // refuses a playlist, so one that names itself cannot loop.
        for (const std::string& entry : entries.paths)
            Take(entry, depth + 1);
    }

    // depth: 0 for an argument, 1 for an entry of a playlist given (a playlist in it is not followed).
    void Take(const std::string& name, int depth)
    {
        const LocalName local = LocalPathOf(name);
        if (!local.refusal.empty())
        {
            Problem(name, local.refusal);
            return;
        }
        const std::string& path = local.path;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (!fs::exists(status))
        {
            // A failed query, for lack of permission for instance, also arrives here as not
            // existing; the error code tells it apart from a missing file.
            Problem(path, error && error != std::errc::no_such_file_or_directory
                              ? "cannot be read: " + error.message()
                              : "does not exist");
            return;
        }
        // Folders are tested before endings, so a folder named x.vfs is searched like any other.
        if (fs::is_directory(status))
        {
            if (fs::exists(fs::path(path) / SHOW_ARCHIVE, error))
                TakeShow(path, SHOW_ARCHIVE);
            else
                TakeFolder(path);
        }
        else if (EndsWith(path, ".vfs"))
        {
            // "shows/My.vfs" gives the folder "shows" and the archive "My.vfs"; "My.vfs" alone
            // gives an empty folder.
            const fs::path archive(path);
            TakeShow(archive.parent_path().string(), archive.filename().string());
        }
        else if (IsPlaylistName(path))
        {
            if (depth == 0)
                TakePlaylist(path, depth);
            else
                Problem(path, "is a playlist inside a playlist, which is not followed");
        }
        else if (HasPictureExtension(path))
            inputs.pictures.push_back(path);
        else
            inputs.tracks.push_back(path); // whether it plays, the sound system says when it comes
    }
};
} // namespace

bool HasPictureExtension(const std::string& name)
{
    return EndsWith(name, ".jpg") || EndsWith(name, ".jpeg") || EndsWith(name, ".png") ||
           EndsWith(name, ".tga");
}

ShowInputs ResolveInputs(const std::vector<std::string>& arguments)
{
    ShowInputs inputs;
    if (arguments.empty())
        return inputs;
    Resolver resolver{inputs};
    for (const std::string& argument : arguments)
        resolver.Take(argument, 0);
    // Decided once all arguments are in, because a show given after music still displaces it.
    // Pictures with no track beside them give NOTHING.
    if (resolver.showFound)
    {
        if (!inputs.tracks.empty() || !inputs.pictures.empty())
            inputs.problems.push_back("the music and pictures given beside the show (a show plays alone)");
        inputs.tracks.clear();
        inputs.pictures.clear();
        inputs.kind = ShowInputs::SHOW;
    }
    else
        inputs.kind = inputs.tracks.empty() ? ShowInputs::NOTHING : ShowInputs::MUSIC;
    return inputs;
}
