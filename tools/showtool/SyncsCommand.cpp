// showtool syncs: plays a track offline, as fast as the machine allows and with no audio device, and
// lists its sync points as they fire (a module's order, row and seconds; a stream's "at SECONDS"),
// then its length. The sync file is the one the show would use: from the archive when one is given,
// else from beside the track. With an archive, the track is found from any working folder (as given,
// or beside the archive as the show names it), and its sync file is looked for under the track's path
// from the archive's folder.
#include "Commands.h"
#include "core/VFS.h"
#include "platform/audio/MusicFile.h"
#include "platform/audio/NativePath.h"
#include "platform/vfs/FileSystem.h"
#include "sound/Mixer.h"
#include "sound/SyncFile.h"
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
};

struct Run
{
    sound::Mixer mixer;
    bool ended = false;
    uint64_t length = 0;
};

double Seconds(const Run& run, uint64_t frames)
{
    return static_cast<double>(frames) / run.mixer.Frequency();
}

void PrintSync(const sound::SyncEvent& event, void* user)
{
    const Run& run = *static_cast<Run*>(user);
    std::printf("%u %u %.3f\n", event.position & 0xFFFF, event.position >> 16, Seconds(run, event.frame));
}

void PrintTime(const sound::SyncEvent& event, void* user)
{
    std::printf("at %.3f\n", Seconds(*static_cast<Run*>(user), event.frame));
}

void MarkEnd(const sound::SyncEvent& event, void* user)
{
    Run& run = *static_cast<Run*>(user);
    run.ended = true;
    run.length = event.frame;
}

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
    Run run;
    sound::ChannelHandle channel = run.mixer.LoadModule(track);
    const bool isModule = channel != 0;
    if (!isModule)
        channel = run.mixer.LoadStream(track);
    if (channel == 0)
    {
        std::fprintf(stderr, "showtool syncs: %s is neither a module nor a stream that can be decoded\n",
                     track);
        return 1;
    }
    {
        const std::string name = SyncFileName(
            options.archive.empty() ? options.track.c_str() : NameInShow(found, options.archive).c_str());
        bool present = false;
        std::optional<std::vector<char>> text = options.archive.empty()
                                                    ? ReadFromDisk(name, present)
                                                    : ReadFromArchive(options.archive, name, present);
        if (!text)
            return 1;
        if (!present)
            std::fprintf(stderr, "showtool syncs: no sync file %s %s; the track has no sync points\n",
                         name.c_str(),
                         options.archive.empty() ? "beside the track" : ("in " + options.archive).c_str());
        else
            tool::NoteRead(name + (options.archive.empty() ? "" : " in " + options.archive));
        const SyncPoints points = ParseSyncFile(text->data(), text->size());
        if (isModule)
            for (uint32_t position : points.positions)
                run.mixer.SetSync(channel, sound::SyncKind::Position, position, PrintSync, &run);
        else
            for (double seconds : points.times)
                run.mixer.SetSync(channel, sound::SyncKind::Time, TimeToFrame(seconds, run.mixer.Frequency()),
                                  PrintTime, &run);
    }
    if (isModule)
        run.mixer.PlayModule(channel, 0, 0);
    else
        run.mixer.PlayStream(channel);
    run.mixer.SetSync(channel, sound::SyncKind::End, 0, MarkEnd, &run);
    std::vector<float> buffer(2 * 4096);
    while (!run.ended)
    {
        run.mixer.Mix(buffer.data(), buffer.size() / 2);
        run.mixer.DeliverNotices();
    }
    std::printf("length %.3f\n", Seconds(run, run.length));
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
    command->callback([options, &exitCode] { exitCode = RunSyncs(*options); });
}
