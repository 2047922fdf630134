// The covers music files carry, kept as files for the desktop: once per picture, in a folder of the
// user's own that nobody else may enter, and no more of them than the bound.
#include "show/CoverArtFile.h"
#include "platform/image/PngFile.h"
#include "support/ScratchDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Sets (or, for none, unsets) an environment variable for the life of the object.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedVariable() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::vector<uint8_t> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A PNG picture `width` pixels wide: each width gives other bytes.
std::vector<uint8_t> Picture(const fs::path& scratch, int width)
{
    const std::vector<uint8_t> rgb(size_t(width) * 3, 0x80);
    const fs::path file = scratch / ("picture" + std::to_string(width) + ".png");
    std::string reason;
    EXPECT_TRUE(platform::SavePng(file.string(), rgb.data(), width, 1, reason)) << reason;
    return ReadAll(file);
}

unsigned ModeOf(const fs::path& path)
{
    struct stat seen
    {
    };
    EXPECT_EQ(lstat(path.c_str(), &seen), 0) << path;
    return seen.st_mode & 07777;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat seen
    {
    };
    EXPECT_EQ(lstat(path.c_str(), &seen), 0) << path;
    return seen.st_ino;
}

size_t FilesIn(const fs::path& folder)
{
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class CoverArtFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = support::MakeScratchDir("cover_art_file", support::ScratchOwner::PROCESS);
        fs::remove_all(m_scratch / "run");
        fs::create_directories(m_scratch / "run");
        m_runtime.emplace("XDG_RUNTIME_DIR", (m_scratch / "run").string());
    }
    fs::path Covers() const { return m_scratch / "run/musicshow/covers"; }

    fs::path m_scratch;
    std::optional<ScopedVariable> m_runtime;
};
} // namespace

TEST_F(CoverArtFile, APictureIsKeptOnceUnderItsHashInAPrivateFolder)
{
    const std::vector<uint8_t> picture = Picture(m_scratch, 3);
    const fs::path kept = KeepCoverFile(picture);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.parent_path(), Covers());
    EXPECT_EQ(kept.extension(), ".png");
    EXPECT_EQ(ReadAll(kept), picture);
    EXPECT_EQ(ModeOf(Covers()), 0700u);
    EXPECT_EQ(ModeOf(Covers().parent_path()), 0700u);
    EXPECT_EQ(ModeOf(kept) & 077, 0u);

    // The same bytes again: the same file, not written again; other bytes: another file.
    const ino_t inode = InodeOf(kept);
    EXPECT_EQ(KeepCoverFile(picture), kept.string());
    EXPECT_EQ(InodeOf(kept), inode);
    const std::string other = KeepCoverFile(Picture(m_scratch, 4));
    EXPECT_NE(other, kept.string());
    EXPECT_EQ(ReadAll(other), Picture(m_scratch, 4));

    // A file under the name that holds other bytes (cut short, say) is the picture again afterwards.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << "cut";
    EXPECT_EQ(KeepCoverFile(picture), kept.string());
    EXPECT_EQ(ReadAll(kept), picture);
}

TEST_F(CoverArtFile, BytesThatAreNoWholePictureAreNotKept)
{
    std::vector<uint8_t> cut = Picture(m_scratch, 5);
    cut.resize(cut.size() - 12); // no end chunk
    const std::string text = "not a picture at all";
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(text.begin(), text.end()), cut})
        EXPECT_EQ(KeepCoverFile(bytes), "") << bytes.size() << " bytes";
    EXPECT_FALSE(fs::exists(Covers()) && FilesIn(Covers()) > 0);
}

TEST_F(CoverArtFile, TheFolderIsTheRuntimeOnesElseTheCacheOfTheUser)
{
    const std::string run = (m_scratch / "run").string(), cache = (m_scratch / "cache").string(),
                      home = (m_scratch / "home").string();
    const struct
    {
        std::optional<std::string> runtime, cacheHome, home;
        std::string folder; // expected; empty for none
    } cases[] = {
        {run, cache, home, run + "/musicshow/covers"},
        {std::nullopt, cache, home, cache + "/musicshow/covers"},
        {"relative/run", "relative/cache", home, home + "/.cache/musicshow/covers"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases)
    {
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime), cacheHome("XDG_CACHE_HOME", c.cacheHome),
            userHome("HOME", c.home);
        EXPECT_EQ(CoverFolder().string(), c.folder);
        const std::string kept = KeepCoverFile(Picture(m_scratch, 6));
        EXPECT_EQ(fs::path(kept).parent_path().string(), c.folder);
    }
}

TEST_F(CoverArtFile, TheFolderKeepsThePicturesShownLast)
{
    std::vector<std::string> kept;
    for (int width = 1; width <= int(MAX_KEPT_COVERS); ++width)
        kept.push_back(KeepCoverFile(Picture(m_scratch, width)));
    EXPECT_EQ(FilesIn(Covers()), MAX_KEPT_COVERS);
    KeepCoverFile(Picture(m_scratch, 1)); // the first shown again
    KeepCoverFile(Picture(m_scratch, 100));
    EXPECT_EQ(FilesIn(Covers()), MAX_KEPT_COVERS);
    EXPECT_TRUE(fs::exists(kept[0])) << "the picture shown again went";
    EXPECT_FALSE(fs::exists(kept[1])) << "the picture shown longest ago stayed";
    EXPECT_TRUE(fs::exists(kept.back()));
}

TEST_F(CoverArtFile, AFolderThatIsALinkOrOpenToOthersIsNotTrusted)
{
    fs::create_directories(Covers().parent_path());
    fs::create_directories(m_scratch / "elsewhere");
    fs::create_directory_symlink(m_scratch / "elsewhere", Covers());
    EXPECT_EQ(KeepCoverFile(Picture(m_scratch, 7)), "");
    EXPECT_EQ(FilesIn(m_scratch / "elsewhere"), 0u);

    // A folder of the user's own that others may enter is closed to them first.
    fs::remove(Covers());
    fs::create_directory(Covers());
    chmod(Covers().c_str(), 0755);
    EXPECT_NE(KeepCoverFile(Picture(m_scratch, 7)), "");
    EXPECT_EQ(ModeOf(Covers()), 0700u);
}
