/*
 * Picks the file, line, message and fix out of each problem's text by pattern, and writes the list
 * out as lines or as JSON. Nothing parsed is stored: the accessors search the text afresh at each
 * call, so what they return follows its wording. PrintLines shows the raw text, while Json calls
 * every accessor and turns what is absent into null.
 */
#include "CheckReport.h"

#include <regex>

namespace
{
// The fix begins where the text turns to the author: a "; ", ". " or ": " before an instruction.
const std::regex FIX_START("(; |\\. |: )(give|write|add|use|place|move|save|pack|turn|rename|remove|raise|"
                           "lower|paint|make|put|set|export|flip|convert|delete|leave)\\b",
                           std::regex::icase);
// The extension must start with a letter and have 2 to 4 characters, so a version such as 2.0 is
// not taken for a file.
const std::regex FILE_NAMED("([A-Za-z0-9_\\-]+\\\\)*[A-Za-z0-9_\\-.]+\\.[A-Za-z][A-Za-z0-9]{1,3}\\b");
const std::regex LINE_NAMED("\\bline ([0-9]+)");

// The match holds iterators into text, so text must outlive the result; a temporary string would
// leave them dangling.
std::optional<std::smatch> Search(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return std::nullopt;
    return match;
}

nlohmann::json OrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}
} // namespace

// The first name with a folder, or else the first name: "Failed to load 'ui_ctrl_but.tga':
// Textures\ui_ctrl_but.tga is missing" names the file of the show second.
std::string CheckProblem::File() const
{
    std::string first;
    for (auto at = std::sregex_iterator(text.begin(), text.end(), FILE_NAMED); at != std::sregex_iterator();
         ++at)
    {
        const std::string name = at->str(0);
        if (name.find('\\') != std::string::npos)
            return name;
        if (first.empty())
            first = name;
    }
    return first;
}

std::optional<int> CheckProblem::Line() const
{
    const std::optional<std::smatch> match = Search(text, LINE_NAMED);
    // Any number of nine digits fits an int; a much longer one would make std::stoi throw.
    if (!match || match->length(1) > 9)
        return std::nullopt;
    return std::stoi(match->str(1));
}

std::string CheckProblem::Message() const
{
    const std::optional<std::smatch> match = Search(text, FIX_START);
    return match ? text.substr(0, size_t(match->position(0))) : text;
}

std::string CheckProblem::Fix() const
{
    const std::optional<std::smatch> match = Search(text, FIX_START);
    // Skips only the separator, group 1, so the fix starts at its verb: "a.tga is missing; add it"
    // matches at 16 with a separator of 2, which gives "a.tga is missing" as the message and "add
    // it" here.
    return match ? text.substr(size_t(match->position(0) + match->length(1))) : "";
}

int CheckReport::Errors() const
{
    int count = 0;
    for (const CheckProblem& problem : problems)
        count += problem.error;
    return count;
}

int CheckReport::Warnings() const
{
    return int(problems.size()) - Errors();
}

void CheckReport::PrintLines(std::ostream& out, bool quiet) const
{
    for (const CheckProblem& problem : problems)
        if (problem.error || !quiet)
            out << (problem.error ? "error: " : "warning: ") << problem.text << "\n";
    if (!quiet)
        out << Errors() << " error(s), " << Warnings() << " warning(s)\n";
}

nlohmann::json CheckReport::Json() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const CheckProblem& problem : problems)
    {
        const std::optional<int> line = problem.Line();
        list.push_back({{"severity", problem.error ? "error" : "warning"},
                        {"file", OrNull(problem.File())},
                        {"line", line ? nlohmann::json(*line) : nlohmann::json(nullptr)},
                        {"message", problem.Message()},
                        {"fix", OrNull(problem.Fix())}});
    }
    return {{"problems", list}, {"summary", {{"errors", Errors()}, {"warnings", Warnings()}}}};
}
