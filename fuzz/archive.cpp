// The resource archive: the bytes are written as a ZIP file, mounted, and every file it lists is
// opened through VFS_OpenFile, by its own name and by names that try to leave the archive.
#include "core/VFS.h"
#include "FuzzSupport.h"

#include <physfs.h>
#include <string>
#include <vector>

namespace
{
void OpenEveryFile(const std::string& folder, int depth)
{
    char** entries = PHYSFS_enumerateFiles(folder.c_str());
    if (!entries)
        return;
    for (char** entry = entries; *entry; ++entry)
    {
        const std::string path = folder.empty() ? *entry : folder + "/" + *entry;
        if (IFileStream* stream = VFS_OpenFile(path.c_str(), 1))
        {
            std::vector<unsigned char> head(16);
            stream->read(head.data(), unsigned(head.size()));
            VFS_CloseFile(stream);
        }
        else if (depth < 8)
            OpenEveryFile(path, depth + 1);
    }
    PHYSFS_freeList(entries);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string zip = fuzz::ScratchFolder() + "/fuzz.zip";
    fuzz::WriteFile(zip, data, size);
    VFS_Init();
    if (VFS_AddResourceFile(zip.c_str(), 1))
    {
        OpenEveryFile("", 0);
        for (const char* name : {"..\\musicshow.txt", "/etc/passwd", "a/../../b", "MUSICSHOW.TXT"})
            VFS_CloseFile(VFS_OpenFile(name, 1));
    }
    VFS_Shutdown();
    return 0;
}
