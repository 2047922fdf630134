// The convention both programs keep on the command line: a usage error exits 2 with the program's
// name (and the command's) in front of a message on standard error and nothing on standard output;
// an unknown command is named and the commands listed; "showtool help CMD" prints what
// "showtool CMD --help" prints; a command that writes keeps an output that exists unless --force is given.
#include "ProgramRun.h"

#include "support/ScratchDir.h"

#include <cstring>
#include <gtest/gtest.h>

using command_line_test::RunProgram;

namespace
{
// One row of the table below. The fields are plain pointers to string literals, and the loop
// builds std::string objects from them where it needs to join or cut.
struct UsageCase
{
    const char* program;
    // Goes into a shell command unquoted, so the shell splits it at spaces: "check show extra"
    // reaches the program as three arguments, and "" as none.
    const char* arguments;
    // Has to end in a colon and a space, because the test cuts two characters off to get the name
    // for the "Try" line.
    const char* prefix;  // what standard error begins with
    const char* message; // a part of the message
};

// Nothing here creates the files the rows name, so the errors have to be found from the arguments.
// The prefix shows who must report: "--bogus check ." is answered under check's name although the
// option stands before the command, while "-x" with no command is answered by showtool itself.
const UsageCase USAGE_ERRORS[] = {
    {SHOWTOOL, "", "showtool: ", "a command is required; the commands are: check, convert, help, new"},
    {SHOWTOOL, "frobnicate", "showtool: ", "unknown command 'frobnicate'; the commands are: check, convert"},
    {SHOWTOOL, "help frobnicate", "showtool: ", "unknown command 'frobnicate'"},
    {SHOWTOOL, "-x", "showtool: ", "unknown option '-x'"},
    {SHOWTOOL, "--bogus check .", "showtool check: ", "unknown option '--bogus'"},
    {SHOWTOOL, "check", "showtool check: ", "SHOW-FOLDER is required"},
    {SHOWTOOL, "check --bogus=1 .", "showtool check: ", "unknown option '--bogus'"},
    {SHOWTOOL, "check show extra", "showtool check: ", "unexpected argument 'extra'"},
    {SHOWTOOL, "help check extra", "showtool help: ", "unexpected argument 'extra'"},
    {SHOWTOOL, "help -x check", "showtool help: ", "unknown option '-x'"},
    {SHOWTOOL, "-q -- check", "showtool check: ", "SHOW-FOLDER is required"},
    {SHOWTOOL, "syncs", "showtool syncs: ", "TRACK is required"},
    {SHOWTOOL, "pack folder", "showtool pack: ", "ARCHIVE is required"},
    {SHOWTOOL, "pack folder out.vfs more.vfs another.vfs",
     "showtool pack: ", "unexpected argument 'more.vfs'"},
    {SHOWTOOL, "syncs --every 0 --detect a.ogg", "showtool syncs: ", "1 or more, not 0"},
    {SHOWTOOL, "syncs --every 3 a.ogg", "showtool syncs: ", "--every requires --detect"},
    {SHOWTOOL, "scene --at soon scene.kvf", "showtool scene: ", "'soon' is not a time"},
    {SHOWTOOL, "scene --at 12000x scene.kvf", "showtool scene: ", "give seconds (2.5) or ticks (12000t)"},
    {SHOWTOOL, "convert model.gltf", "showtool convert: ", "SCENE is required"},
    {SHOWTOOL, "render show out.mp4 --fps fast", "showtool render: ", "--fps fast is not a frame rate"},
    {SHOWTOOL, "render show out.png --seconds 1", "showtool render: ", "number"},
    {SHOWTOOL, "render show out.mp4", "showtool render: ", "give the length with --seconds"},
    {SHOWTOOL, "render show out.avi --seconds 1",
     "showtool render: ", "written as MP4: name it .mp4 or .m4v"},
    {SHOWTOOL, "render show out.mp4 --seconds", "showtool render: ", "--seconds needs a value: SECONDS"},
    {SHOWTOOL, "render show out.mp4 --seconds soon",
     "showtool render: ", "--seconds: 'soon' is not a number"},
    {SHOWTOOL, "render show out.mp4 --seconds inf", "showtool render: ", "at most 360000 (100 hours)"},
    {SHOWTOOL, "new show --pictures p.jpg", "showtool new: ", "--music is required"},
    {SHOWTOOL, "new show --music a.mod --order random",
     "showtool new: ", "'random' is not an order: give name"},
    {SHOWTOOL, "preview show", "showtool preview: ", "SHEET is required"},
    {SHOWTOOL, "preview show sheet.jpg", "showtool preview: ", "must be a .png file"},
    {MUSICSHOW, "--bogus", "musicshow: ", "unknown option '--bogus'"},
    {MUSICSHOW, "--volume 300", "musicshow: ", "the volume must be a whole number from 0 to 100"},
    {MUSICSHOW, "--fps fast", "musicshow: ", "the frame rate must be a whole number"},
};
} // namespace

TEST(CommandLineConvention, UsageErrorsExitTwoWithTheProgramsNameOnStandardError)
{
    for (const UsageCase& usage : USAGE_ERRORS)
    {
        // The checks below do not stop the loop, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(std::string(usage.program) + " " + usage.arguments);
        const command_line_test::ProgramRun run = RunProgram(usage.program, usage.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // rfind with position 0 tries a match at the very start and nowhere else, so 0 means
        // "begins with". A prefix found further on gives npos and fails.
        EXPECT_EQ(run.err.rfind(usage.prefix, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(usage.message), std::string::npos) << run.err;
        // "showtool check: " has 16 characters; without the last two, "showtool check" is left,
        // and the hint must read "Try 'showtool check --help'".
        const std::string who = std::string(usage.prefix).substr(0, std::strlen(usage.prefix) - 2);
        // The newline in front makes the hint start a line of its own, so it has to come after the
        // message and cannot be the first thing printed.
        EXPECT_NE(run.err.find("\nTry '" + who + " --help' for more information.\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLineConvention, HelpOfACommandIsTheCommandsOwnHelp)
{
    // The names are read from showtool's own --help, so a command added there is tested here
    // without a change to this file.
    const std::vector<std::string> commands = command_line_test::ShowtoolCommands();
    // If the "Commands:" heading changed, the list would come back empty and the loop would pass
    // without testing anything. The assertion ends the test instead.
    ASSERT_GE(commands.size(), 8u);
    for (const std::string& command : commands)
    {
        SCOPED_TRACE(command);
        const command_line_test::ProgramRun asked = RunProgram(SHOWTOOL, "help " + command);
        const command_line_test::ProgramRun own = RunProgram(SHOWTOOL, command + " --help");
        EXPECT_EQ(asked.exitCode, 0) << asked.err;
        EXPECT_EQ(own.exitCode, 0) << own.err;
        // The comparison below would also hold if both runs printed the general help, so this line
        // ties the text to the command. The space after the name keeps a longer name that begins
        // the same way from matching.
        EXPECT_NE(own.out.find("Usage: showtool " + command + " "), std::string::npos) << own.out;
        EXPECT_EQ(asked.out, own.out);
    }
    // A general option between "help" and the command's name must not change what is printed.
    EXPECT_EQ(RunProgram(SHOWTOOL, "help -q check").out, RunProgram(SHOWTOOL, "check --help").out);
    const command_line_test::ProgramRun top = RunProgram(SHOWTOOL, "help");
    EXPECT_EQ(top.exitCode, 0);
    EXPECT_EQ(top.out, RunProgram(SHOWTOOL, "--help").out);
    EXPECT_EQ(RunProgram(MUSICSHOW, "--help").exitCode, 0);
}

// One style for what the user fills in: upper case (SHOW-FOLDER, FILE, SECONDS; WxH for a size; a folder
// is a FOLDER), never the parser's own type names or lower-case words.
TEST(CommandLineConvention, PlaceholdersAreUpperCaseNames)
{
    // The two branches carry their own anchors. The first takes SHOW-FOLDER or FILE..., and WxH
    // needs the second because of its lower-case x.
    const std::regex placeholder("^[A-Z][A-Z0-9-]*(\\.\\.\\.)?$|^WxH$");
    // A hyphen counts as a word boundary, so a type name is also found inside a hyphenated
    // placeholder: TEXT-FILE would match, CONTEXT would not.
    const std::regex parserTypes("\\b(TEXT|FLOAT|INT|UINT|NUMBER|DIR|DIRECTORY)\\b");
    for (const std::string& command : command_line_test::ShowtoolCommands())
    {
        SCOPED_TRACE(command);
        const std::string help = RunProgram(SHOWTOOL, command + " --help").out;
        for (const std::string& name : command_line_test::Entries(help, "Positionals:"))
            EXPECT_TRUE(std::regex_match(name, placeholder)) << name;
        for (const std::string& line : command_line_test::Section(help, "Options:"))
        {
            // Keeps the names and placeholder and drops the description. The search starts at 2 to
            // pass the indentation: "  --fps FPS   the rate" gives "  --fps FPS". A deeply
            // indented continuation line gives two spaces, which match neither check below.
            const std::string head = line.substr(0, line.find("  ", 2));
            std::smatch match;
            // Captures the second word, up to a space or an equals sign. A flag that takes no
            // value has no second word and is passed over.
            if (std::regex_search(head, match, std::regex("^ +[^ ]+ ([^ =]+)")))
            {
                EXPECT_TRUE(std::regex_match(match.str(1), placeholder)) << line;
            }
            // Searches the whole head, not just the captured word, so a type name further along is
            // found too. Option names are lower case and the pattern is case-sensitive, so they do
            // not match.
            EXPECT_FALSE(std::regex_search(head, parserTypes)) << line;
        }
    }
}

namespace
{
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so an output that was deleted does not pass for one that was kept.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text)
{
    // Some outputs lie in folders that do not exist yet, such as frames and made.
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a program is started on it.
    std::ofstream(file, std::ios::binary) << text;
}
} // namespace

// Each writing command, on an output that is there already: without --force it is kept as it was, and
// the message says why and what to give; with --force it is replaced (render's --force draws, which
// the render tests show).
TEST(CommandLineConvention, AnOutputThatExistsIsKeptWithoutForce)
{
    const fs::path root = support::MakeScratchDir("convention-outputs", support::ScratchOwner::PROCESS);
    const fs::path demo = fs::path(MS_BINARY_DIR) / "demo-show";
    // The commands work on a copy, so the demo show in the build folder, which other tests read
    // too, is not the one at risk.
    fs::copy(demo, root / "show", fs::copy_options::recursive);
    // A single triangle, enough for convert to have something to write. OBJ counts vertices from
    // 1.
    WriteAll(root / "model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string r = root.string(), show = (root / "show").string();
    const std::string music = (demo / "tecnoballz.mod").string();
    const std::string picture = (fs::path(MS_BINARY_DIR) / "demo-archive/Pictures/000.jpg").string();
    const struct
    {
        std::string arguments;
        // The file put there beforehand, which need not be spelled out in the arguments: f%03d.png
        // covers f003.png, and g.wav must stop a run that names g%03d.png. The frames of the two
        // rows start with different letters, so the f003.png of one cannot cause the refusal of
        // the other.
        fs::path output;
        bool forceReplaces;
    } cases[] = {
        {"pack " + (fs::path(MS_BINARY_DIR) / "demo-archive").string() + " " + r + "/out.vfs",
         root / "out.vfs", true},
        {"convert " + r + "/model.obj " + r + "/scene.kvf", root / "scene.kvf", true},
        {"render " + show + " " + r + "/video.mp4 --seconds 0.2 --size 160x120", root / "video.mp4", false},
        {"render " + show + " " + r + "/frames/f%03d.png --seconds 0.2 --size 160x120",
         root / "frames/f003.png", false},
        {"render " + show + " " + r + "/frames/g%03d.png --seconds 0.2 --size 160x120", root / "frames/g.wav",
         false},
        {"new " + r + "/made --music " + music + " --pictures " + picture, root / "made/notes.txt", false},
        {"preview " + show + " " + r + "/sheet.png", root / "sheet.png", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        WriteAll(c.output, "the author's own file");
        const command_line_test::ProgramRun kept = RunProgram(SHOWTOOL, c.arguments);
        // The arguments are well formed, so this is a failure of the work, exit 1, and not a usage
        // error, exit 2.
        EXPECT_EQ(kept.exitCode, 1) << kept.err;
        EXPECT_NE(kept.err.find("--force"), std::string::npos) << kept.err;
        EXPECT_EQ(kept.err.rfind("showtool ", 0), 0u) << kept.err;
        EXPECT_EQ(ReadAll(c.output), "the author's own file");
        if (!c.forceReplaces)
            continue;
        // The refused run left the file in place, so this run meets the same existing output and
        // differs by --force alone.
        const command_line_test::ProgramRun forced = RunProgram(SHOWTOOL, c.arguments + " --force");
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_NE(ReadAll(c.output), "the author's own file");
    }
}

// With -v each command names on standard error what it read, after its name; with -q a command that
// succeeds says nothing but what it was asked to print (scene's report, the sync points).
TEST(CommandLineConvention, VerboseNamesWhatWasReadAndQuietSaysNothingMore)
{
    const fs::path root = support::MakeScratchDir("convention-verbosity", support::ScratchOwner::PROCESS);
    fs::copy(fs::path(MS_BINARY_DIR) / "demo-show", root / "show", fs::copy_options::recursive);
    WriteAll(root / "model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string r = root.string(), show = (root / "show").string();
    const std::string archive = (fs::path(MS_BINARY_DIR) / "demo-archive").string();
    const struct
    {
        std::string arguments; // {} stands for "v" or "q", so that the two runs write apart
        std::string read;      // a part of what -v prints
        // Whether standard output must hold something even under -q. Where it is false, standard
        // output must be empty.
        bool printsItsWork;
    } cases[] = {
        {"check " + show, "showtool check: read musicshow.txt: 5 tracks, 12 pictures\n", false},
        {"scene " + show + "/Brisalta.vfs:scene.kvf",
         "showtool scene: read " + show + "/Brisalta.vfs:scene.kvf: ", true},
        {"syncs " + show + "/tecnoballz.mod --archive " + show + "/Brisalta.vfs",
         "showtool syncs: read tecnoballz.sync.txt in " + show + "/Brisalta.vfs\n", true},
        {"syncs --detect " + show + "/groove.ogg", "showtool syncs: read " + show + "/groove.ogg: 0:39.1, ",
         true},
        {"pack " + archive + " " + r + "/{}.vfs",
         "showtool pack: read " + archive + "/Pictures/000.jpg (stored)\n", false},
        {"convert " + r + "/model.obj " + r + "/{}.kvf",
         "showtool convert: read " + r + "/model.obj: 2 meshes", false},
        {"render " + show + " " + r + "/{}%03d.png --seconds 0.2 --size 160x120",
         "showtool render: read tecnoballz.sync.txt: 16 sync points\n", false},
        {"preview " + show + " " + r + "/{}.png",
         "showtool preview: read tecnoballz.mod: 3:12.6, 16 sync points\n", false},
        {"new " + r + "/{}-show --music " + show + "/tecnoballz.mod",
         "showtool new: read music " + show + "/tecnoballz.mod: a module (libopenmpt), 3:12.6", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        // Braces are repetition syntax in a regular expression, hence the escapes. "/{}.vfs"
        // becomes "/v.vfs" for the first run and "/q.vfs" for the second; with one name for both,
        // the second would be refused for want of --force.
        const auto as = [&](const char* letter)
        { return std::regex_replace(c.arguments, std::regex("\\{\\}"), letter); };
        // The option stands before the command here and after its arguments in the quiet run, so
        // both positions are tested.
        const command_line_test::ProgramRun verbose = RunProgram(SHOWTOOL, "-v " + as("v"));
        EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
        EXPECT_NE(verbose.err.find(c.read), std::string::npos) << verbose.err;
        const command_line_test::ProgramRun quiet = RunProgram(SHOWTOOL, as("q") + " -q");
        EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
        EXPECT_EQ(quiet.err, "");
        // Tests both directions: a report that -q swallowed fails, and so does stray output from a
        // command that has nothing to print.
        EXPECT_EQ(quiet.out.empty(), !c.printsItsWork) << quiet.out;
    }
}

// What a program prints is its work: when standard output cannot take it (a full disk), the program
// failed, and says so.
TEST(CommandLineConvention, OutputThatCannotBeWrittenIsAFailure)
{
    const std::string show = (fs::path(MS_BINARY_DIR) / "demo-show").string();
    // Both programs are run, with a command's report, JSON, help and version text, since these may
    // be printed by different paths.
    const std::pair<const char*, std::string> runs[] = {
        {SHOWTOOL, "scene " + show + "/Brisalta.vfs:scene.kvf"},
        {SHOWTOOL, "check --json " + show},
        {SHOWTOOL, "--help"},
        {MUSICSHOW, "--version"}};
    for (const auto& [program, arguments] : runs)
    {
        SCOPED_TRACE(arguments);
        // On Linux a write to /dev/full fails as on a full disk. The redirection is part of the
        // arguments the shell reads, so it takes the place of the pipe RunProgram listens on;
        // standard error still goes to its file.
        const command_line_test::ProgramRun run = RunProgram(program, arguments + " >/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // The colons and spaces leave room for the program's name in front and the reason behind,
        // neither of which is compared.
        EXPECT_NE(run.err.find(": cannot write standard output: "), std::string::npos) << run.err;
    }
}
