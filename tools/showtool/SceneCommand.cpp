// showtool scene: loads a GL3D scene file from the file system or from inside an archive
// (ARCHIVE:PATH), prepares it as the player does but without a window (no display lists, no
// textures), evaluates it at a time and prints what a show author needs to know about it. Errors in
// the file end the process with the reader's message on standard error and exit code 1.
#include "Commands.h"
#include "SceneReport.h"
#include "TimeValue.h"
#include "ToolCommandLine.h"

#include "core/VFS.h"
#include "GL3D/Scene.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace
{
struct SceneOptions
{
    std::string file;
    std::string at; // seconds, or ticks with a t; the scene's start time when not given
    bool json = false;
};

std::string ToArchivePath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Mounts what holds the scene and gives the scene's path inside it, or an empty path after a message.
std::string MountSceneFile(const std::string& file, std::ostream& err)
{
    std::error_code error;
    const size_t colon = file.find(':');
    if (colon != std::string::npos && colon > 0 && std::filesystem::exists(file.substr(0, colon), error))
    {
        const std::string archive = file.substr(0, colon);
        const std::string inner = ToArchivePath(file.substr(colon + 1));
        if (!VFS_AddResourceFile(archive.c_str(), 1))
        {
            err << "showtool scene: can't open archive " << archive << "\n";
            return {};
        }
        IFileStream* stream = VFS_OpenFile(inner.c_str(), 1);
        if (!stream)
        {
            err << "showtool scene: there is no " << inner << " in " << archive << "\n";
            return {};
        }
        VFS_CloseFile(stream);
        return inner;
    }
    const std::filesystem::path path(file);
    if (!std::filesystem::is_regular_file(path, error))
    {
        err << "showtool scene: can't open " << file << "\n";
        return {};
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!VFS_AddResourceFile(folder.string().c_str(), 1))
    {
        err << "showtool scene: can't open the folder of " << file << "\n";
        return {};
    }
    return path.filename().string();
}
int RunScene(const SceneOptions& options, std::ostream& out, std::ostream& err)
{
    VFS_Init();
    const std::string inner = MountSceneFile(options.file, err);
    if (inner.empty())
        return 1;

    // As the player sets it up, so that texture names read as the player looks them up.
    GL3D_SCENE scene;
    scene.SetTextureFolder("Textures");
    scene.displayLists = 0;
    if (!scene.Load(inner.c_str(), nullptr))
    {
        err << "showtool scene: " << options.file << " holds no scene\n";
        return 1;
    }
    tool::NoteRead(options.file + ": " + SceneCounts(scene));
    const float time =
        options.at.empty() ? float(scene.startTime) : float(*tool::ParseTimeAsTicks(options.at));
    scene.Evaluate(time);
    if (options.json)
        // Names are bytes as the scene stores them: a byte that is not UTF-8 goes out as U+FFFD.
        out << SceneReportJson(scene, time)
                   .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    else
        PrintSceneReport(scene, time, options.file, out);
    VFS_Shutdown();
    return 0;
}

} // namespace

void AddSceneCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<SceneOptions>();
    CLI::App* command = app.add_subcommand("scene", "Load a GL3D scene file, evaluate it and describe it");
    command->add_option("SCENE", options->file, "the scene: FILE.kvf, or ARCHIVE:PATH inside an archive")
        ->required()
        ->type_name("");
    command
        ->add_option("--at", options->at,
                     "evaluate at this time in seconds, or in the scene's ticks with a t (12000t; 4800 ticks "
                     "a second); default: the scene's start")
        ->check(tool::TimeOrTicks())
        ->type_name("SECONDS");
    command->add_flag("--json", options->json, "print one JSON object");
    command->callback([options, &exitCode] { exitCode = RunScene(*options, std::cout, std::cerr); });
}
