// The sync-file parser, and the sync-file name made from a track name of the same bytes.
#include "sound/SyncFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseSyncFile(reinterpret_cast<const char*>(data), size);
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (SyncFileName(name.c_str()).size() > 511)
        __builtin_trap();
    return 0;
}
