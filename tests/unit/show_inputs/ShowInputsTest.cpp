/*
 * Checks the way from names given to the show to what it will play. LocalPathOf turns one name
 * into a path or a refusal, ParsePlaylist turns playlist text into paths and problems, and
 * ResolveInputs takes a whole list of names and decides between a show, music and nothing. The
 * tests of the first two work on strings alone, while those of ResolveInputs need real files,
 * which Touch writes under the fixture's scratch folder. What cannot be used comes back as text
 * beside the result, so the tests check both the paths and the complaints.
 */
#include "show/ShowInputs.h"
#include "show/FileUri.h"
#include "show/PlaylistFile.h"
#include "support/ScratchDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
TEST(FileUri, DesktopAddressesBecomeLocalPathsAndNetworkOnesAreRefused)
{
    // A percent escape stands for one byte, so %C3%84 gives the two UTF-8 bytes of Ä. The host
    // localhost counts as this machine, any other host as the network. A name without "://" passes
    // unchanged.
    const struct
    {
        const char* name;
        const char* path; // nullptr: refused
    } cases[] = {
        {"/home/ann/Music/a.ogg", "/home/ann/Music/a.ogg"},
        {"relative/a.ogg", "relative/a.ogg"},
        {"file:///home/ann/My%20Music/%C3%84rta.flac", "/home/ann/My Music/Ärta.flac"},
        {"FILE://localhost/tmp/x.mp3", "/tmp/x.mp3"},
        {"file://server/share/x.mp3", nullptr},
        {"http://example.org/stream.mp3", nullptr},
        {"sftp://host/x.ogg", nullptr},
        {"file:///tmp/a%00b.ogg", nullptr}, // a zero byte would cut the name short
        {"file:///tmp/broken%2", nullptr},
        {"music:2.ogg", "music:2.ogg"}, // a colon alone makes no address
    };
    for (const auto& c : cases)
    {
        const LocalName local = LocalPathOf(c.name);
        // A refusal has two halves: the path is empty, so there is nothing to open, and the reason
        // is not, so there is something to tell.
        if (c.path == nullptr)
        {
            EXPECT_TRUE(local.path.empty()) << c.name;
            EXPECT_FALSE(local.refusal.empty()) << c.name;
        }
        else
            EXPECT_EQ(local.path, c.path) << c.name;
    }
    EXPECT_NE(LocalPathOf("https://a/b.ogg").refusal.find("network address"), std::string::npos);
}

TEST(PlaylistFile, M3uEntriesAreRelativeToThePlaylistAndCommentsAreSkipped)
{
    // Mixes what real lists hold: a UTF-8 byte order mark, CR LF and bare LF endings, an empty
    // line, spaces around a name and a backslash as separator.
    const std::string text = "\xEF\xBB\xBF#EXTM3U\r\n"
                             "#EXTINF:123,Artist - Title\r\n"
                             "01 first.mp3\r\n"
                             "\r\n"
                             "  sub/02 second.ogg  \r\n"
                             "/abs/03.flac\n"
                             "file:///abs/04%20four.flac\n"
                             "http://radio.example.org/live\n"
                             "disc\\05.ogg\n";
    // The second argument is the folder relative entries are joined to. The third is false for M3U
    // text and true for PLS.
    const PlaylistEntries entries = ParsePlaylist(text, "/lists", false);
    EXPECT_EQ(entries.paths,
              (std::vector<std::string>{"/lists/01 first.mp3", "/lists/sub/02 second.ogg", "/abs/03.flac",
                                        "/abs/04 four.flac", "/lists/disc/05.ogg"}));
    // Comments and the empty line are passed over in silence; only the radio address is reported.
    ASSERT_EQ(entries.problems.size(), 1u);
    EXPECT_NE(entries.problems[0].find("radio.example.org"), std::string::npos);
}

TEST(PlaylistFile, PlsTakesItsEntriesInTheOrderOfTheirNumbers)
{
    // The keys stand as 2, 10, 1 and must come out as 1, 2, 10. Sorted as text, File10 would come
    // before File2. The lower-case file1 counts too.
    const std::string text =
        "[playlist]\nNumberOfEntries=3\nFile2=b.ogg\nTitle2=B\nFile10=c.ogg\nfile1=a.ogg\n"
        "Length1=-1\nVersion=2\n";
    EXPECT_EQ(ParsePlaylist(text, "/p", true).paths,
              (std::vector<std::string>{"/p/a.ogg", "/p/b.ogg", "/p/c.ogg"}));
}

TEST(PlaylistFile, LatinOneTextIsTakenAsLatinOne)
{
    // The byte C4 followed by "r" is not valid UTF-8, so the text is read as Latin-1 and the name
    // comes out in UTF-8.
    EXPECT_EQ(ParsePlaylist("\xC4rta.mp3\n", "/p", false).paths, (std::vector<std::string>{"/p/Ärta.mp3"}));
}

// Saved as "Unicode" by a Windows editor: UTF-16 with its byte order mark, either byte order. Read as
// bytes, its zeros once made an entry that named the playlist's own folder.
TEST(PlaylistFile, Utf16TextIsReadAsSuchAndAZeroByteNamesNoFile)
{
    // The last character of the folder's file name lies above U+FFFF and takes two UTF-16 units,
    // so surrogate pairs are covered as well as plain units.
    const std::u16string text = u"#EXTM3U\r\nDvo\u0159\u00e1k/\U0001D11E.flac\r\nb.ogg\r\n";
    for (const bool bigEndian : {false, true})
    {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text)
        {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            // For ř, U+0159, this appends 01 59 or 59 01. The braces build a string of two
            // characters whatever their values, so the zero high byte of a plain letter is kept.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        const PlaylistEntries entries = ParsePlaylist(bytes, "/p", false);
        EXPECT_EQ(entries.paths, (std::vector<std::string>{"/p/Dvořák/\U0001D11E.flac", "/p/b.ogg"}))
            << bigEndian;
        EXPECT_TRUE(entries.problems.empty());
    }
    // The length is given because the text holds a zero byte: 6 + 1 + 6 = 13. Without it the
    // string would end after the first line.
    const PlaylistEntries zero = ParsePlaylist(std::string("a.ogg\n\0b.ogg\n", 13), "/p", false);
    EXPECT_EQ(zero.paths, (std::vector<std::string>{"/p/a.ogg"}));
    EXPECT_EQ(zero.problems.size(), 1u);
}

// Makes missing parent folders first. Binary mode keeps line ends as given, and the stream closes
// at the end of its statement, so the file is complete when the caller goes on.
void Touch(const fs::path& file, const std::string& text = "x")
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class ShowInputsTest : public ::testing::Test
{
protected:
    fs::path m_dir = support::MakeScratchDir("show-inputs", support::ScratchOwner::PROCESS);
    // Joins without tidying, so "lists/../other/y.it" keeps its dots, just as the expected paths
    // need.
    std::string At(const std::string& name) const { return (m_dir / name).string(); }
};

TEST_F(ShowInputsTest, FoldersPlaylistsAndFilesMakeOnePlaylistInTheOrderGiven)
{
    for (const char* name : {"Album/Track 10.ogg", "Album/Track 2.flac", "Album/cover.jpg", "Album/notes.txt",
                             "Album/CD 2/a.mp3", "single.m4a", "other/x.mod", "other/y.it",
                             // what a file manager hides: a Mac's twin of a track, a trash folder
                             "Album/._Track 2.flac", "Album/.Trash-1000/old.ogg", "Album/Track 3.MP3"})
        Touch(m_dir / name);
    // The folder's own list names what the folder holds already: it is not followed.
    Touch(m_dir / "Album/album.m3u", "Track 2.flac\n");
    // nested.pls does exist, so it is refused for being a playlist and not for being missing. Its
    // track appears once in the result, from the direct argument.
    Touch(m_dir / "lists/mix.m3u", "../other/y.it\n../missing.ogg\nhttp://example.org/live.mp3\n"
                                   "../other/x.mod\nnested.pls\n");
    Touch(m_dir / "lists/nested.pls", "[playlist]\nFile1=../single.m4a\n");
    const ShowInputs inputs = ResolveInputs({At("Album"), "file://" + At("single.m4a"), At("lists/mix.m3u"),
                                             At("nothing.ogg"), "https://a/b.ogg"});
    EXPECT_EQ(inputs.kind, ShowInputs::MUSIC);
    // A folder's tracks are in natural order, 2, 3, 10, before those of its sub-folder. A playlist
    // keeps its own order, so y.it stays ahead of x.mod.
    EXPECT_EQ(inputs.tracks,
              (std::vector<std::string>{At("Album/Track 2.flac"), At("Album/Track 3.MP3"),
                                        At("Album/Track 10.ogg"), At("Album/CD 2/a.mp3"), At("single.m4a"),
                                        At("lists/../other/y.it"), At("lists/../other/x.mod")}));
    EXPECT_EQ(inputs.pictures, (std::vector<std::string>{At("Album/cover.jpg")}));
    const std::vector<std::string> problems = inputs.problems;
    // The list is indexed below, so a wrong count must end the test here. The playlist's network
    // address comes before its missing file, although the file is named first.
    ASSERT_EQ(problems.size(), 5u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("network address"), std::string::npos); // said as the playlist is read
    EXPECT_EQ(problems[1], "'" + At("lists/../missing.ogg") + "' does not exist");
    EXPECT_NE(problems[2].find("a playlist inside a playlist"), std::string::npos);
    EXPECT_EQ(problems[3], "'" + At("nothing.ogg") + "' does not exist");
    EXPECT_NE(problems[4].find("network address"), std::string::npos);
}

TEST_F(ShowInputsTest, AShowFolderOrItsArchiveFileIsAShow)
{
    Touch(m_dir / "show/Brisalta.vfs");
    Touch(m_dir / "show/a.ogg");
    Touch(m_dir / "other/Party.vfs");
    const ShowInputs folder = ResolveInputs({At("show")});
    EXPECT_EQ(folder.kind, ShowInputs::SHOW);
    EXPECT_EQ(folder.showFolder, At("show"));
    EXPECT_EQ(folder.archiveName, "Brisalta.vfs");
    // An archive among the names decides the kind, even with music beside it.
    const ShowInputs archive = ResolveInputs({At("other/Party.vfs"), At("show/a.ogg")});
    EXPECT_EQ(archive.kind, ShowInputs::SHOW);
    EXPECT_EQ(archive.showFolder, At("other"));
    EXPECT_EQ(archive.archiveName, "Party.vfs");
    EXPECT_TRUE(archive.tracks.empty());
    EXPECT_EQ(archive.problems.size(), 1u); // the music beside the show is left out, and said so
    // No names at all also means a show, unlike names that lead to nothing playable.
    EXPECT_EQ(ResolveInputs({}).kind, ShowInputs::SHOW);
}

TEST_F(ShowInputsTest, NothingPlayableIsNothing)
{
    Touch(m_dir / "empty/readme.txt");
    const ShowInputs inputs = ResolveInputs({At("empty"), "http://example.org/a.mp3"});
    EXPECT_EQ(inputs.kind, ShowInputs::NOTHING);
    // One problem for the folder without music, one for the refused address.
    EXPECT_EQ(inputs.problems.size(), 2u);
    EXPECT_EQ(inputs.problems[0], "'" + At("empty") + "' holds no music");
}
} // namespace
