// The text box's content as tracks start and stop: a track's notes file from the archive, or the
// credits when it has none, when nothing is loaded, or when the track's name has no extension.
#include "show/TrackNotes.h"
#include "core/VFS.h"
#include "sound/SoundSystem.h"
#include "support/ScratchDir.h"
#include "ui/ControlPanel.h"
#include "unit/sound/AudioFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
namespace fs = std::filesystem;

TEST(TrackNotesName, ReplacesTheLastExtension)
{
    EXPECT_EQ(TrackNotesName("music\\a.mo3"), "music\\a.txt");
    EXPECT_EQ(TrackNotesName("a.b.mod"), "a.b.txt");
    EXPECT_EQ(TrackNotesName("noextension"), std::nullopt);
}

TEST(Credits, FourLinesNamingTheProject)
{
    ASSERT_EQ(CreditsLines().size(), 4u);
    EXPECT_NE(CreditsLines()[0].find("musicshow"), std::string::npos);
    EXPECT_EQ(CreditsLines()[0].front(), ' ') << "padded to show centred";
}

// Tracks in a scratch folder (the working directory while a test runs), notes in a folder archive.
class TrackNotesTest : public ::testing::Test
{
protected:
    TrackNotesTest() : m_dir(support::MakeScratchDir("track-notes", support::ScratchOwner::PROCESS))
    {
        fs::current_path(m_dir);
        fs::create_directories(m_dir / "show.vfs");
        fixtures::WriteBytes(m_dir / "withnotes.mod", fixtures::MakeModule());
        fixtures::WriteBytes(m_dir / "plain.mod", fixtures::MakeModule());
        fixtures::WriteBytes(m_dir / "bare", fixtures::MakeModule());
        std::ofstream(m_dir / "show.vfs" / "withnotes.txt") << "first line\r\nsecond line\r\n";
        VFS_Init();
        VFS_AddResourceFile("show.vfs", 1);
        for (const char* track : {"withnotes.mod", "plain.mod", "bare"})
            m_sound.AddTrack(track, 50);
    }
    ~TrackNotesTest() override
    {
        VFS_Shutdown();
        fs::current_path(MS_BINARY_DIR);
        fs::remove_all(m_dir);
    }
    void StartTrack(uint32_t index)
    {
        ASSERT_TRUE(m_sound.LoadMusic(index));
        ShowTrackNotes(m_panel, m_sound);
    }

    fs::path m_dir;
    SoundSystem m_sound;
    CControlPanel m_panel;
};

TEST_F(TrackNotesTest, ATrackWithNotesShowsThemAndKeepsThemWhenStartedAgain)
{
    StartTrack(0);
    EXPECT_EQ(m_panel.GetCurrentFile(), "withnotes.txt");
    EXPECT_EQ(m_panel.GetLines(), (std::vector<std::string>{"first line", "second line"}));
    // Another text under the same name (in other letter case) is not replaced by a reload.
    m_panel.SetLines({"kept"}, "WithNotes.TXT");
    StartTrack(0);
    EXPECT_EQ(m_panel.GetLines(), std::vector<std::string>{"kept"});
}

TEST_F(TrackNotesTest, TracksWithoutNotesShowTheCredits)
{
    for (uint32_t track : {1u, 2u}) // no notes file; no extension at all
    {
        m_panel.SetLines({"something else"}, "other");
        StartTrack(track);
        EXPECT_EQ(m_panel.GetCurrentFile(), CREDITS_NAME) << "track " << track;
        EXPECT_EQ(m_panel.GetLines(), CreditsLines());
    }
}

TEST_F(TrackNotesTest, NothingLoadedShowsTheCredits)
{
    ShowTrackNotes(m_panel, m_sound);
    EXPECT_EQ(m_panel.GetCurrentFile(), CREDITS_NAME);
}

TEST_F(TrackNotesTest, CreditsAreShownAgainOnlyWhenForced)
{
    ShowCredits(m_panel, false);
    m_panel.SetLines({"changed"}, "NULL_STOP");
    ShowCredits(m_panel, false);
    EXPECT_EQ(m_panel.GetLines(), std::vector<std::string>{"changed"});
    ShowCredits(m_panel, true);
    EXPECT_EQ(m_panel.GetLines(), CreditsLines());
}
} // namespace
