// The manual pages describe what the programs' own --help lists: every command of showtool with each of
// its options in its entry under COMMANDS, whose first line writes each option's value and each
// argument by the placeholder --help gives, the program's own options under OPTIONS, and every option
// of musicshow under its OPTIONS. A failure says what to add to which page.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
const std::string SHOWTOOL_PAGE = "packaging/showtool.1.in";
const std::string MUSICSHOW_PAGE = "packaging/musicshow.1.in";

std::string ReadPage(const std::string& page)
{
    std::ifstream in(std::string(MS_SOURCE_DIR) + "/" + page);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of a section, from ".SH NAME" to the next ".SH".
std::vector<std::string> PageSection(const std::string& page, const std::string& name)
{
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(page))
    {
        if (line.rfind(".SH ", 0) == 0)
            inside = line == ".SH " + name;
        else if (inside)
            section.push_back(line);
    }
    return section;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// How a page writes an option: every hyphen escaped, as in \-\-add\-stage.
std::string InRoff(const std::string& option)
{
    std::string written;
    for (char c : option)
        written += c == '-' ? std::string("\\-") : std::string(1, c);
    return written;
}

// The entries under COMMANDS by command: a ".TP" whose next line begins with "\fBname\fR", up to the
// next such entry.
std::map<std::string, std::string> CommandEntries(const std::string& page)
{
    std::map<std::string, std::string> entries;
    const std::vector<std::string> lines = PageSection(page, "COMMANDS");
    static const std::regex HEADER("^\\\\fB([a-z][a-z0-9-]*)\\\\fR");
    std::string current;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::smatch match;
        if (lines[i] == ".TP" && i + 1 < lines.size() && std::regex_search(lines[i + 1], match, HEADER))
            current = match.str(1);
        else if (!current.empty())
            entries[current] += lines[i] + "\n";
    }
    return entries;
}

// A page's line as man shows it: no font changes, plain hyphens.
std::string Plain(const std::string& roff)
{
    return std::regex_replace(std::regex_replace(roff, std::regex("\\\\f[BIRP]"), ""), std::regex("\\\\-"),
                              "-");
}

// What a CLI11 help writes at the head of each option that takes a value: "--textures FOLDER".
std::vector<std::string> OptionsWithValues(const std::string& help)
{
    std::vector<std::string> named;
    static const std::regex OPTION("^ +(?:-[a-z],)?(--[a-z][a-z0-9-]*) ([A-Za-z][A-Za-z0-9-]*)");
    for (const std::string& line : command_line_test::Section(help, "Options:"))
    {
        std::smatch match;
        if (std::regex_search(line, match, OPTION))
            named.push_back(match.str(1) + " " + match.str(2));
    }
    return named;
}

// The long options of a help that is not CLI11's (musicshow's): lines that begin with an option.
std::vector<std::string> MusicshowOptions(const std::string& help)
{
    std::vector<std::string> options;
    static const std::regex OPTION("--[a-z][a-z0-9-]*");
    for (const std::string& line : Lines(help))
    {
        if (line.rfind("  -", 0) != 0)
            continue;
        const std::string head = line.substr(0, line.find("  ", 2));
        for (auto at = std::sregex_iterator(head.begin(), head.end(), OPTION); at != std::sregex_iterator();
             ++at)
            options.push_back(at->str(0));
    }
    return options;
}
} // namespace

TEST(Manuals, ShowtoolsPageDescribesEveryCommandAndOptionItsHelpLists)
{
    const std::string page = ReadPage(SHOWTOOL_PAGE);
    ASSERT_FALSE(page.empty()) << SHOWTOOL_PAGE;
    const std::map<std::string, std::string> entries = CommandEntries(page);
    const std::vector<std::string> commands = command_line_test::ShowtoolCommands();
    ASSERT_GE(commands.size(), 8u);
    for (const std::string& command : commands)
    {
        const auto entry = entries.find(command);
        if (entry == entries.end())
        {
            ADD_FAILURE() << SHOWTOOL_PAGE << ": 'showtool " << command
                          << "' has no entry under .SH COMMANDS: add one, '.TP' then a line beginning "
                          << "\\fB" << command << "\\fR with its options and arguments, then what it does";
            continue;
        }
        const std::string help = command_line_test::RunProgram(SHOWTOOL, command + " --help").out;
        const std::string synopsis = Plain(entry->second.substr(0, entry->second.find('\n')));
        std::vector<std::string> named = OptionsWithValues(help);
        for (const std::string& positional : command_line_test::Entries(help, "Positionals:"))
            named.push_back(positional);
        for (const std::string& words : named)
            EXPECT_NE(synopsis.find(words), std::string::npos)
                << SHOWTOOL_PAGE << ": the first line of the entry of 'showtool " << command
                << "' does not write '" << words << "' as its --help does: " << synopsis;
        for (const std::string& option : command_line_test::LongOptions(help))
        {
            if (option == "--help")
                continue;
            EXPECT_NE(entry->second.find(InRoff(option)), std::string::npos)
                << SHOWTOOL_PAGE << ": the entry of 'showtool " << command << "' under .SH COMMANDS does not "
                << "describe " << option << ": add \\fB" << InRoff(option) << "\\fR to its first line and "
                << "say what it does";
        }
    }
    for (const auto& [name, text] : entries)
        EXPECT_NE(std::find(commands.begin(), commands.end(), name), commands.end())
            << SHOWTOOL_PAGE << ": .SH COMMANDS describes '" << name
            << "', which 'showtool --help' does not list: remove its entry";

    const std::string options = Joined(PageSection(page, "OPTIONS"));
    for (const std::string& option :
         command_line_test::LongOptions(command_line_test::RunProgram(SHOWTOOL, "--help").out))
        EXPECT_NE(options.find(InRoff(option)), std::string::npos)
            << SHOWTOOL_PAGE << ": .SH OPTIONS does not describe showtool's own " << option << ": add '.TP', "
            << "a line '.B " << InRoff(option) << "' and what it does";
}

TEST(Manuals, MusicshowsPageDescribesEveryOptionItsHelpLists)
{
    const std::string page = ReadPage(MUSICSHOW_PAGE);
    ASSERT_FALSE(page.empty()) << MUSICSHOW_PAGE;
    const std::string options = Joined(PageSection(page, "OPTIONS"));
    const std::string synopsis = Joined(PageSection(page, "SYNOPSIS"));
    const std::vector<std::string> listed =
        MusicshowOptions(command_line_test::RunProgram(MUSICSHOW, "--help").out);
    ASSERT_GE(listed.size(), 6u);
    for (const std::string& option : listed)
    {
        EXPECT_NE(options.find(InRoff(option)), std::string::npos)
            << MUSICSHOW_PAGE << ": .SH OPTIONS does not describe " << option << ": add '.TP', a line '.B "
            << InRoff(option) << "' (with its value, as '.BI " << InRoff(option)
            << " \" N\"') and what it does";
        if (option == "--help" || option == "--version")
            continue;
        EXPECT_NE(synopsis.find(InRoff(option)), std::string::npos)
            << MUSICSHOW_PAGE << ": .SH SYNOPSIS does not name " << option << ": add '.RB [ "
            << InRoff(option) << " ]' to it";
    }
}
