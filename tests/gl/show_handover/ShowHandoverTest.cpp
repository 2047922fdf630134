// The show task's Update loop on the real device and the real clock, with SDL's audio thread (the dummy
// driver runs a real one) mixing short test tracks whose sync points lie close together, so that many
// end and sync notices cross from the audio thread to the main thread within a few seconds. Once the
// show plays by itself, once with the player buttons clicked at random moments; every notice is
// recorded as the show task receives it and checked against what the playlist and the clicks allow.
// Also run under ThreadSanitizer (scripts/sanitize thread).
#include "gl/ShowStage.h"
#include "GL3D/Mesh.h"
#include "GL3D/Scene.h"
#include "show/ShowTask.h"
#include "sound/SoundSystem.h"
#include "ui/ControlPanel.h"
#include "unit/sound/AudioFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

constexpr double PAUSE_SECONDS = 0.5; // autoSecPause of both playlists
// Audio time may run a little ahead of the wall clock (the dummy driver sleeps whole milliseconds per
// buffer), so a track is taken to have played out after this share of its length.
constexpr double LENGTH_SLACK = 0.9;
constexpr auto DEADLINE = std::chrono::seconds(60);

struct TestTrack
{
    const char* file;
    const char* notes; // the text the panel shows while it plays
    double seconds;
    int syncs;
};

// Two modules with sync points a few rows apart and a stream between them.
const fixtures::ModuleShape LONG_MODULE{2, 16, 3};  // 1.92 s, a sync point every second row
const fixtures::ModuleShape SHORT_MODULE{1, 16, 2}; // 0.64 s, a sync point on every row
constexpr int TONE_FRAMES = 44100 * 6 / 10;
const std::vector<TestTrack> TRACKS = {
    {"long.mod", "long.txt", fixtures::ModuleFrames(LONG_MODULE) / 44100.0, 16},
    {"tone.wav", "tone.txt", TONE_FRAMES / 44100.0, 0},
    {"short.mod", "short.txt", fixtures::ModuleFrames(SHORT_MODULE) / 44100.0, 16},
};
// A playlist entry that never loads: the show waits its pause and starts over from the first track.
constexpr const char* MISSING_TRACK = "missing.ogg";

std::string SyncLines(int orders, int rows, int everyRow)
{
    std::string lines;
    for (int order = 0; order < orders; ++order)
        for (int row = 0; row < rows; row += everyRow)
            lines += std::to_string(order) + " " + std::to_string(row) + "\n";
    return lines;
}

// One device and one show folder for the whole program: the demo's scene and artwork, the test tracks
// beside the archive and their notes and sync files in it.
class HandoverEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        stage.Open("show-handover");
        const fs::path archive = stage.Archive();
        fixtures::WriteBytes(stage.Folder() / "long.mod", fixtures::MakeModule(LONG_MODULE));
        fixtures::WriteBytes(stage.Folder() / "short.mod", fixtures::MakeModule(SHORT_MODULE));
        fixtures::ToneShape tone;
        tone.frames = TONE_FRAMES;
        if (!fixtures::WriteTone(stage.Folder() / "tone.wav", tone))
            throw std::runtime_error("cannot write the tone");
        std::ofstream(archive / "long.sync.txt")
            << SyncLines(LONG_MODULE.orders, LONG_MODULE.rowsPerPattern, 2);
        std::ofstream(archive / "short.sync.txt") << SyncLines(1, SHORT_MODULE.rowsPerPattern, 1);
        for (const TestTrack& track : TRACKS)
            std::ofstream(archive / track.notes) << "Notes of " << track.file << "\r\n";
    }
    void TearDown() override { stage.Close(); }
    // The show's configuration, read by the next show task's LoadConfig.
    void WritePlaylist(const std::vector<std::string>& files) const
    {
        std::ofstream config(stage.Archive() / "musicshow.txt");
        config << "parameters\n{\n    autoSecPause " << PAUSE_SECONDS
               << "\n    slideShowTime 1.0\n    numSlidePics 3\n    audioFiles\n    {\n";
        for (const std::string& file : files)
            config << "        soundFile \"" << file << "\"\n";
        config << "    }\n}\n";
    }

    fixtures::ShowStage stage;
};

HandoverEnvironment* g_environment =
    static_cast<HandoverEnvironment*>(::testing::AddGlobalTestEnvironment(new HandoverEnvironment));

// A sound event as the show task received it, with what the task made of it.
struct Notice
{
    uint32_t event;
    uint32_t index; // the sound system's current track when it was raised
    bool fromClick; // raised inside a button's handler, not by the Update loop
    WallClock::time_point at;
    int cameraBefore, cameraAfter;
    std::string panelFile;
};

// An event and the track it was raised for.
using Raised = std::pair<uint32_t, uint32_t>;

std::string Describe(const std::vector<Raised>& events)
{
    static const char* const names[] = {"play", "stop", "pause", "resume", "sync"};
    std::ostringstream text;
    for (const auto& [event, index] : events)
        text << names[event] << ' ' << index << "; ";
    return text.str();
}

std::vector<Raised> Events(const std::vector<Notice>& notices)
{
    std::vector<Raised> events;
    for (const Notice& notice : notices)
        events.emplace_back(notice.event, notice.index);
    return events;
}

double SecondsBetween(WallClock::time_point from, WallClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// What the player must be doing, kept from the clicks the test made and the notices it saw; every
// notice the Update loop delivers is checked against it as it comes.
class PlayerModel
{
public:
    enum State
    {
        PLAYING,
        PAUSED,
        STOPPED
    };

    // The first track has just started.
    explicit PlayerModel(const Notice& firstPlay) { StartSegment(firstPlay.index, firstPlay.at); }

    // The events a click on the button must raise at once, given the state before it; moves the model on.
    std::vector<Raised> Click(int button, WallClock::time_point at)
    {
        const uint32_t count = static_cast<uint32_t>(TRACKS.size());
        switch (button)
        {
        case UI_BUTTON_STOP:
            m_state = STOPPED;
            m_autoPlay = false;
            m_grace = true;
            return {{SOUND_STOP, m_index}};
        case UI_BUTTON_PLAY:
            if (m_state == PLAYING)
                return {};
            m_autoPlay = m_autoPlay || m_state == STOPPED;
            if (m_state == PAUSED)
            {
                m_state = PLAYING;
                return {{SOUND_RESUME, m_index}};
            }
            StartSegment(m_index, at);
            return {{SOUND_PLAY, m_index}};
        case UI_BUTTON_PAUSE:
            if (m_state != PLAYING)
                return {};
            m_state = PAUSED;
            m_grace = true;
            return {{SOUND_PAUSE, m_index}};
        case UI_BUTTON_PREVIOUS:
        case UI_BUTTON_NEXT:
            m_autoPlay = true;
            StartSegment((m_index + (button == UI_BUTTON_NEXT ? 1 : count - 1)) % count, at);
            return {{SOUND_PLAY, m_index}};
        default:
            return {};
        }
    }

    // A notice the Update loop delivered. Right after a pause or a stop, notices the audio thread had
    // queued before it may still come, the end of the track included.
    void Delivered(const Notice& notice)
    {
        const TestTrack& track = TRACKS[m_index];
        const bool audible = m_state == PLAYING || m_grace;
        if (notice.event == SOUND_SYNC)
        {
            EXPECT_TRUE(audible) << "a sync point while " << (m_state == PAUSED ? "paused" : "stopped");
            EXPECT_GT(track.syncs, 0) << "a sync point delivered while a stream plays: a freed module's";
            EXPECT_LE(++m_syncs, track.syncs) << "a sync point delivered twice";
            EXPECT_NE(notice.cameraAfter, notice.cameraBefore) << "a sync point left the camera";
            ++syncsSeen;
            return;
        }
        ASSERT_EQ(notice.event, SOUND_PLAY) << "only the end of a track changes playback by itself";
        EXPECT_TRUE(audible) << "a track started by itself while "
                             << (m_state == PAUSED ? "paused" : "stopped");
        EXPECT_EQ(notice.index, (m_index + 1) % TRACKS.size()) << "tracks advance in playlist order";
        EXPECT_GE(SecondsBetween(m_segmentStart, notice.at), LENGTH_SLACK * track.seconds)
            << "track " << m_index << " ended before it could have played out";
        EXPECT_EQ(m_syncs, track.syncs) << "track " << m_index << " played out without all its sync points";
        m_state = PLAYING;
        StartSegment(notice.index, notice.at);
        ++ends;
    }

    // After each Update, with its notices delivered.
    void UpdateDone() { m_grace = false; }

    void ExpectMatches(const SoundSystem& sound, const CShowTask& task) const
    {
        EXPECT_EQ(sound.GetCurrentIndex(), m_index);
        EXPECT_EQ(sound.IsPlaying(), m_state == PLAYING);
        EXPECT_EQ(sound.IsPaused(), m_state == PAUSED);
        EXPECT_EQ(task.AutoPlay(), m_autoPlay);
    }

    int ends = 0;
    int syncsSeen = 0;

private:
    void StartSegment(uint32_t track, WallClock::time_point at)
    {
        m_index = track;
        m_state = PLAYING;
        m_segmentStart = at;
        m_syncs = 0;
    }

    uint32_t m_index = 0;
    State m_state = PLAYING;
    bool m_autoPlay = true;
    bool m_grace = false;
    WallClock::time_point m_segmentStart;
    int m_syncs = 0; // of the current track since it started from its beginning
};

class ShowHandoverTest : public ::testing::Test
{
protected:
    void StartShow(const std::vector<std::string>& playlist)
    {
        g_environment->WritePlaylist(playlist);
        m_sound = CreateSoundSystem();
        m_sound->Create(nullptr, 0, -1, 44100);
        m_task = std::make_unique<CShowTask>();
        m_task->LoadConfig();
        ASSERT_EQ(m_sound->GetTrackCount(), playlist.size());
        GetServer()->AddTask(m_task.get(), "slideshow", -1);
        ASSERT_NE(m_task->Scene(), nullptr);
        ASSERT_GE(m_task->Scene()->Cameras().size(), 2u);
        // The show's own handler still does the work; the test only looks on.
        m_sound->SetCallback(Record, this);
        m_start = WallClock::now();
    }
    ~ShowHandoverTest() override
    {
        m_task.reset();
        DestroySoundSystem();
    }
    static void Record(uint32_t event, void* user)
    {
        auto* test = static_cast<ShowHandoverTest*>(user);
        Notice notice{event,
                      test->m_sound->GetCurrentIndex(),
                      test->m_clicking,
                      WallClock::now(),
                      test->m_task->CameraIndex(),
                      0,
                      {}};
        CShowTask::OnSoundEvent(event, test->m_task.get());
        notice.cameraAfter = test->m_task->CameraIndex();
        notice.panelFile = test->m_task->Panel()->GetCurrentFile();
        test->m_notices.push_back(notice);
    }
    // One pass of the main loop; a short sleep stands for the rest of a frame.
    void Frame()
    {
        m_task->Update(1.0f);
        if (m_sound->IsPlaying())
            for (const GL3D_MESH* box : m_task->Objects().boxes)
                m_loudestBox = std::max(m_loudestBox, box->scale.y);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Clicks the panel at a design-space point; `before` runs just before the button is released.
    template <typename Before> void Click(int x, int y, Before before)
    {
        fixtures::ShowStage::Click(
            x, y, [this] { Frame(); },
            [&]
            {
                before();
                m_clicking = true;
            });
        m_clicking = false;
    }
    bool TimedOut() const { return WallClock::now() - m_start > DEADLINE; }

    SoundSystem* m_sound = nullptr;
    std::unique_ptr<CShowTask> m_task;
    std::vector<Notice> m_notices;
    bool m_clicking = false;
    float m_loudestBox = 0.0f;
    WallClock::time_point m_start;
};

TEST_F(ShowHandoverTest, AutoPlayAdvancesThroughThePlaylistWithEverySyncPointOnce)
{
    StartShow({TRACKS[0].file, TRACKS[1].file, TRACKS[2].file, MISSING_TRACK});
    // Twice through the list, then the first track once more after the missing one's pause.
    std::vector<Raised> expected;
    for (int round = 0; round < 2; ++round)
        for (uint32_t index = 0; index < TRACKS.size(); ++index)
        {
            expected.emplace_back(SOUND_PLAY, index);
            expected.insert(expected.end(), TRACKS[index].syncs, Raised{SOUND_SYNC, index});
        }
    expected.emplace_back(SOUND_PLAY, 0);
    auto plays = [&]
    {
        return std::count_if(m_notices.begin(), m_notices.end(),
                             [](const Notice& n) { return n.event == SOUND_PLAY; });
    };
    while (plays() < 7 && !TimedOut())
        Frame();
    ASSERT_EQ(Describe(Events(m_notices)), Describe(expected));

    const Notice* previous = nullptr;
    for (const Notice& notice : m_notices)
    {
        EXPECT_FALSE(notice.fromClick);
        if (notice.event == SOUND_SYNC)
        {
            EXPECT_NE(notice.cameraAfter, notice.cameraBefore) << "every sync point cuts to another camera";
        }
        if (notice.event != SOUND_PLAY)
            continue;
        EXPECT_EQ(notice.panelFile, TRACKS[notice.index].notes);
        // The first track waits one pause; after the short module the missing track costs another.
        const double earliest = previous == nullptr    ? PAUSE_SECONDS
                                : previous->index == 2 ? LENGTH_SLACK * TRACKS[2].seconds + PAUSE_SECONDS
                                                       : LENGTH_SLACK * TRACKS[previous->index].seconds;
        EXPECT_GE(SecondsBetween(previous ? previous->at : m_start, notice.at), earliest)
            << "track " << notice.index << " started before its time";
        previous = &notice;
    }
    EXPECT_GT(m_loudestBox, 2.0f) << "the equalizer never showed the music";
}
// The buttons' design-space points (the panel's hit rectangles at 1024x768).
struct ButtonPoint
{
    int id, x, y;
};
const ButtonPoint BUTTONS[] = {
    {UI_BUTTON_STOP, 53, 679},     {UI_BUTTON_PLAY, 84, 679}, {UI_BUTTON_PAUSE, 69, 704},
    {UI_BUTTON_PREVIOUS, 52, 712}, {UI_BUTTON_NEXT, 91, 712},
};

TEST_F(ShowHandoverTest, ButtonsClickedWhileTheAudioThreadMixesLoseAndRepeatNoNotice)
{
    StartShow({TRACKS[0].file, TRACKS[1].file, TRACKS[2].file});
    while (m_notices.empty() && !TimedOut())
        Frame();
    ASSERT_EQ(Describe(Events(m_notices)), Describe({{SOUND_PLAY, 0}}));
    PlayerModel model(m_notices.front());
    size_t checked = m_notices.size();
    // Hands every notice not yet looked at to the model: those of a click must be exactly the ones
    // the click calls for, the others must be allowed by the model.
    auto deliveredSince = [&](size_t from)
    {
        for (size_t i = from; i < m_notices.size(); ++i)
        {
            EXPECT_FALSE(m_notices[i].fromClick);
            model.Delivered(m_notices[i]);
        }
        checked = m_notices.size();
        model.UpdateDone();
        model.ExpectMatches(*m_sound, *m_task);
    };
    auto frameChecked = [&]
    {
        Frame();
        deliveredSince(checked);
    };

    // Clicks the button: the events raised inside its handler must be exactly the ones it calls for.
    auto clickChecked = [&](const ButtonPoint& button)
    {
        std::vector<Raised> expected;
        Click(button.x, button.y,
              [&]
              {
                  deliveredSince(checked);
                  EXPECT_EQ(m_task->Panel()->GetClickedButton(), button.id)
                      << "the pointer missed the button";
                  expected = model.Click(button.id, WallClock::now());
              });
        std::vector<Notice> raised(m_notices.begin() + static_cast<long>(checked), m_notices.end());
        checked = m_notices.size();
        EXPECT_EQ(Describe(Events(raised)), Describe(expected)) << "a click on button " << button.id;
        for (const Notice& notice : raised)
        {
            EXPECT_TRUE(notice.fromClick);
            if (notice.event == SOUND_PLAY)
            {
                EXPECT_EQ(notice.panelFile, TRACKS[notice.index].notes);
            }
            else if (notice.event == SOUND_STOP)
            {
                EXPECT_EQ(notice.panelFile, "null_stop");
            }
        }
        model.ExpectMatches(*m_sound, *m_task);
    };

    // Clicks at random moments, from at once to longer than the stream lasts; the seed is fixed so
    // that a failure can be run again with the same clicks.
    std::mt19937 random(20261218);
    std::discrete_distribution<int> pickButton({1, 3, 2, 2, 3});
    const int waitsMs[] = {0, 30, 120, 400, 900};
    std::uniform_int_distribution<int> pickWait(0, static_cast<int>(std::size(waitsMs)) - 1);
    for (int click = 0; click < 24 && !TimedOut() && !HasFailure(); ++click)
    {
        clickChecked(BUTTONS[pickButton(random)]);
        const auto until = WallClock::now() + std::chrono::milliseconds(waitsMs[pickWait(random)]);
        while (WallClock::now() < until)
            frameChecked();
    }
    // Then listening, so that tracks also end while the model is watching.
    clickChecked(BUTTONS[1]);
    const int endsBefore = model.ends;
    while (model.ends < endsBefore + 3 && !TimedOut() && !HasFailure())
        frameChecked();
    EXPECT_GE(model.ends, endsBefore + 3);
    EXPECT_GT(model.syncsSeen, 0);
}
} // namespace
