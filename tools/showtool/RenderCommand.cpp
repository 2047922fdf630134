// showtool render: plays the show of a folder as the player would, on a virtual clock, and writes it
// as an MP4 video or as numbered PNG frames with a WAV (see tools/render). A folder that is not a show
// gets the messages of "showtool check" and no render.
#include "Commands.h"
#include "outputs/OutputGuard.h"
#include "render/ShowRenderer.h"
#include "ToolCommandLine.h"
#include <filesystem>
#include <regex>

namespace
{
// The command line as typed. Rate and size stay text until Settle parses them, so that a refusal
// can quote them and the help can show the defaults. An empty seconds means that the script's
// escape sets the length.
struct RenderOptions
{
    std::string folder;
    std::string output;
    std::optional<double> seconds;
    std::string fps = "25";
    std::string size = "1024x768";
    std::string script;
    bool force = false;
};

constexpr int LARGEST_SIDE = 8192;

// For requests that are well formed but can't be carried out, such as an unreadable script or an
// output folder that does not exist. Faults in the arguments themselves go through Misused.
int Refuse(const std::string& message)
{
    std::fprintf(stderr, "showtool render: %s\n", message.c_str());
    return tool::EXIT_FAILED;
}

int Misused(const std::string& message)
{
    return tool::UsageError("render", message);
}

// The whole text must match, so "640x480 " with a trailing space fails. Five digits at most keep
// std::stoi within int: 99999 converts and is then refused by the range test, as is 0. Width and
// height may already be overwritten when the result is false.
bool ParseSize(const std::string& text, int& width, int& height)
{
    std::smatch parts;
    if (!std::regex_match(text, parts, std::regex("([0-9]{1,5})x([0-9]{1,5})")))
        return false;
    width = std::stoi(parts[1]);
    height = std::stoi(parts[2]);
    return width > 0 && height > 0 && width <= LARGEST_SIDE && height <= LARGEST_SIDE;
}

// The settings, with the output's and the script's paths taken before the folder becomes the working
// directory.
int Settle(const RenderOptions& options, render::RenderSettings& settings)
{
    std::string error;
    auto rate = render::ParseFrameRate(options.fps);
    if (!rate)
        return Misused("--fps " + options.fps + " is not a frame rate (25, 29.97 or 30000/1001, up to 1000)");
    settings.rate = *rate;
    if (!ParseSize(options.size, settings.width, settings.height))
        return Misused("--size " + options.size + " is not a size WxH (each 1 to 8192)");
    // Written as a negated range so that NaN is refused too: both comparisons are false for it.
    if (options.seconds && !(*options.seconds > 0 && *options.seconds <= render::MOST_SECONDS))
        return Misused("--seconds must be more than 0 and at most " +
                       std::to_string(int(render::MOST_SECONDS)) + " (100 hours)");
    settings.seconds = options.seconds;
    if (!options.script.empty() && !render::LoadScript(options.script, settings.actions, error))
        return Refuse(error);
    // Must follow LoadScript, since the escape is looked for in the loaded actions. With neither a
    // length nor an escape, nothing would say when the render ends.
    if (!settings.seconds && !render::EscapeTime(settings.actions))
        return Misused("give the length with --seconds, or end the script with escape");
    // A bare "out.mp4" has an empty parent path. Made absolute from /work it is /work/out.mp4, so
    // the test below looks at /work.
    const std::filesystem::path output = std::filesystem::absolute(options.output);
    // With an error code, a path that can't be examined counts as no directory instead of
    // throwing.
    std::error_code ignored;
    if (!std::filesystem::is_directory(output.parent_path(), ignored))
        return Refuse("the folder " + output.parent_path().string() + " does not exist; create it first");
    if (!render::NameOutputs(output.string(), settings.output, error))
        return Misused(error);
    return 0;
}

// Nothing of the show (its archive, its tracks) and not the script is written over, by the frames of a
// pattern, the sound file beside them, or the video. Asked in the show's folder, with absolute outputs.
int GuardOutputs(const render::OutputNames& names, const std::string& script,
                 const std::vector<std::filesystem::path>& tracks, bool force)
{
    outputs::OutputGuard guard;
    guard.SetForce(force);
    // The inputs are registered before any output is asked about, so that the answers below take
    // them into account.
    AddShowInputs(guard, tracks);
    if (!script.empty())
        guard.AddInput(script, "the script of the render");
    std::string error;
    const std::filesystem::path frames = names.frames;
    // A PNG pattern stands for many files, so the guard gets its folder and a test for the names
    // the pattern makes, and then the sound file. The && stops at the first refusal, which leaves
    // that reason in error. A video is one path and needs one question.
    const bool allowed =
        names.png ? guard.AllowsEach(
                        frames.parent_path(),
                        [&](const std::string& name) { return render::MakesFrameFile(names.frames, name); },
                        "the frames " + names.frames, error) &&
                        guard.Allows(names.wav, error)
                  : guard.Allows(frames, error);
    return allowed ? 0 : Refuse(error);
}

// The order matters. Settle and the script's absolute path come before CheckShowFolder because
// relative paths refer to the folder the user started in; GuardOutputs comes after it because it
// needs the tracks, and before RenderShow so that a refusal leaves existing files alone. Each step
// returns 0 to go on, or the exit code to end with.
int RunRender(const RenderOptions& options)
{
    render::RenderSettings settings;
    if (int refused = Settle(options, settings))
        return refused;
    settings.progress =
        tool::Quiet() ? render::ProgressStyle::Silent : render::ProgressStyleForStandardError();
    // Settle has already read the script; this path is only for the guard, and stays empty when
    // there is no script.
    const std::string script =
        options.script.empty() ? "" : std::filesystem::absolute(options.script).string();
    std::vector<std::filesystem::path> tracks;
    if (int problems = CheckShowFolder(options.folder, "render", &tracks))
        return problems;
    if (int refused = GuardOutputs(settings.output, script, tracks, options.force))
        return refused;
    return render::RenderShow(settings);
}
} // namespace

void AddRenderCommand(CLI::App& app, int& exitCode)
{
    // The options are bound to these fields and filled during parsing, after this function has
    // returned. The callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand(
        "render", "Play the show of a folder as musicshow would, frame by frame on a virtual clock, into an "
                  "MP4 video (H.264 + AAC, through ffmpeg) or, for an OUTPUT like frame%05d.png, into "
                  "numbered PNG frames and a WAV");
    command->add_option("SHOW-FOLDER", options->folder, "the folder the show runs from")
        ->required()
        ->type_name("");
    command
        ->add_option("OUTPUT", options->output,
                     "the MP4 video (out.mp4), or a PNG pattern such as out/frame%05d.png")
        ->required()
        ->type_name("");
    // Without the option the optional stays empty, which is how Settle tells "not given" from a
    // bad number.
    command
        ->add_option("--seconds", options->seconds,
                     "length of the video (default: until escape has "
                     "faded the show out)")
        ->type_name("SECONDS");
    command->add_option("--fps", options->fps, "frames per second, such as 25, 29.97 or 30000/1001")
        ->capture_default_str()
        ->type_name("RATE");
    command->add_option("--size", options->size, "frame size")->capture_default_str()->type_name("WxH");
    command
        ->add_option("--script", options->script,
                     "timed user actions, lines 'SECONDS ACTION' with ACTION one of escape, pageup, "
                     "pagedown, stop, play, pause, previous, next")
        ->type_name("FILE");
    command->add_flag("--force", options->force, "replace the video, or the frames and the WAV, that exist");
    // exitCode is held by reference, so the caller's variable must outlive the parse that runs
    // this callback.
    command->callback([options, &exitCode] { exitCode = RunRender(*options); });
}
