// What showtool check found, as a list of problems: each with its severity and its text, and read from
// the text where the text says them, the file it names, the line and what to do about it. Printed as
// lines ("error: ..." or "warning: ...", then the count) or as one JSON object for scripts.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct CheckProblem
{
    bool error = false;
    std::string text; // as the line shows it, without "error: " or "warning: "

    std::string File() const;        // empty when the text names no file of the show
    std::optional<int> Line() const; // where the text gives one
    std::string Message() const;     // the text without the fix
    std::string Fix() const;         // what to do, empty when the text says nothing of it
};

struct CheckReport
{
    std::vector<CheckProblem> problems;

    int Errors() const;
    int Warnings() const;
    // quiet: the errors only, and no count.
    void PrintLines(std::ostream& out, bool quiet) const;
    // {"problems": [{"severity", "file", "line", "message", "fix"}...], "summary": {"errors", "warnings"}};
    // an unknown file, line or fix is null.
    nlohmann::json Json() const;
};
