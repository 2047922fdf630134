/*
 * Mounts small archives built in scratch folders and checks which paths open and which bytes come
 * back. The same content is mounted once as a ZIP and once as a plain folder, so both kinds must
 * behave alike. The calls run in a fixed order: VFS_Init, VFS_AddResourceFile, opening and closing
 * streams, then VFS_Shutdown before the scratch folder is deleted. Further tests cover failed
 * mounts, relative archive names, unusual ZIP entry names and the path splitter on its own.
 */
#include "core/VFS.h"
#include "platform/vfs/ArchivePath.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string NOTES = "Track notes\r\nline two\r\n";
// The explicit length 11 keeps the zero bytes; built from the literal alone, the string would end
// after "TGA". With zeros and 0xff inside, a stream that treats its content as text is caught.
const std::string PIXELS("TGA\0\x01\x02\xff\0end", 11);

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next step packs or mounts them. Binary mode keeps the "\r\n" of NOTES as it is.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The archive's contents as an author would lay them out, in mixed letter case.
void WriteContent(const fs::path& folder)
{
    WriteFile(folder / "Musicshow.txt", NOTES);
    WriteFile(folder / "Textures" / "UI_Ctrl.tga", PIXELS);
    WriteFile(folder / "Empty.txt", "");
}

// Makes the ZIP with CMake's archiver, so PhysicsFS reads a file it did not write.
void MakeZip(const fs::path& content, const fs::path& zip)
{
    // Changing into the content folder first makes the entry names relative, so "Musicshow.txt"
    // lies at the archive's top and not below "content". MS_CMAKE_COMMAND is a string literal
    // joined to its neighbours; the single quotes keep paths with spaces whole in the shell.
    std::string command = "cd '" + content.string() + "' && '" MS_CMAKE_COMMAND "' -E tar cf '" +
                          zip.string() + "' --format=zip Musicshow.txt Textures Empty.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Reads from the stream's current position, so it yields the whole file only on a stream nothing
// has been read from yet. It expects read() to return non-zero, which is why the empty file's test
// looks at data() instead.
std::string ReadWhole(IFileStream* stream)
{
    // Filled with '?' so that bytes read() fails to write show up in the caller's comparison.
    std::string bytes(stream->size(), '?');
    EXPECT_NE(stream->read(bytes.data(), stream->size()), 0);
    return bytes;
}

// The parameter picks the form of the archive: true packs the content into a ZIP, false uses the
// content folder itself. Both end up as Brisalta.vfs, so the tests need not know which one they
// run on.
class VfsTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_root = support::MakeScratchDir("vfs", support::ScratchOwner::PROCESS);
        // A real file next to the archive: when an escaping path opens nothing, it is because the
        // path was refused, not because there was no file to find.
        WriteFile(m_root / "outside.txt", "outside the archive");
        WriteContent(m_root / "content");
        if (GetParam())
        {
            MakeZip(m_root / "content", m_root / "Brisalta.vfs");
        }
        else
        {
            fs::rename(m_root / "content", m_root / "Brisalta.vfs");
        }
        ASSERT_NE(VFS_Init(), 0);
        ASSERT_NE(VFS_AddResourceFile((m_root / "Brisalta.vfs").c_str(), 1), 0);
    }
    void TearDown() override
    {
        // Comes before the folder is removed, so the archive is no longer mounted when its files
        // go. The shutdown test has already called it once, so it must bear a second call.
        VFS_Shutdown();
        fs::remove_all(m_root);
    }
    fs::path m_root;
};
} // namespace

TEST_P(VfsTest, FilesOpenByBackslashPathInAnyLetterCase)
{
    for (const char* name : {"textures\\ui_ctrl.TGA", "TEXTURES\\UI_CTRL.TGA", "Textures/UI_Ctrl.tga"})
    {
        IFileStream* stream = VFS_OpenFile(name, 1);
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_EQ(stream->size(), PIXELS.size());
        EXPECT_EQ(std::string(static_cast<const char*>(stream->data()), stream->size()), PIXELS);
        // One byte past the size is still readable and is zero, so callers may treat data() as a C
        // string.
        EXPECT_EQ(static_cast<const char*>(stream->data())[stream->size()], '\0');
        // Passes only if looking at data() has not moved the read position.
        EXPECT_EQ(ReadWhole(stream), PIXELS);
        char more;
        EXPECT_EQ(stream->read(&more, 1), 0) << "nothing left after the whole file";
        EXPECT_NE(VFS_CloseFile(stream), 0);
    }
    IFileStream* notes = VFS_OpenFile("musicshow.txt", 1);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(ReadWhole(notes), NOTES);
    VFS_CloseFile(notes);
}

TEST_P(VfsTest, EmptyFileOpensWithSizeZero)
{
    IFileStream* stream = VFS_OpenFile("empty.txt", 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size(), 0u);
    // With size 0 the first byte is already the terminator, so data() must not be null even for an
    // empty file.
    EXPECT_EQ(static_cast<const char*>(stream->data())[0], '\0');
    VFS_CloseFile(stream);
}

TEST_P(VfsTest, MissingFilesFoldersAndEscapingPathsOpenNothing)
{
    // Holds the absolute path for the whole loop, since the list below stores only its c_str()
    // pointer.
    std::string outside = (m_root / "outside.txt").string();
    // "Textures\\..\\Musicshow.txt" would end inside the archive, yet it is refused too: a ".."
    // part is rejected wherever it leads. Folders open nothing either, with or without a trailing
    // separator.
    for (const char* name : std::initializer_list<const char*>{
             "missing.txt", "Textures\\missing.tga", "Textures", "Textures\\", "..\\outside.txt",
             "../outside.txt", "Textures\\..\\..\\outside.txt", "Textures\\..\\Musicshow.txt",
             outside.c_str(), "C:\\outside.txt", "", nullptr})
    {
        EXPECT_EQ(VFS_OpenFile(name, 1), nullptr) << (name ? name : "(none)");
    }
    EXPECT_EQ(VFS_CloseFile(nullptr), 0);
}

TEST_P(VfsTest, StreamsOutliveShutdownButNothingOpensAfterIt)
{
    IFileStream* stream = VFS_OpenFile("Musicshow.txt", 1);
    ASSERT_NE(stream, nullptr);
    VFS_Shutdown();
    EXPECT_EQ(VFS_OpenFile("Musicshow.txt", 1), nullptr);
    // The full text is still there after the unmount, so an open stream must not depend on the
    // mounted archive. Closing it must work then as well.
    EXPECT_EQ(ReadWhole(stream), NOTES);
    VFS_CloseFile(stream);
}

// testing::Bool() supplies false and true; the lambda turns them into the test name endings
// "Folder" and "Zip".
INSTANTIATE_TEST_SUITE_P(ZipAndFolder, VfsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Zip" : "Folder"; });

TEST(VfsMountTest, MissingOrBrokenArchivesAreNotMounted)
{
    fs::path root = support::MakeScratchDir("vfs_mount", support::ScratchOwner::PROCESS);
    // Starts with the signature of a ZIP entry, so looking at the first four bytes is not enough
    // to reject it.
    WriteFile(root / "Broken.vfs", "PK\x03\x04 this is no archive");
    EXPECT_EQ(VFS_AddResourceFile("Brisalta.vfs", 1), 0) << "before VFS_Init";
    ASSERT_NE(VFS_Init(), 0);
    EXPECT_NE(VFS_Init(), 0) << "a second VFS_Init is harmless";
    EXPECT_EQ(VFS_AddResourceFile((root / "Missing.vfs").c_str(), 1), 0);
    EXPECT_EQ(VFS_AddResourceFile((root / "Broken.vfs").c_str(), 1), 0);
    EXPECT_EQ(VFS_AddResourceFile(nullptr, 1), 0);
    // The file exists in the scratch folder, but a failed mount must not make that folder or the
    // file itself reachable.
    EXPECT_EQ(VFS_OpenFile("Broken.vfs", 1), nullptr);
    VFS_Shutdown();
    fs::remove_all(root);
}

TEST(VfsMountTest, ArchiveNameIsRelativeToTheWorkingDirectory)
{
    fs::path root = support::MakeScratchDir("vfs_cwd", support::ScratchOwner::PROCESS);
    WriteContent(root / "Brisalta.vfs");
    fs::path previous = fs::current_path();
    fs::current_path(root);
    ASSERT_NE(VFS_Init(), 0);
    EXPECT_NE(VFS_AddResourceFile("Brisalta.vfs", 1), 0);
    // Going back before the file is opened is the point of the test: a mount that kept the bare
    // relative name would now look in the wrong folder.
    fs::current_path(previous);
    IFileStream* stream = VFS_OpenFile("Textures\\ui_ctrl.tga", 1);
    EXPECT_NE(stream, nullptr) << "the mount keeps the folder after the working directory changes";
    VFS_CloseFile(stream);
    VFS_Shutdown();
    fs::remove_all(root);
}

// Archives packed as a user may pack them, mounted from a scratch folder.
class VfsZipNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = support::MakeScratchDir("vfs_zip_names", support::ScratchOwner::PROCESS);
    }
    void TearDown() override
    {
        VFS_Shutdown();
        fs::remove_all(m_root);
    }
    // Packs the given names, as seen from `folder`, and mounts the result. `names` goes into the
    // shell command as it stands, so the caller quotes names that hold special characters such as
    // backslashes.
    void PackAndMount(const fs::path& folder, const std::string& names)
    {
        const std::string command = "cd '" + folder.string() + "' && '" MS_CMAKE_COMMAND "' -E tar cf '" +
                                    (m_root / "Brisalta.vfs").string() + "' --format=zip " + names;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_NE(VFS_Init(), 0);
        ASSERT_NE(VFS_AddResourceFile((m_root / "Brisalta.vfs").c_str(), 1), 0);
    }
    fs::path m_root;
};

// Some Windows archivers store "Textures\\UI_Ctrl.tga" as one name, marked as made on a system where a
// backslash is an ordinary character; here such a name is written as a file of that name on disk.
TEST_F(VfsZipNamesTest, NamesStoredWithBackslashesOpenAsFolders)
{
    WriteFile(m_root / "content" / "Musicshow.txt", NOTES);
    WriteFile(m_root / "content" / "Textures\\UI_Ctrl.tga", PIXELS);
    PackAndMount(m_root / "content", "Musicshow.txt 'Textures\\UI_Ctrl.tga'");
    for (const char* name : {"Textures\\ui_ctrl.tga", "textures/UI_CTRL.TGA", "musicshow.txt"})
    {
        IFileStream* stream = VFS_OpenFile(name, 1);
        ASSERT_NE(stream, nullptr) << name;
        // Only "musicshow.txt" starts with a small 'm'; the two texture names start with 'T' and
        // 't' and so expect PIXELS.
        EXPECT_EQ(ReadWhole(stream), name[0] == 'm' ? NOTES : PIXELS) << name;
        VFS_CloseFile(stream);
    }
    EXPECT_EQ(VFS_TopFolder(), "");
}

// Packing from the parent folder stores "Brisalta/Musicshow.txt", so the plain name finds nothing.
// VFS_TopFolder names the enclosing folder, with its letter case kept, where the archive without
// one gave an empty string.
TEST_F(VfsZipNamesTest, AShowPackedWithItsFolderIsSeenAsOne)
{
    WriteContent(m_root / "Brisalta");
    PackAndMount(m_root, "Brisalta");
    EXPECT_EQ(VFS_OpenFile("musicshow.txt", 1), nullptr);
    EXPECT_EQ(VFS_TopFolder(), "Brisalta");
}

TEST(ArchivePathTest, SplitsOnEitherSeparatorAndRefusesEscapes)
{
    // Doubled and trailing separators add no empty parts, and "." parts are dropped, but a path
    // with nothing left is refused. Only a whole ".." part counts as an escape, so "..x" and "y.."
    // are ordinary names.
    struct
    {
        const char* path;
        bool ok;
        std::vector<std::string> parts;
    } cases[] = {
        {"Textures\\ui_ctrl.tga", true, {"Textures", "ui_ctrl.tga"}},
        {"a/b\\\\c\\", true, {"a", "b", "c"}},
        {".\\Pictures\\.\\000.jpg", true, {"Pictures", "000.jpg"}},
        {"..", false, {}},
        {"a\\..\\b", false, {}},
        {"\\etc\\passwd", false, {}},
        {"/etc/passwd", false, {}},
        {"D:\\x.txt", false, {}},
        {".", false, {}},
        {"", false, {}},
        {"..x\\y..", true, {"..x", "y.."}},
    };
    for (const auto& c : cases)
    {
        // The old entry shows that a successful split replaces the list and does not append to it.
        // After a refusal the list is not checked, so callers can't rely on its content.
        std::vector<std::string> parts{"stale"};
        EXPECT_EQ(platform::SplitArchivePath(c.path, parts), c.ok) << c.path;
        if (c.ok)
        {
            EXPECT_EQ(parts, c.parts) << c.path;
        }
    }
}
