/*
 * Matches the names in the picture folder to slide numbers without opening a file. ParseName
 * judges every name for both lists. ListPictures gathers the accepted files in a map keyed by
 * number, which settles duplicates and sorts them; ListUnusedPictures takes that result and goes
 * through the folder again to give each remaining file its reason.
 */
#include "show/PictureList.h"

#include "core/VFS.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <strings.h>

namespace
{
constexpr const char* FOLDER = "Pictures";

enum class Kind
{
    Jpeg,
    Png
};

// The index a file name stands for: digits as PictureName writes them (at least three, no other
// leading zero) and the extension jpg or png in any letter case. False for any other name.
bool ParseName(const std::string& file, int count, int& index, Kind& kind)
{
    const size_t dot = file.rfind('.');
    // The dot's position is the number of digits: at least three, and at most ten so that
    // std::stoll can't overflow.
    if (dot == std::string::npos || dot < 3 || dot > 10)
        return false;
    const std::string extension = file.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "jpg") == 0)
        kind = Kind::Jpeg;
    else if (strcasecmp(extension.c_str(), "png") == 0)
        kind = Kind::Png;
    else
        return false;
    const std::string digits = file.substr(0, dot);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Keeps one spelling for each number: "012" is 12, but "0012" is refused.
    if (digits.size() > 3 && digits[0] == '0')
        return false;
    const long long value = std::stoll(digits);
    // Compared before narrowing, because ten digits can exceed an int; a value below count always
    // fits.
    if (value >= count)
        return false;
    index = int(value);
    return true;
}
} // namespace

std::string PictureName(int index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Pictures\\%03d.jpg", index);
    return name;
}

std::vector<ListedPicture> ListPictures(int count)
{
    std::map<int, std::pair<Kind, std::string>> found;
    if (count <= 0)
        return {};
    for (const std::string& file : VFS_ListFolder(FOLDER))
    {
        int index;
        Kind kind;
        if (!ParseName(file, count, index, kind))
            continue;
        // The first file of a number stays unless a JPEG follows: it replaces a PNG, or a JPEG
        // listed earlier under another letter case.
        auto [place, added] = found.try_emplace(index, kind, file);
        if (!added && kind == Kind::Jpeg)
            place->second = {kind, file};
    }
    std::vector<ListedPicture> pictures;
    pictures.reserve(found.size());
    for (const auto& [index, file] : found)
        pictures.push_back({index, std::string(FOLDER) + "\\" + file.second});
    return pictures;
}

std::vector<UnusedPicture> ListUnusedPictures(int count)
{
    const std::vector<ListedPicture> taken = ListPictures(count);
    std::vector<UnusedPicture> unused;
    for (const std::string& file : VFS_ListFolder(FOLDER))
    {
        const std::string name = std::string(FOLDER) + "\\" + file;
        int index;
        Kind kind;
        // The largest int stands in for count so that a number at or above the real count gets
        // past this test and is reported as Count.
        if (!ParseName(file, std::numeric_limits<int>::max(), index, kind))
            unused.push_back({name, UnusedReason::Name});
        else if (index >= count)
            unused.push_back({name, UnusedReason::Count});
        else if (std::none_of(taken.begin(), taken.end(),
                              [&](const ListedPicture& p) { return p.name == name; }))
            unused.push_back({name, UnusedReason::ShadowedPng});
    }
    return unused;
}

std::vector<std::string> ListPictureNames(int count)
{
    std::vector<std::string> names;
    for (ListedPicture& picture : ListPictures(count))
        names.push_back(std::move(picture.name));
    return names;
}
