// showtool syncs run as its author runs it, in a folder with a track, its sync file and an archive.
#include "sound/Mixer.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
struct Result
{
    // The tool's own exit code, or -1 when the shell could not be started or was ended by a
    // signal.
    int exitCode;
    std::string output; // standard output and standard error
};

// The arguments go to the shell as they are, so one string can hold several, and a backslash meant
// for the tool has to be escaped for the shell as well. The folder stands in single quotes and
// must not contain one.
Result RunIn(const std::filesystem::path& dir, const std::string& arguments)
{
    // A run that hangs or reads for ever is ended, and fails.
    const std::string command = "cd '" + dir.string() +
                                "' && timeout -s KILL 20 '" MS_BINARY_DIR "/tools/showtool/showtool' syncs " +
                                arguments + " 2>&1";
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> block;
    size_t got;
    // Reads until the tool closes its end, and only then calls pclose. Closing earlier could end a
    // tool that is still writing and spoil its exit code.
    while ((got = std::fread(block.data(), 1, block.size(), pipe)) > 0)
        result.output.append(block.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class ShowtoolSyncs : public ::testing::Test
{
protected:
    // Runs before each test, in a folder named after it. The track is written to music only, so a
    // run with --archive show.vfs finds just the sync file, if there is one, in that folder used
    // as an archive.
    void SetUp() override
    {
        m_dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "music");
        std::filesystem::create_directories(m_dir / "show.vfs" / "music");
        fixtures::WriteBytes(m_dir / "music" / "t.mod", fixtures::MakeModule());
    }
    std::filesystem::path m_dir;
};

// A row of the test module is seen at the end of the mixer slice it begins in.
std::string SyncLine(int order, int row)
{
    const uint64_t slice = sound::Mixer::MODULE_SLICE_FRAMES;
    // An order has 16 rows of 2646 frames, 0.06 s at 44100. Order 1, row 4 is row 20 and starts at
    // frame 52920, which is 1.2 s.
    const uint64_t start = static_cast<uint64_t>(order * 16 + row) * 2646;
    char line[64];
    // The + 1 gives the end of the slice, also for a row that starts exactly on a slice boundary:
    // order 0, row 0 is listed one whole slice in, not at 0.
    std::snprintf(line, sizeof line, "%d %d %.3f\n", order, row,
                  static_cast<double>((start / slice + 1) * slice) / 44100.0);
    return line;
}

TEST_F(ShowtoolSyncs, ListsSyncPointsInFiringOrderThenTheLength)
{
    // Out of order, with both line ends, a comment and a repeated point. The -1 is cut to 16 bits
    // and stands for any row, so "2 -1" fires on all 16 rows of order 2, and "1 4" is listed
    // twice.
    WriteText(m_dir / "music" / "t.sync.txt", "1 4\r\n0 0\n// cut\n1 4\n2 -1\n");
    Result beside = RunIn(m_dir, "music/t.mod");
    EXPECT_EQ(beside.exitCode, 0);
    std::string expected = SyncLine(0, 0) + SyncLine(1, 4) + SyncLine(1, 4);
    for (int row = 0; row < 16; ++row)
        expected += SyncLine(2, row);
    // The 48 rows of the module, 0.06 s each, make 2.88 s.
    EXPECT_EQ(beside.output, expected + "length 2.880\n");

    // Differs from the file beside the track, which is still there, so the output shows that the
    // archive's file is the one used.
    WriteText(m_dir / "show.vfs" / "music" / "t.sync.txt", "2 0\r\n");
    // Four backslashes here are two for the shell and one for the tool, which gets the path
    // music\t.mod.
    Result archived = RunIn(m_dir, "music\\\\t.mod --archive show.vfs");
    EXPECT_EQ(archived.exitCode, 0);
    EXPECT_EQ(archived.output, SyncLine(2, 0) + "length 2.880\n");

    // From another working folder: the track by its path from there, or as the show names it.
    for (const char* arguments : {"t.mod --archive ../show.vfs", "music/t.mod --archive ../show.vfs/"})
    {
        SCOPED_TRACE(arguments);
        Result elsewhere = RunIn(m_dir / "music", arguments);
        EXPECT_EQ(elsewhere.exitCode, 0);
        EXPECT_EQ(elsewhere.output, SyncLine(2, 0) + "length 2.880\n");
    }
}

TEST_F(ShowtoolSyncs, AModuleWithoutSyncFileIsSaidToHaveNone)
{
    // A missing sync file is no error: the run succeeds and still prints the length.
    Result beside = RunIn(m_dir, "music/t.mod");
    EXPECT_EQ(beside.exitCode, 0);
    EXPECT_EQ(beside.output,
              "showtool syncs: no sync file music/t.sync.txt beside the track; the track has no sync points\n"
              "length 2.880\n");
    Result archived = RunIn(m_dir, "music\\\\t.mod --archive show.vfs");
    EXPECT_EQ(archived.exitCode, 0);
    EXPECT_NE(archived.output.find("no sync file music\\t.sync.txt in show.vfs"), std::string::npos)
        << archived.output;
}

TEST_F(ShowtoolSyncs, StreamsListTheirTimesAsTheyFire)
{
    ASSERT_TRUE(fixtures::WriteTone(m_dir / "music" / "s.wav", {.rate = 22050, .frames = 2205}));
    // The tone lasts 2205 / 22050 = 0.1 s, so the time 0.5 lies past its end and is not listed.
    // The order and row "0 0" gives nothing for a stream, and the two times left come out sorted.
    WriteText(m_dir / "music" / "s.sync.txt", "0 0\r\nat 0.05\r\nat 0.025\nat 0.5\n");
    Result result = RunIn(m_dir, "music/s.wav");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "at 0.025\nat 0.050\nlength 0.100\n");
}

TEST_F(ShowtoolSyncs, BadInputGivesAMessageAndAFailingExit)
{
    WriteText(m_dir / "music" / "noise.mod", std::string(3000, '\x5a'));
    // Nobody writes to this pipe, so a tool that simply opened it for reading would wait until the
    // time limit kills it. The link to /dev/zero below would never come to an end when read.
    ASSERT_EQ(mkfifo((m_dir / "music" / "pipe.ogg").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", m_dir / "music" / "zero.mod");
    std::filesystem::create_directories(m_dir / "music" / "folder.ogg");
    const std::pair<const char*, const char*> cases[] = {
        {"music/missing.mod", "music/missing.mod does not exist"},
        {"music/pipe.ogg", "music/pipe.ogg is a FIFO (named pipe), not a music file"},
        {"music/zero.mod", "music/zero.mod is a device, not a music file"},
        {"music/folder.ogg", "music/folder.ogg is a folder, not a music file"},
        {"music/noise.mod", "music/noise.mod is neither a module nor a stream"},
        {"music/t.mod --archive missing.zip", "cannot open the archive missing.zip"},
        {"", "TRACK is required"},
    };
    for (const auto& [arguments, message] : cases)
    {
        SCOPED_TRACE(arguments);
        Result result = RunIn(m_dir, arguments);
        EXPECT_NE(result.exitCode, 0);
        // The exit code alone is not enough, since a run killed at the time limit fails as well;
        // the message shows that the input was refused for the right reason.
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
}
} // namespace

namespace
{
// Reads pairs of a word and a number and keeps those after "at", so the length line is passed
// over. It stops at the first pair that does not fit, so other text before the beats would give an
// empty list.
std::vector<double> AtTimes(const std::string& output)
{
    std::vector<double> times;
    std::istringstream lines(output);
    std::string word;
    double t = 0;
    while (lines >> word >> t)
        if (word == "at")
            times.push_back(t);
    return times;
}

// A module of 23 s whose every row sounds the same note, rows 0.12 s apart: beats fall on rows.
TEST_F(ShowtoolSyncs, DetectPrintsTheBeatsOfAnyMusicFileAsAtLines)
{
    fixtures::WriteBytes(m_dir / "long.mod", fixtures::MakeModule({12, 16, 6}));
    const Result all = RunIn(m_dir, "--detect long.mod");
    ASSERT_EQ(all.exitCode, 0) << all.output;
    const std::vector<double> beats = AtTimes(all.output);
    // Over 12 * 16 rows of 0.12 s, 23.04 s in all, 30 beats are one every 0.77 s or so.
    ASSERT_GE(beats.size(), 30u) << all.output; // a beat every few rows: every row sounds alike
    // Accepts a beat up to 0.03 s on either side of a row. The shift keeps early ones from
    // wrapping round: 0.35, just before the row at 0.36, gives 0.38 mod 0.12 = 0.02 and passes,
    // but unshifted would give 0.11.
    for (double t : beats)
        EXPECT_NEAR(std::fmod(t + 0.03, 0.12), 0.03, 0.03) << t << " is off the rows";
    const Result fourth = RunIn(m_dir, "--detect --every 4 long.mod");
    ASSERT_EQ(fourth.exitCode, 0) << fourth.output;
    // The tolerance of one beat covers counts that four does not divide: 30 beats give 7.5, so 7
    // or 8 lines are both right.
    EXPECT_NEAR(static_cast<double>(AtTimes(fourth.output).size()), beats.size() / 4.0, 1.0);

    const std::pair<const char*, const char*> bad[] = {
        {"--detect missing.ogg", "missing.ogg does not exist"},
        {"--every 4 long.mod", "--every requires --detect"},
        {"--detect --every 0 long.mod", "--every"},
    };
    for (const auto& [arguments, message] : bad)
    {
        const Result result = RunIn(m_dir, arguments);
        EXPECT_NE(result.exitCode, 0) << arguments;
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
}
} // namespace
