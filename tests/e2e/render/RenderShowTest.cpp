// "showtool render" run as a user runs it, on a test show: the demo show's scene and panel with two
// plain-coloured pictures, a test module with a sync point, and a script. Its frames and audio are
// checked at the frames where the show's timing puts things.
#include "ProcessOutput.h"
#include "sound/Mixer.h"
#include "support/ScratchDir.h"
#include "TestShow.h"
#include "unit/sound/AudioFixtures.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace fs = std::filesystem;
using render_test::CONFIGURATION;
using render_test::MakeTestShow;
using render_test::Quoted;
using render_test::ReadRgb;
using render_test::RunCommand;
using render_test::SYNC_ORDER;

namespace
{
constexpr int FPS = 25;
constexpr int SAMPLES_PER_FRAME = 44100 / FPS;
constexpr int WIDTH = 320, HEIGHT = 240;
constexpr double PAUSE_SECONDS = 2.0;
constexpr double PAGE_DOWN_SECONDS = 5.0;

// The test show playing the stream `track` (for the caller to write beside it) after a pause of 3 s,
// when the fade-in is over.
fs::path MakeStreamShow(const std::string& name, const std::string& track)
{
    const fs::path show = MakeTestShow(name);
    std::string configuration = CONFIGURATION;
    configuration.replace(configuration.find("test.mod"), 8, track);
    configuration.replace(configuration.find("autoSecPause  2.0"), 17, "autoSecPause  3.0");
    std::ofstream(show / "Brisalta.vfs" / "musicshow.txt") << configuration;
    return show;
}

render_test::CommandResult Render(const fs::path& show, const std::string& output, const std::string& options)
{
    return RunCommand(std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(output) + " " +
                      options + " 2>&1");
}

// Renders the show twice into the folders a and b, which must hold the same bytes.
void ExpectTheSameRenderTwice(const fs::path& show, const std::string& options)
{
    for (const char* run : {"a", "b"})
    {
        fs::create_directory(show / run);
        const auto result = Render(show, (show / run / "f%04d.png").string(), options);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    const auto compared = RunCommand("diff -r " + Quoted(show / "a") + " " + Quoted(show / "b"));
    EXPECT_EQ(compared.exitCode, 0) << compared.output;
}

std::string Frame(const fs::path& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.png", frame);
    return ReadRgb((dir / name).string());
}

double MeanDifference(const std::string& a, const std::string& b)
{
    double sum = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return a.empty() ? 0 : sum / double(a.size());
}

const uint8_t* Pixel(const std::string& rgb, double x, double y)
{
    const size_t at = (size_t(y * HEIGHT) * WIDTH + size_t(x * WIDTH)) * 3;
    return reinterpret_cast<const uint8_t*>(rgb.data() + at);
}

std::vector<short> ReadWav(const fs::path& path, SF_INFO& info)
{
    info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<short> samples;
    if (file == nullptr)
        return samples;
    samples.resize(size_t(info.frames) * info.channels);
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// The frames from `first` to before `last` where the picture changes far more than just before and
// just after: the camera cuts.
std::vector<int> CutFrames(const fs::path& dir, int first, int last)
{
    std::vector<int> cuts;
    for (int frame = std::max(first, 2); frame < last; ++frame)
    {
        const std::string before = Frame(dir, frame - 2), previous = Frame(dir, frame - 1),
                          cut = Frame(dir, frame), after = Frame(dir, frame + 1);
        if (MeanDifference(previous, cut) >
            4 * std::max(MeanDifference(before, previous), MeanDifference(cut, after)) + 2)
            cuts.push_back(frame);
    }
    return cuts;
}

// The first frame whose audio sounds, in the render in `dir`; -1 when none does.
int FirstSoundingFrame(const fs::path& dir)
{
    SF_INFO info;
    const std::vector<short> audio = ReadWav(dir / "f.wav", info);
    const auto sounding = std::find_if(audio.begin(), audio.end(), [](short s) { return s != 0; });
    return sounding == audio.end() ? -1 : int((sounding - audio.begin()) / 2 / SAMPLES_PER_FRAME);
}

// How many frames of audio after the module starts its sync fires: the mixer pulled as the render pulls
// it, one frame's samples at a time.
int FramesUntilSync(const fs::path& module)
{
    sound::Mixer mixer;
    const sound::ChannelHandle channel = mixer.LoadModule(module.c_str());
    bool fired = false;
    mixer.SetSync(
        channel, sound::SyncKind::Position, sound::MakePosition(SYNC_ORDER, 0),
        [](const sound::SyncEvent&, void* user) { *static_cast<bool*>(user) = true; }, &fired);
    mixer.PlayModule(channel, 0, 0);
    std::vector<float> buffer(SAMPLES_PER_FRAME * 2);
    for (int frame = 0; frame < 10 * FPS; ++frame)
    {
        mixer.Mix(buffer.data(), SAMPLES_PER_FRAME);
        mixer.DeliverNotices();
        if (fired)
            return frame;
    }
    return -1;
}

// True when the picture changes at the frame far more than just before and just after it.
void ExpectCutAt(const fs::path& dir, int frame)
{
    const std::string before = Frame(dir, frame - 2), last = Frame(dir, frame - 1), cut = Frame(dir, frame),
                      after = Frame(dir, frame + 1);
    const double calm = std::max(MeanDifference(before, last), MeanDifference(cut, after));
    EXPECT_GT(MeanDifference(last, cut), 4 * calm + 2) << "frame " << frame;
}
} // namespace

TEST(ShowRender, FramesAndAudioFallWhereTheShowsTimingPutsThem)
{
    const fs::path show = MakeTestShow("timing");
    const fs::path out = show / "out";
    fs::create_directory(out);
    std::ofstream(show / "script.txt") << PAGE_DOWN_SECONDS << " pagedown\n";
    const auto result = Render(show, (out / "f%04d.png").string(),
                               "--seconds 8 --fps 25 --size 320x240 --script " + Quoted(show / "script.txt"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("frames per second"), std::string::npos) << result.output;
    // Written into a pipe, the progress is plain lines, one for each tenth of the render.
    EXPECT_EQ(result.output.find_first_of("\r\033"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("showtool render: frame 20 of 200"), std::string::npos) << result.output;

    // Frame 0 is black: the fade-in starts there.
    const std::string first = Frame(out, 0);
    ASSERT_EQ(first.size(), size_t(WIDTH * HEIGHT * 3));
    EXPECT_LE(uint8_t(*std::max_element(first.begin(), first.end())), 1);

    // Frame 100: the panel's opaque pixels (the same in three later frames, whatever the scene does behind
    // them) show through a fade at 1 - 0.0025 x (1 + 100 x 85 / 25): the first frame counts as one
    // nominal frame, every later one as 85 / 25.
    const double level = 1.0 - 0.0025 * (1.0 + 100.0 * 85.0 / FPS);
    const std::string faded = Frame(out, 100), clear = Frame(out, 120), later = Frame(out, 150),
                      latest = Frame(out, 190);
    // A few pixels at the panel's edges blend with the scene behind them; nearly all are opaque.
    int compared = 0, matching = 0;
    for (size_t i = 0; i < clear.size(); ++i)
    {
        const int value = uint8_t(clear[i]);
        if (value < 100 || clear[i] != later[i] || clear[i] != latest[i])
            continue;
        ++compared;
        matching += std::abs(uint8_t(faded[i]) - value * (1.0 - level)) <= 1.5;
    }
    EXPECT_GT(compared, 100);
    EXPECT_GE(matching, compared * 95 / 100) << matching << " of " << compared;

    // After the fade-in the slide surface in front of the first camera shows the first picture: red.
    const uint8_t* slide = Pixel(clear, 0.5, 0.4);
    EXPECT_GT(slide[0], 80);
    EXPECT_GT(slide[0], 2 * slide[1]);
    EXPECT_GT(slide[0], 2 * slide[2]);

    // The track's audio starts after the pause, on a frame's first sample.
    SF_INFO info;
    const std::vector<short> audio = ReadWav(out / "f.wav", info);
    ASSERT_EQ(info.frames, 8 * 44100);
    const auto sounding = std::find_if(audio.begin(), audio.end(), [](short s) { return s != 0; });
    ASSERT_NE(sounding, audio.end());
    const long firstSample = long(sounding - audio.begin()) / 2;
    EXPECT_EQ(firstSample % SAMPLES_PER_FRAME, 0);
    EXPECT_GE(firstSample, long(PAUSE_SECONDS * 44100));
    EXPECT_LT(firstSample, long(PAUSE_SECONDS * 44100) + 3 * SAMPLES_PER_FRAME);
    const int trackFrame = int(firstSample / SAMPLES_PER_FRAME);

    // The camera changes in the frame of the Page Down, and the sync point cuts to another camera in the
    // frame whose audio holds the sync's sample.
    ExpectCutAt(out, int(PAGE_DOWN_SECONDS * FPS));
    const int syncFrames = FramesUntilSync(show / "test.mod");
    ASSERT_GT(syncFrames, 0);
    ExpectCutAt(out, trackFrame + syncFrames);
    fs::remove_all(show);
}

TEST(ShowRender, TheSameShowLengthAndScriptGiveTheSameBytes)
{
    const fs::path show = MakeTestShow("twice");
    std::ofstream(show / "script.txt") << "1 pagedown\n2.5 next\n";
    ExpectTheSameRenderTwice(show, "--seconds 3 --size 160x120 --script " + Quoted(show / "script.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(show / "a"), fs::directory_iterator()), 3 * FPS + 1);
    fs::remove_all(show);
}

// Times in a stream's sync file cut the camera in the frames whose audio holds them, and nowhere else;
// the same render twice gives the same bytes.
TEST(ShowRender, AStreamsTimesCutTheCameraInTheFramesThatHoldThem)
{
    const fs::path show = MakeStreamShow("stream_times", "tone.wav");
    std::ofstream(show / "Brisalta.vfs" / "tone.sync.txt") << "// two cuts\nat 2.5\nat 7.25\n";
    ASSERT_TRUE(
        fixtures::WriteTone(show / "tone.wav", {.rate = 44100, .frames = 12 * 44100, .frequency = 220}));
    ExpectTheSameRenderTwice(show, "--seconds 11 --size 160x120");

    const int trackFrame = FirstSoundingFrame(show / "a");
    ASSERT_GE(trackFrame, 0);
    const std::vector<int> cuts = CutFrames(show / "a", trackFrame, 11 * FPS - 1);
    EXPECT_EQ(cuts, (std::vector<int>{trackFrame + int(2.5 * 44100) / SAMPLES_PER_FRAME,
                                      trackFrame + int(7.25 * 44100) / SAMPLES_PER_FRAME}));
    fs::remove_all(show);
}

// A stream without a sync file cuts on its beats, tracked on the player's worker: on clicks half a
// second apart, every eighth (4 s apart), in the frames that hold them, the same in every render.
// The track starts on a frame's first sample, so its first sound (its first click) is in trackFrame.
TEST(ShowRender, AStreamWithoutSyncFileCutsOnItsBeats)
{
    const fs::path show = MakeStreamShow("stream_beats", "clicks.wav");
    const auto made = RunCommand("sox -n -r 44100 -c 1 " + Quoted(show / "clicks.wav") +
                                 " synth 0.03 sine 1500 pad 0.01 0.46 repeat 29 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    ExpectTheSameRenderTwice(show, "--seconds 14 --size 160x120");
    const int trackFrame = FirstSoundingFrame(show / "a");
    ASSERT_GE(trackFrame, 0);
    const std::vector<int> cuts = CutFrames(show / "a", trackFrame, 14 * FPS - 1);
    ASSERT_GE(cuts.size(), 2u);
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        // Clicks 10 ms into every half second, a quarter frame or more off the frames' edges: a cut
        // in the frame that holds one.
        const double start = double(cuts[i] - trackFrame) / FPS;
        const double click = 0.01 + 0.5 * std::round((start - 0.01) / 0.5);
        EXPECT_GE(click, start) << cuts[i];
        EXPECT_LT(click, start + 1.0 / FPS) << cuts[i];
        if (i > 0)
        {
            EXPECT_NEAR(cuts[i] - cuts[i - 1], 4 * FPS, 1);
        }
    }
    fs::remove_all(show);
}

// Pictures are made ready by a worker whose pace varies from run to run; on the render's clock the show
// waits for them, so that cross-fades through the demo's twelve pictures come out the same every time.
TEST(ShowRender, CrossFadesThroughStreamedPicturesGiveTheSameBytes)
{
    const fs::path show = MakeTestShow("crossfades");
    std::string configuration = CONFIGURATION;
    configuration.replace(configuration.find("slideShowTime 30.0"), 18, "slideShowTime 0.2");
    configuration.replace(configuration.find("numSlidePics  2"), 15, "numSlidePics 12");
    std::ofstream(show / "Brisalta.vfs" / "musicshow.txt") << configuration;
    ExpectTheSameRenderTwice(show, "--seconds 6 --size 160x120");
    const auto changes = RunCommand("cmp -s " + Quoted(show / "a" / "f0100.png") + " " +
                                    Quoted(show / "a" / "f0140.png") + " || echo differ");
    EXPECT_NE(changes.output.find("differ"), std::string::npos) << "the pictures change in the render";
    fs::remove_all(show);
}

TEST(ShowRender, AnMp4sVideoAndAudioLastAsLongAsEachOther)
{
    const fs::path show = MakeTestShow("mp4");
    std::ofstream(show / "script.txt") << "5 escape\n"; // after the fade-in
    const fs::path video = show / "show.mp4";
    const auto result =
        Render(show, video.string(), "--size 160x120 --script " + Quoted(show / "script.txt"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Escape at 5 s, then the fade-out's 200 nominal frames (2.35 s) end the video.
    const double seconds = render_test::StreamSeconds(video.string(), "v");
    EXPECT_NEAR(seconds, 5.0 + 200.0 / 85.0, 2.0 / FPS);
    EXPECT_NEAR(render_test::StreamSeconds(video.string(), "a"), seconds, 1.0 / FPS);
    fs::remove_all(show);
}

TEST(ShowRender, BadInputEndsWithAMessageAndLeavesNoOutput)
{
    const fs::path show = MakeTestShow("bad");
    const fs::path empty = show / "not-a-show";
    fs::create_directory(empty);
    std::ofstream(show / "bad-script.txt") << "1 jump\n";
    const struct
    {
        std::string command;
        std::string output;
        std::string message;
    } cases[] = {
        {std::string(SHOWTOOL) + " render " + Quoted(empty) + " " + Quoted(show / "v.mp4") + " --seconds 1",
         "v.mp4", "error: Failed to open resource file"},
        {std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "v.mp4") + " --script " +
             Quoted(show / "bad-script.txt"),
         "v.mp4", "line 1: 'jump' is not an action"},
        {std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "v.mp4"), "v.mp4",
         "give the length with --seconds"},
        {std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "v.mp4") +
             " --fps 0 --seconds 1",
         "v.mp4", "is not a frame rate"},
        {std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "nowhere" / "v.mp4") +
             " --seconds 1",
         "nowhere", "the folder " + (show / "nowhere").string() + " does not exist"},
        {std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "nowhere" / "f%03d.png") +
             " --seconds 1",
         "nowhere", "the folder " + (show / "nowhere").string() + " does not exist"},
        // A full disk, for ffmpeg and for the PNG frames.
        {"ulimit -f 64; " + std::string(SHOWTOOL) + " render " + Quoted(show) + " " + Quoted(show / "v.mp4") +
             " --seconds 4 --size 160x120",
         "v.mp4", "ffmpeg"},
        {"ulimit -f 64; " + std::string(SHOWTOOL) + " render " + Quoted(show) + " " +
             Quoted(show / "f%03d.png") + " --seconds 4 --size 160x120",
         "f000.png", "File too large"},
    };
    for (const auto& c : cases)
    {
        const auto result = RunCommand("(" + c.command + ") 2>&1");
        EXPECT_NE(result.exitCode, 0) << c.command;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(show / c.output)) << c.command;
        for (const auto& entry : fs::directory_iterator(show))
            EXPECT_EQ(entry.path().filename().string().find(".render-"), std::string::npos) << entry.path();
    }
    fs::remove_all(show);
}

// At any frame size the picture is the same 4:3 area, centred, with black bars beside it, and the text
// box shows its lines: the frame's area scaled to 256x192 matches the 1024x768 frame scaled alike.
TEST(ShowRender, EverySizeDrawsTheSame4By3PictureWithBarsAndItsText)
{
    struct Case
    {
        int width, height;
        int left, top, areaWidth, areaHeight;
    };
    const Case cases[] = {
        {1024, 768, 0, 0, 1024, 768}, {512, 384, 0, 0, 512, 384},       {800, 600, 0, 0, 800, 600},
        {1280, 960, 0, 0, 1280, 960}, {1920, 1080, 240, 0, 1440, 1080}, {1280, 1024, 0, 32, 1280, 960},
    };
    const fs::path show = MakeTestShow("sizes");
    auto scaledArea = [&](const Case& c, const std::string& crop)
    {
        char pattern[64];
        std::snprintf(pattern, sizeof pattern, "%dx%d-%%02d.png", c.width, c.height);
        char last[64];
        std::snprintf(last, sizeof last, pattern, 5);
        return RunCommand("convert " + Quoted(show / last) + " " + crop + " -depth 8 rgb:-").output;
    };
    std::string reference;
    for (const Case& c : cases)
    {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        // Six seconds: the fade-in is over, the track plays, its notes or the credits are in the box.
        const auto result =
            Render(show, (show / (size + "-%02d.png")).string(), "--seconds 6 --fps 1 --size " + size);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string area = std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + "+" +
                                 std::to_string(c.left) + "+" + std::to_string(c.top);

        const std::string whole = scaledArea(c, "");
        ASSERT_EQ(whole.size(), size_t(c.width) * c.height * 3) << size;
        int lit = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const bool inside =
                    x >= c.left && x < c.left + c.areaWidth && y >= c.top && y < c.top + c.areaHeight;
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&whole[(size_t(y) * c.width + x) * 3]);
                if (!inside)
                    lit += std::max({p[0], p[1], p[2]}) > 2;
            }
        EXPECT_EQ(lit, 0) << size << ": pixels of the bars that are not black";

        const std::string scaled = scaledArea(c, "-crop " + area + " +repage -resize 256x192!");
        if (reference.empty())
            reference = scaled;
        EXPECT_LT(MeanDifference(reference, scaled), 8.0) << size << ": the picture differs from 1024x768's";

        // The text box's inside (40..205 x 40..93 of the 1024x768 design) holds white text.
        const double sx = c.areaWidth / 1024.0, sy = c.areaHeight / 768.0;
        const std::string box = std::to_string(int(165 * sx)) + "x" + std::to_string(int(53 * sy)) + "+" +
                                std::to_string(c.left + int(40 * sx)) + "+" +
                                std::to_string(c.top + int(40 * sy));
        const std::string text = scaledArea(c, "-crop " + box + " +repage");
        int white = 0;
        for (size_t i = 0; i + 2 < text.size(); i += 3)
            white += uint8_t(text[i]) > 160 && uint8_t(text[i + 1]) > 160 && uint8_t(text[i + 2]) > 160;
        EXPECT_GT(white, 10) << size << ": the text box is empty";
    }
    fs::remove_all(show);
}
