// The sound system over a mixer pulled by the test: playlist, stepping, events, the end of a track
// starting the next one on delivery, sync points from sync files in a folder archive.
#include "sound/SoundSystem.h"
#include "core/VFS.h"
#include "platform/message_box/MessageBox.h"
#include "support/BoxAnswers.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The user pointer is the fixture's m_events, so the vector holds the events in the order they
// were raised and a test can compare whole sequences.
void Record(uint32_t event, void* user)
{
    static_cast<std::vector<uint32_t>*>(user)->push_back(event);
}

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_previous = std::filesystem::current_path();
        // The change of directory comes before the relative paths below, which would otherwise
        // land in the directory the tests were started from.
        std::filesystem::current_path(m_dir);
        std::filesystem::create_directories("music");
        std::filesystem::create_directories("show.vfs/music");
        fixtures::WriteBytes("music/a.mod", fixtures::MakeModule(m_shape));
        fixtures::WriteBytes("music/b.mod", fixtures::MakeModule(m_shape));
        fixtures::WriteTone("music/s.wav", {.rate = 44100, .frames = 4410});
        // Only the Ogg signature and two more bytes: the name and the start look like a stream,
        // but there is nothing to decode.
        fixtures::WriteBytes("music/bad.ogg", {'O', 'g', 'g', 'S', 0, 2});
        VFS_Init();
        // The folder has to exist by now, and sync files can still be added to it later, as the
        // tests do before they load a track.
        ASSERT_TRUE(VFS_AddResourceFile((m_dir / "show.vfs").c_str(), 1));
        m_sound.SetCallback(Record, &m_events);
    }

    void TearDown() override
    {
        VFS_Shutdown();
        std::filesystem::current_path(m_previous);
    }

    // Call it before the track is loaded, since the sync points are checked right after the load.
    void WriteSyncFile(const char* name, const std::string& text)
    {
        fixtures::WriteBytes(std::filesystem::path("show.vfs") / name,
                             std::vector<uint8_t>(text.begin(), text.end()));
    }

    // Pulls like the audio thread, delivering notices between buffers like the main loop.
    float Pull(size_t frames)
    {
        // Two floats a frame, left and right, for 1024 frames.
        std::vector<float> out(2 * 1024);
        float peak = 0.0f;
        // Whole buffers only, so the count is rounded up: Pull(20000) mixes 20 buffers, 20480
        // frames. Tests that must stop short of a track's end leave room for up to 1023 frames
        // more.
        for (size_t done = 0; done < frames; done += 1024)
        {
            m_sound.GetMixer().Mix(out.data(), 1024);
            for (float sample : out)
                peak = std::max(peak, std::abs(sample));
            // A track that ends inside a buffer is followed by the next one only here, so the new
            // track is first heard in the buffer after.
            m_sound.DeliverNotices();
        }
        return peak;
    }

    // Both a.mod and b.mod are made from this shape, so ModuleFrames(m_shape) gives the length of
    // either and the two sound alike.
    fixtures::ModuleShape m_shape;
    std::filesystem::path m_dir, m_previous;
    SoundSystem m_sound;
    std::vector<uint32_t> m_events;
};

TEST_F(SoundSystemTest, AddTrackPrefersAModuleOfTheSameBaseName)
{
    // An empty file will do, because AddTrack is tested on names alone and nothing is loaded.
    fixtures::WriteBytes("music/a.mo3", {});
    // a.mod exists as well, yet a.mo3 is the one chosen for a.mp3. The slashes stay as given, c
    // has no module beside it, and a name already ending in MO3 or without an extension is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"music/a.mp3", "music/a.mo3"}, {"music\\a.ogg", "music\\a.mo3"}, {"music/c.mp3", "music/c.mp3"},
        {"music/a.MO3", "music/a.MO3"}, {"music/a", "music/a"},
    };
    for (const auto& [given, stored] : cases)
        m_sound.AddTrack(given, 60);
    // A null name adds no entry, so the count below is still the five cases.
    m_sound.AddTrack(nullptr, 50);
    ASSERT_EQ(m_sound.GetTrackCount(), std::size(cases));
    for (uint32_t i = 0; i < m_sound.GetTrackCount(); ++i)
    {
        EXPECT_EQ(m_sound.GetTrack(i).fileName, cases[i].second);
        EXPECT_EQ(m_sound.GetTrack(i).amplify, 60);
    }
}

TEST_F(SoundSystemTest, NextAndPreviousWrapAroundThePlaylist)
{
    for (const char* name : {"music/a.mod", "music/b.mod", "music/s.wav"})
        m_sound.AddTrack(name, 50);
    // With no current track there is nothing to step back from, whereas the first PlayNext below
    // starts at entry 0.
    EXPECT_FALSE(m_sound.PlayPrev());
    EXPECT_FALSE(m_sound.IsLoaded());
    EXPECT_EQ(m_sound.GetTrackName(), nullptr);

    const struct
    {
        bool next;
        // Going forward from 2 wraps to 0, and going back from 0 wraps to 2.
        uint32_t index;
    } steps[] = {{true, 0}, {true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}};
    for (const auto& step : steps)
    {
        EXPECT_TRUE(step.next ? m_sound.PlayNext() : m_sound.PlayPrev());
        EXPECT_EQ(m_sound.GetCurrentIndex(), step.index);
        EXPECT_TRUE(m_sound.IsPlaying());
        EXPECT_EQ(m_sound.IsStream(), step.index == 2);
        EXPECT_STREQ(m_sound.GetTrackName(), m_sound.GetTrack(step.index).fileName.c_str());
    }
    // A change of track says only that the new one plays.
    EXPECT_EQ(m_events, std::vector<uint32_t>(std::size(steps), SOUND_PLAY));
}

TEST_F(SoundSystemTest, PauseResumeAndStopRaiseTheirEventsOnlyWhenTheyChangeSomething)
{
    m_sound.AddTrack("music/a.mod", 50);
    m_sound.Play(0, 0, -1);
    m_sound.Pause();
    m_sound.Stop();
    EXPECT_TRUE(m_events.empty()) << "nothing is loaded";

    ASSERT_TRUE(m_sound.LoadMusic(0));
    m_sound.Play(0, 0, -1);
    // The track is already playing, so this raises nothing; the same goes for the second Pause and
    // for the Pause after Stop. Seven calls after the load thus leave four events.
    m_sound.Resume();
    m_sound.Pause();
    EXPECT_TRUE(m_sound.IsPaused());
    // Exactly zero: a paused track adds nothing to the mix, not even a faded rest.
    EXPECT_EQ(Pull(20000), 0.0f);
    m_sound.Pause();
    m_sound.Resume();
    EXPECT_GT(Pull(20000), 0.1f);
    m_sound.Stop();
    EXPECT_FALSE(m_sound.IsPlaying());
    EXPECT_FALSE(m_sound.IsPaused());
    m_sound.Pause();
    EXPECT_EQ(m_events, (std::vector<uint32_t>{SOUND_PLAY, SOUND_PAUSE, SOUND_RESUME, SOUND_STOP}));
}

TEST_F(SoundSystemTest, TheEndOfATrackStartsTheNextOnDelivery)
{
    for (const char* name : {"music/a.mod", "music/s.wav"})
        m_sound.AddTrack(name, 50);
    ASSERT_TRUE(m_sound.PlayNext());
    std::vector<float> out(2 * 4096);
    // Mixes directly instead of through Pull, which would deliver the notices. The buffers cover
    // the whole module and at least 4096 frames more, so its end has surely been passed.
    for (int i = 0; i * 4096 < fixtures::ModuleFrames(m_shape) + 4096; ++i)
        m_sound.GetMixer().Mix(out.data(), 4096);
    EXPECT_EQ(m_sound.GetCurrentIndex(), 0u) << "nothing changes on the audio side";
    m_sound.DeliverNotices();
    EXPECT_EQ(m_sound.GetCurrentIndex(), 1u);
    EXPECT_TRUE(m_sound.IsStream());
    Pull(8192); // the stream's end, too, moves on: back to the first track
    EXPECT_EQ(m_sound.GetCurrentIndex(), 0u);
    EXPECT_TRUE(m_sound.IsPlaying());
    EXPECT_EQ(m_events, (std::vector<uint32_t>{SOUND_PLAY, SOUND_PLAY, SOUND_PLAY}));
}

// Each kind of track takes its own kind of line: a module's "at" lines and a stream's "order row"
// lines are not used.
TEST_F(SoundSystemTest, ModulesRaiseTheirPositionsStreamsTheirTimes)
{
    // Four of the lines are positions. The repeated "1 4" is kept as a sync point of its own and
    // raises its own event, and the comment and the "at" line are passed over.
    WriteSyncFile("music/a.sync.txt", "0 0\r\n1 4\r\n// cut here\r\nat 0.01\r\n1 4\r\n2 15\r\n");
    WriteSyncFile("music/s.sync.txt", "0 0\r\nat 0.08\r\nat 0.05\r\nat 9\r\n");
    for (const char* name : {"music/a.mod", "music/s.wav", "music/b.mod"})
        m_sound.AddTrack(name, 50);
    ASSERT_TRUE(m_sound.PlayNext());
    ASSERT_EQ(m_sound.GetSyncs().size(), 4u);
    EXPECT_EQ(m_sound.GetSyncs()[1].position, sound::MakePosition(1, 4));
    // Stopping 1500 frames early leaves at least 477 after Pull rounds up, so the end of the track
    // cannot add a SOUND_PLAY.
    Pull(fixtures::ModuleFrames(m_shape) - 1500);
    EXPECT_EQ(m_events, (std::vector<uint32_t>{SOUND_PLAY, SOUND_SYNC, SOUND_SYNC, SOUND_SYNC, SOUND_SYNC}));

    m_events.clear();
    ASSERT_TRUE(m_sound.PlayNext());
    // The times stay in the order of the file, 0.08 before 0.05. The one at 9 s is kept too, but
    // the tone lasts 0.1 s, so it raises nothing.
    ASSERT_EQ(m_sound.GetSyncs().size(), 3u);
    EXPECT_EQ(m_sound.GetSyncs()[0].frame, 3528u) << "0.08 s at 44100 Hz";
    EXPECT_EQ(m_sound.GetSyncs()[1].frame, 2205u);
    Pull(8192); // the stream ends, past two of its times, and b follows
    EXPECT_EQ(m_sound.GetCurrentIndex(), 2u);
    EXPECT_TRUE(m_sound.GetSyncs().empty()) << "b has no sync file";
    // b began partway through the pull before, so this one still stops short of its end and no
    // further track starts.
    Pull(fixtures::ModuleFrames(m_shape) - 8192);
    EXPECT_EQ(m_events, (std::vector<uint32_t>{SOUND_PLAY, SOUND_SYNC, SOUND_SYNC, SOUND_PLAY}));
}

// A stream without a time of its own cuts on its beats once they are tracked: every 8 of its clicks
// half a second apart, the cuts 4 s apart, each on an accented click (the first of a bar of four). A module
// without a sync file keeps none in a show, and cuts on its beats too in music played without one.
TEST_F(SoundSystemTest, TracksWithoutSyncPointsCutOnTheirTrackedBeats)
{
    std::vector<fixtures::Click> clicks;
    // Clicks from 0.5 s to 20 s, every fourth one louder to mark the bar.
    for (int i = 0; i < 40; ++i)
        clicks.push_back({0.5 + 0.5 * i, i % 4 == 0 ? 0.9f : 0.4f});
    ASSERT_TRUE(fixtures::WriteClicks("music/clicks.wav", clicks, 21.0));
    WriteSyncFile("music/clicks.sync.txt", "// no times yet\r\n");
    fixtures::WriteBytes("music/long.mod", fixtures::MakeModule({12, 16, 6}));
    for (const char* name : {"music/clicks.wav", "music/long.mod", "music/long.mod"})
        m_sound.AddTrack(name, 50);
    ASSERT_TRUE(m_sound.PlayNext()); // with no device, the load waits for the beats
    // A copy, because the pull below runs into the next track, whose sync points replace these.
    const std::vector<SoundSync> cuts = m_sound.GetSyncs();
    ASSERT_GE(cuts.size(), 4u);
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        const double seconds = static_cast<double>(cuts[i].frame) / 44100;
        // Bars are four clicks, 2 s, apart from 0.5 s on. The remainder is the signed distance to
        // the nearest one, so a cut at 4.49 s gives -0.01 rather than 1.99.
        EXPECT_NEAR(std::remainder(seconds - 0.5, 2.0), 0.0, 0.03) << seconds;
        if (i > 0)
        {
            EXPECT_NEAR(seconds - static_cast<double>(cuts[i - 1].frame) / 44100, 4.0, 0.03);
        }
    }
    // 21 s at 44100 Hz is 926100 frames, rounded up to 926720, so the stream ends in the last
    // buffer and entry 1 is current afterwards.
    Pull(21 * 44100);
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), SOUND_SYNC), static_cast<long>(cuts.size()));

    m_events.clear();
    ASSERT_EQ(m_sound.GetCurrentIndex(), 1u);
    Pull(4096);
    EXPECT_TRUE(m_sound.GetSyncs().empty()) << "a module of a show";
    // The next entry is the same module again, so this call alone accounts for the different
    // result. It has to come before the load.
    m_sound.TrackModuleBeats();
    ASSERT_TRUE(m_sound.PlayNext());
    Pull(4096);
    EXPECT_FALSE(m_sound.GetSyncs().empty()) << "a module of music played without a show";
}

// While a track plays, the worker tracks the one a step forward loads, so that its cuts are set when it
// loads, before it plays; a next track with times in its sync file is not tracked.
TEST_F(SoundSystemTest, TheNextTrackIsTrackedWhileThisOnePlays)
{
    // The two tracks start their clicks a quarter of a second apart, so their cuts fall at
    // different times.
    for (const auto& [name, start] : {std::pair{"music/one.wav", 0.5}, std::pair{"music/two.wav", 0.75}})
    {
        std::vector<fixtures::Click> clicks;
        for (int i = 0; i < 36; ++i)
            clicks.push_back({start + 0.5 * i, i % 4 == 0 ? 0.9f : 0.4f});
        ASSERT_TRUE(fixtures::WriteClicks(name, clicks, 19.0));
        m_sound.AddTrack(name, 50);
    }
    WriteSyncFile("music/s.sync.txt", "at 0.05\n");
    m_sound.AddTrack("music/s.wav", 50);
    ASSERT_TRUE(m_sound.PlayNext());
    ASSERT_FALSE(m_sound.GetSyncs().empty()) << "the first track's cuts are set on its load";
    std::vector<double> ahead;
    // Asked for while one.wav is still the current track, so the times can only come from tracking
    // ahead.
    m_sound.GetBeatWorker()->Wait("music/two.wav", ahead);
    ASSERT_FALSE(ahead.empty()) << "the next track was tracked ahead";

    ASSERT_TRUE(m_sound.PlayNext());
    std::vector<double> set;
    for (const SoundSync& sync : m_sound.GetSyncs())
        set.push_back(static_cast<double>(sync.frame) / 44100);
    ASSERT_EQ(set.size(), ahead.size());
    // The cuts are whole frames, so a time in seconds may be off by up to one frame.
    for (size_t i = 0; i < set.size(); ++i)
        EXPECT_NEAR(set[i], ahead[i], 1.0 / 44100);
    std::vector<double> none;
    // By now two.wav plays and s.wav is next. Waiting first means that Ready is not false merely
    // because the work is still going on.
    m_sound.GetBeatWorker()->Wait("music/s.wav", none);
    EXPECT_FALSE(m_sound.GetBeatWorker()->Ready("music/s.wav", none)) << "a track with its own times";
}

TEST_F(SoundSystemTest, SyncPointsIgnoreTheNotifyFlag)
{
    WriteSyncFile("music/a.sync.txt", "0 0\n1 0\n");
    m_sound.AddTrack("music/bad.ogg", 50);
    m_sound.AddTrack("music/a.mod", 50);
    EXPECT_FALSE(m_sound.PlayNext()); // leaves notify off
    // Loaded by index, since a PlayNext that succeeds would raise SOUND_PLAY again. Here Play
    // stays silent about itself, yet both sync points arrive.
    ASSERT_TRUE(m_sound.LoadMusic(1));
    m_sound.Play(0, 0, -1);
    Pull(fixtures::ModuleFrames(m_shape) / 2);
    EXPECT_EQ(m_events, (std::vector<uint32_t>{SOUND_SYNC, SOUND_SYNC}));
}

TEST_F(SoundSystemTest, AFileThatIsNeitherModuleNorStreamLeavesNothingLoaded)
{
    m_sound.AddTrack("music/a.mod", 50);
    m_sound.AddTrack("music/bad.ogg", 50);
    m_sound.AddTrack("music/missing.mod", 50);
    ASSERT_TRUE(m_sound.PlayNext());
    // Three entries make 3 the first index out of range. It is refused before the playing track is
    // touched, unlike the unreadable files below, which unload it.
    EXPECT_FALSE(m_sound.LoadMusic(3));
    EXPECT_EQ(m_sound.GetCurrentIndex(), 0u) << "an index past the playlist changes nothing";
    for (uint32_t bad : {1u, 2u})
    {
        EXPECT_FALSE(m_sound.LoadMusic(bad));
        EXPECT_FALSE(m_sound.IsLoaded());
        EXPECT_EQ(m_sound.GetCurrentIndex(), SOUND_NO_TRACK);
        EXPECT_EQ(m_sound.GetTrackName(), nullptr);
    }
    m_events.clear();
    m_sound.Play(0, 0, -1);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(Pull(8192), 0.0f);
}

TEST_F(SoundSystemTest, GlobalVolumeScalesModulesAndStreams)
{
    m_sound.AddTrack("music/a.mod", 50);
    m_sound.AddTrack("music/s.wav", 50);
    // Loads and starts each track afresh, so both calls measure the same opening 4096 frames. The
    // tone has 4410, so it does not end within them.
    auto peaks = [&]
    {
        std::pair<float, float> result;
        m_sound.LoadMusic(0);
        m_sound.Play(0, 0, -1);
        result.first = Pull(4096);
        m_sound.LoadMusic(1);
        m_sound.Play(0, 0, -1);
        result.second = Pull(4096);
        return result;
    };
    auto [module, stream] = peaks();
    // The volume outlasts the loads that follow, and 25 gives a quarter of the peaks measured at
    // the default.
    m_sound.SetGlobalVolume(25);
    auto [quietModule, quietStream] = peaks();
    EXPECT_NEAR(quietModule, module / 4, 1e-3);
    EXPECT_NEAR(quietStream, stream / 4, 1e-3);
}

TEST_F(SoundSystemTest, AmplificationOfAnEntryAppliesToModulesOnly)
{
    m_sound.AddTrack("music/a.mod", 0);
    m_sound.AddTrack("music/s.wav", 0);
    m_sound.AddTrack("music/b.mod", 100);
    m_sound.AddTrack("music/a.mod", 50);
    float peaks[4];
    for (float& peak : peaks)
    {
        ASSERT_TRUE(m_sound.PlayNext());
        peak = Pull(4096);
    }
    EXPECT_EQ(peaks[0], 0.0f);
    // The tone keeps its own peak of 0.5 although its entry says 0, while the module at 0 is
    // silent.
    EXPECT_NEAR(peaks[1], 0.5f, 0.02f);
    EXPECT_GT(peaks[3], 0.1f);
    // a and b hold the same module, so the entry at 100 must peak at twice the one at 50.
    EXPECT_NEAR(peaks[2], 2 * peaks[3], 0.01f * peaks[3]);
}
} // namespace

namespace
{
TEST(SoundSystemDeathTest, AnAudioOutputThatCannotOpenIsFatal)
{
    // In this style the child runs the test program anew instead of going on from a fork, which
    // matters where other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto create = []
    {
        support::BoxAnswers responder;
        // Set before Create, so that the box shown for the failure is answered by the test and
        // does not wait for a user.
        platform::SetMessageBoxResponder(&responder);
        // Only the child process runs this, so the driver name does not reach the other tests.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        SoundSystem sound;
        sound.Create(nullptr, 0, -1, 44100);
    };
    EXPECT_EXIT(create(), testing::ExitedWithCode(255), "SoundSystem::Create\\(\\)::BASS_Init\\(\\)");
}
} // namespace

namespace
{
// Entries that cannot be played, of every kind a playlist may name; each must be refused at once,
// without waiting on a FIFO or reading a device.
void MakeUnplayableEntries()
{
    // The names end like music, so the kind of file must decide. Opening a FIFO without a writer
    // to read it would block, and /dev/zero has no end.
    std::filesystem::create_directories("music/folder.ogg");
    ASSERT_EQ(mkfifo("music/pipe.ogg", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "music/zero.mod");
}

TEST_F(SoundSystemTest, EntriesThatCannotBePlayedAreSkippedBothWays)
{
    MakeUnplayableEntries();
    const char* names[] = {"music/missing.mod", "music/folder.ogg", "music/a.mod", "music/pipe.ogg",
                           "music/zero.mod",    "music/bad.ogg",    "music/s.wav"};
    for (const char* name : names)
        m_sound.AddTrack(name, 50);
    // Each step tries one entry; one that fails is passed by the next step, forwards or backwards.
    struct Step
    {
        bool next;      // else previous
        uint32_t plays; // SOUND_NO_TRACK: the entry tried is skipped
        const char* problem;
    };
    // Forward, 0 and 1 fail, 2 plays, 3 to 5 fail and 6 plays; backward it is the same in reverse,
    // and going back from 0 wraps to 6. Though the current index is SOUND_NO_TRACK after a skip,
    // the next step goes on from the entry tried.
    const Step steps[] = {
        {true, SOUND_NO_TRACK, "does not exist"},
        {true, SOUND_NO_TRACK, "is a folder, not a music file"},
        {true, 2, ""},
        {true, SOUND_NO_TRACK, "is a FIFO (named pipe), not a music file"},
        {true, SOUND_NO_TRACK, "is a device, not a music file"},
        {true, SOUND_NO_TRACK, "is neither a module nor a stream that can be decoded"},
        {true, 6, ""},
        {false, SOUND_NO_TRACK, "is neither a module nor a stream that can be decoded"},
        {false, SOUND_NO_TRACK, "is a device, not a music file"},
        {false, SOUND_NO_TRACK, "is a FIFO (named pipe), not a music file"},
        {false, 2, ""},
        {false, SOUND_NO_TRACK, "is a folder, not a music file"},
        {false, SOUND_NO_TRACK, "does not exist"},
        {false, 6, ""},
    };
    for (const Step& step : steps)
    {
        // The step's place in the array, found from its address, which is why the loop takes it by
        // reference.
        SCOPED_TRACE(std::to_string(&step - steps));
        m_events.clear();
        const bool played = step.next ? m_sound.PlayNext() : m_sound.PlayPrev();
        EXPECT_EQ(played, step.plays != SOUND_NO_TRACK);
        EXPECT_EQ(m_sound.GetCurrentIndex(), step.plays);
        EXPECT_EQ(m_sound.IsPlaying(), played);
        // A successful load clears the problem left by the entry skipped before it.
        EXPECT_EQ(m_sound.GetLoadProblem(), step.problem);
        EXPECT_EQ(m_events, played ? std::vector<uint32_t>{SOUND_PLAY} : std::vector<uint32_t>{});
    }
}

TEST_F(SoundSystemTest, EachSkipIsSaidOnceAndAPlaylistWithNothingPlayableOnce)
{
    MakeUnplayableEntries();
    m_sound.AddTrack("music/pipe.ogg", 50);
    m_sound.AddTrack("music/zero.mod", 50);
    testing::internal::CaptureStderr();
    // Five steps over two entries try the pipe three times and the device twice, yet each is
    // reported once. The last warning follows when both have failed, and is not repeated.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(m_sound.PlayNext());
    const std::string said = testing::internal::GetCapturedStderr();
    // Compared as a whole, so a repeated warning or any other output to stderr fails the test.
    EXPECT_EQ(said,
              "Warning: SoundSystem::LoadMusic(music/pipe.ogg) -> music/pipe.ogg is a FIFO (named pipe), "
              "not a music file; the track is skipped\n"
              "Warning: SoundSystem::LoadMusic(music/zero.mod) -> music/zero.mod is a device, not a music "
              "file; the track is skipped\n"
              "Warning: No track of the playlist (2) can be played: the show goes on without music\n");
    EXPECT_EQ(m_sound.GetCurrentIndex(), SOUND_NO_TRACK);
    EXPECT_TRUE(m_events.empty());
}
} // namespace
