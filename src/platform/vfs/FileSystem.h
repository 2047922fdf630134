// The resource archive over PhysicsFS: a ZIP file, or a folder standing in for one while a show is
// authored, mounted read-only. Files are read whole into memory; names inside match without regard
// to ASCII letter case, as the engine's content was written for a file system that ignores it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
bool StartFileSystem(); // true also when it is running already
void StopFileSystem();  // unmounts everything
// hostPath: a ZIP file or folder, relative to the working directory or absolute. False, with the reason
// in `why` when given, for one that cannot be mounted.
bool MountArchive(const char* hostPath, std::string* why = nullptr);
// The largest file read whole: far above any scene, picture or track, far below what a damaged
// archive's directory may claim.
constexpr uint64_t MAX_FILE_BYTES = uint64_t(256) << 20;

// True when the mounted archives hold a file (not a folder) of that path, readable or not.
bool ArchiveFileExists(const char* path);

// True when everything in the mounted archives is inside one folder (a show packed together with its
// folder); folder is then that folder's name.
bool FindTopFolder(std::string& folder);

// Reads a whole file of the mounted archives (path as ArchivePath.h takes it). False when it does not
// exist, is a folder, cannot be read (encrypted, compressed by a method the reader lacks, damaged) or
// is larger than MAX_FILE_BYTES; `why`, when given, then says which (empty for a file not there).
bool ReadArchiveFile(const char* path, std::vector<unsigned char>& bytes, std::string* why = nullptr);
// The names of the regular files directly inside a folder of the mounted archives (the folder's
// path matched as ReadArchiveFile matches), as the archive spells them. False when there is no
// such folder.
bool ListArchiveFolder(const char* path, std::vector<std::string>& names);
} // namespace platform
