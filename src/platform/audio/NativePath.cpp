#include "platform/audio/NativePath.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace platform
{
namespace
{
namespace fs = std::filesystem;

std::string WithSlashes(const char* path)
{
    std::string native = path != nullptr ? path : "";
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// The entry of folder spelled like name but for letter case; the first in name order, so that the
// choice does not depend on the order of the folder's listing.
bool FindInOtherCase(const fs::path& folder, const std::string& name, fs::path& found)
{
    std::error_code error;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0)
            matches.push_back(entry);
    }
    if (matches.empty())
        return false;
    found = folder / *std::min_element(matches.begin(), matches.end());
    return true;
}
} // namespace

std::string NativePath(const char* path)
{
    const std::string native = WithSlashes(path);
    if (native.empty() || Exists(native))
        return native;
    fs::path resolved;
    for (const fs::path& part : fs::path(native))
    {
        fs::path next = resolved / part;
        if (part.empty() || part == "/" || part == "." || part == ".." || Exists(next) ||
            FindInOtherCase(resolved, part.string(), next))
        {
            resolved = next;
            continue;
        }
        return native;
    }
    return resolved.string();
}
} // namespace platform
