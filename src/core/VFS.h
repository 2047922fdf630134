// The engine's virtual file system: resource archives are mounted, and files inside them are handed
// out whole, in memory, as streams. It sits on platform/vfs (PhysicsFS): an archive is a ZIP file or
// a folder of that name; paths are relative, with backslashes, and match regardless of letter case.
#pragma once
#include <functional>
#include <string>
#include <vector>

class IFileStream
{
public:
    virtual ~IFileStream() = default;
    // Copies count bytes from the current position and moves past them; 0 (and nothing copied) when
    // fewer than count bytes are left.
    virtual int read(void* buffer, unsigned count) = 0;
    virtual unsigned size() = 0;
    // The whole file, valid until the stream is closed; a zero byte follows its last byte.
    virtual const void* data() = 0;
};

int VFS_Init();
// name: a ZIP file or folder in the working directory; flags: 1 (the only kind of archive there is).
// Nonzero when mounted.
int VFS_AddResourceFile(const char* name, int flags);
// mode 1 reads (the only mode there is). None when the file does not exist, or when the path is
// absolute or has a ".." part.
IFileStream* VFS_OpenFile(const char* name, int mode);
// Why the calling thread's last VFS_AddResourceFile or VFS_OpenFile failed: the archive cannot be
// mounted, or the file is there but cannot be read (encrypted, compressed by a method the reader lacks,
// damaged, too large), each with what to do; empty when it succeeded or the file is not there at all.
const std::string& VFS_LastProblem();
// After a VFS_OpenFile of `name` failed: a file that is there but cannot be read is reported as a
// warning, once for each name, so that what the show leaves out is said (and logged, and listed by
// showtool check); a file that is not there is not.
void VFS_WarnUnreadable(const char* name);
// Nonzero when the archive holds that file, even one whose bytes cannot be read (a damaged entry):
// lets a reader whose VFS_OpenFile failed say which of the two it was.
int VFS_FileExists(const char* name);
int VFS_CloseFile(IFileStream* stream);
// The names of the files directly inside a folder of the archive (a relative path with backslashes,
// matched as VFS_OpenFile matches), as the archive spells them; empty when there is no such folder.
std::vector<std::string> VFS_ListFolder(const char* folder);
// The one folder that holds everything of the mounted archive, when its files were packed together
// with their folder; empty when the archive's files are at its top as they should be.
std::string VFS_TopFolder();
// Files made when they are opened, ahead of the mounted archives: the source says whether a name is
// one of its own and gives its bytes (false: the archives are asked). It may be called from any thread
// that opens files (the slide show's worker does) and must be safe for that. An empty one removes it.
using VfsFileSource = std::function<bool(const std::string& name, std::vector<unsigned char>& bytes)>;
void VFS_SetFileSource(VfsFileSource source);
int VFS_Shutdown();
