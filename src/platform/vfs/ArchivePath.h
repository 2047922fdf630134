// Paths inside the resource archive as the engine writes them ("Textures\ui_ctrl.tga"): backslashes
// or slashes separate the parts. A path that could leave the archive names nothing.
#pragma once
#include <string>
#include <vector>

namespace platform
{
// Splits an archive path into its names. False for a path that is empty, absolute (a leading
// separator or a drive such as "C:"), or has a ".." part; "." and empty parts are dropped.
bool SplitArchivePath(const char* path, std::vector<std::string>& parts);
} // namespace platform
