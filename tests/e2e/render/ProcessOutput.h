// Runs a shell command for a test and hands back what it wrote to standard output, and its exit code.
#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace render_test
{
struct CommandResult
{
    std::string output;
    int exitCode = -1;
};

inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, read);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The pixels of an image file as RGB bytes, top row first, decoded by ImageMagick.
inline std::string ReadRgb(const std::string& image)
{
    return RunCommand("convert '" + image + "' -depth 8 rgb:-").output;
}

// A media file's duration in seconds (ffprobe), of its first video or audio stream.
inline double StreamSeconds(const std::string& file, const char* stream)
{
    const std::string command = "ffprobe -v error -select_streams " + std::string(stream) +
                                ":0 -show_entries stream=duration -of csv=p=0 '" + file + "'";
    return std::stod("0" + RunCommand(command).output);
}
} // namespace render_test
