// The convention both programs keep on the command line: a usage error exits 2 with the program's
// name (and the command's) in front of a message on standard error and nothing on standard output;
// an unknown command is named and the commands listed; "showtool help CMD" prints what
// "showtool CMD --help" prints.
#include "ProgramRun.h"

#include <gtest/gtest.h>

using command_line_test::RunProgram;

namespace
{
struct UsageCase
{
    const char* program;
    const char* arguments;
    const char* prefix;  // what standard error begins with
    const char* message; // a part of the message
};

const UsageCase USAGE_ERRORS[] = {
    {SHOWTOOL, "", "showtool: ", "a command is required; the commands are: check, convert, help, new"},
    {SHOWTOOL, "frobnicate", "showtool: ", "unknown command 'frobnicate'; the commands are: check, convert"},
    {SHOWTOOL, "help frobnicate", "showtool: ", "unknown command 'frobnicate'"},
    {SHOWTOOL, "--bogus check .", "showtool", "--bogus"},
    {SHOWTOOL, "check", "showtool check: ", "SHOW-FOLDER is required"},
    {SHOWTOOL, "check --bogus .", "showtool check: ", "--bogus"},
    {SHOWTOOL, "syncs", "showtool syncs: ", "TRACK is required"},
    {SHOWTOOL, "pack folder", "showtool pack: ", "ARCHIVE is required"},
    {SHOWTOOL, "scene --at soon scene.kvf", "showtool scene: ", "'soon' is not a time"},
    {SHOWTOOL, "scene --at 12000x scene.kvf", "showtool scene: ", "give seconds (2.5) or ticks (12000t)"},
    {SHOWTOOL, "convert model.gltf", "showtool convert: ", "SCENE is required"},
    {SHOWTOOL, "render show out.mp4 --fps fast", "showtool render: ", "--fps fast is not a frame rate"},
    {SHOWTOOL, "render show out.png --seconds 1", "showtool render: ", "number"},
    {SHOWTOOL, "render show out.mp4", "showtool render: ", "give the length with --seconds"},
    {SHOWTOOL, "new show --pictures p.jpg", "showtool new: ", "--music is required"},
    {MUSICSHOW, "--bogus", "musicshow: ", "unknown option '--bogus'"},
    {MUSICSHOW, "--volume 300", "musicshow: ", "the volume must be a whole number from 0 to 100"},
    {MUSICSHOW, "one two", "musicshow: ", "only one show folder"},
};
} // namespace

TEST(CommandLineConvention, UsageErrorsExitTwoWithTheProgramsNameOnStandardError)
{
    for (const UsageCase& usage : USAGE_ERRORS)
    {
        SCOPED_TRACE(std::string(usage.program) + " " + usage.arguments);
        const command_line_test::ProgramRun run = RunProgram(usage.program, usage.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.err.rfind(usage.prefix, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(usage.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLineConvention, HelpOfACommandIsTheCommandsOwnHelp)
{
    const std::vector<std::string> commands = command_line_test::ShowtoolCommands();
    ASSERT_GE(commands.size(), 8u);
    for (const std::string& command : commands)
    {
        SCOPED_TRACE(command);
        const command_line_test::ProgramRun asked = RunProgram(SHOWTOOL, "help " + command);
        const command_line_test::ProgramRun own = RunProgram(SHOWTOOL, command + " --help");
        EXPECT_EQ(asked.exitCode, 0) << asked.err;
        EXPECT_EQ(own.exitCode, 0) << own.err;
        EXPECT_NE(own.out.find("Usage: showtool " + command + " "), std::string::npos) << own.out;
        EXPECT_EQ(asked.out, own.out);
    }
    const command_line_test::ProgramRun top = RunProgram(SHOWTOOL, "help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_EQ(top.out, RunProgram(SHOWTOOL, "--help").out);
    EXPECT_EQ(RunProgram(MUSICSHOW, "--help").exitCode, 0);
}

// One style for what the user fills in: upper case (SHOW-FOLDER, FILE, SECONDS; WxH for a size), never
// the parser's own type names or lower-case words.
TEST(CommandLineConvention, PlaceholdersAreUpperCaseNames)
{
    const std::regex placeholder("^[A-Z][A-Z0-9-]*(\\.\\.\\.)?$|^WxH$");
    const std::regex parserTypes("\\b(TEXT|FLOAT|INT|UINT|NUMBER)\\b");
    for (const std::string& command : command_line_test::ShowtoolCommands())
    {
        SCOPED_TRACE(command);
        const std::string help = RunProgram(SHOWTOOL, command + " --help").out;
        for (const std::string& name : command_line_test::Entries(help, "Positionals:"))
            EXPECT_TRUE(std::regex_match(name, placeholder)) << name;
        for (const std::string& line : command_line_test::Section(help, "Options:"))
        {
            const std::string head = line.substr(0, line.find("  ", 2));
            std::smatch match;
            if (std::regex_search(head, match, std::regex("^ +[^ ]+ ([^ =]+)")))
            {
                EXPECT_TRUE(std::regex_match(match.str(1), placeholder)) << line;
            }
            EXPECT_FALSE(std::regex_search(head, parserTypes)) << line;
        }
    }
}
