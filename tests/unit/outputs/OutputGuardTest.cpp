// An output never replaces an input: the guard's own rules on paths, and every writing command of
// showtool run as an author might misuse it, each refused with both paths named and the input's bytes
// unchanged. "new --force" replaces only a show that new made, as new made it.
#include "outputs/OutputGuard.h"
#include "e2e/render/ProcessOutput.h"
#include "support/ScratchDir.h"
#include "unit/image/ImageFixtures.h"
#include "unit/sound/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Reads in binary so that no byte is changed on the way. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file's bytes summed up, so that a failure does not print a whole archive.
size_t Checksum(const fs::path& path)
{
    // The value is good only for comparisons within one run of the program, which is what
    // std::hash promises.
    return std::hash<std::string>{}(ReadBytes(path));
}

// Creates the folders on the way and replaces an existing file. The stream is a temporary, so the
// file is closed when the statement ends and a command started next sees all of it.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the built showtool and waits for its result. The arguments go into the command line as they
// stand, so paths in them must not contain spaces. Error output is merged into the normal output,
// where the tests look for the refusals.
render_test::CommandResult Showtool(const std::string& arguments)
{
    return render_test::RunCommand(std::string(MS_BINARY_DIR) + "/tools/showtool/showtool " + arguments +
                                   " 2>&1");
}

TEST(OutputGuard, RefusesEverySpellingOfAnInputAndAnythingInsideAnInputFolder)
{
    const fs::path root = support::MakeScratchDir("output-guard", support::ScratchOwner::PROCESS);
    WriteText(root / "show/tone.wav", "track");
    WriteText(root / "archive/musicshow.txt", "config");
    // A hard link is the same file under an unrelated name, so comparing paths alone would not
    // find it.
    fs::create_hard_link(root / "show/tone.wav", root / "hard-link.wav");
    fs::create_symlink(root / "show", root / "show-link");
    outputs::OutputGuard guard;
    guard.AddInput(root / "show/tone.wav", "a track");
    guard.AddInput(root / "archive", "the archive");
    // The last argument makes the comparison ignore case: PANEL.TGA is refused below, while
    // Tone.wav is allowed beside tone.wav. This picture is never created, so the rule has to work
    // on the name alone.
    guard.AddInput(root / "show/Panel.tga", "a panel picture", true);
    // The allowed rows at the end are near misses. A longer file name such as tone.wav.mp4 and a
    // folder such as archive-2 only begin like an input, so a plain comparison of prefixes would
    // refuse them wrongly.
    const struct
    {
        fs::path output;
        bool allowed;
    } cases[] = {
        {root / "show/tone.wav", false},
        {root / "show/sub/../tone.wav", false},
        {root / "show-link/tone.wav", false},
        {root / "hard-link.wav", false},
        {root / "archive", false},
        {root / "archive/Textures/new.tga", false},
        {root / "show/PANEL.TGA", false},
        {root / "show/Tone.wav", true},
        {root / "show/tone.wav.mp4", true},
        {root / "archive-2/x.tga", true},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(guard.Allows(c.output, error), c.allowed) << c.output;
        if (!c.allowed)
        {
            EXPECT_NE(error.find(c.output.string()), std::string::npos) << error;
        }
    }
    std::string error;
    // A folder is refused because an input lies inside it, and the message names that input rather
    // than the folder alone.
    EXPECT_FALSE(guard.AllowsFolder(root / "show", error));
    EXPECT_NE(error.find((root / "show/tone.wav").string()), std::string::npos) << error;
    EXPECT_TRUE(guard.AllowsFolder(root / "elsewhere", error));
    // Picks names that begin with "tone": rfind with position 0 can match only at the start.
    // AllowsEach refuses the show folder because the input tone.wav is such a name, and accepts a
    // folder without one.
    const auto tones = [](const std::string& name) { return name.rfind("tone", 0) == 0; };
    EXPECT_FALSE(guard.AllowsEach(root / "show", tones, "the frames", error));
    EXPECT_TRUE(guard.AllowsEach(root / "other", tones, "the frames", error));
    fs::remove_all(root);
}

// --force replaces a file; a device or a pipe is no file to replace (renamed over, /dev/null itself
// would go, for a command run by root).
TEST(OutputGuard, ForceReplacesAFileButNeverADeviceOrAPipe)
{
    const fs::path root = support::MakeScratchDir("output-guard-special", support::ScratchOwner::PROCESS);
    WriteText(root / "old.mp4", "a video");
    ASSERT_EQ(mkfifo((root / "pipe.mp4").c_str(), 0600), 0);
    // No input is added, so a refusal here can come only from the kind of file, not from a clash
    // with an input.
    outputs::OutputGuard guard;
    guard.SetForce(true);
    std::string error;
    EXPECT_TRUE(guard.Allows(root / "old.mp4", error)) << error;
    for (const fs::path& special : {root / "pipe.mp4", fs::path("/dev/null")})
    {
        EXPECT_FALSE(guard.Allows(special, error)) << special;
        EXPECT_NE(error.find(special.string() + " is a device, a pipe or a socket"), std::string::npos)
            << error;
    }
    // The pipe must still be a pipe after the guard was asked about it.
    EXPECT_TRUE(fs::is_fifo(root / "pipe.mp4"));
    fs::remove_all(root);
}

// A show whose playlist holds tone.wav beside the archive; a model whose texture is named like the
// control panel's picture; the music and a picture for "new".
class ShowtoolOutputs : public ::testing::Test
{
protected:
    // Builds the whole tree anew for each test, as the commands may change it. The order matters:
    // the playlist is edited before the content is packed, so that the archive names tone.wav too.
    // The demo archive and the demo show must already exist in the build folder.
    void SetUp() override
    {
        s_root = support::MakeScratchDir("showtool-outputs", support::ScratchOwner::PROCESS);
        const fs::path show = s_root / "show", content = s_root / "show/content";
        fs::create_directories(show);
        fs::copy(fs::path(MS_BINARY_DIR) / "demo-archive", content, fs::copy_options::recursive);
        std::string config = ReadBytes(content / "musicshow.txt");
        const std::string first = "soundFile \"tecnoballz.mod\"";
        // If the demo's playlist no longer holds this track, find returns npos and replace throws,
        // so the test fails here and not later with a puzzling result.
        config.replace(config.find(first), first.size(), first + "\n        soundFile \"tone.wav\"");
        WriteText(content / "musicshow.txt", config);
        for (const char* track :
             {"tecnoballz.mod", "area2-game.mod", "groove.ogg", "over-theme.mod", "gardien-go.mod"})
            fs::copy_file(fs::path(MS_BINARY_DIR) / "demo-show" / track, show / track);
        WriteText(show / "tone.wav", "the author's own recording");
        // The show is packed by showtool itself, and a failed pack ends the setup.
        ASSERT_EQ(Showtool("pack " + content.string() + " " + (show / "Brisalta.vfs").string()).exitCode, 0);
        WriteText(show / "script.txt", "1 escape\n");

        const fs::path model = s_root / "model";
        WriteText(model / "stage.obj", "mtllib stage.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                       "usemtl panel\nf 1/1 2/2 3/3\n");
        // The texture shares its name with a picture in the show's Textures folder, so converting
        // this model into the show would overwrite that picture.
        WriteText(model / "stage.mtl", "newmtl panel\nKd 1 1 1\nmap_Kd ui_ctrl.tga\n");
        fixtures::WriteBytes(model / "ui_ctrl.tga", fixtures::MakeTga(4, 4, fixtures::TgaLayout{}));

        const fs::path inputs = s_root / "inputs";
        fs::create_directories(inputs);
        fixtures::WriteBytes(inputs / "intro.mod", fixtures::MakeModule());
        fixtures::WriteBytes(inputs / "photo.tga", fixtures::MakeTga(64, 48, fixtures::TgaLayout{}));
    }
    void TearDown() override { fs::remove_all(s_root); }

    // The folder holding everything a test reads and writes. SetUp sets it first and TearDown
    // removes it with its contents.
    fs::path s_root;
};

TEST_F(ShowtoolOutputs, EveryCommandRefusesToWriteOverWhatItReads)
{
    const fs::path show = s_root / "show", model = s_root / "model";
    // Gives the archive a second name that looks like a harmless video output.
    fs::create_hard_link(show / "Brisalta.vfs", s_root / "alias.mp4");
    // new over a folder holding its own inputs, and the user's files beside them.
    const fs::path holiday = s_root / "holiday";
    fs::create_directories(holiday);
    fs::copy_file(s_root / "inputs/intro.mod", holiday / "x.mod");
    fs::copy_file(s_root / "inputs/photo.tga", holiday / "photo.tga");
    WriteText(holiday / "notes.odt", "unrelated");
    const std::string s = show.string();
    // Taken before the commands run, for the check after the loop that no refused convert has
    // touched the scene.
    const size_t scene = Checksum(show / "content/scene.kvf");
    // Each row pairs a command with the path its refusal must name. That is not always the output
    // given: the pattern tone%d.png is refused on account of tone.wav, and a convert to scene.kvf
    // on account of a texture it would write. In the last two rows the first names the music
    // inside the folder, and the second the folder itself, as its inputs lie elsewhere.
    const struct
    {
        std::string arguments;
        fs::path input;
    } cases[] = {
        {"render --seconds 1 " + s + " " + s + "/Brisalta.vfs", show / "Brisalta.vfs"},
        {"render --seconds 1 " + s + " " + s + "/content/../Brisalta.vfs", show / "Brisalta.vfs"},
        {"render --seconds 1 " + s + " " + (s_root / "alias.mp4").string(), show / "Brisalta.vfs"},
        {"render " + s + " " + s + "/tone%d.png --seconds 1", show / "tone.wav"},
        {"render " + s + " " + s + "/tone.wav --seconds 1", show / "tone.wav"},
        {"render " + s + " " + s + "/script.txt --script " + s + "/script.txt", show / "script.txt"},
        {"convert " + (model / "stage.obj").string() + " " + (model / "stage.obj").string(),
         model / "stage.obj"},
        {"convert " + (model / "stage.obj").string() + " " + s + "/content/scene.kvf",
         show / "content/Textures/ui_ctrl.tga"},
        {"convert " + (model / "stage.obj").string() + " " + s + "/content/scene.kvf --textures " + s +
             "/content/Pictures",
         show / "content/Pictures"},
        {"pack " + s + "/content " + s + "/content/musicshow.txt", show / "content/musicshow.txt"},
        {"new " + holiday.string() + " --force --music " + (holiday / "x.mod").string() + " --pictures " +
             holiday.string(),
         holiday / "x.mod"},
        {"new " + holiday.string() + " --force --music " + (s_root / "inputs/intro.mod").string() +
             " --pictures " + (s_root / "inputs/photo.tga").string(),
         holiday},
    };
    for (const auto& c : cases)
    {
        // Two rows name a folder, which has no bytes to sum up, so only the exit code and the
        // message are checked for them.
        const bool file = fs::is_regular_file(c.input);
        const size_t before = file ? Checksum(c.input) : 0;
        // --force replaces an output that exists, never an input.
        const auto run = Showtool(c.arguments + " --force");
        EXPECT_EQ(run.exitCode, 1) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.input.string()), std::string::npos) << c.arguments << "\n" << run.output;
        if (file)
        {
            EXPECT_EQ(Checksum(c.input), before) << c.arguments;
        }
    }
    // Both runs of new with --force were aimed at this folder, and the unrelated file must survive
    // them.
    EXPECT_EQ(ReadBytes(holiday / "notes.odt"), "unrelated");
    EXPECT_EQ(Checksum(show / "content/scene.kvf"), scene); // a refused texture leaves the scene as it was
}

// Makes a show, replaces it while it is untouched, then changes it in two ways and expects a
// refusal for each.
TEST_F(ShowtoolOutputs, NewForceReplacesOnlyTheShowNewMadeAsItMadeIt)
{
    const fs::path made = s_root / "made";
    const std::string make = "new " + made.string() + " --music " + (s_root / "inputs/intro.mod").string() +
                             " --pictures " + (s_root / "inputs/photo.tga").string();
    ASSERT_EQ(Showtool(make).exitCode, 0);
    // Nothing has changed since the first run, so the same command with --force may replace the
    // show.
    const auto again = Showtool(make + " --force");
    ASSERT_EQ(again.exitCode, 0) << again.output;

    const fs::path sync = made / "content/intro.sync.txt";
    // One file with other contents is enough for a refusal, which must name that file and leave
    // its bytes alone.
    WriteText(sync, "1 0\n");
    auto refused = Showtool(make + " --force");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find(sync.string()), std::string::npos) << refused.output;
    EXPECT_EQ(ReadBytes(sync), "1 0\n");

    // Removed so that the next refusal has to be about the added picture and not about this file
    // again.
    fs::remove(sync);
    WriteText(made / "content/Pictures/mine.jpg", "the author's picture");
    refused = Showtool(make + " --force");
    EXPECT_EQ(refused.exitCode, 1);
    // Only the end of the path is looked for, so the check holds whether the message gives the
    // full path or one relative to the show.
    EXPECT_NE(refused.output.find("content/Pictures/mine.jpg"), std::string::npos) << refused.output;
    EXPECT_EQ(ReadBytes(made / "content/Pictures/mine.jpg"), "the author's picture");
}
} // namespace
