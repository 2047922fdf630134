// The resource archive over PhysicsFS: a ZIP file, or a folder standing in for one while a show is
// authored, mounted read-only. Files are read whole into memory; names inside match without regard
// to ASCII letter case, as the engine's content was written for a file system that ignores it.
#pragma once
#include <vector>

namespace platform
{
bool StartFileSystem(); // true also when it is running already
void StopFileSystem();  // unmounts everything
// hostPath: a ZIP file or folder, relative to the working directory or absolute.
bool MountArchive(const char* hostPath);
// Reads a whole file of the mounted archives (path as ArchivePath.h takes it). False when it does not
// exist, is a folder, is too large for memory, or cannot be read.
bool ReadArchiveFile(const char* path, std::vector<unsigned char>& bytes);
} // namespace platform
