// showtool: tools for the author of a show, one sub-command each, on the command line of
// ToolCommandLine.h.
#include "Commands.h"
#include "core/Licence.h"
#include "core/Log.h"
#include "ToolCommandLine.h"
#include "ToolLog.h"

#ifndef MS_VERSION
#error "MS_VERSION is defined by the build from the project's version"
#endif

namespace
{
// Never runs: "help COMMAND" is read as "COMMAND --help" before the commands are parsed.
void AddHelpCommand(CLI::App& app)
{
    CLI::App* command = app.add_subcommand("help", "Print the help of a command, as 'COMMAND --help' does");
    command->add_option("COMMAND", "the command whose help to print")->type_name("");
}
} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"showtool: tools for authoring a music show", "showtool"};
    // CLI11 ends the text with a line end of its own.
    std::string version = std::string("showtool " MS_VERSION "\n") + LICENCE_NOTICE;
    version.pop_back();
    app.set_version_flag("--version", version, "print the version and exit");
    tool::SetConvention(app);
    // A fatal report of the engine's loaders ends a command as any failed work does.
    GetLog()->SetExitCodeOnError(tool::EXIT_FAILED);
    tool::SpeakLogAsTool();
    int exitCode = 0;
    AddSyncsCommand(app, exitCode);
    AddPackCommand(app, exitCode);
    AddSceneCommand(app, exitCode);
    AddCheckCommand(app, exitCode);
    AddConvertCommand(app, exitCode);
    AddRenderCommand(app, exitCode);
    AddNewCommand(app, exitCode);
    AddPreviewCommand(app, exitCode);
    AddHelpCommand(app);
    if (int usage = tool::ParseCommandLine(app, argc, argv))
        return usage;
    return tool::FinishOutput(exitCode);
}
