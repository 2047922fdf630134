// showtool syncs: plays a track offline, as fast as the machine allows and with no audio device, and
// lists its sync points as they fire (a module's order, row and seconds; a stream's "at SECONDS"),
// then its length. The sync file is the one the show would use: from the archive when one is given,
// else from beside the track. With an archive, the track is found from any working folder (as given,
// or beside the archive as the show names it), and its sync file is looked for under the track's path
// from the archive's folder.
#include "Commands.h"
#include "core/VFS.h"
#include "OfflinePlay.h"
#include "platform/audio/MusicFile.h"
#include "platform/audio/NativePath.h"
#include "platform/vfs/FileSystem.h"
#include "sound/SyncFile.h"
#include "SyncsDetect.h"
#include "ToolCommandLine.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct SyncsOptions
{
    std::string track;
    std::string archive;
    bool detect = false;
    size_t every = 1;
};

// Keeps two failures apart: nullopt means the archive can't be opened and ends the command, while
// found set to false with empty bytes means only that it holds no such file.
std::optional<std::vector<char>> ReadFromArchive(const std::string& archive, const std::string& name,
                                                 bool& found)
{
    VFS_Init();
    if (!VFS_AddResourceFile(archive.c_str(), 1))
    {
        std::fprintf(stderr, "showtool syncs: cannot open the archive %s\n", archive.c_str());
        return std::nullopt;
    }
    std::vector<char> bytes;
    IFileStream* file = VFS_OpenFile(name.c_str(), 1);
    found = file != nullptr;
    if (file)
    {
        const char* data = static_cast<const char*>(file->data());
        // A file without data still counts as found, with empty bytes. The bytes are copied
        // because they are used after the file is closed.
        if (data != nullptr)
            bytes.assign(data, data + file->size());
        VFS_CloseFile(file);
    }
    VFS_Shutdown();
    return bytes;
}

fs::path ShowFolderOf(const std::string& archive)
{
    fs::path path = fs::absolute(archive).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path(); // "show.vfs/"
    return path.parent_path();
}

// The track as given when it is there, else the file of that name in the archive's folder.
std::string FindTrack(const std::string& track, const std::string& archive)
{
    std::error_code error;
    const std::string native = platform::NativePath(track.c_str());
    if (archive.empty() || fs::exists(native, error))
        return native;
    const fs::path beside = ShowFolderOf(archive) / native;
    return fs::exists(beside, error) ? beside.string() : native;
}

// The track's path from the archive's folder, as the show names it, with backslashes; its file name when
// it lies outside that folder.
std::string NameInShow(const std::string& track, const std::string& archive)
{
    const fs::path relative =
        fs::absolute(track).lexically_normal().lexically_relative(ShowFolderOf(archive));
    std::string name = relative.empty() || *relative.begin() == ".." ? fs::path(track).filename().string()
                                                                     : relative.generic_string();
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

// A sync file that is no regular file (a FIFO, a device) is taken as none, as the archive takes it.
std::vector<char> ReadFromDisk(const std::string& name, bool& found)
{
    const std::string native = platform::NativePath(name.c_str());
    std::error_code error;
    // The size is asked only of a regular file, and one above the limit counts as not found. With
    // an error code given, neither call throws; a failed file_size returns the largest possible
    // value.
    found = std::filesystem::is_regular_file(native, error) &&
            std::filesystem::file_size(native, error) <= platform::MAX_FILE_BYTES;
    if (!found)
        return {};
    std::ifstream in(native, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunSyncs(const SyncsOptions& options)
{
    const std::string found = FindTrack(options.track, options.archive);
    const char* track = found.c_str();
    if (const std::string refusal = platform::MusicFileRefusal(track); !refusal.empty())
    {
        std::fprintf(stderr, "showtool syncs: %s %s\n", track, refusal.c_str());
        return 1;
    }
    const std::optional<bool> isModule = IsModule(track);
    if (!isModule)
    {
        std::fprintf(stderr, "showtool syncs: %s is neither a module nor a stream that can be decoded\n",
                     track);
        return 1;
    }
    tool::NoteRead(found + (*isModule ? " (a module)" : " (a stream)"));
    const std::string name = SyncFileName(
        options.archive.empty() ? options.track.c_str() : NameInShow(found, options.archive).c_str());
    bool present = false;
    std::optional<std::vector<char>> text = options.archive.empty()
                                                ? ReadFromDisk(name, present)
                                                : ReadFromArchive(options.archive, name, present);
    if (!text)
        return 1;
    if (!present && !tool::Quiet())
        std::fprintf(stderr, "showtool syncs: no sync file %s %s; the track has no sync points\n",
                     name.c_str(),
                     options.archive.empty() ? "beside the track" : ("in " + options.archive).c_str());
    else
        tool::NoteRead(name + (options.archive.empty() ? "" : " in " + options.archive));
    const std::optional<OfflinePlay> play = PlayOffline(track, ParseSyncFile(text->data(), text->size()));
    if (!play)
        return 1;
    for (const FiredSync& sync : play->syncs)
        if (sync.atTime)
            std::printf("at %.3f\n", sync.seconds);
        else
            std::printf("%u %u %.3f\n", sync.position & 0xFFFF, sync.position >> 16, sync.seconds);
    std::printf("length %.3f\n", play->length);
    return 0;
}
} // namespace

void AddSyncsCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<SyncsOptions>();
    CLI::App* command =
        app.add_subcommand("syncs", "Play a track offline and list its sync points as they fire "
                                    "(a module's order, row and seconds; a stream's \"at SECONDS\"), "
                                    "then its length");
    command->add_option("TRACK", options->track, "the music file, as the show names it")
        ->required()
        ->type_name("");
    command
        ->add_option("--archive", options->archive,
                     "the show's archive (ZIP file or folder) to read the sync file from; "
                     "without it, the sync file beside the track is read")
        ->type_name("ARCHIVE");
    CLI::Option* detect = command->add_flag(
        "--detect", options->detect,
        "track the beats of TRACK (any music file) and print one \"at SECONDS\" line a beat, "
        "a sync file for it");
    command
        ->add_option("--every", options->every,
                     "with --detect: every N-th beat only, from a downbeat where one is found")
        ->needs(detect)
        ->check(CLI::Validator(
            [](std::string& value)
            {
                const bool whole = !value.empty() && value.size() <= 9 &&
                                   value.find_first_not_of("0123456789") == std::string::npos;
                return whole && std::stoul(value) > 0
                           ? std::string()
                           : "N is a whole number of beats, 1 or more, not " + value;
            },
            ""))
        ->type_name("N");
    command->callback(
        [options, &exitCode]
        { exitCode = options->detect ? DetectSyncs(options->track, options->every) : RunSyncs(*options); });
}
