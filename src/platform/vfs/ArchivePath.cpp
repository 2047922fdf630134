/*
 * Cuts an archive path into names in one pass, judging each part when its separator or the final
 * zero byte is reached.
 */
#include "platform/vfs/ArchivePath.h"

#include <cstring>

namespace platform
{
namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}
} // namespace

bool SplitArchivePath(const char* path, std::vector<std::string>& parts)
{
    parts.clear();
    if (!path || path[0] == '\0' || IsSeparator(path[0]) || std::strchr(path, ':'))
        return false;
    std::string part;
    for (const char* p = path;; ++p)
    {
        if (*p != '\0' && !IsSeparator(*p))
        {
            part += *p;
            continue;
        }
        // Parts already split stay in the list: "a/../b" returns false with "a" in it.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        if (*p == '\0')
            break;
    }
    return !parts.empty();
}
} // namespace platform
