// A new show's notes and playlist: the notes come from the track's own metadata and keep to what the
// panel's font can show, wrapped to the text box; playlist names must fit a quoted soundFile line.
#include "show_maker/TrackNotes.h"
#include "show_maker/ShowConfiguration.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using showmaker::NotesFileText;

namespace
{
// A short silent WAV with title and artist tags when given.
void WriteWav(const std::filesystem::path& path, const char* title, const char* artist)
{
    // libsndfile needs rate, channels and format filled in before it opens a file for writing; the
    // other fields start at zero.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failure here leaves WriteWav only, and the calling test runs on.
    ASSERT_NE(file, nullptr);
    // Tags are set before the samples so that they can go into the file's header. A null leaves
    // the tag out.
    if (title)
        sf_set_string(file, SF_STR_TITLE, title);
    if (artist)
        sf_set_string(file, SF_STR_ARTIST, artist);
    // 441 frames at 44100 Hz last 10 ms; with one channel a frame is a single short.
    const short silence[441] = {};
    sf_writef_short(file, silence, 441);
    sf_close(file);
}
} // namespace

TEST(TrackNotes, TheTextKeepsToLatin1IsWrappedAndEndsItsLinesWithCrLf)
{
    // A line holds 26 characters. "one two three four five" has 23, and " six" would make 27, so
    // it wraps; a longer word is cut at 26. The row of 24 é takes 48 bytes and stays whole, so
    // characters are counted, not bytes.
    const struct
    {
        // When not empty, it comes first and is followed by an empty line.
        const char* title;
        std::vector<std::string> lines;
        // Some literals are split because a hex escape swallows every hex digit after it: "\x9C"
        // directly before "ber" would take in the b.
        const char* text;
    } cases[] = {
        {"", {"Tune", "by Someone"}, "Tune\r\nby Someone\r\n"},
        {"My Show", {"Tune"}, "My Show\r\n\r\nTune\r\n"},
        {"",
         {"\xC3\x9C"
          "ber \xE2\x82\xAC"},
         "\xC3\x9C"
         "ber EUR\r\n"}, // Ü stays, the euro sign is transliterated
        {"", {"Dvo\xC5\x99\xC3\xA1k \xE6\x9D\xB1"}, "Dvor\xC3\xA1k ?\r\n"}, // ř as r, á stays, 東 has no stand-in
        {"",
         {"a\xFF"
          "b\tc\x01"},
         "a?b c\r\n"}, // a broken byte, a tab, a control
        {"", {"one two three four five six"}, "one two three four five\r\nsix\r\n"},
        {"", {"abcdefghijklmnopqrstuvwxyz0123"}, "abcdefghijklmnopqrstuvwxyz\r\n0123\r\n"},
        {"",
         {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
          "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\r"
         "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotesFileText(c.title, c.lines), c.text) << c.lines.front();
}

TEST(TrackNotes, AModuleGivesItsOwnTitleAStreamItsTagsAndAnythingElseIsUnreadable)
{
    const auto dir = support::MakeScratchDir("track_notes");
    fixtures::WriteBytes(dir / "tune.mod", fixtures::MakeModule());
    // Four bytes that neither a module nor a stream reader accepts.
    fixtures::WriteBytes(dir / "noise.bin", {1, 2, 3, 4});
    WriteWav(dir / "tagged.wav", "Evening", "The Band");
    WriteWav(dir / "plain.wav", nullptr, nullptr);
    const auto module = showmaker::ReadTrackNotes((dir / "tune.mod").string());
    EXPECT_EQ(module.kind, showmaker::TrackKind::Module);
    EXPECT_EQ(module.lines, std::vector<std::string>{"test module"});
    const auto stream = showmaker::ReadTrackNotes((dir / "tagged.wav").string());
    EXPECT_EQ(stream.kind, showmaker::TrackKind::Stream);
    EXPECT_EQ(stream.lines, (std::vector<std::string>{"Evening", "by The Band"}));
    const auto untagged = showmaker::ReadTrackNotes((dir / "plain.wav").string());
    // Without tags the file's name stands in, so the notes are not empty.
    EXPECT_EQ(untagged.lines, std::vector<std::string>{"plain.wav"});
    EXPECT_EQ(showmaker::ReadTrackNotes((dir / "noise.bin").string()).kind, showmaker::TrackKind::Unreadable);
    std::filesystem::remove_all(dir);
}

TEST(Playlist, ANameMustFitAQuotedSoundFileLine)
{
    std::string why;
    EXPECT_TRUE(showmaker::FitsPlaylist("My Song (live).ogg", why)) << why;
    // A quote would end the quoted name early, a tab is a control character, and 256 characters
    // are too many. Spaces and brackets are accepted above.
    for (const std::string& name :
         {std::string("say \"hi\".mod"), std::string("tab\there.mod"), std::string(256, 'a')})
    {
        // Cleared each round so that an earlier reason cannot pass for this one.
        why.clear();
        EXPECT_FALSE(showmaker::FitsPlaylist(name, why)) << name;
        EXPECT_FALSE(why.empty());
    }
}
