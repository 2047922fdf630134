// The sub-commands of showtool. Each adds itself to the application with its options; when it runs,
// it stores the process's exit code (0 for success) in exitCode.
#pragma once
#include <CLI/CLI.hpp>

void AddSyncsCommand(CLI::App& app, int& exitCode);
void AddPackCommand(CLI::App& app, int& exitCode);
void AddSceneCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);
void AddConvertCommand(CLI::App& app, int& exitCode);
