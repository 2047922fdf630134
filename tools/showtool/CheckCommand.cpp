// showtool check: looks over a show folder before it is run, as the player would read it: the
// archive mounts, musicshow.txt parses, every track loads as a module or a stream, the sync files
// parse, the scene loads and holds every object the show needs, the pictures and the control-panel
// images decode. The engine's own loaders do the reading; their fatal reports are recorded instead of
// ending the program, so every problem is listed, one a line, "error: ..." or "warning: ...", on
// standard output with the count after them, or as JSON (CheckReport.h).
#include "CheckMusic.h"
#include "CheckPictures.h"
#include "CheckReport.h"
#include "Checks.h"
#include "CheckTextures.h"
#include "Commands.h"
#include "core/Log.h"
#include "core/VFS.h"
#include "GL3D/File.h"
#include "GL3D/Scene.h"
#include "outputs/OutputGuard.h"
#include "platform/audio/NativePath.h"
#include "platform/image/Surface.h"
#include "SceneReport.h"
#include "show/ShowConfig.h"
#include "show/ShowObjects.h"
#include "show/ShowStartup.h"
#include "sound/SoundSystem.h"
#include "ToolCommandLine.h"
#include "ToolLog.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace
{
struct CheckOptions
{
    std::string folder;
    bool json = false;
};

// Hears every error and warning of the log while a check runs (through tool::LogRedirect, which
// keeps the log from ending the program).
class CProblemRecorder : public tool::LogProblemSink
{
public:
    void Error(const std::string& text) { report.problems.push_back({true, text}); }
    void Warning(const std::string& text) { report.problems.push_back({false, text}); }
    CheckReport report;

protected:
    void Problem(bool error, const std::string& text) override { report.problems.push_back({error, text}); }
};

std::vector<char> ReadArchiveFile(const char* name, bool& found)
{
    std::vector<char> bytes;
    IFileStream* file = VFS_OpenFile(name, 1);
    found = file != nullptr;
    if (file == nullptr)
        return bytes;
    if (const char* data = static_cast<const char*>(file->data()))
        bytes.assign(data, data + file->size());
    VFS_CloseFile(file);
    return bytes;
}

bool Decodes(const char* name)
{
    bool found = false;
    std::vector<char> bytes = ReadArchiveFile(name, found);
    platform::UI_Surface surface;
    if (found)
        tool::NoteRead(name);
    return found && surface.Load(bytes.data(), bytes.size());
}

void CheckScene(CProblemRecorder& recorder)
{
    GL3D_SCENE scene;
    scene.SetTextureFolder("Textures");
    GL3D_File reader;
    if (reader.Load("scene.kvf", &scene) == nullptr)
    {
        GetLog()->Error("Failed to load scene.kvf");
        return;
    }
    tool::NoteRead("scene.kvf: " + SceneCounts(scene));
    ShowSceneObjects objects;
    FindShowObjects(scene, objects);
    CheckStage(scene);
    if (scene.Cameras().size() < 2)
        recorder.Warning("the scene has fewer than two cameras: sync points and Page Up/Down change nothing");
    CheckSceneTextures(scene);
}

void CheckPictures(const ShowParameters& parameters, CProblemRecorder& recorder)
{
    for (const std::string& warning : PictureWarnings(parameters, Decodes))
        recorder.Warning(warning);
}

// The music files beside the archive that the playlist names, as the player finds them.
std::vector<std::filesystem::path> TrackFiles(const SoundSystem& sound)
{
    std::vector<std::filesystem::path> files;
    for (uint32_t i = 0; i < sound.GetTrackCount(); ++i)
        files.push_back(std::filesystem::absolute(platform::NativePath(sound.GetTrack(i).fileName.c_str())));
    return files;
}

void CheckArchiveContent(CProblemRecorder& recorder, std::vector<std::filesystem::path>* tracks)
{
    ShowParameters parameters;
    SoundSystem sound;
    LoadConfig(parameters, sound);
    tool::NoteRead("musicshow.txt: " + std::to_string(sound.GetTrackCount()) + " tracks, " +
                   std::to_string(parameters.numSlidePics) + " pictures");
    if (tracks != nullptr)
        *tracks = TrackFiles(sound);
    CheckMusic(sound);
    CheckScene(recorder);
    CheckPictures(parameters, recorder);
    CheckPanelImages();
    CheckPanelPictures();
    CheckNotesText(sound);
    CheckUnusedPictures(parameters);
}

// The problems of the show in the folder, which becomes the working directory; false when it cannot.
// `tracks`, when given, receives the music files the playlist names.
bool FindProblems(const std::string& folder, CheckReport& report, const std::string& command,
                  std::vector<std::filesystem::path>* tracks = nullptr)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error)
    {
        std::cerr << "showtool " << command << ": cannot enter " << folder << ": " << error.message() << "\n";
        return false;
    }
    CProblemRecorder recorder;
    {
        tool::LogRedirect log(recorder, false);
        VFS_Init();
        if (!VFS_AddResourceFile("Brisalta.vfs", 1))
            ReportMountFailure("Brisalta.vfs");
        else
        {
            tool::NoteRead("Brisalta.vfs");
            if (!ReportTopFolder())
                CheckArchiveContent(recorder, tracks);
        }
        VFS_Shutdown();
    }
    report = recorder.report;
    return true;
}

int RunCheck(const CheckOptions& options)
{
    CheckReport report;
    if (!FindProblems(options.folder, report, "check"))
        return tool::EXIT_FAILED;
    if (options.json)
        std::cout << report.Json().dump(2) << "\n";
    else
        report.PrintLines(std::cout, tool::Quiet());
    return report.Errors() > 0 ? tool::EXIT_FAILED : tool::EXIT_DONE;
}
} // namespace

int CheckShowFolder(const std::string& folder, const std::string& command,
                    std::vector<std::filesystem::path>* tracks)
{
    CheckReport report;
    if (!FindProblems(folder, report, command, tracks))
        return tool::EXIT_FAILED;
    for (const CheckProblem& problem : report.problems)
        if (problem.error || !tool::Quiet())
            std::cerr << "showtool " << command << ": " << (problem.error ? "error: " : "warning: ")
                      << problem.text << "\n";
    return report.Errors() > 0 ? tool::EXIT_FAILED : tool::EXIT_DONE;
}

void AddShowInputs(outputs::OutputGuard& guard, const std::vector<std::filesystem::path>& tracks)
{
    guard.AddInput(std::filesystem::absolute("Brisalta.vfs"), "the show's archive");
    for (const std::filesystem::path& track : tracks)
        guard.AddInput(track, "a track of the show");
}

void AddCheckCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = app.add_subcommand(
        "check", "Check a show folder (Brisalta.vfs and the music files) before running it; lists every "
                 "problem as 'error:' or 'warning:' lines and exits 1 on any error");
    command->add_option("SHOW-FOLDER", options->folder, "the folder the show runs from")
        ->required()
        ->type_name("");
    command->add_flag(
        "--json", options->json,
        "print one JSON object: the problems (severity, file, line, message, fix) and a summary");
    command->callback([options, &exitCode] { exitCode = RunCheck(*options); });
}
