// Music files are named as the show's authors wrote them, often on a system that ignores letter case
// and with backslashes between folders. Here they are opened with slashes, and a name that does not
// exist as written is looked up in its folder without regard to ASCII letter case (exact match first),
// as names inside the archive are.
#pragma once
#include <string>

namespace platform
{
// The path to open for a music file as the show names it: the name itself when it exists, else the
// file or folder of the same name in other letter case, part by part; the name as written (with
// slashes) when nothing matches.
std::string NativePath(const char* path);
} // namespace platform
