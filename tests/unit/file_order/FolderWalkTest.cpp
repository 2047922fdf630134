/*
 * Builds small folder trees in scratch directories, runs WalkFolder over them and checks the two
 * lists it returns: the files in their order, and the skipped entries with a reason for each.
 * Paths are compared as whole strings, so the tests also fix how a path is spelled: the folder as
 * given, joined by single slashes. Links, pipes and devices are real ones made on disk, so the
 * tests need a POSIX file system that tells upper from lower case.
 */
#include "core/FolderWalk.h"
#include "support/ScratchDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
void Touch(const fs::path& file)
{
    // An ofstream does not make missing folders; without this the open would fail silently and the
    // file would be absent.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Compares the path exactly and gives the first match; the fallback text shows in a failed check
// that the entry was never reported.
std::string ReasonFor(const FolderWalk& walk, const std::string& path)
{
    for (const FolderWalk::Skipped& skipped : walk.skipped)
        if (skipped.path == path)
            return skipped.reason;
    return "(not skipped)";
}

TEST(FolderWalk, TakesFilesThenSubfoldersInNaturalOrder)
{
    const fs::path dir = support::MakeScratchDir("folder-walk-order", support::ScratchOwner::PROCESS);
    for (const char* name : {"Album/Track 10.ogg", "Album/Track 2.ogg", "Album/notes.txt",
                             "Album/CD 10/b.ogg", "Album/CD 2/a.ogg", "Album/cd 2/c.ogg"})
        Touch(dir / name);
    // The folder is passed with a trailing slash, yet the paths expected below have just one slash
    // after "Album".
    const FolderWalk walk =
        WalkFolder((dir / "Album/").string(), [](const std::string& name) { return name.ends_with(".ogg"); });
    const std::string album = (dir / "Album").string();
    EXPECT_TRUE(walk.folderRead);
    // Both files of the top folder come before what its subfolders hold. "CD 2" and "cd 2" are
    // equal but for case, so their bytes decide: 'C' sorts before 'c'.
    EXPECT_EQ(walk.files, (std::vector<std::string>{album + "/Track 2.ogg", album + "/Track 10.ogg",
                                                    album + "/CD 2/a.ogg", album + "/cd 2/c.ogg",
                                                    album + "/CD 10/b.ogg"}));
    // notes.txt was turned down by the filter, and that does not count as skipped.
    EXPECT_TRUE(walk.skipped.empty());
}

// People's folders carry what a file manager hides: a Mac's "._" twin of every track, a ".git", a
// trash folder. Left out, they are not counted as music; listed (as pack does), they are kept.
TEST(FolderWalk, HiddenNamesAreLeftOutWhenAskedAndTheFolderNamedIsWalkedAnyway)
{
    const fs::path dir = support::MakeScratchDir("folder-walk-hidden", support::ScratchOwner::PROCESS);
    for (const char* name : {".music/a.ogg", ".music/._a.ogg", ".music/.Trash-1000/b.ogg", ".music/.c.ogg"})
        Touch(dir / name);
    const std::string top = (dir / ".music").string();
    // Of the four files one stays: two have dotted names themselves, and b.ogg lies in a dotted
    // folder.
    EXPECT_EQ(WalkFolder(top, {}, HiddenNames::LEFT_OUT).files, (std::vector<std::string>{top + "/a.ogg"}));
    EXPECT_EQ(WalkFolder(top).files.size(), 4u);
}

TEST(FolderWalk, SkipsLoopsAndDanglingLinksAndNamesThem)
{
    const fs::path dir = support::MakeScratchDir("folder-walk-links", support::ScratchOwner::PROCESS);
    Touch(dir / "top/a.ogg");
    Touch(dir / "top/sub/b.ogg");
    Touch(dir / "elsewhere/c.ogg");
    fs::create_directory_symlink("..", dir / "top/sub/up");           // back to top: a loop
    fs::create_directory_symlink(dir / "elsewhere", dir / "top/far"); // a folder reached through a link
    fs::create_symlink(dir / "gone.ogg", dir / "top/dangling.ogg");
    fs::create_symlink(dir / "elsewhere/c.ogg", dir / "top/linked.ogg");
    const std::string top = (dir / "top").string();
    const FolderWalk walk = WalkFolder(top);
    // linked.ogg and far/c.ogg are the same file on disk and both are listed, each under the path
    // that led to it.
    EXPECT_EQ(walk.files, (std::vector<std::string>{top + "/a.ogg", top + "/linked.ogg", top + "/far/c.ogg",
                                                    top + "/sub/b.ogg"}));
    EXPECT_EQ(ReasonFor(walk, top + "/sub/up"), "it leads back to '" + top + "'");
    EXPECT_EQ(ReasonFor(walk, top + "/dangling.ogg"), "it is a link to nothing");
    // Just the two failures are reported; links that could be followed leave no entry.
    EXPECT_EQ(walk.skipped.size(), 2u);
}

TEST(FolderWalk, NamesWhatIsNeitherFileNorFolder)
{
    const fs::path dir = support::MakeScratchDir("folder-walk-kinds", support::ScratchOwner::PROCESS);
    Touch(dir / "a.ogg");
    ASSERT_EQ(mkfifo((dir / "pipe.ogg").c_str(), 0600), 0);
    // The link is judged by what it points to, so the reason below speaks of a device, not of a
    // link.
    fs::create_symlink("/dev/null", dir / "null.ogg");
    const FolderWalk walk = WalkFolder(dir.string());
    EXPECT_EQ(walk.files, (std::vector<std::string>{(dir / "a.ogg").string()}));
    EXPECT_EQ(ReasonFor(walk, (dir / "pipe.ogg").string()), "it is a FIFO (named pipe), not a file");
    EXPECT_EQ(ReasonFor(walk, (dir / "null.ogg").string()), "it is a device, not a file");
    // The filter sees the bare name and comes first: a pipe or device it turns down is not
    // reported.
    EXPECT_EQ(
        WalkFolder(dir.string(), [](const std::string& name) { return name == "a.ogg"; }).skipped.size(), 0u);
}

TEST(FolderWalk, AFolderThatIsNotThereIsSkippedWithTheSystemsReason)
{
    const fs::path dir = support::MakeScratchDir("folder-walk-missing", support::ScratchOwner::PROCESS);
    const FolderWalk walk = WalkFolder((dir / "nothing").string());
    // This flag tells a folder that could not be read from an empty one, as both give no files.
    EXPECT_FALSE(walk.folderRead);
    EXPECT_TRUE(walk.files.empty());
    EXPECT_EQ(ReasonFor(walk, (dir / "nothing").string()), "No such file or directory");
}
} // namespace
