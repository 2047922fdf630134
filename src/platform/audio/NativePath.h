// Music files are named as the show's authors wrote them, often with backslashes between folders;
// on this platform those are opened with slashes.
#pragma once
#include <string>

namespace platform
{
inline std::string NativePath(const char* path)
{
    std::string native = path != nullptr ? path : "";
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}
} // namespace platform
