// musicshow.txt read from a folder archive into the show parameters and the playlist, and the fatal
// messages of its structural faults.
#include "show/ShowConfig.h"
#include "core/VFS.h"
#include "platform/message_box/MessageBox.h"
#include "sound/SoundSystem.h"
#include "support/BoxAnswers.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <gtest/gtest.h>

namespace
{
// The archive is a plain folder added under the scratch directory. Write puts musicshow.txt into
// it after it was added, and LoadConfig then reads that file through the VFS, filling m_parameters
// and m_sound.
class ShowConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Named after the running test, so that tests do not share a folder.
        m_dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "show.vfs");
        VFS_Init();
        // The folder must exist by now. A failure here makes gtest skip the test body, though
        // TearDown still runs.
        ASSERT_TRUE(VFS_AddResourceFile((m_dir / "show.vfs").c_str(), 1));
        platform::SetMessageBoxResponder(&m_responder);
    }
    void TearDown() override
    {
        // Comes first because a test may have set a responder of its own, a local that is gone by
        // now.
        platform::SetMessageBoxResponder(nullptr);
        VFS_Shutdown();
    }

    void Write(const std::string& text)
    {
        // Bytes are written as they are, so the line ends and byte order marks of a test reach the
        // parser unchanged.
        fixtures::WriteBytes(m_dir / "show.vfs" / "musicshow.txt",
                             std::vector<uint8_t>(text.begin(), text.end()));
    }

    // File names with their amplification, in playlist order, in a form that can be compared
    // whole.
    std::vector<std::pair<std::string, int32_t>> Playlist() const
    {
        std::vector<std::pair<std::string, int32_t>> tracks;
        for (uint32_t i = 0; i < m_sound.GetTrackCount(); ++i)
            tracks.emplace_back(m_sound.GetTrack(i).fileName, m_sound.GetTrack(i).amplify);
        return tracks;
    }

    std::filesystem::path m_dir;
    support::BoxAnswers m_responder;
    ShowParameters m_parameters;
    SoundSystem m_sound;
};

TEST_F(ShowConfigTest, OneTrackAndNothingElseKeepsTheDefaults)
{
    // No number follows the name, so the track gets the default amplification of 50.
    Write("parameters\r\n{\r\n  audioFiles\r\n  {\r\n    soundFile \"music\\a.xm\"\r\n  }\r\n}\r\n");
    LoadConfig(m_parameters, m_sound);
    EXPECT_EQ(Playlist(), (std::vector<std::pair<std::string, int32_t>>{{"music\\a.xm", 50}}));
    EXPECT_EQ(m_parameters.autoSecPause, 5.0f);
    EXPECT_EQ(m_parameters.slideShowTime, 5.0f);
    EXPECT_EQ(m_parameters.numSlidePics, 0);
    EXPECT_EQ(m_parameters.currentSlide, 0);
}

TEST_F(ShowConfigTest, KeysInAnyCaseAndThePlaylistInFileOrder)
{
    // Words after a number are ignored, as in "7 seconds". Only soundFile lines directly inside
    // the audioFiles block of parameters count: neither the nested block nor the audioFiles block
    // after the closing brace adds a track.
    Write("// the demo show\n"
          "parameters {\n"
          "  autosecpause 2.5\n"
          "  SLIDESHOWTIME 7 seconds\n"
          "  numSlidePics 12\n"
          "  currentSlide 3\n"
          "  audiofiles {\n"
          "    soundFile \"one.mod\" 80\n"
          "    soundFile \"two words.ogg\"\n"
          "    soundFile not-quoted.mod 70\n"
          "    soundFile \"three.xm\" loud\n"
          "    nested { soundFile \"hidden.mod\" }\n"
          "  }\n"
          "}\n"
          "audioFiles { soundFile \"outside.mod\" }\n");
    LoadConfig(m_parameters, m_sound);
    EXPECT_EQ(m_parameters.autoSecPause, 2.5f);
    EXPECT_EQ(m_parameters.slideShowTime, 7.0f);
    EXPECT_EQ(m_parameters.numSlidePics, 12);
    EXPECT_EQ(m_parameters.currentSlide, 3);
    // An unquoted name is skipped (with a warning); a word that is not a number keeps the default.
    EXPECT_EQ(Playlist(), (std::vector<std::pair<std::string, int32_t>>{
                              {"one.mod", 80}, {"two words.ogg", 50}, {"three.xm", 50}}));
}

TEST_F(ShowConfigTest, StructuralFaultsAreFatalWithTheirMessages)
{
    // In this style gtest starts the test program anew for each death test, so the child runs
    // SetUp and the steps up to that check again. A plain fork would be unreliable with other
    // threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text of the file and the message it must end with. An empty file counts as one that
    // cannot be opened, a block without its closing brace as one that is not there, and an empty
    // audioFiles block gets the same message as one with other lines in it.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Can't open file musicshow.txt"},
        {"audioFiles {\n soundFile \"a.mod\"\n}\n", "Can't find block parameters in musicshow.txt"},
        {"parameters {\n autoSecPause 1\n}\naudioFiles {\n soundFile \"a.mod\"\n}\n",
         "Can't find block audioFiles in the block parameters of musicshow.txt"},
        {"parameters {\n audioFiles {\n  sound \"a.mod\"\n }\n}\n",
         "The block audioFiles of musicshow.txt holds no soundFile line"},
        {"parameters {\n audioFiles {\n }\n}\n",
         "The block audioFiles of musicshow.txt holds no soundFile line"},
        {"parameters {\n audioFiles {\n  soundFile \"a.mod\"\n }\n",
         "Can't find block parameters in musicshow.txt"},
        {"\x7f"
         "ELF\x02\x01\x01\x00\x00\x00\xff\xfe{{}}}\x00\x01",
         "Can't find block parameters in musicshow.txt"},
    };
    for (const auto& [text, message] : cases)
    {
        SCOPED_TRACE(text);
        Write(text);
        // LoadConfig ends the process, so it runs in a child, and the loop goes on with the next
        // text. The message is matched as a regular expression against the child's error output.
        EXPECT_EXIT(LoadConfig(m_parameters, m_sound), testing::ExitedWithCode(255), message);
    }
}

// What the show is told of a number it cannot use: the key, the value and the value used instead.
class RecordingResponder : public platform::IMessageBoxResponder
{
public:
    // Keeps the text alone, in the order shown; title and icon are not checked.
    void Shown(const char*, const char* text, platform::BoxIcon) override { texts.emplace_back(text); }
    bool Answer(const char*, const char*) override { return false; }
    std::vector<std::string> texts;
};

TEST_F(ShowConfigTest, NumbersOutOfRangeOrNotNumbersAreWarnedAboutAndReplaced)
{
    RecordingResponder boxes;
    platform::SetMessageBoxResponder(&boxes);
    struct Case
    {
        const char* key;
        const char* value;
        // The whole-number parameters are compared as float too. 2147483647 rounds to 2147483648
        // on both sides, so the comparison holds, and 2000000000 is exact.
        float used; // the parameter as read
        // nullptr: no box may be shown.
        const char* warning;
    };
    // What is not a finite number gives the default, so inf becomes 5. A finite number out of
    // range gives the nearer bound: -5 becomes 0 and 1e308 becomes 3600.
    const Case cases[] = {
        {"autoSecPause", "nan", 5.0f, "musicshow.txt: autoSecPause nan is not a number; 5 is used instead"},
        {"autoSecPause", "inf", 5.0f, "musicshow.txt: autoSecPause inf is not a number; 5 is used instead"},
        {"autoSecPause", "-5", 0.0f,
         "musicshow.txt: autoSecPause -5 is out of its range (0 to 3600); 0 is used instead"},
        {"autoSecPause", "1e308", 3600.0f,
         "musicshow.txt: autoSecPause 1e308 is out of its range (0 to 3600); 3600 is used instead"},
        {"slideShowTime", "soon", 5.0f,
         "musicshow.txt: slideShowTime soon is not a number; 5 is used instead"},
        {"numSlidePics", "3e9", 2147483647.0f,
         "musicshow.txt: numSlidePics 3e9 is out of its range (0 to 2147483647); 2147483647 is used instead"},
        {"currentSlide", "-1", 0.0f,
         "musicshow.txt: currentSlide -1 is out of its range (0 to 2147483646); 0 is used instead"},
        {"autoSecPause", "2.5", 2.5f, nullptr},
        {"numSlidePics", "2000000000", 2000000000.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // Boxes and parameters start afresh for each case, or a value or warning from the case
        // before could pass for this one.
        boxes.texts.clear();
        m_parameters = {};
        Write(std::string("parameters {\n ") + c.key + " " + c.value +
              "\n audioFiles {\n  soundFile \"a.mod\"\n }\n}\n");
        LoadConfig(m_parameters, m_sound);
        // Pairs each parameter with its key so that the loop can pick the one under test. A new
        // case needs its key spelt as it is here, or its value is not compared.
        const std::pair<std::string, float> read[] = {{"autoSecPause", m_parameters.autoSecPause},
                                                      {"slideShowTime", m_parameters.slideShowTime},
                                                      {"numSlidePics", float(m_parameters.numSlidePics)},
                                                      {"currentSlide", float(m_parameters.currentSlide)}};
        for (const auto& [key, value] : read)
        {
            if (key == c.key)
            {
                EXPECT_EQ(value, c.used);
            }
        }
        // Compares the whole list, so a second box, or one about another key, fails as well.
        EXPECT_EQ(boxes.texts, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
    Write("parameters {\n audioFiles {\n  soundFile \"a.mod\" 400\n  soundFile \"b.mod\" nan\n }\n}\n");
    boxes.texts.clear();
    // m_sound has been through the loads above; in a new SoundSystem, tracks 0 and 1 are the two
    // named here.
    SoundSystem amplified;
    LoadConfig(m_parameters, amplified);
    // The same rule holds for amplification: 400 is brought down to the bound of 100, and nan
    // gives the default of 50. Each brings its own warning.
    EXPECT_EQ(amplified.GetTrack(0).amplify, 100);
    EXPECT_EQ(amplified.GetTrack(1).amplify, 50);
    EXPECT_EQ(boxes.texts.size(), 2u);
}

TEST_F(ShowConfigTest, AByteOrderMarkBeforeTheFirstBlockIsSkipped)
{
    // Left in place, the three bytes of the mark would become part of the word parameters, and the
    // block would not be found.
    Write("\xEF\xBB\xBFparameters {\r\n autoSecPause 3\r\n audioFiles {\r\n  soundFile \"a.mod\"\r\n "
          "}\r\n}\r\n");
    LoadConfig(m_parameters, m_sound);
    EXPECT_EQ(m_parameters.autoSecPause, 3.0f);
    EXPECT_EQ(Playlist(), (std::vector<std::pair<std::string, int32_t>>{{"a.mod", 50}}));
}

// "zip -r Brisalta.vfs Brisalta" puts the whole show inside a folder of the archive.
TEST_F(ShowConfigTest, ShowPackedInsideAFolderIsToldHowToPackIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = "parameters {\n audioFiles {\n  soundFile \"a.mod\"\n }\n}\n";
    std::filesystem::create_directories(m_dir / "show.vfs" / "Brisalta");
    fixtures::WriteBytes(m_dir / "show.vfs" / "Brisalta" / "musicshow.txt",
                         std::vector<uint8_t>(text.begin(), text.end()));
    // At this point musicshow.txt exists only inside the sub-folder. The message must name that
    // folder and give the command to pack it; ".*" skips the wording in between.
    EXPECT_EXIT(LoadConfig(m_parameters, m_sound), testing::ExitedWithCode(255),
                "Can't open file musicshow.txt: everything in the archive is inside the folder 'Brisalta'.*"
                "showtool pack Brisalta Brisalta.vfs");
    // The exit happened in the child, so this process goes on. The sub-folder is still there, but
    // with musicshow.txt beside it at the top there is nothing to report.
    Write(text);
    EXPECT_FALSE(ReportTopFolder()) << "not when the files are at the top";
}
} // namespace

TEST_F(ShowConfigTest, APlaylistPastItsSixteenBitIndexKeepsItsFirstTracksWithOneWarning)
{
    RecordingResponder boxes;
    platform::SetMessageBoxResponder(&boxes);
    std::string text = "parameters {\n audioFiles {\n";
    // Names t0 to t65536, which is 65537 tracks, two more than fit. The counter has 32 bits
    // because a 16-bit one would wrap before reaching the end.
    for (uint32_t i = 0; i < SOUND_MAX_TRACKS + 2; ++i)
        text += "  soundFile \"t" + std::to_string(i) + ".mod\"\n";
    Write(text + " }\n}\n");
    LoadConfig(m_parameters, m_sound);
    ASSERT_EQ(m_sound.GetTrackCount(), SOUND_MAX_TRACKS);
    EXPECT_EQ(m_sound.GetTrack(0).fileName, "t0.mod");
    // The last index kept is 65534, so it is the end of the list that is dropped, not its start.
    EXPECT_EQ(m_sound.GetTrack(SOUND_MAX_TRACKS - 1).fileName, "t65534.mod");
    // One box covers both tracks left out, not one box for each.
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"musicshow.txt: 65537 tracks are named, and a playlist holds "
                                        "at most 65535: the first 65535 are played, the last 2 left "
                                        "out"}));
}
