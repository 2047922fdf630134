// Resource archives made to hurt: entries that try to leave the archive, thousands of entries, an
// entry that inflates to gigabytes, a cut central directory. The archive is mounted and read as the
// program reads it; nothing may escape it, hang, or take memory beyond the VFS's cap.
#include "core/VFS.h"
#include "platform/vfs/FileSystem.h"
#include "support/ScratchDir.h"

#include <zip.h>
#include <zlib.h>

#include <cstdint>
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
using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first; higher bits are dropped.
void Put16(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}
void Put32(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// One deflated entry, written by hand so that its sizes and CRC can describe gigabytes.
Bytes ZipOfOneEntry(const std::string& name, const Bytes& deflated, uint32_t crc, uint32_t size)
{
    Bytes out;
    // Local header and directory entry share a run of fields from the needed version to the extra
    // field's length, so one lambda writes both. The directory form adds a version in front and 14
    // bytes before the name, giving 46 fixed bytes against 30.
    auto header = [&](uint32_t signature, bool central)
    {
        Put32(out, signature);
        if (central)
            Put16(out, 20);
        // Version needed, flags, method 8 (deflate), time and date.
        for (uint32_t v : {20u, 0u, 8u, 0u, 0u})
            Put16(out, v);
        // The order is fixed by the format: CRC, compressed size, then uncompressed size.
        Put32(out, crc);
        Put32(out, uint32_t(deflated.size()));
        Put32(out, size);
        Put16(out, uint32_t(name.size()));
        Put16(out, 0);
        if (central)
            for (uint32_t v : {0u, 0u, 0u, 0u, 0u, 0u, 0u})
                Put16(out, v); // comment, disk, attributes, then the local header at offset 0
        out.insert(out.end(), name.begin(), name.end());
    };
    // This has to be the first thing written, because the directory entry gives 0 as the local
    // header's offset.
    header(0x04034b50, false);
    out.insert(out.end(), deflated.begin(), deflated.end());
    const uint32_t directory = uint32_t(out.size());
    header(0x02014b50, true);
    // Measured after the directory entry is written: for "bomb.txt" it is 46 + 8 = 54 bytes.
    const uint32_t directorySize = uint32_t(out.size()) - directory;
    Put32(out, 0x06054b50);
    // Two disk numbers, then the entry count for this disk and for the whole archive.
    for (uint32_t v : {0u, 0u, 1u, 1u})
        Put16(out, v);
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0);
    return out;
}

// A raw deflate stream of `mebibytes` MiB of zeros. After a full flush the compressor forgets all
// it has seen, so the block for one MiB is the same every time and is simply repeated.
Bytes DeflatedZeros(uint32_t mebibytes, uint32_t& crc)
{
    const Bytes zeros(1 << 20, 0);
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and trailer, which is the form
    // a ZIP entry holds.
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs an initialised stream. The spare 64 bytes leave room for the flush
    // marker, so a single deflate call can finish the block.
    Bytes block(deflateBound(&stream, zeros.size()) + 64);
    stream.next_in = const_cast<Bytes::value_type*>(zeros.data());
    stream.avail_in = uInt(zeros.size());
    stream.next_out = block.data();
    stream.avail_out = uInt(block.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    // A full flush ends on a byte boundary, so copies of the block can be joined simply by
    // appending them.
    block.resize(block.size() - stream.avail_out);
    Bytes out;
    for (uint32_t i = 0; i < mebibytes; ++i)
        out.insert(out.end(), block.begin(), block.end());
    // With no input left, Z_FINISH writes just the closing block. It goes after the copies, as a
    // decoder stops at the block marked final.
    Bytes end(64);
    stream.next_out = end.data();
    stream.avail_out = uInt(end.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.insert(out.end(), end.begin(), end.end() - stream.avail_out);
    deflateEnd(&stream);
    // The checksum of the whole is built from that of one MiB: each crc32_combine extends it by
    // another MiB of zeros, so gigabytes need not be run through crc32. The start value 0 is the
    // CRC of no bytes.
    const uLong one = crc32(0, zeros.data(), uInt(zeros.size()));
    uLong all = 0;
    for (uint32_t i = 0; i < mebibytes; ++i)
        all = crc32_combine(all, one, zeros.size());
    crc = uint32_t(all);
    return out;
}

// The text is duplicated because libzip reads it only in zip_close, when a temporary passed by the
// caller is gone; the final 1 makes libzip free the copy. A failed ASSERT_GE leaves only this
// helper, not the calling test.
void AddEntry(zip_t* archive, const std::string& name, const std::string& text)
{
    zip_source_t* source = zip_source_buffer(archive, strdup(text.c_str()), text.size(), 1);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0) << name;
}

std::string ReadWhole(const char* name)
{
    IFileStream* stream = VFS_OpenFile(name, 1);
    if (!stream)
        return "<none>";
    std::string text(static_cast<const char*>(stream->data()), stream->size());
    VFS_CloseFile(stream);
    return text;
}

class HostileArchives : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = support::MakeScratchDir("hostile", support::ScratchOwner::PROCESS);
        fs::create_directories(m_folder / "show");
        ASSERT_EQ(VFS_Init(), 1);
    }
    void TearDown() override
    {
        VFS_Shutdown();
        fs::remove_all(m_folder);
    }

    // The archive lies in show/, so that a name climbing out of it has somewhere to land.
    fs::path Zip() const { return m_folder / "show" / "show.zip"; }

    // Nothing reaches the disk until the caller passes the handle to zip_close, so a test closes
    // it before mounting.
    zip_t* Create() const
    {
        int error = 0;
        return zip_open(Zip().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }

    void WriteZip(const Bytes& bytes) const
    {
        std::ofstream(Zip(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    fs::path m_folder;
};
} // namespace

TEST_F(HostileArchives, NamesThatClimbOutOrAreAbsoluteReachNothingOutside)
{
    std::ofstream(m_folder / "outside.txt") << "outside";
    zip_t* archive = Create();
    for (const char* name : {"../outside.txt", "/outside.txt", "a/../../outside.txt", "..\\outside.txt"})
        AddEntry(archive, name, "planted");
    AddEntry(archive, "inside.txt", "inside");
    ASSERT_EQ(zip_close(archive), 0);

    // The bad names do not cost the archive its mount: inside.txt must still read.
    ASSERT_EQ(VFS_AddResourceFile(Zip().c_str(), 1), 1) << VFS_LastProblem();
    EXPECT_EQ(ReadWhole("inside.txt"), "inside");
    for (const char* name : {"../outside.txt", "..\\outside.txt", "/outside.txt", "a\\..\\..\\outside.txt",
                             "outside.txt", "show.zip"})
        EXPECT_EQ(ReadWhole(name), "<none>") << name;
}

TEST_F(HostileArchives, ThousandsOfEntriesAreAllFoundWhateverTheirLetterCase)
{
    zip_t* archive = Create();
    for (int i = 0; i < 5000; ++i)
        AddEntry(archive, "Pictures/Pic" + std::to_string(i) + ".txt", std::to_string(i));
    ASSERT_EQ(zip_close(archive), 0);

    ASSERT_EQ(VFS_AddResourceFile(Zip().c_str(), 1), 1);
    // First, middle and last entry, asked for in another letter case and with a backslash:
    // "PICTURES\pic2500.TXT" must find "Pictures/Pic2500.txt" and give "2500".
    for (int i : {0, 2500, 4999})
        EXPECT_EQ(ReadWhole(("PICTURES\\pic" + std::to_string(i) + ".TXT").c_str()), std::to_string(i));
    EXPECT_EQ(ReadWhole("Pictures\\Pic5000.txt"), "<none>");
}

TEST_F(HostileArchives, AnEntryInflatingToGigabytesIsRefusedBeforeAnyOfItIsRead)
{
    uint32_t crc = 0;
    // 3072 MiB is 3221225472 bytes, the number expected in the message. It stays below 4 GiB, so
    // it fits the header's 32-bit size field.
    const uint32_t mebibytes = 3 * 1024;
    const Bytes deflated = DeflatedZeros(mebibytes, crc); // before crc is read for the headers
    WriteZip(ZipOfOneEntry("bomb.txt", deflated, crc, mebibytes << 20));
    ASSERT_EQ(VFS_AddResourceFile(Zip().c_str(), 1), 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(VFS_OpenFile("bomb.txt", 1), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("bomb.txt holds 3221225472 bytes, more than the 256 MiB"), std::string::npos)
        << message;
}

TEST_F(HostileArchives, AnEntryAtTheCapIsStillRead)
{
    uint32_t crc = 0;
    // The shift drops any part of a MiB, so the size check below holds only while the cap is a
    // whole number of MiB.
    const uint32_t mebibytes = uint32_t(platform::MAX_FILE_BYTES >> 20);
    const Bytes deflated = DeflatedZeros(mebibytes, crc); // before crc is read for the headers
    WriteZip(ZipOfOneEntry("big.bin", deflated, crc, mebibytes << 20));
    ASSERT_EQ(VFS_AddResourceFile(Zip().c_str(), 1), 1);
    IFileStream* stream = VFS_OpenFile("big.bin", 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->size(), platform::MAX_FILE_BYTES);
    VFS_CloseFile(stream);
}

// Found by fuzzing: a 521-byte archive whose directory claims a 2 GiB entry "Textures.".
TEST_F(HostileArchives, ADirectoryClaimingMoreThanTheCapIsRefused)
{
    fs::copy_file(fs::path(MS_SOURCE_DIR) / "tests/unit/hostile_archives/claims-2GiB-entry.zip", Zip());
    // The mount succeeds although the claim is false; the size is judged when the entry is opened.
    ASSERT_EQ(VFS_AddResourceFile(Zip().c_str(), 1), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(VFS_OpenFile("Textures.", 1), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("holds 2147483648 bytes, more than the 256 MiB"), std::string::npos) << message;
}

TEST_F(HostileArchives, ACutCentralDirectoryMountsNothingOrOnlyWhatIsWhole)
{
    zip_t* archive = Create();
    // The letter follows from the number, so file3.txt holds a hundred times 'd', the text checked
    // below.
    for (int i = 0; i < 50; ++i)
        AddEntry(archive, "file" + std::to_string(i) + ".txt", std::string(100, char('a' + i % 26)));
    ASSERT_EQ(zip_close(archive), 0);
    std::ifstream in(Zip(), std::ios::binary);
    // Read into memory before the loop, because each WriteZip overwrites the file. The extra
    // parentheses keep the line from being parsed as a function declaration.
    Bytes whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The end record is 22 bytes long: cutting 10 leaves part of it, and cutting 30 removes it
    // along with the directory's last 8 bytes.
    for (size_t cut : {whole.size() - 10, whole.size() - 30, whole.size() - 500, whole.size() / 2})
    {
        WriteZip(Bytes(whole.begin(), whole.begin() + long(cut)));
        // Either outcome of the mount is accepted. If it succeeds, the entry must be absent or
        // complete, never partial, and the VFS is restarted so that the next cut is mounted alone.
        if (VFS_AddResourceFile(Zip().c_str(), 1))
        {
            const std::string text = ReadWhole("file3.txt");
            EXPECT_TRUE(text == "<none>" || text == std::string(100, 'd')) << "cut at " << cut;
            VFS_Shutdown();
            ASSERT_EQ(VFS_Init(), 1);
        }
    }
}
