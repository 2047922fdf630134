// showtool: tools for the author of a show, one sub-command each.
#include "Commands.h"
#include "core/Licence.h"

#ifndef MS_VERSION
#error "MS_VERSION is defined by the build from the project's version"
#endif

int main(int argc, char** argv)
{
    CLI::App app{"showtool: tools for authoring a music show"};
    // CLI11 ends the text with a line end of its own.
    std::string version = std::string("showtool " MS_VERSION "\n") + LICENCE_NOTICE;
    version.pop_back();
    app.set_version_flag("--version", version);
    app.require_subcommand(1);
    int exitCode = 0;
    AddSyncsCommand(app, exitCode);
    AddPackCommand(app, exitCode);
    AddSceneCommand(app, exitCode);
    AddCheckCommand(app, exitCode);
    AddConvertCommand(app, exitCode);
    AddRenderCommand(app, exitCode);
    AddNewCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
