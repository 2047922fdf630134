/*
 * Finds a ZIP's central directory from the end of the file and can write the zip64 record an
 * archive lacks. ReadZipEnd takes the plain end record first, then lets ReadZip64Record replace
 * its fields with the wider ones; only if that fails and a field is marked does
 * PlaceDirectoryWithoutZip64Record work out the position. Zip64EndRecord later turns the resulting
 * ZipEnd back into bytes.
 */
#include "platform/vfs/ZipEnd.h"
#include "platform/vfs/ZipBytes.h"

#include <algorithm>

namespace platform
{
namespace
{
constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr uint32_t END64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr uint32_t END64_SIGNATURE = 0x06064b50;
constexpr size_t END_SIZE = 22, END64_LOCATOR_SIZE = 20, END64_SIZE = 56;
constexpr size_t MAX_COMMENT = 0xffff;
constexpr uint16_t MARK16 = 0xffff;

using namespace zip;

bool ReadZip64Record(std::FILE* file, ZipEnd& end)
{
    unsigned char locator[END64_LOCATOR_SIZE], record[END64_SIZE];
    // The locator stands directly before the end record and holds the record's offset at byte 8.
    // Checking end.at first keeps the subtraction from wrapping. The fields of end change only
    // after both signatures match, so a failure leaves the plain record's values for the fallback.
    if (end.at < END64_LOCATOR_SIZE || !ReadAt(file, end.at - END64_LOCATOR_SIZE, sizeof locator, locator) ||
        Le32(locator) != END64_LOCATOR_SIGNATURE || !ReadAt(file, Le64(locator + 8), sizeof record, record) ||
        Le32(record) != END64_SIGNATURE)
        return false;
    end.disk = Le32(record + 16);
    end.directoryDisk = Le32(record + 20);
    end.entries = Le64(record + 32);
    end.directorySize = Le64(record + 40);
    end.directoryOffset = Le64(record + 48);
    end.zip64Record = true;
    return true;
}

// Without the zip64 record its markers point to, the directory is taken to end at the end record.
void PlaceDirectoryWithoutZip64Record(ZipEnd& end)
{
    end.entriesKnown = end.entries != MARK16;
    // With the end record at 5000 and a size of 300, a marked offset becomes 4700; with the offset
    // 4700 known, a marked size becomes 300. If both are marked in a file under 4 GiB, the marks
    // stay and DirectoryEndsBy refuses them.
    if (end.directoryOffset == MARK32 && end.directorySize != MARK32 && end.directorySize <= end.at)
        end.directoryOffset = end.at - end.directorySize;
    else if (end.directorySize == MARK32 && end.directoryOffset <= end.at)
        end.directorySize = end.at - end.directoryOffset;
    // A marked disk number left as it is would make the archive look like part of a split one.
    if (end.disk == MARK16)
        end.disk = 0;
    if (end.directoryDisk == MARK16)
        end.directoryDisk = 0;
}

void Put(std::vector<unsigned char>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
} // namespace

bool ReadZipEnd(std::FILE* file, uint64_t fileSize, ZipEnd& end)
{
    const size_t tailSize = size_t(std::min<uint64_t>(fileSize, END_SIZE + MAX_COMMENT));
    std::vector<unsigned char> tail(tailSize);
    if (tailSize < END_SIZE || !ReadAt(file, fileSize - tailSize, tailSize, tail.data()))
        return false;
    // Goes backwards from the last place a 22-byte record fits, so the signature nearest the end
    // wins. The decrement inside the test lets the unsigned index reach 0 without wrapping.
    for (size_t at = tailSize - END_SIZE + 1; at-- > 0;)
        if (Le32(&tail[at]) == END_SIGNATURE)
        {
            const unsigned char* e = &tail[at];
            end = {};
            end.at = fileSize - tailSize + at;
            end.disk = Le16(e + 4);
            end.directoryDisk = Le16(e + 6);
            end.entries = Le16(e + 10);
            end.directorySize = Le32(e + 12);
            end.directoryOffset = Le32(e + 16);
            // Must be worked out before ReadZip64Record overwrites the marked fields.
            end.zip64Markers = end.disk == MARK16 || end.directoryDisk == MARK16 || end.entries == MARK16 ||
                               end.directorySize == MARK32 || end.directoryOffset == MARK32;
            if (!ReadZip64Record(file, end) && end.zip64Markers)
                PlaceDirectoryWithoutZip64Record(end);
            return true;
        }
    return false;
}

std::vector<unsigned char> Zip64EndRecord(const ZipEnd& end, uint64_t entries)
{
    std::vector<unsigned char> out;
    Put(out, END64_SIGNATURE, 4);
    // 56 - 12 = 44: the signature and this field itself are not counted.
    Put(out, END64_SIZE - 12, 8); // the record's size after this field
    Put(out, 45, 2);              // made by and needed: version 4.5, the first with zip64
    Put(out, 45, 2);
    Put(out, 0, 4); // this disk, and the directory's
    Put(out, 0, 4);
    Put(out, entries, 8); // on this disk, and in all
    Put(out, entries, 8);
    Put(out, end.directorySize, 8);
    Put(out, end.directoryOffset, 8);
    Put(out, END64_LOCATOR_SIGNATURE, 4);
    Put(out, 0, 4);      // the disk of the zip64 end record
    // Inserted at 5000, the record fills 5000 to 5055 and the locator 5056 to 5075, so the end
    // record moves to 5076 and finds the locator 20 bytes before it. The directory lies ahead of
    // the insertion, so its offset still holds.
    Put(out, end.at, 8); // where it begins: where the end record began
    Put(out, 1, 4);      // disks in all
    return out;
}
} // namespace platform
