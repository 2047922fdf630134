// A resource archive made in memory by the program itself and mounted like any other: its files are
// stored in a ZIP without compression (the player's own stage, built when music is played without a
// show). Relies on zlib's CRC-32 and on MemoryArchive.
#pragma once
#include "platform/vfs/StoredFile.h"

namespace platform
{
// The ZIP file's bytes; none of the files may be 4 GiB or more, nor the whole.
std::vector<uint8_t> StoredZip(const std::vector<StoredFile>& files);

// Mounts the files as the archive named name (a name for messages; no file of that name is read).
bool MountStoredFiles(const std::vector<StoredFile>& files, const char* name);
} // namespace platform
