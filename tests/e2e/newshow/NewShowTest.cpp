// "showtool new" as a user runs it. The README's "Make your own show" commands are read from the README
// itself and run as written, on a module, a tagged OGG, a JPEG stored sideways with EXIF orientation 6,
// a portrait PNG and a 4000x3000 JPEG that the test makes, and on models from assimp-testmodels; the
// shows made are checked and played in "showtool render", and their frames are judged by their pixels.
#include "e2e/render/ProcessOutput.h"
#include "support/ScratchDir.h"
#include "unit/image/ImageFixtures.h"
#include "unit/sound/AudioFixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using render_test::ReadRgb;
using render_test::RunCommand;

namespace
{
constexpr int FPS = 10, WIDTH = 1024, HEIGHT = 768;
const fixtures::ModuleShape LONG_MODULE{16, 16, 6}; // about 31 seconds of a square wave
const fs::path MODELS = "/usr/share/assimp/models";

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The music and pictures of the README's commands, and the two models its stage commands name.
void MakeInputs(const fs::path& dir)
{
    fixtures::WriteBytes(dir / "intro.mod", fixtures::MakeModule(LONG_MODULE));
    RunCommand("sox -n -r 44100 -c 2 --comment 'TITLE=Evening Tune' " + Quoted(dir / "evening.ogg") +
               " synth 4 sine 330");
    const fs::path photos = dir / "photos";
    fs::create_directory(photos);
    // Stored on its side, red on the left: orientation 6 turns it a quarter clockwise, red on top.
    const auto redLeft = [](int x, int) {
        return x < 200 ? fixtures::Rgba{255, 0, 0, 255} : fixtures::Rgba{0, 0, 255, 255};
    };
    fixtures::WriteBytes(photos / "1-camera.jpg",
                         fixtures::WithExifOrientation(fixtures::MakeJpeg(400, 300, redLeft), 6));
    fixtures::WriteBytes(photos / "2-portrait.png",
                         fixtures::MakePng(300, 500, fixtures::RedOverBlue(500), false));
    fixtures::WriteBytes(photos / "3-large.jpg", fixtures::MakeJpeg(4000, 3000,
                                                                    [](int, int) {
                                                                        return fixtures::Rgba{0, 160, 0, 255};
                                                                    }));
    const fs::path gltf = MODELS / "glTF2/BoxTextured-glTF";
    fs::copy_file(gltf / "BoxTextured.gltf", dir / "stage.gltf");
    fs::copy_file(gltf / "BoxTextured0.bin", dir / "BoxTextured0.bin");
    fs::copy_file(gltf / "CesiumLogoFlat.png", dir / "CesiumLogoFlat.png");
    fs::copy_file(MODELS / "Collada/duck.dae", dir / "stage.dae");
    fs::copy_file(MODELS / "Collada/duckCM.tga", dir / "duckCM.tga");
}

// The indented command lines of the README's section "Make your own show" that call showtool.
std::vector<std::string> ReadmeCommands()
{
    const std::string readme = ReadText(fs::path(MS_SOURCE_DIR) / "README.md");
    const size_t start = readme.find("\n## Make your own show\n");
    const size_t end = readme.find("\n## ", start + 1);
    std::istringstream section(readme.substr(start, end - start));
    std::vector<std::string> commands;
    for (std::string line; std::getline(section, line);)
        if (line.rfind("    showtool ", 0) == 0)
            commands.push_back(line.substr(4));
    return commands;
}

render_test::CommandResult Showtool(const fs::path& dir, const std::string& command)
{
    return RunCommand("cd " + Quoted(dir) + " && PATH=" + Quoted(SHOWTOOL_DIR) + ":\"$PATH\" " + command +
                      " 2>&1");
}

void ExpectCheckReportsNothing(const render_test::CommandResult& check)
{
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("0 error(s), 0 warning(s)"), std::string::npos) << check.output;
}

struct Picture
{
    int width = 0, height = 0;
    std::string rgb;
    const uint8_t* At(double x, double y) const
    {
        const size_t at = (size_t(y * height) * width + size_t(x * width)) * 3;
        return reinterpret_cast<const uint8_t*>(rgb.data() + at);
    }
};

Picture LoadPicture(const fs::path& file)
{
    Picture picture;
    std::istringstream size(RunCommand("identify -format '%w %h' " + Quoted(file)).output);
    size >> picture.width >> picture.height;
    picture.rgb = ReadRgb(file.string());
    return picture;
}

bool Red(const uint8_t* p)
{
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
}

bool Blue(const uint8_t* p)
{
    return p[2] > 150 && p[0] < 90 && p[1] < 90;
}

// The equalizer boxes' faces: orange to yellow.
bool BoxColoured(const uint8_t* p)
{
    return p[0] > 150 && p[1] > 40 && p[2] < 100 && p[0] > p[1] + 40;
}

template <typename Test>
int Count(const Picture& frame, Test test, double left = 0, double top = 0, double right = 1,
          double bottom = 1)
{
    int count = 0;
    for (int y = int(top * frame.height); y < int(bottom * frame.height); ++y)
        for (int x = int(left * frame.width); x < int(right * frame.width); ++x)
            count +=
                test(reinterpret_cast<const uint8_t*>(frame.rgb.data() + (size_t(y) * frame.width + x) * 3));
    return count;
}

// The show of the folder played for `seconds` with the script's actions, as PNG frames in `out`.
void Render(const fs::path& show, const fs::path& out, int seconds, const std::string& script)
{
    fs::create_directories(out);
    std::ofstream(out / "script.txt") << script;
    const auto result =
        RunCommand(std::string(SHOWTOOL_DIR) + "/showtool render " + Quoted(show) + " " +
                   Quoted(out / "f%04d.png") + " --seconds " + std::to_string(seconds) + " --fps " +
                   std::to_string(FPS) + " --size " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) +
                   " --script " + Quoted(out / "script.txt") + " 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

Picture FrameAt(const fs::path& out, double seconds)
{
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.png", int(seconds * FPS + 0.5));
    return LoadPicture(out / name);
}

void ExpectRedAboveBlue(const Picture& picture, const std::string& what)
{
    EXPECT_TRUE(Red(picture.At(0.5, 0.2))) << what;
    EXPECT_TRUE(Blue(picture.At(0.5, 0.8))) << what;
}

// The added surface shows the first picture (red above blue), the added boxes stand in front.
void ExpectTheAddedObjectsSeen(const Picture& frame)
{
    EXPECT_GT(Count(frame, Red), 2000);
    EXPECT_GT(Count(frame, Blue), 2000);
    EXPECT_GT(Count(frame, BoxColoured), 300);
}

// What the README's show must hold before it is played.
void ExpectTheShowsFiles(const fs::path& show)
{
    const fs::path content = show / "content";
    const Picture first = LoadPicture(content / "Pictures/000.jpg"),
                  portrait = LoadPicture(content / "Pictures/001.jpg"),
                  large = LoadPicture(content / "Pictures/002.jpg");
    EXPECT_EQ(first.width, 300);
    EXPECT_EQ(first.height, 400);
    ExpectRedAboveBlue(first, "the JPEG turned upright");
    EXPECT_EQ(portrait.width, 300);
    EXPECT_EQ(portrait.height, 500);
    ExpectRedAboveBlue(portrait, "the portrait PNG");
    EXPECT_EQ(large.width, 2048);
    EXPECT_EQ(large.height, 1536);

    const std::string configuration = ReadText(content / "musicshow.txt");
    EXPECT_LT(configuration.find("soundFile \"intro.mod\""), configuration.find("soundFile \"evening.ogg\""));
    EXPECT_NE(configuration.find("numSlidePics   3 "), std::string::npos) << configuration;
    EXPECT_NE(configuration.find("slideFit       fit "), std::string::npos) << configuration;
    EXPECT_EQ(ReadText(content / "intro.txt").rfind("Holiday 2026\r\n\r\ntest module\r\n", 0), 0u);
    EXPECT_NE(ReadText(content / "evening.txt").find("Evening Tune\r\n"), std::string::npos);
    // A module cuts at every pattern's start and middle, a stream on its beats (when it has any).
    EXPECT_EQ(ReadText(content / "intro.sync.txt"),
              "// Camera cuts: order row (-1: any order), at the start and the middle of every pattern\r\n"
              "-1 0\r\n-1 32\r\n");
    EXPECT_EQ(ReadText(content / "evening.sync.txt").rfind("// Camera cuts: at SECONDS", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(show / "intro.mod"));
    EXPECT_TRUE(fs::is_regular_file(show / "evening.ogg"));
    const std::string archive = RunCommand("unzip -l " + Quoted(show / "Brisalta.vfs")).output;
    for (const char* entry : {"scene.kvf", "Pictures/000.jpg", "intro.txt", "Textures/ui_ctrl.tga"})
        EXPECT_NE(archive.find(entry), std::string::npos) << entry;
}
} // namespace

TEST(NewShow, TheReadmesCommandsMakeAShowThatPlays)
{
    const fs::path dir = support::MakeScratchDir("newshow_readme");
    MakeInputs(dir);
    const std::vector<std::string> commands = ReadmeCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().rfind("showtool new ", 0), 0u);
    for (const std::string& command : commands)
    {
        const auto result = Showtool(dir, command);
        ASSERT_EQ(result.exitCode, 0) << command << "\n" << result.output;
        if (command.rfind("showtool check ", 0) == 0)
            ExpectCheckReportsNothing(result);
    }
    const fs::path show = dir / "my-show";
    ExpectTheShowsFiles(show);

    // Without its cuts the module keeps to the first camera, whose view is looked at below: the
    // author empties its sync file and packs the show again.
    std::ofstream(show / "content" / "intro.sync.txt", std::ios::trunc);
    const auto repacked = Showtool(show, "showtool pack --force content Brisalta.vfs");
    ASSERT_EQ(repacked.exitCode, 0) << repacked.output;
    // The first track starts after the 3 s pause, the fade-in ends at 4.7 s, Stop at 8 s puts the
    // boxes back at rest and the credits back in the text box.
    const fs::path out = dir / "frames";
    Render(show, out, 9, "8 stop\n");
    const Picture playing = FrameAt(out, 7.8), stopped = FrameAt(out, 8.6);
    // The first picture, upright: red above blue on the slide surface in the middle of the view.
    EXPECT_TRUE(Red(playing.At(0.5, 0.25)));
    EXPECT_TRUE(Blue(playing.At(0.5, 0.5)));
    // The boxes stand tall with the music and sink back when it stops: box colours in the band above
    // the row at rest (the lower fifth of the view).
    const int tall = Count(playing, BoxColoured, 0, 0.55, 1, 0.76),
              resting = Count(stopped, BoxColoured, 0, 0.55, 1, 0.76);
    EXPECT_GT(tall, 500);
    EXPECT_LT(resting, 50);
    // The notes: the show's title, a blank line, the module's own title on the third line of the box
    // (13-pixel lines from y = 40); the credits after Stop are other text.
    const auto text = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; };
    EXPECT_GT(Count(playing, text, 40.0 / WIDTH, 66.0 / HEIGHT, 205.0 / WIDTH, 79.0 / HEIGHT), 20);
    EXPECT_NE(Count(playing, text, 40.0 / WIDTH, 40.0 / HEIGHT, 205.0 / WIDTH, 93.0 / HEIGHT),
              Count(stopped, text, 40.0 / WIDTH, 40.0 / HEIGHT, 205.0 / WIDTH, 93.0 / HEIGHT));

    // The README's last show has the Collada duck for its stage, with its own camera first: Page Down
    // goes to the first camera added.
    Render(dir / "my-stage-show", dir / "stage-frames", 8, "5 pagedown\n");
    ExpectTheAddedObjectsSeen(FrameAt(dir / "stage-frames", 7.5));
    if (!HasFailure())
        fs::remove_all(dir);
}

// Music as people keep it: a folder with a disc in a sub-folder, a playlist, a file whose name holds a
// double quote, the same file twice, a track that does not decode (skipped), tags outside Latin-1 (one
// warning), and no pictures: the slide is the music's cover art.
TEST(NewShow, TakesFoldersAndPlaylistsAndMakesTheSlideOfTheCoverArt)
{
    const fs::path dir = support::MakeScratchDir("newshow_own_music");
    fs::create_directories(dir / "Album/Disc 2");
    RunCommand("cd " + Quoted(dir) +
               " && ffmpeg -nostdin -v error -f lavfi -i color=c=0xff00ff:size=300x300 -frames:v 1 cover.png"
               " && ffmpeg -nostdin -v error -f lavfi -i sine=440:d=2 -i cover.png -map 0 -map 1 -c:a flac"
               " -c:v png -disposition:v attached_pic -metadata 'title=Dvořák 東' 'Album/Track 10.flac'"
               " && ffmpeg -nostdin -v error -f lavfi -i sine=660:d=2 'Album/Track 2 \"live\".ogg'"
               " && ffmpeg -nostdin -v error -f lavfi -i sine=880:d=2 'Album/Disc 2/a.mp3'");
    std::ofstream(dir / "Album/Disc 2/broken.ogg") << "not music";
    std::ofstream(dir / "list.m3u8") << "#EXTM3U\nAlbum/Track 10.flac\n";
    const auto made = Showtool(dir, "showtool -v new show --music Album list.m3u8");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("skipped music Album/Disc 2/broken.ogg"), std::string::npos) << made.output;
    for (const char* read : {"read cover art of Album in Album/Track 10.flac: 300x300 as Pictures/000.jpg",
                             "read cover art of Album/Disc 2: none"})
        EXPECT_NE(made.output.find(read), std::string::npos) << read << "\n" << made.output;
    const size_t warning = made.output.find("warning: ");
    EXPECT_NE(made.output.find("ř as r", warning), std::string::npos) << made.output;
    EXPECT_EQ(made.output.find("warning: ", warning + 1), std::string::npos) << "one warning";
    const std::string configuration = ReadText(dir / "show/content/musicshow.txt");
    const size_t first = configuration.find("soundFile \"Track 2 'live'.ogg\"");
    const size_t second = configuration.find("soundFile \"Track 10.flac\"");
    const size_t third = configuration.find("soundFile \"a.mp3\"");
    const size_t again = configuration.find("soundFile \"Track 10.flac\"", second + 1);
    EXPECT_TRUE(first < second && second < third && third < again && again != std::string::npos)
        << configuration;
    EXPECT_EQ(configuration.find("broken"), std::string::npos);
    EXPECT_NE(ReadText(dir / "show/content/Track 10.txt").find("Dvorák ?"), std::string::npos);
    const Picture slide = LoadPicture(dir / "show/content/Pictures/000.jpg");
    const uint8_t* middle = slide.At(0.5, 0.5);
    EXPECT_TRUE(middle[0] > 200 && middle[1] < 60 && middle[2] > 200) << "the cover art's magenta";
    EXPECT_FALSE(fs::exists(dir / "show/content/Pictures/001.jpg")) << "Disc 2 brings no cover";
    const auto check = Showtool(dir, "showtool check show");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    if (!HasFailure())
        fs::remove_all(dir);
}

// Names beside the show's folder: a show built there and not finished would leave one.
std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// -v names every input as it is read, with what was found in it; -q says nothing of a show made.
TEST(NewShow, VerboseNamesWhatEachStepReadAndQuietSaysNothing)
{
    const fs::path dir = support::MakeScratchDir("newshow_verbosity");
    MakeInputs(dir);
    const std::string inputs = " --music intro.mod evening.ogg --pictures photos --stage stage.dae";
    const auto verbose = Showtool(dir, "showtool -v new show" + inputs);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    for (const char* read : {
             "showtool new: read music intro.mod: a module (libopenmpt), 0:3",
             "showtool new: read music evening.ogg: a stream (FFmpeg vorbis), 0:04.0, 1 line of notes",
             "showtool new: read picture photos/1-camera.jpg: 300x400 as Pictures/000.jpg",
             "showtool new: read picture photos/3-large.jpg: 2048x1536 as Pictures/002.jpg",
             "showtool new: read stage model stage.dae: ",
             "showtool new: read intro.mod for intro.sync.txt: its patterns, a cut at rows 0 and 32 of each",
             "showtool new: read evening.ogg for evening.sync.txt: its beats: ",
         })
        EXPECT_NE(verbose.output.find(read), std::string::npos) << read << "\n" << verbose.output;
    const auto normal = Showtool(dir, "showtool new plain" + inputs);
    EXPECT_NE(normal.output.find("picture 1 of 3"), std::string::npos) << normal.output;
    EXPECT_EQ(normal.output.find(": read "), std::string::npos) << normal.output;
    const auto quiet = Showtool(dir, "showtool new -q quiet" + inputs);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.output, "");
    EXPECT_TRUE(fs::is_regular_file(dir / "quiet/Brisalta.vfs"));
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(NewShow, RefusesWhatItCannotMakeAndLeavesNothingBehind)
{
    const fs::path dir = support::MakeScratchDir("newshow_refusals");
    MakeInputs(dir);
    fs::create_directory(dir / "taken");
    std::ofstream(dir / "taken" / "notes.txt") << "mine";
    std::ofstream(dir / "noise.mod") << "not music";
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"taken --music intro.mod --pictures photos", "taken is not empty: give --force"},
        {"show --music missing.mod --pictures photos", "none of the music given can be played"},
        {"show --music noise.mod --pictures photos",
         "skipped music noise.mod: it is neither a module nor a sound file"},
        {"show --music photos --pictures photos", "holds no music"},
        {"show --music taken/notes.txt http://example.org/a.ogg", "is a network address"},
        {"show --music intro.mod --pictures nowhere", "pictures nowhere: there is no such file or folder"},
        {"show --music intro.mod --pictures intro.mod", "none of the pictures given can be decoded"},
    };
    const std::vector<std::string> before = Entries(dir);
    for (const auto& c : cases)
    {
        const auto result = Showtool(dir, std::string("showtool new ") + c.arguments);
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
        EXPECT_EQ(Entries(dir), before) << c.arguments;
    }
    EXPECT_EQ(ReadText(dir / "taken" / "notes.txt"), "mine");
    // --force replaces only a show that new made: the author's own folder stays as it is.
    const auto forced = Showtool(dir, "showtool new taken --force --music intro.mod --pictures photos");
    EXPECT_EQ(forced.exitCode, 1);
    EXPECT_NE(forced.output.find("taken was not made by showtool new"), std::string::npos) << forced.output;
    EXPECT_EQ(ReadText(dir / "taken" / "notes.txt"), "mine");
    EXPECT_EQ(Entries(dir), before);
    if (!HasFailure())
        fs::remove_all(dir);
}

TEST(NewShow, AnInterruptInTheMiddleLeavesNothingBehind)
{
    const fs::path dir = support::MakeScratchDir("newshow_interrupt");
    MakeInputs(dir);
    for (int i = 0; i < 20; ++i)
        fs::copy_file(dir / "photos" / "3-large.jpg",
                      dir / "photos" / ("4-large-" + std::to_string(i) + ".jpg"));
    const std::vector<std::string> before = Entries(dir);
    // Interrupted once it has made its second picture, as Ctrl-C would.
    const auto result =
        RunCommand("cd " + Quoted(dir) + " && { " + Quoted(fs::path(SHOWTOOL_DIR) / "showtool") +
                   " new show --music intro.mod --pictures photos 2>progress.txt & pid=$!; "
                   "until grep -q 'picture 3 of' progress.txt || ! kill -0 $pid 2>/dev/null; do "
                   "sleep 0.02; done; kill -INT $pid; wait $pid; echo \"exit $?\"; rm progress.txt; }");
    EXPECT_NE(result.output.find("exit 130"), std::string::npos) << result.output;
    EXPECT_EQ(Entries(dir), before);
    if (!HasFailure())
        fs::remove_all(dir);
}

struct StageCase
{
    const char* name;
    const char* model;  // below the test models' folder
    const char* script; // Page Down to the first added camera after the model's own
};

class NewShowOnAStage : public testing::TestWithParam<StageCase>
{
};

TEST_P(NewShowOnAStage, AddsWhatTheShowNeedsAndTheShowRunsWithIt)
{
    const StageCase& c = GetParam();
    const fs::path dir = support::MakeScratchDir(std::string("newshow_stage_") + c.name);
    MakeInputs(dir);
    const auto made = Showtool(dir, "showtool new show --music intro.mod --pictures photos --stage " +
                                        Quoted(MODELS / c.model));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    for (const char* line : {"added SlideShow: ", "added SlideShowFade: ", "added 48 equalizer boxes",
                             "added camera Camera01", "added camera Camera04"})
        EXPECT_NE(made.output.find(line), std::string::npos) << line << "\n" << made.output;
    ExpectCheckReportsNothing(Showtool(dir, "showtool check show"));

    const fs::path out = dir / "frames";
    Render(dir / "show", out, 8, c.script);
    ExpectTheAddedObjectsSeen(FrameAt(out, 7.5));
    if (!HasFailure())
        fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, NewShowOnAStage,
                         testing::Values(StageCase{"gltf", "glTF2/BoxTextured-glTF/BoxTextured.gltf", ""},
                                         StageCase{"collada", "Collada/duck.dae", "5 pagedown\n"}),
                         [](const testing::TestParamInfo<StageCase>& info)
                         { return std::string(info.param.name); });
