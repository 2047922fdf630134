// What a show's ZIP archive says of itself, read from its end record and central directory (zip64's
// included): why it cannot be mounted (an empty archive, one part of a split archive,
// a central directory cut short, an entry held twice, no ZIP at all), and, for an entry that exists,
// why its bytes cannot be taken (encrypted, compressed by a method the reader lacks, a checksum that
// does not match). Every reason is a sentence for the show's author, naming the entry and what to do.
#pragma once
#include "platform/vfs/ZipEnd.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform
{
struct ZipEntry
{
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
};

class ZipCatalog
{
public:
    // False, with the reason in `problem`, for a file that is no ZIP archive the player can mount.
    bool Read(const char* path, std::string& problem);
    // True when fields of the archive are marked as held in a zip64 record that it does not have, as
    // streaming archivers write them: the reader then needs the record added (Zip64End).
    bool LacksZip64End() const;
    // The zip64 end record and locator such an archive lacks, to stand before its end record.
    std::vector<unsigned char> Zip64End() const;
    uint64_t EndRecordOffset() const { return m_end.at; }
    // The reason the entry (its name as the archive spells it) cannot be read, or empty.
    std::string EntryProblem(const std::string& name) const;
    // The reason the bytes read for the entry are not its own (a checksum that does not match), or empty.
    std::string DataProblem(const std::string& name, const std::vector<unsigned char>& bytes) const;

private:
    std::map<std::string, ZipEntry> m_entries;
    ZipEnd m_end;
    uint64_t m_count = 0;       // the entries of the central directory
    bool m_zip64Fields = false; // an entry's size or offset is marked as held in its zip64 field
};
} // namespace platform
