// showtool pack, run as the author runs it: the archive it writes mounts in the player's file
// system, and a pack that cannot finish leaves nothing under the archive's name.
#include "core/VFS.h"
#include "e2e/render/ProcessOutput.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// Runs the built tool through the shell and returns its exit code, or -1 when it did not exit by
// itself, a value no exit code (0 to 255) can equal. The arguments reach the shell unquoted, so
// the paths in them must hold no spaces.
int Showtool(const std::string& arguments)
{
    const std::string command =
        std::string(MS_BINARY_DIR) + "/tools/showtool/showtool " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit code of 1 arrives as
    // 256, so it has to be unpacked before it is compared.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Write(const fs::path& path, const std::string& text)
{
    // An ofstream does not create folders, so without this a nested path would silently write
    // nothing.
    fs::create_directories(path.parent_path());
    // Binary mode keeps each \r\n as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// Needs VFS_Init and a mounted archive first. A file that cannot be opened gives a marker text, so
// the caller's comparison fails with a readable message instead of a crash.
std::string ReadFromArchive(const char* name)
{
    IFileStream* file = VFS_OpenFile(name, 1);
    if (file == nullptr)
        return "<missing>";
    // The bytes are copied by their size, before the file that holds them is closed.
    const std::string text(static_cast<const char*>(file->data()), file->size());
    VFS_CloseFile(file);
    return text;
}

class PackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = support::MakeScratchDir("pack-test", support::ScratchOwner::PROCESS);
        Write(m_root / "show" / "musicshow.txt", "parameters\r\n{\r\n}\r\n");
        // The mixed case and the nested folder are deliberate: the tests ask for this file in
        // lower case with backslashes.
        Write(m_root / "show" / "Textures" / "Sub" / "Panel.TGA", "panel bytes");
    }
    // remove_all deletes symbolic links themselves without following them, so the looping links
    // one test makes do no harm here.
    void TearDown() override { fs::remove_all(m_root); }
    fs::path m_root;
};
} // namespace

TEST_F(PackTest, PackedFolderMountsWithEveryFileAtItsBackslashPath)
{
    ASSERT_EQ(Showtool("pack " + (m_root / "show").string() + " " + (m_root / "Show.vfs").string()), 0);
    VFS_Init();
    ASSERT_NE(VFS_AddResourceFile((m_root / "Show.vfs").c_str(), 1), 0);
    EXPECT_EQ(ReadFromArchive("musicshow.txt"), "parameters\r\n{\r\n}\r\n");
    EXPECT_EQ(ReadFromArchive("textures\\sub\\panel.tga"), "panel bytes");
    VFS_Shutdown();
}

TEST_F(PackTest, FailuresExitNonZeroAndLeaveNoArchive)
{
    // The archive's own folder exists here, so the missing source folder is what has to make the
    // run fail.
    EXPECT_NE(Showtool("pack " + (m_root / "no-such-folder").string() + " " + (m_root / "a.vfs").string()),
              0);
    EXPECT_FALSE(fs::exists(m_root / "a.vfs"));
    // Now the source is good and the folder for the archive is absent. The check after it shows
    // that pack does not create that folder.
    EXPECT_NE(Showtool("pack " + (m_root / "show").string() + " " + (m_root / "missing" / "b.vfs").string()),
              0);
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    EXPECT_NE(Showtool("pack " + (m_root / "show").string()), 0);
}

TEST_F(PackTest, WhatCannotGoInIsLeftOutOrPackedWithAWarningNamingIt)
{
    const fs::path show = m_root / "show";
    // The target "." is resolved from the link's own folder, so this link leads to Textures again,
    // and a walk that followed it blindly would never end.
    fs::create_directory_symlink(".", show / "Textures" / "itself");
    // This link's target is its own name, so it can never be resolved.
    fs::create_symlink("round", show / "round");
    fs::create_symlink(m_root / "gone.tga", show / "Textures" / "dangling.tga");
    // Opening a FIFO to read normally blocks until a writer comes, so a pack that tried to read
    // this one would hang the test.
    ASSERT_EQ(mkfifo((show / "pipe.txt").c_str(), 0600), 0);
    // Sparse: larger than the player reads of one file, and cheap to make and to pack.
    std::ofstream(show / "huge.bin").close();
    // 256 << 20 is 268435456 bytes, and the one added byte puts the file just over the limit. The
    // warning still prints 256 MiB.
    fs::resize_file(show / "huge.bin", (uint64_t(256) << 20) + 1);
    // Unlike Showtool, this keeps the output, and 2>&1 brings in the error stream so the warnings
    // are found on whichever stream they are printed.
    const auto run = render_test::RunCommand(std::string(MS_BINARY_DIR) + "/tools/showtool/showtool pack " +
                                             show.string() + " " + (m_root / "Show.vfs").string() + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& warning :
         {"warning: " + (show / "Textures/itself").string() + " is left out: it leads back to",
          "warning: " + (show / "Textures/dangling.tga").string() + " is left out: it is a link to nothing",
          "warning: " + (show / "round").string() + " is left out: it is a link that leads round to itself",
          "warning: " + (show / "pipe.txt").string() + " is left out: it is a FIFO (named pipe)",
          "warning: " + (show / "huge.bin").string() + " is 256 MiB, more than the 256 MiB the player reads"})
        EXPECT_NE(run.output.find(warning), std::string::npos) << warning << "\n" << run.output;
    VFS_Init();
    ASSERT_NE(VFS_AddResourceFile((m_root / "Show.vfs").c_str(), 1), 0);
    EXPECT_EQ(ReadFromArchive("textures\\sub\\panel.tga"), "panel bytes");
    VFS_Shutdown();
}

namespace
{
// Each entry's compression method, by its name.
std::map<std::string, zip_uint16_t> EntryMethods(const fs::path& archive)
{
    // Stays empty when the archive cannot be opened, which the caller notices by its counts of
    // pictures and of musicshow.txt.
    std::map<std::string, zip_uint16_t> methods;
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr)
        return methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    {
        // The name in the stat belongs to the open archive, so it is copied into the map's key
        // before zip_close.
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) == 0)
            methods[stat.name] = stat.comp_method;
    }
    zip_close(zip);
    return methods;
}
} // namespace

// The demo's content packed: its JPEG pictures are stored as they are, its text and TGA files deflated,
// and the show plays from the archive as it did from the folder: check finds nothing wrong.
TEST_F(PackTest, TheDemoPackedStoresItsPicturesAndStillChecksClean)
{
    const fs::path show = m_root / "demo";
    fs::create_directories(show);
    // Archives already there are passed over, so the one packed below is the archive that check
    // meets.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(MS_BINARY_DIR) / "demo-show"))
        if (entry.path().extension() != ".vfs")
            fs::copy(entry.path(), show);
    ASSERT_EQ(Showtool("pack " + (fs::path(MS_BINARY_DIR) / "demo-archive").string() + " " +
                       (show / "Brisalta.vfs").string()),
              0);
    const std::map<std::string, zip_uint16_t> methods = EntryMethods(show / "Brisalta.vfs");
    int pictures = 0;
    for (const auto& [name, method] : methods)
    {
        const bool jpeg = fs::path(name).extension() == ".jpg";
        // rfind from position 0 matches only at the start of the name, so this is a prefix test,
        // and the bool adds 1 or 0.
        pictures += jpeg && name.rfind("Pictures/", 0) == 0;
        EXPECT_EQ(method, jpeg ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << name;
    }
    EXPECT_EQ(pictures, 12);
    EXPECT_EQ(methods.count("musicshow.txt"), 1u);
    EXPECT_EQ(Showtool("check " + show.string()), 0);
}
