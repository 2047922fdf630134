// The sub-commands of showtool. Each adds itself to the application with its options; when it runs,
// it stores the process's exit code (0 for success) in exitCode.
#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace outputs
{
class OutputGuard;
}

void AddSyncsCommand(CLI::App& app, int& exitCode);
void AddPackCommand(CLI::App& app, int& exitCode);
void AddSceneCommand(CLI::App& app, int& exitCode);
void AddCheckCommand(CLI::App& app, int& exitCode);
void AddConvertCommand(CLI::App& app, int& exitCode);
void AddRenderCommand(CLI::App& app, int& exitCode);
void AddNewCommand(CLI::App& app, int& exitCode);
void AddPreviewCommand(CLI::App& app, int& exitCode);

// "showtool check" on a folder, for the commands that need a show there: prints its lines on standard
// error as the command's messages and returns its exit code (0: a show without errors). The folder
// becomes the working directory when it exists. `tracks`, when given, receives the music files the
// playlist names, as the player finds them.
int CheckShowFolder(const std::string& folder, const std::string& command,
                    std::vector<std::filesystem::path>* tracks = nullptr);
// What a command that plays the show of the working directory reads, for its outputs never to replace:
// the archive and the tracks CheckShowFolder found.
void AddShowInputs(outputs::OutputGuard& guard, const std::vector<std::filesystem::path>& tracks);

// "showtool pack": packs a folder into a ZIP archive; returns its exit code (0: packed). With `report`,
// names each file it reads (-v) and says on standard output how many files went in; without, a caller
// that made the folder itself speaks for it. An archive that exists is kept unless `force`.
int PackFolder(const std::string& folder, const std::string& archive, bool report = true, bool force = false);
