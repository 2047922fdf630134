// showtool: tools for the author of a show, one sub-command each.
#include "Commands.h"

int main(int argc, char** argv)
{
    CLI::App app{"showtool: tools for authoring a music show"};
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
