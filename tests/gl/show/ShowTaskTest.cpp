// The show task in this process, on a real device and the test clock, with the demo show's scene and
// artwork in a folder archive and a playlist of test music: the fades' lengths in frames, auto-play's
// pause, the equalizer from a known tone, camera changes by key and on sync points, and the stop
// button. The audio is pulled from the mixer by the test, as the audio thread would.
#include "show/ShowTask.h"
#include "gl/ShowStage.h"
#include "GL3D/Camera.h"
#include "GL3D/MatPass.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "input/KelvoInput.h"
#include "OpenGL/OpenGLDevice.h"
#include "platform/clock/Clock.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include "unit/sound/AudioFixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace
{
namespace fs = std::filesystem;
constexpr int TONE_BIN = 10; // the tone sits on this bin of the 512-sample spectrum
constexpr uint32_t FRAME_MS = 100;

// One device and one show folder for the whole program: the demo's archive content with a
// configuration and music of the test's own.
class ShowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        platform::SetClock(&clock);
        stage.Open("show-task");
        const fs::path archive = stage.Archive();
        std::ofstream(archive / "musicshow.txt") << R"(parameters
{
    autoSecPause 2.0
    slideShowTime 1.0
    numSlidePics 3
    audioFiles
    {
        soundFile "tone.wav"
        soundFile "module.mod"
    }
}
)";
        std::ofstream(archive / "tone.txt") << "A steady tone\r\n";
        std::ofstream(archive / "module.sync.txt") << "1 0\n";
        fixtures::ToneShape tone;
        tone.frequency = TONE_BIN * 44100.0 / 512;
        tone.amplitude = 1.0;
        tone.frames = 44100 * 4;
        if (!fixtures::WriteTone(stage.Folder() / "tone.wav", tone))
            throw std::runtime_error("cannot write the tone");
        fixtures::WriteBytes(stage.Folder() / "module.mod", fixtures::MakeModule());
    }
    void TearDown() override
    {
        stage.Close();
        platform::SetClock(nullptr);
    }
    fixtures::ShowStage stage;
    platform::ManualClock clock;
};

ShowEnvironment* g_environment =
    static_cast<ShowEnvironment*>(::testing::AddGlobalTestEnvironment(new ShowEnvironment));

class ShowTaskTest : public ::testing::Test
{
protected:
    ShowTaskTest()
    {
        m_sound = CreateSoundSystem();
        m_task = std::make_unique<CShowTask>();
        m_task->LoadConfig();
        GetServer()->AddTask(m_task.get(), "slideshow", -1);
    }
    ~ShowTaskTest() override
    {
        m_task.reset();
        DestroySoundSystem();
    }
    // One frame of FRAME_MS, as one nominal frame.
    void Frame()
    {
        m_task->Update(1.0f);
        g_environment->clock.AdvanceSeconds(FRAME_MS / 1000.0);
    }
    // Frames until the fade stands still (at most `limit`); how many.
    int FramesUntilFadeStill(int limit = 1000)
    {
        int frames = 0;
        while (m_task->Fade().GetDirection() != CScreenFade::STILL && frames < limit)
        {
            Frame();
            ++frames;
        }
        return frames;
    }
    void Key(int key) { GetServer()->SendEvent(EVENT_INPUT, INPUT_KEYDOWN, key, 1); }
    // Plays the audio thread's part: mixes this many frames and returns the loudest sample.
    float Pull(size_t frames)
    {
        std::vector<float> out(frames * 2);
        m_sound->GetMixer().Mix(out.data(), frames);
        float loudest = 0.0f;
        for (float sample : out)
            loudest = std::max(loudest, std::abs(sample));
        return loudest;
    }
    void StartFirstTrack()
    {
        for (int i = 0; i < 40 && !m_sound->IsPlaying(); ++i)
            Frame();
        ASSERT_TRUE(m_sound->IsPlaying());
    }
    // Puts the pointer on a design-space point, draws a frame (the panel marks the button under it)
    // and releases the left button there.
    void Click(int x, int y)
    {
        fixtures::ShowStage::Click(
            x, y, [this] { Frame(); }, [] {});
    }
    GL3D_MESH& Box(int index) const { return *m_task->Objects().boxes[index]; }
    int CameraCount() const { return static_cast<int>(m_task->Scene()->Cameras().size()); }
    bool CurrentCameraIs(int index) const
    {
        return m_task->Scene()->currentCamera == m_task->Scene()->Cameras()[index];
    }

    SoundSystem* m_sound = nullptr;
    std::unique_ptr<CShowTask> m_task;
};

// The brightest channel of a pixel of the slide screen in the frame just shown. Mesa's software
// rasteriser copies the back buffer to the window and keeps it, so it still holds that frame.
uint8_t SlideScreenPixel()
{
    uint8_t pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(512, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return std::max({pixel[0], pixel[1], pixel[2]});
}

TEST_F(ShowTaskTest, InitFindsTheShowAndShowsTheCredits)
{
    ASSERT_NE(m_task->Scene(), nullptr);
    EXPECT_EQ(m_task->Slides().PictureNames().size(), 3u);
    EXPECT_EQ(m_task->Objects().fadeMesh->hidden, 1u);
    EXPECT_EQ(m_task->Panel()->GetCurrentFile(), "null_stop");
    EXPECT_EQ(Box(0).vertexLight, 1);
    EXPECT_FALSE(m_sound->IsPlaying()) << "nothing plays before the pause between tracks";
}

// The worker makes the first picture ready while the show fades in: it comes with the first frames.
TEST_F(ShowTaskTest, TheFirstPictureShowsWithinTheFirstFrames)
{
    for (int frame = 0; frame < 500 && m_task->Slides().CurrentPicture() == nullptr; ++frame)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(m_task->Slides().CurrentPicture(), nullptr);
    EXPECT_EQ(m_task->Objects().slidePass->texture, m_task->Slides().CurrentPicture());
}

TEST_F(ShowTaskTest, FadesInFromBlackOver400FramesAndOutOver200WithTheMusic)
{
    Frame();
    EXPECT_LE(SlideScreenPixel(), 1) << "the first frame is black";
    const int fadeIn = FramesUntilFadeStill() + 1;
    EXPECT_GE(fadeIn, 400);
    EXPECT_LE(fadeIn, 401);
    Frame();
    EXPECT_GT(SlideScreenPixel(), 8) << "the scene shows once the fade is over";
    ASSERT_TRUE(m_sound->IsPlaying());
    EXPECT_GT(Pull(4096), 0.1f);

    Key(DIK_ESCAPE);
    const int fadeOut = FramesUntilFadeStill();
    EXPECT_GE(fadeOut, 200);
    EXPECT_LE(fadeOut, 201);
    EXPECT_EQ(m_task->Fade().Level(), 1.0f);
    Pull(4096);
    EXPECT_EQ(Pull(4096), 0.0f) << "the music has faded out with the picture";
}

TEST_F(ShowTaskTest, TheFirstTrackStartsAfterThePauseAndShowsItsNotes)
{
    // The first frame starts the wait; the track starts once more than 2.0 s have passed.
    for (int i = 0; i < 21; ++i)
        Frame();
    EXPECT_FALSE(m_sound->IsPlaying()) << "at exactly the pause";
    EXPECT_TRUE(m_task->Waiting());
    EXPECT_EQ(m_sound->GetCurrentIndex(), SOUND_NO_TRACK);
    Frame();
    EXPECT_TRUE(m_sound->IsPlaying());
    EXPECT_EQ(m_sound->GetCurrentIndex(), 0u);
    EXPECT_FALSE(m_task->Waiting());
    EXPECT_EQ(m_task->Panel()->GetCurrentFile(), "tone.txt");
}

// Music without a show starts before the stage is made: its notes, not the credits, greet the user.
TEST(ShowTaskStart, ATrackPlayingBeforeTheShowHasItsNotesShown)
{
    SoundSystem* sound = CreateSoundSystem();
    auto task = std::make_unique<CShowTask>();
    task->LoadConfig();
    ASSERT_TRUE(sound->PlayNext());
    GetServer()->AddTask(task.get(), "slideshow", -1);
    EXPECT_EQ(task->Panel()->GetCurrentFile(), "tone.txt");
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentIndex(), 0u);
    task.reset();
    DestroySoundSystem();
}

TEST_F(ShowTaskTest, EqualizerFollowsTheToneEveryFourthFrame)
{
    StartFirstTrack();
    Pull(8192);
    while (m_task->FrameCounter() % CShowTask::EQUALIZER_PERIOD != CShowTask::EQUALIZER_PERIOD - 1)
        Frame();
    Frame(); // a multiple of 4: the boxes are rescaled
    EXPECT_NEAR(Box(TONE_BIN).scale.y, 46.0f, 4.5f) << "a full-scale tone reads about 1 in its bin";
    EXPECT_NEAR(Box(TONE_BIN + 1).scale.y, 1.0f + 45.0f * 0.5f, 4.5f) << "the window's side lobe";
    EXPECT_NEAR(Box(TONE_BIN + 10).scale.y, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(Box(TONE_BIN).scale.x, 1.1f);

    Box(TONE_BIN).scale.y = 7.0f;
    for (int i = 1; i < CShowTask::EQUALIZER_PERIOD; ++i)
    {
        Frame();
        EXPECT_EQ(Box(TONE_BIN).scale.y, 7.0f) << "frame " << i << " after a reading";
    }
    Frame();
    EXPECT_GT(Box(TONE_BIN).scale.y, 40.0f);
}

TEST_F(ShowTaskTest, PageDownAndPageUpWrapAroundTheCameras)
{
    ASSERT_GE(CameraCount(), 2);
    Key(DIK_PRIOR);
    EXPECT_EQ(m_task->CameraIndex(), CameraCount() - 1);
    EXPECT_TRUE(CurrentCameraIs(CameraCount() - 1));
    Key(DIK_NEXT);
    EXPECT_EQ(m_task->CameraIndex(), 0);
    for (int i = 1; i < CameraCount(); ++i)
        Key(DIK_NEXT);
    EXPECT_EQ(m_task->CameraIndex(), CameraCount() - 1);
    Key(DIK_NEXT);
    EXPECT_EQ(m_task->CameraIndex(), 0);
    EXPECT_TRUE(CurrentCameraIs(0));
}

TEST_F(ShowTaskTest, SyncPointsCutToAnotherCameraEveryTime)
{
    ASSERT_GE(CameraCount(), 2);
    for (int i = 0; i < 50; ++i)
    {
        const int before = m_task->CameraIndex();
        CShowTask::OnSoundEvent(SOUND_SYNC, m_task.get());
        EXPECT_NE(m_task->CameraIndex(), before);
        EXPECT_TRUE(CurrentCameraIs(m_task->CameraIndex()));
    }
    // A real sync point of the module, reached by the audio and handed over at the next frame.
    StartFirstTrack();
    ASSERT_TRUE(m_sound->PlayNext());
    const int before = m_task->CameraIndex();
    Pull(size_t(fixtures::ModuleFrames({})) / 3 + 4096);
    EXPECT_EQ(m_task->CameraIndex(), before) << "nothing changes on the audio thread";
    Frame();
    EXPECT_NE(m_task->CameraIndex(), before);
}

TEST_F(ShowTaskTest, TheStopButtonStopsAndTurnsAutoPlayOff)
{
    StartFirstTrack();
    Click(53, 679);
    EXPECT_FALSE(m_sound->IsPlaying());
    EXPECT_FALSE(m_task->AutoPlay());
    EXPECT_EQ(m_task->Panel()->GetCurrentFile(), "null_stop");
    EXPECT_FLOAT_EQ(Box(TONE_BIN).scale.y, 1.0f);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_FALSE(m_sound->IsPlaying()) << "no track starts by itself after a stop";
}

TEST_F(ShowTaskTest, PauseAndPlayButtons)
{
    StartFirstTrack();
    Click(69, 704); // pause
    EXPECT_TRUE(m_sound->IsPaused());
    EXPECT_EQ(m_task->Panel()->GetCurrentFile(), "tone.txt") << "pausing leaves the text";
    Click(84, 679); // play while paused resumes
    EXPECT_TRUE(m_sound->IsPlaying());
    Click(53, 679); // stop
    Click(84, 679); // play while stopped: the loaded track again, auto-play back on
    EXPECT_TRUE(m_sound->IsPlaying());
    EXPECT_TRUE(m_task->AutoPlay());
    EXPECT_EQ(m_sound->GetCurrentIndex(), 0u);
    EXPECT_EQ(m_task->Panel()->GetCurrentFile(), "tone.txt");
    Click(91, 712); // next
    EXPECT_EQ(m_sound->GetCurrentIndex(), 1u);
    Click(52, 712); // previous
    EXPECT_EQ(m_sound->GetCurrentIndex(), 0u);
}
} // namespace
