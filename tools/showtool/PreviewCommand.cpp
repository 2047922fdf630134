// showtool preview: a picture of a show to look at before it is played. The show of the folder is
// rendered once through its playlist by the renderer of "showtool render", on its virtual clock, at a
// few small frames a second; the frames in which each picture (and with --cameras, each camera) is
// first seen settled become a contact sheet, and with --timeline each track gets a strip with its
// length, its sync points (played offline, as "showtool syncs" plays them) and its camera cuts.
#include "Commands.h"
#include "ContactSheet.h"
#include "OfflinePlay.h"
#include "PreviewRecorder.h"
#include "ToolCommandLine.h"

#include "core/SpokenNumbers.h"
#include "core/VFS.h"
#include "outputs/OutputGuard.h"
#include "platform/audio/NativePath.h"
#include "render/ShowRenderer.h"
#include "show/ShowConfig.h"
#include "sound/SoundSystem.h"
#include "sound/SyncFile.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct PreviewOptions
{
    std::string folder;
    std::string sheet;
    bool cameras = false;
    bool timeline = false;
    bool force = false;
};

constexpr int FRAME_WIDTH = 256, FRAME_HEIGHT = 192; // the show's 4:3
constexpr uint64_t FRAMES_PER_SECOND = 4;
constexpr double MOST_FRAMES = 3600; // a longer show is sampled less often
constexpr double END_MARGIN_SECONDS = 1.0;

int Fail(const std::string& message)
{
    std::cerr << "showtool preview: " << message << "\n";
    return tool::EXIT_FAILED;
}

struct Playlist
{
    double pause = 0;
    std::vector<TimelineTrack> tracks;
};

// The playlist as the show reads it, each track played offline for its length and sync points. In the
// show's folder, after check has found no error.
Playlist ReadPlaylist()
{
    // The archive is opened by a relative name, so the working directory must already be the
    // show's folder. If it does not open, the result has no tracks and the pause ShowParameters
    // starts with.
    Playlist playlist;
    ShowParameters parameters;
    SoundSystem sound;
    std::vector<std::pair<std::string, SyncPoints>> named;
    VFS_Init();
    if (VFS_AddResourceFile("Brisalta.vfs", 1))
    {
        LoadConfig(parameters, sound);
        for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
        {
            const std::string& name = sound.GetTrack(i).fileName;
            // Name and points are stored here while the archive is mounted, because the tracks are
            // played after VFS_Shutdown.
            named.emplace_back(name, LoadSyncFile(name.c_str()));
        }
    }
    VFS_Shutdown();
    playlist.pause = parameters.autoSecPause;
    for (const auto& [name, points] : named)
    {
        // A track that cannot be played stays in the list with length 0 and no sync points, so the
        // list still matches the playlist entry for entry.
        TimelineTrack track{name, 0, {}};
        if (const std::optional<OfflinePlay> play = PlayOffline(platform::NativePath(name.c_str()), points))
        {
            track.length = play->length;
            for (const FiredSync& sync : play->syncs)
                track.syncs.push_back(sync.seconds);
            tool::NoteRead(name + ": " + ClockTime(track.length) + ", " + std::to_string(track.syncs.size()) +
                           " sync points");
        }
        playlist.tracks.push_back(track);
    }
    return playlist;
}

double ShowSeconds(const Playlist& playlist)
{
    // The pause is counted once for each track, and the margin once for the show: tracks of 60 and
    // 90 seconds with a 5 second pause give 1 + 65 + 95 = 161 seconds. An empty playlist gives the
    // margin alone.
    double seconds = END_MARGIN_SECONDS;
    for (const TimelineTrack& track : playlist.tracks)
        seconds += playlist.pause + track.length;
    return seconds;
}

render::FrameRate SampleRate(double seconds)
{
    // The rate is a fraction, frames over seconds. A show of 600 seconds needs 2400 frames and
    // keeps 4/1; one of 1800 seconds would need 7200, so it gets 3600/1800, two frames a second.
    // Rounding the seconds up keeps the total within 3600: 1000.5 seconds give 3600/1001, about
    // 3598 frames.
    if (seconds * FRAMES_PER_SECOND <= MOST_FRAMES)
        return {FRAMES_PER_SECOND, 1};
    return {uint64_t(MOST_FRAMES), uint64_t(std::ceil(seconds))};
}

bool Save(const SheetCanvas& canvas, const fs::path& sheet, std::string& error)
{
    // The picture is written beside its final name, in the same folder, so that the rename can put
    // it in place in one step and a failed write leaves an existing sheet as it was. The process
    // id keeps two previews running at once from sharing a partial file.
    const fs::path partial = sheet.string() + ".partial-" + std::to_string(getpid());
    if (!canvas.SavePng(partial.string(), error))
        return false;
    std::error_code code, ignored;
    fs::rename(partial, sheet, code);
    if (!code)
        return true;
    // The removal reports into its own error code, because the message below still needs the one
    // from the rename.
    fs::remove(partial, ignored);
    error = "cannot write " + sheet.string() + ": " + code.message();
    return false;
}

std::string Title(const PreviewOptions& options, const Playlist& playlist, const PreviewRecorder& recording)
{
    // ShowSeconds includes the end margin, which is taken off again so that the title gives the
    // tracks and pauses alone.
    return fs::path(options.folder).lexically_normal().string() + ": " +
           std::to_string(playlist.tracks.size()) + " tracks, " +
           ClockTime(ShowSeconds(playlist) - END_MARGIN_SECONDS) + " with the pauses; " +
           std::to_string(recording.Cells().size()) + " frames, " +
           std::to_string(recording.CameraNames().size()) + " cameras";
}

int RunPreview(const PreviewOptions& options)
{
    const auto started = std::chrono::steady_clock::now();
    if (fs::path(options.sheet).extension() != ".png")
        return tool::UsageError("preview", "the sheet " + options.sheet + " must be a .png file");
    // Made absolute before the show's folder is checked and read, since ReadPlaylist needs that
    // folder as the working directory and a relative SHEET would then point somewhere else.
    const fs::path sheet = fs::absolute(options.sheet);
    std::error_code ignored;
    if (!fs::is_directory(sheet.parent_path(), ignored))
        return Fail("the folder " + sheet.parent_path().string() + " does not exist; create it first");
    std::vector<fs::path> tracks;
    // A result other than zero is passed on as the exit code. On success the tracks it filled in
    // become inputs of the guard below.
    if (int problems = CheckShowFolder(options.folder, "preview", &tracks))
        return problems;
    outputs::OutputGuard guard;
    guard.SetForce(options.force);
    AddShowInputs(guard, tracks);
    std::string error;
    // Asked before the playlist is played and the show rendered, so that a refused SHEET ends the
    // command before the long work starts.
    if (!guard.Allows(sheet, error))
        return Fail(error);

    const Playlist playlist = ReadPlaylist();
    render::RenderSettings settings;
    settings.who = "showtool preview";
    settings.width = FRAME_WIDTH;
    settings.height = FRAME_HEIGHT;
    settings.seconds = ShowSeconds(playlist);
    // Derived from the seconds set on the line above, so the two must stay in this order.
    settings.rate = SampleRate(*settings.seconds);
    settings.progress =
        tool::Quiet() ? render::ProgressStyle::Silent : render::ProgressStyleForStandardError();
    // The recorder gets the same rate and frame size as the renderer, and must be changed together
    // with them. It serves as both sink and observer: settings holds plain pointers to it, so it
    // has to outlive RenderShow.
    PreviewRecorder recording(settings.rate, options.cameras);
    recording.SetFrameSize(FRAME_WIDTH, FRAME_HEIGHT);
    settings.sink = &recording;
    settings.observer = &recording;
    if (int failed = render::RenderShow(settings))
        return failed;

    // The values follow the order in which SheetContents declares its fields. The recording is
    // passed by pointer and must still exist when the sheet is drawn; the tracks are copied.
    SheetContents contents{Title(options, playlist, recording),
                           FRAME_WIDTH,
                           FRAME_HEIGHT,
                           &recording,
                           playlist.tracks,
                           options.timeline};
    if (!Save(DrawContactSheet(contents), sheet, error))
        return Fail(error);
    if (!tool::Quiet())
        std::cout << "showtool preview: wrote " << options.sheet << " (" << recording.Cells().size()
                  << " frames"
                  << (options.timeline
                          ? ", a timeline of " + std::to_string(playlist.tracks.size()) + " tracks"
                          : "")
                  << ") in "
                  << ClockTime(
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count())
                  << "\n";
    return tool::EXIT_DONE;
}
} // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode)
{
    // The options are shared with the callback, which runs while the command line is parsed, after
    // this function has returned. The exit code is held by reference, so the caller's variable
    // must last that long too.
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* command = app.add_subcommand(
        "preview", "Draw a show as a picture: a contact sheet of its pictures as the cameras show them, each "
                   "labelled with its time, camera and picture, rendered as 'render' renders the show");
    command->add_option("SHOW-FOLDER", options->folder, "the folder the show runs from")
        ->required()
        ->type_name("");
    command->add_option("SHEET", options->sheet, "the PNG file to write")->required()->type_name("");
    command->add_flag("--cameras", options->cameras, "also a frame of each camera's first shot");
    command->add_flag("--timeline", options->timeline,
                      "add a strip for each track: its length, its sync points and its camera cuts");
    command->add_flag("--force", options->force, "replace SHEET when it exists");
    command->callback([options, &exitCode] { exitCode = RunPreview(*options); });
}
