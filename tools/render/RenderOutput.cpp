#include "render/RenderOutput.h"
#include "render/FfmpegSink.h"
#include "render/PngSequenceSink.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace render
{
namespace
{
// Names that promise another kind of video than the MP4 that is written.
constexpr std::array<const char*, 12> OTHER_VIDEO_FORMATS = {
    ".avi", ".mkv", ".webm", ".mov", ".ogv", ".flv", ".wmv", ".mpg", ".mpeg", ".ts", ".gif", ".apng"};

// One number directive (%d or %05d); %% stands for a percent sign.
const std::regex NUMBER_DIRECTIVE("%0?[1-9]?d");

bool HasOneNumberDirective(const std::string& pattern)
{
    const std::string plain = std::regex_replace(pattern, std::regex("%%"), "");
    const auto first = std::sregex_iterator(plain.begin(), plain.end(), NUMBER_DIRECTIVE);
    if (std::distance(first, std::sregex_iterator()) != 1)
        return false;
    return std::regex_replace(plain, NUMBER_DIRECTIVE, "").find('%') == std::string::npos;
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WavNameFor(const std::string& pattern)
{
    const std::filesystem::path path(pattern);
    std::string stem = std::regex_replace(path.stem().string(), NUMBER_DIRECTIVE, "");
    stem = std::regex_replace(stem, std::regex("%%"), "%");
    while (!stem.empty() && std::string("-_. ").find(stem.back()) != std::string::npos)
        stem.pop_back();
    return (path.parent_path() / ((stem.empty() ? "audio" : stem) + ".wav")).string();
}
} // namespace

bool NameOutputs(const std::string& output, OutputNames& names, std::string& error)
{
    const std::filesystem::path path(output);
    names = {};
    names.frames = output;
    const std::string extension = LowerCase(path.extension().string());
    if (std::find(OTHER_VIDEO_FORMATS.begin(), OTHER_VIDEO_FORMATS.end(), extension) !=
        OTHER_VIDEO_FORMATS.end())
    {
        error = "the video is written as MP4: name it .mp4 or .m4v, not " + path.filename().string() +
                " (or give a pattern of PNG frames such as frame%05d.png)";
        return false;
    }
    if (extension != ".png")
        return true;
    if (!HasOneNumberDirective(path.filename().string()))
    {
        error = "a .png output is a pattern with one frame number in its file name, such as frame%05d.png";
        return false;
    }
    names.png = true;
    names.wav = WavNameFor(output);
    return true;
}

std::string FrameFileName(const std::string& pattern, uint64_t frame)
{
    const int length = std::snprintf(nullptr, 0, pattern.c_str(), static_cast<int>(frame));
    std::string name(static_cast<size_t>(length), '\0');
    std::snprintf(name.data(), name.size() + 1, pattern.c_str(), static_cast<int>(frame));
    return name;
}

bool MakesFrameFile(const std::string& pattern, const std::string& fileName)
{
    // The pattern's name as a regular expression: its own characters literally, the number as digits
    // (printf pads with zeros or spaces to the width, and writes more digits when the number needs them).
    const std::string name = std::filesystem::path(pattern).filename().string();
    std::string expression;
    for (size_t i = 0; i < name.size(); ++i)
    {
        std::smatch directive;
        const std::string rest = name.substr(i);
        if (rest.rfind("%%", 0) == 0)
        {
            expression += "%";
            ++i;
        }
        else if (std::regex_search(rest, directive, NUMBER_DIRECTIVE, std::regex_constants::match_continuous))
        {
            expression += " *[0-9]+";
            i += size_t(directive.length()) - 1;
        }
        else if (std::string(".^$|()[]{}*+?\\").find(name[i]) != std::string::npos)
            expression += std::string("\\") + name[i];
        else
            expression += name[i];
    }
    return std::regex_match(fileName, std::regex(expression));
}

std::unique_ptr<FrameSink> OpenOutput(const OutputNames& names, int width, int height, FrameRate rate,
                                      std::string& error)
{
    // A write that fails (a reader gone, a file too large for the process's limit) must show up as a
    // failed write with its reason, not as a signal that ends the process and leaves its files behind.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (names.png)
        return PngSequenceSink::Open(names, width, height, error);
    return FfmpegSink::Open(names.frames, width, height, rate, error);
}
} // namespace render
