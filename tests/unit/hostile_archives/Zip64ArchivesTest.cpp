// Archives as the archivers that write zip64 fields make them, read with their true sizes and
// offsets, never 4294967295. The files in zip64/ hold musicshow.txt (32 bytes) and Textures/noise.bin
// (3,000 random bytes, stored or deflated), made by:
//   zip64-streamed.zip  zip -fz -r - musicshow.txt Textures/noise.bin | cat   (Info-ZIP 3.0 to a pipe:
//                       data descriptors, sizes and the directory's offset marked as zip64, and no
//                       zip64 end record)
//   zip64-stdin.zip     zip -fz - - < musicshow.txt | cat   (one entry "-", read from a pipe)
//   zip64.zip           zip -fz zip64.zip musicshow.txt Textures/noise.bin   (a zip64 end record)
//   python-zip64.zip    Python's zipfile, ZipFile.open(name, "w", force_zip64=True) (the local
//                       headers' sizes marked, their zip64 fields holding them)
//   streamed.zip        zip -r - musicshow.txt Textures/noise.bin | cat   (data descriptors, no zip64)
#include "core/VFS.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<unsigned char>;
const std::string MUSICSHOW = "parameters\n{\n  numSlidePics 1\n}\n";

fs::path Fixture(const std::string& name)
{
    return fs::path(MS_SOURCE_DIR) / "tests/unit/hostile_archives/zip64" / name;
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the archive mounted says of an entry: its size, and its bytes when it reads.
struct Entry
{
    bool opened = false;
    size_t size = 0;
    std::string bytes;
};

Entry Open(const char* name)
{
    Entry entry;
    IFileStream* stream = VFS_OpenFile(name, 1);
    if (stream == nullptr)
        return entry;
    entry = {true, size_t(stream->size()),
             std::string(static_cast<const char*>(stream->data()), stream->size())};
    VFS_CloseFile(stream);
    return entry;
}

class Zip64Archives : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = support::MakeScratchDir("zip64", support::ScratchOwner::PROCESS);
        ASSERT_EQ(VFS_Init(), 1);
    }
    void TearDown() override
    {
        VFS_Shutdown();
        fs::remove_all(m_folder);
    }

    // Mounts the bytes as the show's archive.
    bool Mount(const Bytes& bytes)
    {
        VFS_Shutdown();
        EXPECT_EQ(VFS_Init(), 1);
        const fs::path path = m_folder / "Brisalta.vfs";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return VFS_AddResourceFile(path.c_str(), 1) == 1;
    }

    fs::path m_folder;
};

uint32_t Le32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The archive with its end record's directory offset written out, where the archiver marked it as
// zip64: what remains zip64 is the entries' sizes alone.
Bytes WithDirectoryOffset(Bytes bytes)
{
    const char* end = "PK\x05\x06";
    const size_t at = size_t(std::find_end(bytes.begin(), bytes.end(), end, end + 4) - bytes.begin());
    const uint32_t offset = uint32_t(at) - Le32(bytes, at + 12);
    for (int i = 0; i < 4; ++i)
        bytes[at + 16 + size_t(i)] = uint8_t(offset >> (8 * i));
    return bytes;
}
} // namespace

TEST_F(Zip64Archives, EveryArchiverEntriesReadWithTheirTrueSizes)
{
    const Bytes noise = ReadFile(Fixture("zip64.zip")); // its noise.bin is stored: the bytes are in it
    struct Case
    {
        std::string name;
        Bytes archive;
    } cases[] = {
        {"zip64-streamed.zip", ReadFile(Fixture("zip64-streamed.zip"))},
        {"zip64-streamed.zip, its directory's offset written out",
         WithDirectoryOffset(ReadFile(Fixture("zip64-streamed.zip")))},
        {"zip64.zip", ReadFile(Fixture("zip64.zip"))},
        {"python-zip64.zip", ReadFile(Fixture("python-zip64.zip"))},
        {"streamed.zip", ReadFile(Fixture("streamed.zip"))},
    };
    std::string firstNoise;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Mount(c.archive)) << c.name;
        const Entry text = Open("musicshow.txt");
        EXPECT_TRUE(text.opened) << c.name;
        EXPECT_EQ(text.size, MUSICSHOW.size()) << c.name;
        EXPECT_EQ(text.bytes, MUSICSHOW) << c.name;
        // The reader checks each entry's CRC-32: bytes read under a wrong size do not pass.
        const Entry binary = Open("Textures/noise.bin");
        EXPECT_TRUE(binary.opened) << c.name;
        EXPECT_EQ(binary.size, 3000u) << c.name;
        if (firstNoise.empty())
            firstNoise = binary.bytes;
        EXPECT_EQ(binary.bytes, firstNoise) << c.name;
    }
    const Bytes read(firstNoise.begin(), firstNoise.end());
    EXPECT_NE(std::search(noise.begin(), noise.end(), read.begin(), read.end()), noise.end());
}

TEST_F(Zip64Archives, AnEntryStreamedFromAPipeReadsWithItsSize)
{
    ASSERT_TRUE(Mount(ReadFile(Fixture("zip64-stdin.zip"))));
    const Entry entry = Open("-");
    EXPECT_EQ(entry.size, MUSICSHOW.size());
    EXPECT_EQ(entry.bytes, MUSICSHOW);
}
