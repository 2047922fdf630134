// Where a ZIP file's central directory lies: its end record, searched backwards over a comment, and
// the zip64 end record that one points to. A streaming archiver (zip -fz writing to a pipe) may mark
// the directory's fields as held in a zip64 record and write none; the directory then ends where the
// end record begins, as unzip takes it. Relies on ZipBytes.h for the reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace platform
{
struct ZipEnd
{
    uint64_t at = 0; // where the end record begins
    uint32_t disk = 0, directoryDisk = 0;
    uint64_t entries = 0, directorySize = 0, directoryOffset = 0;
    bool entriesKnown = true;  // false when marked for a zip64 record that is not there
    bool zip64Record = false;  // the archive has a zip64 end record, read here
    bool zip64Markers = false; // a field of the end record is marked as held in a zip64 record

    // Whether the whole directory lies before `limit` (without overflow, whatever the fields say).
    bool DirectoryEndsBy(uint64_t limit) const
    {
        return directorySize <= limit && directoryOffset <= limit - directorySize;
    }
};

// False when the file has no end record.
bool ReadZipEnd(std::FILE* file, uint64_t fileSize, ZipEnd& end);

// A zip64 end record and its locator for an archive of `entries` entries that has none, to stand
// just before its end record.
std::vector<unsigned char> Zip64EndRecord(const ZipEnd& end, uint64_t entries);
} // namespace platform
