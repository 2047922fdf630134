// An archive that cannot be mounted, or an entry of it that cannot be read, says which and why, in
// words an author can act on: each case is a small ZIP that libzip writes and the test then spoils
// the way other archivers, or damage, do.
#include "core/VFS.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Bytes = std::vector<uint8_t>;
// StoredZip gives this text to each entry it writes, so an entry that still reads can be compared
// with it.
const std::string TEXT = "parameters\n{\n}\n";
const char* LOCAL = "PK\x03\x04";
const char* CENTRAL = "PK\x01\x02";
const char* END = "PK\x05\x06";

// Stored entries of the same text, in order.
Bytes StoredZip(const fs::path& path, const std::vector<const char*>& names)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const char* name : names)
    {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
        // zip_close, so TEXT has to outlive the loop.
        zip_source_t* source = zip_source_buffer(archive, TEXT.data(), TEXT.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, 0);
        // Stored, the text lies in the file byte for byte, so a test can damage one byte of it at
        // a place it can work out.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives the offset of each match in ascending order, so front() is the first record of its kind
// and back() the last. The result is empty when nothing matches, and callers take front() or
// back() unchecked, so the signature has to be present.
std::vector<size_t> Find(const Bytes& bytes, const char* signature)
{
    std::vector<size_t> at;
    for (auto it = bytes.begin();
         (it = std::search(it, bytes.end(), signature, signature + 4)) != bytes.end(); ++it)
        at.push_back(size_t(it - bytes.begin()));
    return at;
}

// ZIP fields are little-endian: 300 (0x012C) is written as 2C 01.
void Set16(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// The first entry's flags and method, in its local header and in the directory.
void SetFirstEntry(Bytes& bytes, uint16_t flags, uint16_t method)
{
    // The directory's copy of these fields sits two bytes later than the local header's, because a
    // directory entry has one more 16-bit version field in front.
    const size_t local = Find(bytes, LOCAL).front(), central = Find(bytes, CENTRAL).front();
    Set16(bytes, local + 6, flags);
    Set16(bytes, local + 8, method);
    Set16(bytes, central + 8, flags);
    Set16(bytes, central + 10, method);
}

// Every name "b.txt" becomes "a.txt".
void RenameB(Bytes& bytes)
{
    // The new name is as long as the old, so no offset or length changes. Both the local header
    // and the directory are hit, and they go on agreeing.
    for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), "b.txt", "b.txt" + 5)) != bytes.end();
         ++it)
        *it = 'a';
}

// Keeps only the end record, then clears its two entry counts and the directory's size and offset.
// The last two are 32-bit fields, but clearing the low half is enough: in an archive this small
// the high half is already 0.
void Empty(Bytes& bytes)
{
    Bytes end(bytes.begin() + long(Find(bytes, END).back()), bytes.end());
    for (size_t field : {8, 10, 12, 16})
        Set16(end, field, 0);
    bytes = end;
}

// Removes the last directory entry and leaves the end record as it was, so the record still counts
// two entries and gives the old directory size while only one entry remains.
void CutDirectory(Bytes& bytes)
{
    const long directory = long(Find(bytes, CENTRAL).back()), end = long(Find(bytes, END).back());
    bytes.erase(bytes.begin() + directory, bytes.begin() + end);
}

class ArchiveReasons : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = support::MakeScratchDir("archive-reasons", support::ScratchOwner::PROCESS);
        ASSERT_EQ(VFS_Init(), 1);
    }
    void TearDown() override
    {
        VFS_Shutdown();
        fs::remove_all(m_folder);
    }
    void Write(const Bytes& bytes) const
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test mounts it.
        std::ofstream(Archive(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    fs::path Archive() const { return m_folder / "Brisalta.vfs"; }
    fs::path m_folder;
};
} // namespace

TEST_F(ArchiveReasons, AnArchiveThatCannotBeMountedSaysWhy)
{
    const struct
    {
        const char* name;
        std::function<void(Bytes&)> spoil;
        const char* reason;
    } cases[] = {
        {"split", [](Bytes& b) { Set16(b, Find(b, END).back() + 4, 1); },
         "it is one part of a split archive"},
        {"empty", Empty, "it is an empty ZIP archive: it holds no file"},
        {"cut", CutDirectory, "its central directory is cut short (the file is truncated)"},
        {"duplicate", RenameB, "it holds the entry a.txt twice"},
        {"no zip", [](Bytes& b) { b.assign(300, 'x'); }, "it is no ZIP archive"},
    };
    // Each mount is expected to fail, so the cases can share the VFS that SetUp started. The
    // archive is built afresh at the same path every time.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = StoredZip(Archive(), {"a.txt", "b.txt"});
        c.spoil(bytes);
        Write(bytes);
        EXPECT_EQ(VFS_AddResourceFile(Archive().c_str(), 1), 0);
        EXPECT_NE(VFS_LastProblem().find(c.reason), std::string::npos) << VFS_LastProblem();
    }
    // The last case left a file here, and create_symlink fails on a path that exists. The target
    // is the bare file name, resolved in the link's own folder, so the link points at itself.
    fs::remove(Archive());
    fs::create_symlink(Archive().filename(), Archive());
    EXPECT_EQ(VFS_AddResourceFile(Archive().c_str(), 1), 0);
    EXPECT_EQ(VFS_LastProblem(), "it is a link that leads round to itself");
}

TEST_F(ArchiveReasons, AnEntryThatCannotBeReadSaysWhyAndTheOthersStillRead)
{
    // The method cases change only the number in the headers; the data stays stored text. The
    // checksum case skips the 30-byte local header and the 13 letters of "musicshow.txt" to reach
    // the first byte of the text, turning 'p' (0x70) into 'P' (0x50) while the recorded CRC stays.
    const struct
    {
        const char* name;
        std::function<void(Bytes&)> spoil;
        const char* reason;
    } cases[] = {
        {"encrypted", [](Bytes& b) { SetFirstEntry(b, 1, 0); }, "the entry musicshow.txt is encrypted"},
        {"bzip2", [](Bytes& b) { SetFirstEntry(b, 0, 12); }, "is compressed with bzip2 (method 12)"},
        {"lzma", [](Bytes& b) { SetFirstEntry(b, 0, 14); }, "is compressed with LZMA (method 14)"},
        {"crc", [](Bytes& b) { b[Find(b, LOCAL).front() + 30 + 13] ^= 0x20; },
         "the entry musicshow.txt is damaged: its bytes do not match their checksum"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = StoredZip(Archive(), {"musicshow.txt", "notes.txt"});
        c.spoil(bytes);
        Write(bytes);
        // The mount has to succeed: a bad entry is reported when it is opened, not when the
        // archive is added.
        ASSERT_EQ(VFS_AddResourceFile(Archive().c_str(), 1), 1) << VFS_LastProblem();
        EXPECT_EQ(VFS_OpenFile("musicshow.txt", 1), nullptr);
        EXPECT_NE(VFS_LastProblem().find(c.reason), std::string::npos) << VFS_LastProblem();
        EXPECT_NE(VFS_LastProblem().find("pack the show again with showtool pack"), std::string::npos);
        IFileStream* notes = VFS_OpenFile("notes.txt", 1);
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(notes->data()), notes->size()), TEXT);
        VFS_CloseFile(notes);
        // Starts the next case with nothing mounted, since this case's archive was mounted
        // successfully. TearDown then finds a running VFS after the last one.
        VFS_Shutdown();
        ASSERT_EQ(VFS_Init(), 1);
    }
}
