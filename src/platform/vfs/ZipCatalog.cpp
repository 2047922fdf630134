/*
 * Checks a ZIP file before it is mounted and explains later why one of its entries cannot be used.
 * Read finds the end record through ReadZipEnd, loads the central directory and keeps each entry's
 * flags, method and checksum by name; the other methods answer from that state, so they mean
 * something only after a successful Read. EntryProblem needs just the name, while DataProblem is
 * for the bytes once they have been read. LacksZip64End and Zip64End serve archives whose zip64
 * marks have no record behind them.
 */
#include "platform/vfs/ZipCatalog.h"
#include "platform/vfs/ZipBytes.h"
#include "platform/vfs/ZipEnd.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <set>

namespace platform
{
namespace
{
constexpr uint16_t FLAG_ENCRYPTED = 0x0001;
constexpr uint16_t METHOD_STORED = 0, METHOD_DEFLATED = 8;
constexpr uint64_t MAX_DIRECTORY = uint64_t(256) << 20; // far above any show's central directory
const std::string PACK_AGAIN = "; pack the show again with showtool pack";

using namespace zip;

std::string MethodName(uint16_t method)
{
    switch (method)
    {
    case 9:
        return "Deflate64 (method 9)";
    case 12:
        return "bzip2 (method 12)";
    case 14:
        return "LZMA (method 14)";
    case 93:
        return "Zstandard (method 93)";
    case 95:
        return "XZ (method 95)";
    case 98:
        return "PPMd (method 98)";
    }
    return "method " + std::to_string(method);
}

// Table-driven CRC-32 with the reflected polynomial, as ZIP uses it; no bytes give 0. The table is
// built on the first call. For n = 128, seven shifts bring c to 1 and the eighth step makes it
// 0xEDB88320.
uint32_t Crc32(const std::vector<unsigned char>& bytes)
{
    static const std::array<uint32_t, 256> table = []
    {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFF;
}
} // namespace

bool ZipCatalog::Read(const char* path, std::string& problem)
{
    m_entries.clear();
    File file(std::fopen(path, "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
    {
        problem = "it cannot be read";
        return false;
    }
    const uint64_t fileSize = uint64_t(ftello(file.get()));
    ZipEnd& end = m_end;
    m_zip64Fields = false;
    // This test comes first because the others read fields that are filled in only when an end
    // record was found.
    if (!ReadZipEnd(file.get(), fileSize, end))
        problem = "it is no ZIP archive (it has no end record of a ZIP's central directory)";
    else if (end.disk != 0 || end.directoryDisk != 0)
        problem = "it is one part of a split archive (part " + std::to_string(end.disk + 1) +
                  "); join the parts into one file, or pack the show again with showtool pack";
    else if (end.entries == 0 && end.entriesKnown)
        problem = "it is an empty ZIP archive: it holds no file" + PACK_AGAIN;
    else if (!end.DirectoryEndsBy(fileSize) || end.directorySize > MAX_DIRECTORY)
        problem = "its central directory is cut short (the file is truncated)" + PACK_AGAIN;
    // The chain above reports failure only by filling problem, so the caller must pass it in
    // empty.
    if (!problem.empty())
        return false;
    // The size was held to the file's length and MAX_DIRECTORY above, so a damaged field cannot
    // ask for a huge allocation.
    std::vector<unsigned char> directory(end.directorySize);
    if (!ReadAt(file.get(), end.directoryOffset, directory.size(), directory.data()))
    {
        problem = "its central directory cannot be read";
        return false;
    }
    std::set<std::string> names;
    uint64_t count = 0;
    std::string twice;
    const size_t at =
        ForEachCentralEntry(directory.data(), directory.size(),
                            [&](const unsigned char* entry, const unsigned char* nameField, size_t nameLength)
                            {
                                std::string name(reinterpret_cast<const char*>(nameField), nameLength);
                                // Folder entries, ending in '/', may repeat, and so may empty
                                // names. Names are compared as stored, before backslashes are
                                // turned.
                                if (!name.empty() && name.back() != '/' && !names.insert(name).second)
                                {
                                    twice = name;
                                    return false;
                                }
                                // As the reader names it when the archive was written with backslashes
                                // (ZipNames.h).
                                std::replace(name.begin(), name.end(), '\\', '/');
                                m_entries[name] = {Le16(entry + 8), Le16(entry + 10), Le32(entry + 16)};
                                // Compressed size, uncompressed size and local header offset; one
                                // marked field in one entry is enough.
                                m_zip64Fields = m_zip64Fields || Le32(entry + 20) == MARK32 ||
                                                Le32(entry + 24) == MARK32 || Le32(entry + 42) == MARK32;
                                ++count;
                                return true;
                            });
    // Asked before the count, because a walk stopped at a duplicate also falls short and would be
    // reported as a truncated file.
    if (!twice.empty())
    {
        problem = "it holds the entry " + twice + " twice" + PACK_AGAIN;
        return false;
    }
    m_count = count;
    // With a known count, finding fewer entries means a cut: 3 announced and 2 walked fails, while
    // bytes left after enough entries do not matter. Without one, the walk must use up the whole
    // directory.
    if (end.entriesKnown ? count < end.entries : at != directory.size())
    {
        problem = "its central directory is cut short (the file is truncated)" + PACK_AGAIN;
        return false;
    }
    return true;
}

bool ZipCatalog::LacksZip64End() const
{
    return !m_end.zip64Record && (m_end.zip64Markers || m_zip64Fields);
}

std::vector<unsigned char> ZipCatalog::Zip64End() const
{
    // Uses the entries counted by Read, since the end record's own count may be just a mark. The
    // result belongs at EndRecordOffset.
    return Zip64EndRecord(m_end, m_count);
}

std::string ZipCatalog::EntryProblem(const std::string& name) const
{
    // An unknown name gives an empty answer, the same as a readable entry, so this does not tell
    // whether the entry exists. Lookup is exact, with '/' between folders.
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end())
        return {};
    // Tested before the method, so an entry with both problems is reported as encrypted.
    if (entry->second.flags & FLAG_ENCRYPTED)
        return "the entry " + name + " is encrypted, which the player does not read" + PACK_AGAIN;
    if (entry->second.method != METHOD_STORED && entry->second.method != METHOD_DEFLATED)
        return "the entry " + name + " is compressed with " + MethodName(entry->second.method) +
               ", which the player does not read" + PACK_AGAIN;
    return {};
}

std::string ZipCatalog::DataProblem(const std::string& name, const std::vector<unsigned char>& bytes) const
{
    const auto entry = m_entries.find(name);
    // The stored checksum covers the uncompressed contents, so bytes must be the whole file after
    // decompression.
    if (entry == m_entries.end() || Crc32(bytes) == entry->second.crc)
        return {};
    return "the entry " + name + " is damaged: its bytes do not match their checksum (CRC-32)" + PACK_AGAIN;
}
} // namespace platform
