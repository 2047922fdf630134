// The renderer's parts on their own: frame-exact clock and audio steps, the script of user actions,
// and the outputs with their all-or-nothing file handling.
#include "core/FrameTimer.h"
#include "input/KelvoInput.h"
#include "ProcessOutput.h"
#include "render/FrameTiming.h"
#include "render/RenderOutput.h"
#include "render/RenderScript.h"
#include "support/ScratchDir.h"
#include "ui/ControlPanel.h"
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

using namespace render;
namespace fs = std::filesystem;

namespace
{
// Sorted because the order of a directory iteration is unspecified. Hidden entries are listed too,
// so comparing with an exact list also proves that no temporary folder is left.
std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that do not compress, so that a frame's file is about as large as its pixels.
std::vector<uint8_t> Noise(int width, int height, int seed)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // A xorshift generator: the same seed repeats the same bytes, so a decoded frame can be
    // compared with its source. The state must not be zero, or every byte would be zero; the small
    // seeds used here keep it clear of that.
    uint32_t state = 2463534242u + uint32_t(seed);
    for (uint8_t& byte : rgb)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state);
    }
    return rgb;
}

// Writes beyond this many bytes fail (EFBIG) as they would on a full disk, until the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write return EFBIG instead, and child processes inherit this.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};
} // namespace

TEST(FrameTiming, ParsesRatesAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        bool valid;
        uint64_t numerator, denominator;
    };
    // A decimal rate becomes a fraction over a power of ten: 29.97 is 2997/100, distinct from
    // 30000/1001. A zero on either side of the fraction, a sign, a bare trailing point and a rate
    // as high as 2000 are all refused.
    const Case cases[] = {{"25", true, 25, 1},  {"29.97", true, 2997, 100}, {"30000/1001", true, 30000, 1001},
                          {"0", false, 0, 0},   {"", false, 0, 0},          {"-5", false, 0, 0},
                          {"1/0", false, 0, 0}, {"abc", false, 0, 0},       {"25.", false, 0, 0},
                          {"2000", false, 0, 0}};
    for (const Case& c : cases)
    {
        auto rate = ParseFrameRate(c.text);
        // An assertion, not an expectation, because the rate is dereferenced below.
        ASSERT_EQ(rate.has_value(), c.valid) << c.text;
        if (c.valid)
        {
            EXPECT_EQ(rate->numerator, c.numerator) << c.text;
            EXPECT_EQ(rate->denominator, c.denominator) << c.text;
        }
    }
}

TEST(FrameTiming, AudioStepsCarryTheirFractionsSoNoSampleIsLost)
{
    // 44100 / 25 is a whole number, so each frame has to get the same 1764 samples.
    const FrameRate even{25, 1};
    for (uint64_t frame = 0; frame < 100; ++frame)
        EXPECT_EQ(even.SamplesOf(frame, 44100), 1764u);

    // 44100 * 1001 / 30000 = 1471.47 samples a frame: frames of 1471 and 1472 that add up exactly.
    const FrameRate ntsc{30000, 1001};
    uint64_t total = 0;
    for (uint64_t frame = 0; frame < 30000; ++frame)
    {
        const uint64_t samples = ntsc.SamplesOf(frame, 44100);
        ASSERT_TRUE(samples == 1471 || samples == 1472) << frame;
        total += samples;
    }
    // 30000 frames last exactly 1001 seconds, which is 44144100 samples. Cutting each frame to
    // 1471 would come out 14100 short, a drift between picture and sound.
    EXPECT_EQ(total, 44100u * 1001u);
}

TEST(FrameTiming, TimesFallInTheFrameThatHoldsThem)
{
    // A frame lasts 0.04 seconds, and a time on the boundary belongs to the frame that begins
    // there. 4.1 * 25 = 102.5 falls in frame 102.
    const FrameRate rate{25, 1};
    EXPECT_EQ(rate.FrameAt(0.0), 0u);
    EXPECT_EQ(rate.FrameAt(0.0399), 0u);
    EXPECT_EQ(rate.FrameAt(0.04), 1u);
    EXPECT_EQ(rate.FrameAt(4.0), 100u);
    EXPECT_EQ(rate.FrameAt(4.1), 102u);
}

TEST(VirtualClock, DrivesTheEnginesFrameTimerOneFrameAtATime)
{
    VirtualClock clock(FrameRate{25, 1});
    // The clock is a local object installed globally, so it has to be taken out again at the end,
    // before it goes out of scope. The timer starts after the installation so that it counts from
    // virtual time zero.
    platform::SetClock(&clock);
    CFrameTimer timer;
    timer.Start(85.0f);
    clock.SetFrame(1);
    // The timer counts 85 units a second, so one frame of 1/25 second is 3.4 units.
    EXPECT_NEAR(timer.Tick(), 85.0f / 25.0f, 1e-5f);
    clock.SetFrame(100);
    EXPECT_EQ(platform::GetClock().Milliseconds(), 4000u);
    // Tick gives the time since the previous tick, not since the start: from frame 1 to frame 100
    // is 99 frames, or 336.6 units.
    EXPECT_NEAR(timer.Tick(), 99 * 85.0f / 25.0f, 1e-3f);
    platform::SetClock(nullptr);
}

TEST(RenderScript, ReadsActionsInTimeOrder)
{
    std::vector<ScriptAction> actions;
    std::string error;
    // The text mixes a comment, a blank line, a CRLF ending, leading spaces and varied capitals,
    // with the times out of order; none of these may disturb the result.
    ASSERT_TRUE(
        ParseScript("# a comment\n\n6 Escape\n2.5 pagedown\r\n  4 next\n2.5 PageUp\n", actions, error))
        << error;
    ASSERT_EQ(actions.size(), 4u);
    // DIK_NEXT is the Page Down key. The script's "next" is something else, a click on the panel's
    // button, checked below.
    EXPECT_EQ(actions[0].code, DIK_NEXT);
    EXPECT_EQ(actions[1].code, DIK_PRIOR); // equal times keep file order
    EXPECT_EQ(actions[2].kind, ScriptAction::CLICK);
    EXPECT_EQ(actions[2].code, UI_BUTTON_NEXT);
    EXPECT_EQ(actions[3].seconds, 6.0);
    EXPECT_EQ(actions[3].code, DIK_ESCAPE);
}

TEST(RenderScript, NamesTheLineThatIsNotAnAction)
{
    // Each message is looked for as a part of the error. The first case has a good line before the
    // bad one, so it shows that the line number is counted and not fixed at 1.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 escape\nsoon escape\n", "line 2: 'soon' is not a time"},
        {"1 jump\n", "line 1: 'jump' is not an action (one of escape, pageup"},
        {"1\n", "line 1: an action is missing"},
        {"-1 escape\n", "line 1: '-1' is not a time"},
        {"1 next 2\n", "line 1: one action a line"},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptAction> actions;
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, actions, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::vector<ScriptAction> actions;
    std::string error;
    EXPECT_FALSE(LoadScript("/nonexistent/script.txt", actions, error));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
}

TEST(RenderScript, KeysAndClicksBecomeTheEventsOfTheirFrames)
{
    std::vector<ScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseScript("4 pagedown\n2 next\n", actions, error));
    InputSchedule schedule(actions, FrameRate{25, 1},
                           [](int button) {
                               return PointerPosition{button * 10, 700};
                           });
    std::optional<PointerPosition> pointer;

    // At 25 frames a second the click at 2 seconds belongs to frame 50 and the key at 4 seconds to
    // frame 100, whatever their order in the script. Frame 49 must still be empty.
    EXPECT_TRUE(schedule.EventsFor(49, pointer).empty());
    EXPECT_FALSE(pointer);
    // A click takes two frames: the pointer moves onto the button in the first, and the press and
    // release follow in the next. The pointer position is held between the two and cleared with
    // the release.
    EXPECT_EQ(schedule.EventsFor(50, pointer), (std::vector<InputEvent>{{INPUT_MOUSEMOVE, 40, 700}}));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->x, 40);
    EXPECT_EQ(schedule.EventsFor(51, pointer),
              (std::vector<InputEvent>{{INPUT_LBUTTONDOWN, 40, 700}, {INPUT_LBUTTONUP, 40, 700}}));
    EXPECT_FALSE(pointer);
    // A key is likewise spread over two frames, down in its own and up in the one after.
    EXPECT_EQ(schedule.EventsFor(100, pointer), (std::vector<InputEvent>{{INPUT_KEYDOWN, DIK_NEXT, 1}}));
    EXPECT_EQ(schedule.EventsFor(101, pointer), (std::vector<InputEvent>{{INPUT_KEYUP, DIK_NEXT, 0}}));
    EXPECT_TRUE(schedule.EventsFor(102, pointer).empty());
}

TEST(RenderOutput, NamesFramesAndTheirSound)
{
    // A PNG output needs exactly one %d, with or without a width, and no other conversion. The
    // sound file takes the text before the number without a trailing dash, or "audio" when nothing
    // is left. Extensions match in any case, and a name without one counts as a video.
    const struct
    {
        const char* output;
        bool ok, png;
        const char* wav;
    } cases[] = {
        {"show.mp4", true, false, ""},
        {"out/frame%05d.png", true, true, "out/frame.wav"},
        {"shot-%d.png", true, true, "shot.wav"},
        {"%04d.png", true, true, "audio.wav"},
        {"frame.png", false, false, ""},
        {"%d-%d.png", false, false, ""},
        {"%s%d.png", false, false, ""},
        {"Show.M4V", true, false, ""},
        {"out/F%03d.PNG", true, true, "out/F.wav"},
        {"show.avi", false, false, ""},
        {"show", true, false, ""},
        {"show.MKV", false, false, ""},
    };
    for (const auto& c : cases)
    {
        OutputNames names;
        std::string error;
        ASSERT_EQ(NameOutputs(c.output, names, error), c.ok) << c.output;
        if (!c.ok)
            continue;
        EXPECT_EQ(names.png, c.png) << c.output;
        EXPECT_EQ(names.wav, c.wav) << c.output;
    }
    EXPECT_EQ(FrameFileName("out/frame%05d.png", 42), "out/frame00042.png");
}

TEST(RenderOutput, PngFramesAndWavAppearOnlyWhenFinished)
{
    const fs::path dir = support::MakeScratchDir("render_parts_png", support::ScratchOwner::PROCESS);
    OutputNames names;
    std::string error;
    ASSERT_TRUE(NameOutputs((dir / "f%03d.png").string(), names, error));
    const std::vector<uint8_t> first = Noise(5, 3, 1), second = Noise(5, 3, 2);
    // Three stereo frames, left and right interleaved, so WriteAudio is passed 3 and not 6. The
    // 1.5 is out of range on purpose.
    const std::vector<float> audio = {0.5f, -0.5f, 1.5f, -1.0f, 0.0f, 0.25f};
    {
        // This sink is destroyed without Finish, which has to remove the frame and the sound
        // already written.
        auto sink = OpenOutput(names, 5, 3, FrameRate{25, 1}, error);
        ASSERT_TRUE(sink) << error;
        ASSERT_TRUE(sink->WriteFrame(first.data()));
        ASSERT_TRUE(sink->WriteAudio(audio.data(), 3));
        EXPECT_TRUE(Listing(dir).size() == 1u) << "only the hidden folder while rendering";
    }
    EXPECT_TRUE(Listing(dir).empty()) << "an output given up leaves nothing";

    // The same names are opened again, so this also shows that the abandoned render does not block
    // a new one.
    auto sink = OpenOutput(names, 5, 3, FrameRate{25, 1}, error);
    ASSERT_TRUE(sink) << error;
    ASSERT_TRUE(sink->WriteFrame(first.data()));
    ASSERT_TRUE(sink->WriteFrame(second.data()));
    ASSERT_TRUE(sink->WriteAudio(audio.data(), 3));
    ASSERT_TRUE(sink->Finish()) << sink->Error();
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"f.wav", "f000.png", "f001.png"}));

    const std::string decoded = render_test::ReadRgb((dir / "f001.png").string());
    // PNG is lossless, so the pixels must match byte for byte. Checking the second frame also
    // catches frames stored under the wrong number.
    EXPECT_EQ(decoded, std::string(second.begin(), second.end()));

    SF_INFO info{};
    SNDFILE* wav = sf_open((dir / "f.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    ASSERT_EQ(info.frames, 3);
    short samples[6];
    sf_readf_short(wav, samples, 3);
    sf_close(wav);
    // Full scale is 32767: 0.5 gives 16383.5, rounded to 16384, and -1.0 gives -32767. The 1.5 has
    // to stop at the maximum instead of wrapping to a negative value.
    EXPECT_EQ(samples[0], 16384);
    EXPECT_EQ(samples[2], 32767) << "clipped";
    EXPECT_EQ(samples[3], -32767);
    fs::remove_all(dir);
}

TEST(RenderOutput, AFullDiskEndsThePngRenderWithItsReasonAndLeavesNothing)
{
    const fs::path dir = support::MakeScratchDir("render_parts_full", support::ScratchOwner::PROCESS);
    OutputNames names;
    std::string error;
    ASSERT_TRUE(NameOutputs((dir / "f%03d.png").string(), names, error));
    // 64 * 64 * 3 is 12288 bytes of noise, so its PNG is sure to pass the limit of 1000.
    const std::vector<uint8_t> frame = Noise(64, 64, 3);
    {
        auto sink = OpenOutput(names, 64, 64, FrameRate{25, 1}, error);
        ASSERT_TRUE(sink) << error;
        // Set after the output is opened, so that the frame's write is what fails. Being declared
        // later, it is also destroyed first, and the limit is lifted before the sink cleans up.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(sink->WriteFrame(frame.data()));
        EXPECT_NE(sink->Error().find("f000.png: File too large"), std::string::npos) << sink->Error();
    }
    EXPECT_TRUE(Listing(dir).empty());
    fs::remove_all(dir);
}

TEST(RenderOutput, FfmpegMakesAnMp4WhoseVideoAndAudioAgree)
{
    const fs::path dir = support::MakeScratchDir("render_parts_mp4", support::ScratchOwner::PROCESS);
    OutputNames names;
    std::string error;
    ASSERT_TRUE(NameOutputs((dir / "clip.mp4").string(), names, error));
    const FrameRate rate{25, 1};
    auto sink = OpenOutput(names, 64, 48, rate, error);
    ASSERT_TRUE(sink) << error;
    // Room for one frame's sound: 1764 stereo samples, 3528 floats. Each frame at this rate has
    // the same count, so the buffer serves them all.
    std::vector<float> audio(rate.SamplesOf(0, AUDIO_RATE) * 2, 0.1f);
    for (uint64_t frame = 0; frame < 50; ++frame)
    {
        const std::vector<uint8_t> pixels = Noise(64, 48, int(frame));
        ASSERT_TRUE(sink->WriteFrame(pixels.data())) << sink->Error();
        ASSERT_TRUE(sink->WriteAudio(audio.data(), rate.SamplesOf(frame, AUDIO_RATE)));
    }
    ASSERT_TRUE(sink->Finish()) << sink->Error();
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"clip.mp4"}));
    const double video = render_test::StreamSeconds((dir / "clip.mp4").string(), "v");
    const double sound = render_test::StreamSeconds((dir / "clip.mp4").string(), "a");
    // 50 frames at 25 a second make 2 seconds. The sound may differ from the picture by up to one
    // frame, 0.04 seconds.
    EXPECT_NEAR(video, 2.0, 0.001);
    EXPECT_NEAR(sound, video, 1.0 / 25);
    fs::remove_all(dir);
}

TEST(RenderOutput, AFailingFfmpegEndsTheRenderAndLeavesNothing)
{
    const fs::path dir = support::MakeScratchDir("render_parts_ffmpeg_fails", support::ScratchOwner::PROCESS);
    OutputNames names;
    std::string error;
    ASSERT_TRUE(NameOutputs((dir / "clip.mp4").string(), names, error));
    const std::vector<uint8_t> frame = Noise(64, 48, 0);
    std::vector<float> audio(1764 * 2, 0.1f);
    {
        // ffmpeg inherits the limit and cannot write its file.
        FileSizeLimit limit(2000);
        // Opened under the limit, unlike in the PNG test, because a child process takes over the
        // limits in force when it starts.
        auto sink = OpenOutput(names, 64, 48, FrameRate{25, 1}, error);
        ASSERT_TRUE(sink) << error;
        // ffmpeg's failure may show only some frames later, since the data passes through its
        // buffers first. The loop therefore stops at the first failed write, and if none fails,
        // Finish has to report it.
        bool written = true;
        for (int i = 0; i < 200 && written; ++i)
            written = sink->WriteFrame(frame.data()) && sink->WriteAudio(audio.data(), 1764);
        EXPECT_FALSE(written && sink->Finish());
        EXPECT_NE(sink->Error().find("ffmpeg"), std::string::npos) << sink->Error();
    }
    EXPECT_TRUE(Listing(dir).empty());

    std::string oddError;
    // The odd width is refused on opening, with a reason, before a frame is written.
    EXPECT_FALSE(OpenOutput(names, 63, 48, FrameRate{25, 1}, oddError));
    EXPECT_NE(oddError.find("even width and height"), std::string::npos);
    fs::remove_all(dir);
}
